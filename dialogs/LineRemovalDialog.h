// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line-removal dialog: empties the page line with the number typed, or the line that
// holds the code view's cursor for the number 0.

#include <cstddef>
#include <functional>

#include "widgets/ElementDialog.h"
#include "core/page/PageLines.h"

namespace zentiro {

class LineRemovalDialog : public ElementDialog, private PageLines::Listener {
    Q_OBJECT
public:
    // cursorPiece gives the page line (code-view block) that holds the text cursor.
    LineRemovalDialog(PageLines& page, std::function<std::size_t()> cursorPiece, QWidget* parent = nullptr);
    ~LineRemovalDialog() override;

protected:
    // OK and Cancel both set the line number back to 0.
    void resetAfterOk() override;
    void resetAfterCancel() override { resetAfterOk(); }

private:
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override;
    void emptyChosenLine();
    void describeRange();

    std::function<std::size_t()> cursorPiece_;
    SpinEdit* lineNumber_;
};

}  // namespace zentiro
