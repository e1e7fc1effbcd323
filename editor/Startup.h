#pragma once
// Start-up: the editor window Form1, then the dialogs Form2 … Form12 in this order, each created
// hidden and kept for the run.

#include <memory>

class QApplication;
class TForm1;

namespace zentiro {

// Before the application object: what the web engine needs to be able to start later.
void prepareApplication();

// Form1 and the dialogs, all at once.
std::unique_ptr<TForm1> createWindows();

// Form1 alone, and the dialogs Form2 … Form12 created once Form1 has painted its first frame:
// the program shows its window without waiting for windows nobody can open yet.
std::unique_ptr<TForm1> createMainWindow();
void createDialogs(TForm1& form1);
void createDialogsAfterFirstFrame(TForm1& form1);

}  // namespace zentiro
