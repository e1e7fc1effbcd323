#pragma once
// Start-up: the editor window Form1, then the dialogs Form2 … Form12 in this order, each created
// hidden and kept for the run.

#include <memory>

class QApplication;
class TForm1;

namespace zentiro {

// Before the application object: what the web engine needs to be able to start later.
void prepareApplication();

std::unique_ptr<TForm1> createWindows();

}  // namespace zentiro
