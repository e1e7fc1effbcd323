#pragma once
// The frame every element dialog shares: a modal window created once and kept for the run, its
// frame kind and size, its placement (centred the first time, where it was last afterwards), its
// look, factories for the controls it is built from, and the steps of OK that every dialog takes:
// reading the controls as page bytes, refusing an absurd blank-line count, appending the lines.
//
// A dialog derives from it, builds its controls with the factories in its constructor, and
// implements SpeedButton1Click (read inputs, call its output function, appendLines, resets,
// closeDialog) and SpeedButton2Click (resets, closeDialog). The close box and Escape reject the
// dialog, which only hides it: nothing is appended and nothing is reset.

#include <QDialog>
#include <QSize>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "dialogs/FlatButton.h"
#include "dialogs/core/Pieces.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zentiro {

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
    QSize size;          // client size (outer size for FrameKind::Resizable)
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
    static QColor inputColour();          // texts of edits, combo boxes and spin edits: blue
    static QColor captionColour();        // radio, check box and label captions in groups
    static QColor buttonCaptionColour();  // OK and Cancel captions: navy (bold)

    // A window text as page bytes: Windows-1251, a character the code page lacks as "&#N;".
    static std::string pageBytes(const QString& text);
    static std::string pageBytes(const QLineEdit* edit);
    static std::string pageBytes(const QComboBox* box);  // the typed or picked colour name

    // The text of the refusal of a blank-line count above kBlankLineLimit.
    static QString blankLineLimitMessage();

    void setVisible(bool visible) override;

protected:
    // Control factories. Each control is a child of `parent` with the given object name, the
    // dialog font set explicitly (so a bold group caption does not make its contents bold) and
    // the colours of its kind; laying it out is the caller's business. Groups come with an empty
    // QVBoxLayout of their own (group->layout()); only makeAlignmentTrio and makeEmphasisBoxes
    // add their controls to it.
    QGroupBox* makeGroup(const QString& name, const QString& title, QWidget* parent = nullptr);
    QLineEdit* makeEdit(const QString& name, QWidget* parent, const QString& text = {});
    // Editable, with the colour-name list (and an empty 20th entry when asked), showing "Black".
    QComboBox* makeColourBox(const QString& name, QWidget* parent, bool emptyEntry = false);
    QRadioButton* makeRadio(const QString& name, const QString& caption, QWidget* parent);
    QCheckBox* makeCheck(const QString& name, const QString& caption, QWidget* parent);
    QLabel* makeLabel(const QString& name, const QString& caption, QWidget* parent, int pointSize = 8);
    SpinEdit* makeSpin(const QString& name, int minValue, int maxValue, int start, QWidget* parent);
    // SpeedButton1 and SpeedButton2, children of the dialog, bold navy captions.
    FlatButton* makeOkButton(const QString& caption = QStringLiteral("Хорошо"));
    FlatButton* makeCancelButton(const QString& caption = QStringLiteral("Отмена"));

    // The alignment radio trio RadioButton1..3 ("По левому краю.", "По центру.",
    // "По правому краю."), added to the group's layout, the first checked.
    struct AlignmentTrio {
        QRadioButton* left = nullptr;
        QRadioButton* centre = nullptr;
        QRadioButton* right = nullptr;
        // Tests the three in order and takes the checked one.
        Alignment checked() const;
        void reset() const;  // RadioButton1 checked
    };
    AlignmentTrio makeAlignmentTrio(QGroupBox* group);

    // CheckBox1 "Жирный шрифт." and CheckBox2 "Наклонный шрифт.", both unchecked; added to the
    // group's layout.
    struct EmphasisBoxes {
        QCheckBox* bold = nullptr;
        QCheckBox* italic = nullptr;
        void reset() const;  // both unchecked
    };
    EmphasisBoxes makeEmphasisBoxes(QGroupBox* group);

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

    // Connects a click on OK and on Cancel to the dialog's handlers of them.
    template <class Form>
    void connectOkCancel(FlatButton* ok, void (Form::*okClick)(), FlatButton* cancel, void (Form::*cancelClick)())
    {
        static_assert(std::is_base_of_v<ElementDialog, Form>);
        Form* form = static_cast<Form*>(this);
        connect(ok, &FlatButton::clicked, form, okClick);
        connect(cancel, &FlatButton::clicked, form, cancelClick);
    }

    // The OK poll: runs `poll` now and again after every change of the edit's text, whether the
    // dialog is shown or hidden, so OK is right before the dialog is shown and costs nothing idle.
    void pollOn(QLineEdit* edit, const std::function<void()>& poll);

    // For OK, before anything is appended: a count above kBlankLineLimit shows the system error
    // box and returns true; the caller then returns at once, leaving the dialog open as it is.
    bool refuseBlankLineCount(std::int64_t count);

    // Appends the lines to the page lines, one Append line each, in order: one step of the
    // page's history.
    void appendLines(const std::vector<std::string>& lines);

    // The last step of OK and of Cancel.
    void closeDialog();

    void showEvent(QShowEvent* event) override;

private:
    PageLines& page_;
    FrameKind kind_;
    QSize size_;
    bool placed_ = false;
    bool sized_ = false;
};

}  // namespace zentiro
