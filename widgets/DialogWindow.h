// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window every element dialog is: a modal window created once and kept for the run, its frame
// kind and size, its placement (centred the first time, where it was last afterwards), its look,
// and OK and Cancel themselves. The controls a dialog is built from come from ElementDialog.h.
//
// A dialog names its output (how its inputs are read and the core function that turns them into
// lines) with setOutput, and overrides the resets it has. OK then reads the inputs, refuses an
// absurd blank-line count, appends the lines, resets and closes; Cancel resets and closes. The
// close box and Escape reject the dialog, which only hides it: nothing is appended and nothing is
// reset. Enter presses the focused button, or OK from any other control, exactly as a click would.
// The OK poll keeps OK enabled while the dialog has what it needs.

#include <QDialog>
#include <QSize>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace zentiro {

class PageLines;

enum class FrameKind {
    Dialog,     // fixed size, caption bar and close box
    Tool,       // fixed size, small caption bar and close box
    Resizable,  // resizable, minimise, maximise and close boxes; the size is the outer size
};

enum class Backdrop { Silver, ButtonFace };

struct DialogFrame {
    QString objectName;  // "Form2"
    QString caption;     // the window title
    FrameKind kind = FrameKind::Tool;
    QSize size;  // client size (outer size for FrameKind::Resizable)
    Backdrop backdrop = Backdrop::ButtonFace;
};

class DialogWindow : public QDialog {
    Q_OBJECT
public:
    DialogWindow(PageLines& page, const DialogFrame& frame, QWidget* parent = nullptr);

    PageLines& page() const { return page_; }
    FrameKind frameKind() const { return kind_; }

    // The look shared by all dialogs.
    static QFont dialogFont(int pointSize = 8, bool bold = false);  // the system sans face
    static QColor inputColour();                                    // texts of edits, combo boxes and spin edits: blue
    static QColor captionColour();                                  // radio, check box and label captions in groups
    static QColor buttonCaptionColour();                            // OK and Cancel captions: navy (bold)
    // Sets a colour for the active and inactive states only, so a disabled control still greys out.
    static void setLiveColour(QWidget* w, QPalette::ColorRole role, const QColor& colour);

    // A window text as page bytes, in the page's charset (Windows-1251 unless the page declares
    // another), a character the charset lacks as "&#N;".
    std::string pageBytes(const QString& text) const;
    std::string pageBytes(const QLineEdit* edit) const;
    std::string pageBytes(const QComboBox* box) const;  // the typed or picked colour name

    // The text of the refusal of a blank-line count above kBlankLineLimit.
    static QString blankLineLimitMessage();

    void setVisible(bool visible) override;

public Q_SLOTS:
    // OK: the dialog's lines from its inputs as they stand, appended; then its resets after OK,
    // and the dialog closes. A blank-line count above kBlankLineLimit is refused first.
    void confirm();
    // Cancel: the dialog's resets after Cancel, and the dialog closes.
    void cancel();
    // The OK poll named with enableOkWhile, run now.
    void updateOkEnabled();

protected:
    // The inputs each dialog resets; by default none.
    virtual void resetAfterOk() {}
    virtual void resetAfterCancel() {}

    // What OK appends: `read` gives the inputs as they stand and `output` turns them into one line
    // or a list of lines. Inputs that carry a blank-line count have it checked before `output`
    // runs, so an absurd count never builds its run.
    template <class Read, class Output>
    void setOutput(Read read, Output output)
    {
        okStep_ = [this, read = std::move(read), output = std::move(output)] {
            const auto in = read();
            if constexpr (requires { in.blankLines; }) {
                if (refuseBlankLineCount(in.blankLines))
                    return false;
            }
            appendLines(asLines(output(in)));
            return true;
        };
    }
    // For a dialog whose OK does something other than append: the step, false to stay open.
    void setOkStep(std::function<bool()> step) { okStep_ = std::move(step); }

    // The buttons that confirm and cancel the dialog, wired to confirm and cancel.
    void useOkCancel(QAbstractButton* ok, QAbstractButton* cancel);
    QAbstractButton* okButton() const { return ok_; }

    // The OK poll: OK is enabled while `enabled` holds, decided now and again after every change
    // of the edits' texts (and whenever updateOkEnabled runs), whether the dialog is shown or
    // hidden, so OK is right before the dialog is shown and costs nothing idle.
    void enableOkWhile(std::initializer_list<QLineEdit*> edits, std::function<bool()> enabled);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static std::vector<std::string> asLines(std::string line) { return {std::move(line)}; }
    static std::vector<std::string> asLines(std::vector<std::string> lines) { return lines; }

    // A count above kBlankLineLimit shows the system error box and returns true; OK then stops at
    // once, leaving the dialog open as it is.
    bool refuseBlankLineCount(std::int64_t count);
    // Appends the lines to the page lines, one Append line each, in order.
    void appendLines(const std::vector<std::string>& lines);

    PageLines& page_;
    FrameKind kind_;
    QSize size_;
    bool placed_ = false;
    bool sized_ = false;
    bool named_ = false;  // the controls' spoken names given
    std::function<bool()> okStep_;
    std::function<bool()> okEnabled_;
    QAbstractButton* ok_ = nullptr;
};

}  // namespace zentiro
