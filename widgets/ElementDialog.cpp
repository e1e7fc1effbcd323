// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ElementDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

#include "widgets/ColourSwatches.h"
#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"

namespace zentiro {

namespace {

// A control named, in the dialog font of the size given and with the colour of its kind.
template <class Control>
Control* styled(Control* control, const QString& name, QPalette::ColorRole role, const QColor& colour,
                int pointSize = 8)
{
    // The role has to be the one the control draws its text with: Text for edits and spin edits,
    // WindowText for radio buttons, check boxes and labels.
    control->setObjectName(name);
    control->setFont(DialogWindow::dialogFont(pointSize));
    DialogWindow::setLiveColour(control, role, colour);
    return control;
}

void addToGroup(QWidget* parent, QWidget* w)
{
    // A parent that is no group box, or whose layout is not a box layout, is passed over silently;
    // the control then has a parent but no place in a layout.
    if (auto* group = qobject_cast<QGroupBox*>(parent))
        if (auto* box = qobject_cast<QBoxLayout*>(group->layout()))
            box->addWidget(w);
}

}  // namespace

void ElementDialog::showEvent(QShowEvent* event)
{
    // The page may have been saved elsewhere since the last showing: the notes follow its folder.
    for (PathField* field : pathFields_)
        field->refresh();
    // The base class does more than show: it sets where Tab enters the radio buttons and, at the
    // first showing, names the controls.
    DialogWindow::showEvent(event);
}

// Within one kind the field made first wins, and a field whose edit is disabled is passed over.
// Null means that nothing here takes the file, which both drag handlers rely on.
PathField* ElementDialog::pathFieldFor(const QString& file) const
{
    if (file.isEmpty())
        return nullptr;
    // A picture goes to the picture's field, a page or any other file to the link's.
    for (PathKind kind : {PathKind::Picture, PathKind::Link})
        for (PathField* field : pathFields_)
            if (field->kind() == kind && field->takesByName(file) && field->edit()->isEnabled())
                return field;
    return nullptr;
}

void ElementDialog::dragEnterEvent(QDragEnterEvent* event)
{
    // The same lookup decides here and in dropEvent, so the cursor promises a drop just where a
    // field would take it.
    if (pathFieldFor(droppedFile(event->mimeData())))
        event->acceptProposedAction();
    else
        QDialog::dragEnterEvent(event);
}

void ElementDialog::dropEvent(QDropEvent* event)
{
    // The field is looked up afresh rather than remembered from the drag's entry, so one disabled
    // in the meantime is not filled.
    const QString file = droppedFile(event->mimeData());
    PathField* field = pathFieldFor(file);
    if (!field) {
        QDialog::dropEvent(event);
        return;
    }
    field->takeFile(file);
    event->acceptProposedAction();
}

QGroupBox* ElementDialog::makeGroup(const QString& name, const QString& title, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent ? parent : this);
    group->setObjectName(name);
    group->setFont(dialogFont(8, true));
    // placeField, keepAtTop and addFieldGrid cast a group's layout to QVBoxLayout without a check,
    // so this type cannot change without changing them too.
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(4);
    return group;
}

