// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every element dialog is built from: the factories of its controls, made in the dialogs'
// look and named as each dialog's controls are named, the layouts they stand in, the focus chain,
// and the path fields with their choosers and the files dropped on the dialog. The window itself,
// with OK, Cancel, Enter and the OK poll, is DialogWindow.
//
// A dialog derives from it, builds its controls with the factories in its constructor, names its
// output with setOutput and its OK poll with enableOkWhile (DialogWindow.h), and overrides the
// resets it has.

#include <QSize>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "widgets/DialogWindow.h"
#include "widgets/FlatButton.h"
#include "widgets/PathField.h"
#include "core/elements/Pieces.h"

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

class ElementDialog : public DialogWindow {
    Q_OBJECT
public:
    ElementDialog(PageLines& page, const DialogFrame& frame, QWidget* parent = nullptr)
        : DialogWindow(page, frame, parent)
    {}

protected:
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
    // OK and Cancel, flat buttons of the dialog with bold navy captions, wired to confirm and
    // cancel (named SpeedButton1 and SpeedButton2).
    struct OkCancel {
        FlatButton* ok = nullptr;
        FlatButton* cancel = nullptr;
    };
    OkCancel makeOkCancel(const QString& okCaption = QStringLiteral("Хорошо"),
                          const QString& cancelCaption = QStringLiteral("Отмена"));

    // The choice of left, centre or right ("По левому краю.", "По центру.", "По правому краю.";
    // named RadioButton1 to RadioButton3), added to the group's layout, the left one checked.
    struct AlignmentTrio {
        QRadioButton* left = nullptr;
        QRadioButton* centre = nullptr;
        QRadioButton* right = nullptr;
        // Tests the three in order and takes the checked one.
        Alignment checked() const;
        void reset() const;  // the left one checked
    };
    AlignmentTrio makeAlignmentTrio(QGroupBox* group);

    // The choice of a link's movement: "Двигаться слева направо.", "Двигаться справа налево." and
    // standing still, under the dialog's own caption and checked (named RadioButton4 to
    // RadioButton6); added to the group's layout.
    struct MovementTrio {
        QRadioButton* leftToRight = nullptr;
        QRadioButton* rightToLeft = nullptr;
        QRadioButton* standStill = nullptr;
        // Tests the three in order and takes the checked one.
        Movement checked() const;
    };
    MovementTrio makeMovementTrio(QGroupBox* group, const QString& standStillCaption);

    // The group "Параметры движения:" with the choice of moving from left to right, checked, or
    // from right to left, under the dialog's own captions (named GroupBox2, RadioButton1 and
    // RadioButton2).
    struct DirectionPair {
        QGroupBox* group = nullptr;
        QRadioButton* leftToRight = nullptr;
        QRadioButton* rightToLeft = nullptr;
        Direction checked() const;
    };
    DirectionPair makeDirectionGroup(const QString& leftToRight, const QString& rightToLeft);

    // The boxes for bold and italic, "Жирный шрифт." and "Наклонный шрифт.", both unchecked
    // (named CheckBox1 and CheckBox2); added to the group's layout.
    struct EmphasisBoxes {
        QCheckBox* bold = nullptr;
        QCheckBox* italic = nullptr;
        void reset() const;  // both unchecked
    };
    EmphasisBoxes makeEmphasisBoxes(QGroupBox* group);

    // The font group of the dialogs that write a text: the emphasis boxes and the font size (1 to
    // 72, starting at 1) captioned "Размер шрифта:", with either the blank-line count (0 to 12,
    // starting at 0) or the colour box beside it (named SpinEdit1, SpinEdit2 and ComboBox1).
    enum class FontGroupKind {
        // "Редактирование шрифта:" (GroupBox4): the emphasis boxes, then the font size and the
        // blank-line count, captioned "Кол-во "пустых" строк:".
        SizeAndBlankLines,
        // "Параметры строки:" (GroupBox3): the colour, captioned "Цвет строки:", and the font
        // size, then the emphasis boxes.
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

    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Tab goes from each path field to its chooser button.
    void keepChoosersAfterTheirFields();
    // The path field a dropped file goes to, or none.
    PathField* pathFieldFor(const QString& file) const;

    std::vector<PathField*> pathFields_;
};

}  // namespace zentiro
