// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame every element dialog shares: a modal window created once and kept for the run, its
// frame kind and size, its placement (centred the first time, where it was last afterwards), its
// look, factories for the controls it is built from, and OK and Cancel themselves.
//
// A dialog derives from it, builds its controls with the factories in its constructor, names its
// output (how its inputs are read and the core function that turns them into lines) with
// setOutput, and overrides the resets it has. OK then reads the inputs, refuses an absurd
// blank-line count, appends the lines, resets and closes; Cancel resets and closes. The close box
// and Escape reject the dialog, which only hides it: nothing is appended and nothing is reset.
// Enter presses the focused button, or OK from any other control, exactly as a click would.

#include <QDialog>
#include <QSize>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "widgets/FlatButton.h"
#include "widgets/PathField.h"
#include "core/elements/Pieces.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zentiro {

class ColourBox;
class ColourField;
class PageLines;
class SpinEdit;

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

class ElementDialog : public QDialog {
    Q_OBJECT
public:
    ElementDialog(PageLines& page, const DialogFrame& frame, QWidget* parent = nullptr);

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

    // Control factories. Each control is a child of `parent` with the given object name, the
    // dialog font set explicitly (so a bold group caption does not make its contents bold) and
    // the colours of its kind; laying it out is the caller's business. Groups come with an empty
    // QVBoxLayout of their own (group->layout()); only the radio sets and the emphasis boxes below
    // add their controls to it.
    QGroupBox* makeGroup(const QString& name, const QString& title, QWidget* parent = nullptr);
    QLineEdit* makeEdit(const QString& name, QWidget* parent, const QString& text = {});
    // Editable, with the colour-name list (and an empty 20th entry when asked), showing "Black";
    // each name with its swatch.
    ColourBox* makeColourBox(const QString& name, QWidget* parent, bool emptyEntry = false);
    // The chooser controls of a path field, children of `parent` (PathField.h). A file dropped on
    // the dialog goes to its first path field that takes a file of that name.
    PathField* makePathField(QLineEdit* edit, PathKind kind, QWidget* parent);
    // The swatch, the colour dialog's button and the note of a colour field (ColourSwatches.h).
    ColourField* makeColourField(QLineEdit* edit, QWidget* parent);
    QRadioButton* makeRadio(const QString& name, const QString& caption, QWidget* parent);
    // The radios of one choice, made in order and added to the group's layout, the one at
    // `checked` checked.
    std::vector<QRadioButton*> makeRadios(QGroupBox* group,
                                          std::initializer_list<std::pair<QString, QString>> namesAndCaptions,
                                          std::size_t checked);
    QCheckBox* makeCheck(const QString& name, const QString& caption, QWidget* parent);
    QLabel* makeLabel(const QString& name, const QString& caption, QWidget* parent, int pointSize = 8);
    SpinEdit* makeSpin(const QString& name, int minValue, int maxValue, int start, QWidget* parent);
    // SpeedButton1 (OK) and SpeedButton2 (Cancel), children of the dialog with bold navy
    // captions, wired to confirm and cancel.
    struct OkCancel {
        FlatButton* ok = nullptr;
        FlatButton* cancel = nullptr;
    };
    OkCancel makeOkCancel(const QString& okCaption = QStringLiteral("Хорошо"),
                          const QString& cancelCaption = QStringLiteral("Отмена"));

    // The alignment radio trio RadioButton1..3 ("По левому краю.", "По центру.",
    // "По правому краю."), added to the group's layout, the first checked.
    struct AlignmentTrio {
        QRadioButton* left = nullptr;
        QRadioButton* centre = nullptr;
        QRadioButton* right = nullptr;
        // Tests the three in order and takes the checked one.
        Alignment checked() const;
        void reset() const;  // the left one checked
    };
    AlignmentTrio makeAlignmentTrio(QGroupBox* group);

    // RadioButton4 "Двигаться слева направо.", RadioButton5 "Двигаться справа налево." and
    // RadioButton6, standing still with the dialog's own caption and checked; added to the group's
    // layout.
    struct MovementTrio {
        QRadioButton* leftToRight = nullptr;
        QRadioButton* rightToLeft = nullptr;
        QRadioButton* standStill = nullptr;
        // Tests the three in order and takes the checked one.
        Movement checked() const;
    };
    MovementTrio makeMovementTrio(QGroupBox* group, const QString& standStillCaption);