QLineEdit* ElementDialog::makeEdit(const QString& name, QWidget* parent, const QString& text)
{
    auto* edit = styled(new QLineEdit(text, parent), name, QPalette::Text, inputColour());
    // A text has no length limit: a long pasted path or text must reach the page whole.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

ColourBox* ElementDialog::makeColourBox(const QString& name, QWidget* parent, bool emptyEntry)
{
    auto* box = new ColourBox(parent);
    box->setObjectName(name);
    box->setFont(dialogFont());
    // The name typed is used as it stands; confirming it with Enter must not add an entry.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The combo box makes its own line edit, which starts with Qt's limit of 32767 characters, so
    // the limit is lifted here as in makeEdit.
    box->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    for (const std::string& colour : colourNames())
        box->addColourName(QString::fromStdString(colour));
    // The empty entry goes last, so index 0, chosen below, is still the first colour name.
    if (emptyEntry)
        box->addColourName(QString());
    box->setCurrentIndex(0);
    box->setMaxVisibleItems(20);
    setLiveColour(box, QPalette::Text, inputColour());
    // The line edit inside the box draws the typed text with a palette of its own, so it is
    // coloured as well as the box.
    setLiveColour(box->lineEdit(), QPalette::Text, inputColour());
    return box;
}

PathField* ElementDialog::makePathField(QLineEdit* edit, PathKind kind, QWidget* parent)
{
    auto* field = new PathField(edit, kind, page(), parent);
    // The list is what showEvent, the drop handlers and the tab order go through; a path field
    // made without this method would get none of them.
    pathFields_.push_back(field);
    // Drops are off in a widget by default and are switched on once there is a field to take them.
    setAcceptDrops(true);
    keepChoosersAfterTheirFields();
    return field;
}

ColourField* ElementDialog::makeColourField(QLineEdit* edit, QWidget* parent)
{
    // Nothing needs to keep or delete the result, as the field makes itself a child of the edit.
    return new ColourField(edit, parent);
}

QRadioButton* ElementDialog::makeRadio(const QString& name, const QString& caption, QWidget* parent)
{
    return styled(new QRadioButton(caption, parent), name, QPalette::WindowText, captionColour());
}

QCheckBox* ElementDialog::makeCheck(const QString& name, const QString& caption, QWidget* parent)
{
    return styled(new QCheckBox(caption, parent), name, QPalette::WindowText, captionColour());
}

QLabel* ElementDialog::makeLabel(const QString& name, const QString& caption, QWidget* parent, int pointSize)
{
    return styled(new QLabel(caption, parent), name, QPalette::WindowText, captionColour(), pointSize);
}

SpinEdit* ElementDialog::makeSpin(const QString& name, int minValue, int maxValue, int start, QWidget* parent)
{
    return styled(new SpinEdit(minValue, maxValue, start, parent), name, QPalette::Text, inputColour());
}

// OK or Cancel: bold navy captions, a disabled one still legible on silver as on the button face.
static FlatButton* makeOkCancelButton(QWidget* dialog, const QString& name, const QString& caption)
{
    auto* button = new FlatButton(caption, dialog);
    button->setObjectName(name);
    button->setFont(DialogWindow::dialogFont(8, true));
    DialogWindow::setLiveColour(button, QPalette::ButtonText, DialogWindow::buttonCaptionColour());
    // The palette is read back after the live colours are set, so that grey is added for the
    // disabled state without losing the navy of the other two.
    QPalette p = button->palette();
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    button->setPalette(p);
    return button;
}

ElementDialog::OkCancel ElementDialog::makeOkCancel(const QString& okCaption, const QString& cancelCaption)
{
    OkCancel buttons;
    buttons.ok = makeOkCancelButton(this, QStringLiteral("SpeedButton1"), okCaption);
    buttons.cancel = makeOkCancelButton(this, QStringLiteral("SpeedButton2"), cancelCaption);
    // This hands OK to the window, which Enter and the OK poll need. Until then updateOkEnabled
    // does nothing, so a dialog calls enableOkWhile after this method.
    useOkCancel(buttons.ok, buttons.cancel);
    return buttons;
}

// The value of the checked radio of a choice: each radio is tested on its own, in order, and the
// checked one gives its value.
template <class Value>
static Value checkedValue(std::initializer_list<std::pair<QRadioButton*, Value>> radios, Value value)
{
    // The loop does not stop at a match: were two radios checked, the later would win, and with
    // none checked the value passed in comes back.
    for (const auto& [radio, itsValue] : radios)
        if (radio->isChecked())
            value = itsValue;
    return value;
}

std::vector<QRadioButton*> ElementDialog::makeRadios(
    QGroupBox* group, std::initializer_list<std::pair<QString, QString>> namesAndCaptions, std::size_t checked)
{
    // The radios exclude one another because they share the group as their parent. Two choices in
    // one group would therefore uncheck each other.
    std::vector<QRadioButton*> radios;
    for (const auto& [name, caption] : namesAndCaptions)
        radios.push_back(makeRadio(name, caption, group));
    // `checked` counts from 0 in the order of the list; an index past its end throws
    // std::out_of_range.
    radios.at(checked)->setChecked(true);
    for (QRadioButton* radio : radios)
        addToGroup(group, radio);
    return radios;
}

Alignment ElementDialog::AlignmentTrio::checked() const
{
    return checkedValue({{left, Alignment::Left}, {centre, Alignment::Center}, {right, Alignment::Right}},
                        Alignment::Left);
}

void ElementDialog::AlignmentTrio::reset() const
{
    // Checking this one unchecks the other two, which gives back the state makeAlignmentTrio
    // starts with.
    left->setChecked(true);
}

ElementDialog::AlignmentTrio ElementDialog::makeAlignmentTrio(QGroupBox* group)
{
    const auto radios = makeRadios(group,
                                   {{QStringLiteral("RadioButton1"), QStringLiteral("По левому краю.")},
                                    {QStringLiteral("RadioButton2"), QStringLiteral("По центру.")},
                                    {QStringLiteral("RadioButton3"), QStringLiteral("По правому краю.")}},
                                   0);
    // The places follow the order of the list above, so the captions and these indices must be
    // changed together.
    return {radios[0], radios[1], radios[2]};
}

Movement ElementDialog::MovementTrio::checked() const
{
    return checkedValue({{leftToRight, Movement::LeftToRight},
                         {rightToLeft, Movement::RightToLeft},
                         {standStill, Movement::StandStill}},
                        Movement::StandStill);
}

ElementDialog::MovementTrio ElementDialog::makeMovementTrio(QGroupBox* group, const QString& standStillCaption)
{
    // The trio starts at index 2, standing still, which is also what checked() gives when no radio
    // is checked.
    const auto radios = makeRadios(group,
                                   {{QStringLiteral("RadioButton4"), QStringLiteral("Двигаться слева направо.")},
                                    {QStringLiteral("RadioButton5"), QStringLiteral("Двигаться справа налево.")},
                                    {QStringLiteral("RadioButton6"), standStillCaption}},
                                   2);
    return {radios[0], radios[1], radios[2]};
}

Direction ElementDialog::DirectionPair::checked() const
{
    return checkedValue({{leftToRight, Direction::LeftToRight}, {rightToLeft, Direction::RightToLeft}},
                        Direction::LeftToRight);
}

ElementDialog::DirectionPair ElementDialog::makeDirectionGroup(const QString& leftToRight, const QString& rightToLeft)
{
    QGroupBox* group = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Параметры движения:"));
    const auto radios = makeRadios(
        group, {{QStringLiteral("RadioButton1"), leftToRight}, {QStringLiteral("RadioButton2"), rightToLeft}}, 0);
    return {group, radios[0], radios[1]};
}

void ElementDialog::EmphasisBoxes::reset() const
{
    bold->setChecked(false);
    italic->setChecked(false);
}

ElementDialog::EmphasisBoxes ElementDialog::makeEmphasisBoxes(QGroupBox* group)
{
    EmphasisBoxes boxes;
    boxes.bold = makeCheck(QStringLiteral("CheckBox1"), QStringLiteral("Жирный шрифт."), group);
    boxes.italic = makeCheck(QStringLiteral("CheckBox2"), QStringLiteral("Наклонный шрифт."), group);
    // makeCheck only gives the box its parent; its place in the group's layout comes from here.
    addToGroup(group, boxes.bold);
    addToGroup(group, boxes.italic);
    return boxes;
}

ElementDialog::FontGroup ElementDialog::makeFontGroup(FontGroupKind kind)
{
    // The two kinds differ in order as well as content. ColourAndSize has the colour in row 0, the
    // size in row 1 and the emphasis boxes below; the other has the emphasis boxes on top, then
    // the size in row 0 and the blank lines in row 1. The layout stacks things as they are added,
    // hence the two separate tests for the emphasis boxes. `colour` is set only for the first
    // kind, `blankLines` only for the second.
    const bool withColour = kind == FontGroupKind::ColourAndSize;
    FontGroup font;
    font.group = withColour ? makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Параметры строки:"))
                            : makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Редактирование шрифта:"));
    if (!withColour)
        font.emphasis = makeEmphasisBoxes(font.group);
    QGridLayout* fields = addFieldGrid(font.group);
    int row = 0;
    auto addField = [&](QWidget* field, const QString& caption) {
        // Labels are numbered by row from 1, so the size's label is Label2 beneath a colour field
        // but Label1 without one.
        QLabel* label = makeLabel(QStringLiteral("Label%1").arg(row + 1), caption, font.group);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
        ++row;
    };
    if (withColour) {
        font.colour = makeColourBox(QStringLiteral("ComboBox1"), font.group);
        addField(font.colour, QStringLiteral("Цвет строки:"));
    }
    font.fontSize = makeSpin(QStringLiteral("SpinEdit1"), 1, 72, 1, font.group);
    addField(font.fontSize, QStringLiteral("Размер шрифта:"));
    if (!withColour) {
        font.blankLines = makeSpin(QStringLiteral("SpinEdit2"), 0, 12, 0, font.group);
        addField(font.blankLines, QStringLiteral("Кол-во \"пустых\" строк:"));
    }
    if (withColour)
        font.emphasis = makeEmphasisBoxes(font.group);
    return font;
}

void ElementDialog::placeField(QGroupBox* group, QWidget* field, FieldPlace place)
{
    auto* box = static_cast<QVBoxLayout*>(group->layout());
    // Stretches above and below share the spare height and centre the field; with the lower one
    // alone it stays at the top.
    if (place == FieldPlace::Centred)
        box->addStretch();
    box->addWidget(field);
    box->addStretch();
}

void ElementDialog::keepAtTop(QGroupBox* group)
{
    // Call this after the group's last control, since anything added later would land below the
    // stretch, at the bottom.
    static_cast<QVBoxLayout*>(group->layout())->addStretch();
}

QGridLayout* ElementDialog::addFieldGrid(QGroupBox* group)
{
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    // The field column takes the spare width, so the captions stay as narrow as their text.
    fields->setColumnStretch(1, 1);
    // The grid is made without a parent; adding it to the group's layout gives it its owner.
    static_cast<QVBoxLayout*>(group->layout())->addLayout(fields);
    return fields;
}

QGridLayout* ElementDialog::makeDialogGrid()
{
    // This becomes the dialog's own layout, and Qt refuses a second one, so it is called once for
    // a dialog.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

void ElementDialog::addOkCancel(QGridLayout* grid, int row, FlatButton* ok, FlatButton* cancel)
{
    grid->addWidget(ok, row, 0);
    grid->addWidget(cancel, row, 1);
}

void ElementDialog::addOkCancelAcross(QGridLayout* grid, int row, FlatButton* ok, FlatButton* cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The buttons span both columns through a row of their own, so their widths do not depend on
    // the columns above.
    grid->addLayout(buttons, row, 0, 1, 2);
}

void ElementDialog::setFocusChain(std::initializer_list<QWidget*> chain)
{
    QWidget* previous = nullptr;
    for (QWidget* w : chain) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    // Linking two edits puts the second straight after the first, ahead of the first one's choose
    // button. With edits A and B the loop gives A, B, and this call makes it A, A's button, B.
    keepChoosersAfterTheirFields();
}

void ElementDialog::keepChoosersAfterTheirFields()
{
    // setTabOrder moves the button directly behind its edit and leaves the rest in order, so
    // running this again after each new path field or focus chain does no harm.
    for (PathField* field : pathFields_)
        setTabOrder(field->edit(), field->chooseButton());
}

}  // namespace zentiro
