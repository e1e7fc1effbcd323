#pragma once
// TForm6, the line-removal dialog: empties the page line with the number typed, or the line that
// holds the code view's cursor for the number 0.

#include <cstddef>
#include <functional>

#include "dialogs/ElementDialog.h"
#include "editor/core/PageLines.h"

class QFrame;
class QLabel;
class QPushButton;

class TForm6 : public zentiro::ElementDialog, private zentiro::PageLines::Listener {
    Q_OBJECT
public:
    // cursorPiece gives the page line (code-view block) that holds the text cursor.
    TForm6(zentiro::PageLines& page, std::function<std::size_t()> cursorPiece, QWidget* parent = nullptr);
    ~TForm6() override;

public Q_SLOTS:
    void Button1Click();  // OK
    void Button2Click();  // Cancel
    void Timer1Timer();   // the OK poll, run on every change of the page lines

private:
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override;

    std::function<std::size_t()> cursorPiece_;
    QFrame* Bevel1;
    QLabel* Label1;
    zentiro::SpinEdit* SpinEdit1;
    QPushButton* Button1;
    QPushButton* Button2;
};