    // The group GroupBox2 "Параметры движения:" with RadioButton1, moving from left to right and
    // checked, and RadioButton2, from right to left, under the dialog's own captions.
    struct DirectionPair {
        QGroupBox* group = nullptr;
        QRadioButton* leftToRight = nullptr;
        QRadioButton* rightToLeft = nullptr;
        Direction checked() const;
    };
    DirectionPair makeDirectionGroup(const QString& leftToRight, const QString& rightToLeft);

    // CheckBox1 "Жирный шрифт." and CheckBox2 "Наклонный шрифт.", both unchecked; added to the
    // group's layout.
    struct EmphasisBoxes {
        QCheckBox* bold = nullptr;
        QCheckBox* italic = nullptr;
        void reset() const;  // both unchecked
    };
    EmphasisBoxes makeEmphasisBoxes(QGroupBox* group);

    // The font group of the dialogs that write a text: the emphasis boxes and the font size
    // SpinEdit1 (1 to 72, starting at 1) captioned "Размер шрифта:", with either the blank-line
    // count SpinEdit2 (0 to 12, starting at 0) or the colour box ComboBox1 beside it.
    enum class FontGroupKind {
        // GroupBox4 "Редактирование шрифта:": the emphasis boxes, then Label1 and the font size,
        // Label2 "Кол-во "пустых" строк:" and the blank-line count.
        SizeAndBlankLines,
        // GroupBox3 "Параметры строки:": Label1 "Цвет строки:" and the colour, Label2 and the
        // font size, then the emphasis boxes.
        ColourAndSize,
    };
    struct FontGroup {
        QGroupBox* group = nullptr;
        EmphasisBoxes emphasis;
        SpinEdit* fontSize = nullptr;
        SpinEdit* blankLines = nullptr;  // SizeAndBlankLines only
        QComboBox* colour = nullptr;     // ColourAndSize only
    };
    FontGroup makeFontGroup(FontGroupKind kind);

    // Where the one field of a group stands when the group is taller than the field.
    enum class FieldPlace {
        Top,      // at the top, the space left below it
        Centred,  // in the middle of the group's height
    };
    // Adds the group's one field to the group's layout.
    static void placeField(QGroupBox* group, QWidget* field, FieldPlace place);
    // Keeps the controls added to the group so far at its top when the group is taller than they are.
    static void keepAtTop(QGroupBox* group);
    // A grid for caption and field pairs (spacing 6 across and 4 down, the field column taking
    // the width left), added to the group's layout after what it already holds.
    static QGridLayout* addFieldGrid(QGroupBox* group);

    // The dialog's own grid for its groups and buttons: margins 8 across and 6 down, spacing 8
    // across and 6 down, and two columns of equal stretch.
    QGridLayout* makeDialogGrid();
    // OK in column 0 and Cancel in column 1 of the grid's row.
    static void addOkCancel(QGridLayout* grid, int row, FlatButton* ok, FlatButton* cancel);
    // OK and Cancel side by side across both columns of the row, sharing it equally whatever the
    // widths of the columns.
    static void addOkCancelAcross(QGridLayout* grid, int row, FlatButton* ok, FlatButton* cancel);

    // Makes the focus move through the controls in this order, each path field's «Выбрать…»
    // button right after its field.
    void setFocusChain(std::initializer_list<QWidget*> chain);

    // The OK poll: OK is enabled while `enabled` holds, decided now and again after every change
    // of the edits' texts (and whenever updateOkEnabled runs), whether the dialog is shown or
    // hidden, so OK is right before the dialog is shown and costs nothing idle.
    void enableOkWhile(std::initializer_list<QLineEdit*> edits, std::function<bool()> enabled);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static std::vector<std::string> asLines(std::string line) { return {std::move(line)}; }
    static std::vector<std::string> asLines(std::vector<std::string> lines) { return lines; }

    // A count above kBlankLineLimit shows the system error box and returns true; OK then stops at
    // once, leaving the dialog open as it is.
    bool refuseBlankLineCount(std::int64_t count);
    // Appends the lines to the page lines, one Append line each, in order.
    void appendLines(const std::vector<std::string>& lines);
    // Tab goes from each path field to its chooser button.
    void keepChoosersAfterTheirFields();
    // The path field a dropped file goes to, or none.
    PathField* pathFieldFor(const QString& file) const;

    PageLines& page_;
    FrameKind kind_;
    QSize size_;
    bool placed_ = false;
    bool sized_ = false;
    bool named_ = false;  // the controls' spoken names given
    std::function<bool()> okStep_;
    std::function<bool()> okEnabled_;
    QAbstractButton* ok_ = nullptr;
    std::vector<PathField*> pathFields_;
};

}  // namespace zentiro
