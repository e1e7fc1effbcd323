// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The go-to-line bar under the code view (objectName "GoToLine"): a line number, counted as the
// gutter and the line-removal dialog count them (the first line is 1), puts the cursor at the
// start of that line and brings it into sight.

#include <QWidget>

#include "core/page/PageLines.h"

class QLabel;
class QLineEdit;

namespace zentiro {

class CodeView;

class GoToLineBar : public QWidget {
    Q_OBJECT
public:
    GoToLineBar(PageLines& page, CodeView& view, QWidget* parent = nullptr);

    // Shows the bar with its number field in focus, the cursor's line number in it.
    void open();
    void closeBar();
    // Goes to the line typed; a number that names no line is refused with a note.
    void go();
    QString noteText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PageLines& page_;
    CodeView& view_;
    QLineEdit* number_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace zentiro
