// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text-line dialog: a text with its position, colour, size, bold and italic, and a
// number of blank lines before it, appended as a line-break run, font lines and a heading.

#include "widgets/ElementDialog.h"

class QComboBox;
class QLineEdit;

namespace zentiro {

struct TextLineInputs;

class TextLineDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit TextLineDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: texts as page bytes, spin edits by their value as read.
    TextLineInputs inputs() const;

protected:
    void resetAfterOk() override;
    void resetAfterCancel() override;

private:
    QLineEdit* text_;
    AlignmentTrio alignment_;
    QComboBox* colour_;
    FontGroup font_;
};

}  // namespace zentiro
