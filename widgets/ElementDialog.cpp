// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ElementDialog.h"

#include <QCoreApplication>
#include <new>

#include <limits>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "widgets/ColourSwatches.h"
#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"
#include "widgets/SpokenNames.h"
#include "widgets/Look.h"
#include "widgets/Seams.h"
#include "core/page/PageCodec.h"
#include "core/page/PageLines.h"

namespace zentiro {

namespace {

Qt::WindowFlags flagsFor(FrameKind kind)
{
    const Qt::WindowFlags titled = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    switch (kind) {
    case FrameKind::Dialog:
        return Qt::Dialog | titled;
    case FrameKind::Tool:
        return Qt::Tool | titled;
    case FrameKind::Resizable:
        return Qt::Window | titled | Qt::WindowMinMaxButtonsHint;
    }
    return Qt::Dialog | titled;
}

// A control named, in the dialog font of the size given and with the colour of its kind.
template <class Control>
Control* styled(Control* control, const QString& name, QPalette::ColorRole role, const QColor& colour,
                int pointSize = 8)
{
    control->setObjectName(name);
    control->setFont(ElementDialog::dialogFont(pointSize));
    ElementDialog::setLiveColour(control, role, colour);
    return control;
}

void addToGroup(QWidget* parent, QWidget* w)
{
    if (auto* group = qobject_cast<QGroupBox*>(parent))
        if (auto* box = qobject_cast<QBoxLayout*>(group->layout()))
            box->addWidget(w);
}

}  // namespace

ElementDialog::ElementDialog(PageLines& page, const DialogFrame& frame, QWidget* parent)
    : QDialog(parent, flagsFor(frame.kind)), page_(page), kind_(frame.kind), size_(frame.size)
{
    setObjectName(frame.objectName);
    setWindowTitle(frame.caption);
    setModal(true);
    setFont(dialogFont());

    QPalette p = palette();
    const QColor back = frame.backdrop == Backdrop::Silver ? QColor(192, 192, 192) : p.color(QPalette::Button);
    p.setColor(QPalette::Window, back);
    setPalette(p);
    setAutoFillBackground(true);

    if (kind_ == FrameKind::Resizable) {
        resize(size_);
    } else {
        setFixedSize(size_);
    }
}

QFont ElementDialog::dialogFont(int pointSize, bool bold)
{
    // Every attribute set explicitly, so none is taken over from a bold parent.
    return uiFont(pointSize, bold);
}

QColor ElementDialog::inputColour()
{
    return QColor(0, 0, 255);
}
// White captions cannot be read on the light grey of these windows; black can.
QColor ElementDialog::captionColour()
{
    return QColor(0, 0, 0);
}
QColor ElementDialog::buttonCaptionColour()
{
    return QColor(0, 0, 128);
}

std::string ElementDialog::pageBytes(const QString& text) const
{
    return page_.codec().encode(text.toStdU16String());
}

std::string ElementDialog::pageBytes(const QLineEdit* edit) const
{
    return pageBytes(edit->text());
}
std::string ElementDialog::pageBytes(const QComboBox* box) const
{
    return pageBytes(box->currentText());
}

QString ElementDialog::blankLineLimitMessage()
{
    return QStringLiteral("Количество пустых строк не может быть больше %1.").arg(kBlankLineLimit);
}

void ElementDialog::setVisible(bool visible)
{
    if (visible && !placed_) {
        // Centred on the screen the first time; afterwards the window stays where it was last
        // (an explicit move keeps the dialog from re-centring itself on its parent).
        placed_ = true;
        QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    QDialog::setVisible(visible);
}

void ElementDialog::showEvent(QShowEvent* event)
{
    // Tab enters a group of radio buttons at its checked one, as everywhere else on the desktop;
    // the arrow keys then move the check within the group. Qt would enter at the button focused
    // last, or at the first one.
    for (QRadioButton* radio : findChildren<QRadioButton*>())
        if (radio->autoExclusive())
            radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    // The page may have been saved elsewhere since the last showing: the notes follow its folder.
    for (PathField* field : pathFields_)
        field->refresh();
    QDialog::showEvent(event);
    if (!named_) {
        // Named once it is first shown, when every control is made and laid out.
        named_ = true;
        nameControls(this);
    }
    if (kind_ == FrameKind::Resizable && !sized_) {
        // The given size is the outer one; the frame is only known once the window is shown.
        sized_ = true;
        const QSize frame = frameGeometry().size() - geometry().size();
        if (frame.isValid() && !frame.isEmpty())
            resize(size_ - frame);
    }
}

void ElementDialog::keyPressEvent(QKeyEvent* event)
{
    // Every control lets Enter through to here (a button only once it has the focus): Enter
    // presses the focused button as Space does, and OK from anywhere else. A disabled OK stays
    // unpressed, and the focus stays where it is, so a spin edit is not left.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
        QAbstractButton* button = focused && !focused->isCheckable() ? focused : ok_;
        if (button && button->isEnabled() && button->isVisible())
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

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
    if (pathFieldFor(droppedFile(event->mimeData())))
        event->acceptProposedAction();
    else
        QDialog::dragEnterEvent(event);
}

void ElementDialog::dropEvent(QDropEvent* event)
{
    const QString file = droppedFile(event->mimeData());
    PathField* field = pathFieldFor(file);
    if (!field) {
        QDialog::dropEvent(event);
        return;
    }
    field->takeFile(file);
    event->acceptProposedAction();
}

void ElementDialog::setLiveColour(QWidget* w, QPalette::ColorRole role, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Active, role, colour);
    p.setColor(QPalette::Inactive, role, colour);
    w->setPalette(p);
}

QGroupBox* ElementDialog::makeGroup(const QString& name, const QString& title, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent ? parent : this);
    group->setObjectName(name);
    group->setFont(dialogFont(8, true));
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
    box->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    for (const std::string& colour : colourNames())
        box->addColourName(QString::fromStdString(colour));
    if (emptyEntry)
        box->addColourName(QString());
    box->setCurrentIndex(0);
    box->setMaxVisibleItems(20);
    setLiveColour(box, QPalette::Text, inputColour());
    setLiveColour(box->lineEdit(), QPalette::Text, inputColour());
    return box;
}

PathField* ElementDialog::makePathField(QLineEdit* edit, PathKind kind, QWidget* parent)
{
    auto* field = new PathField(edit, kind, page_, parent);
    pathFields_.push_back(field);
    setAcceptDrops(true);
    keepChoosersAfterTheirFields();
    return field;
}

ColourField* ElementDialog::makeColourField(QLineEdit* edit, QWidget* parent)
{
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
    button->setFont(ElementDialog::dialogFont(8, true));
    ElementDialog::setLiveColour(button, QPalette::ButtonText, ElementDialog::buttonCaptionColour());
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
    useOkCancel(buttons.ok, buttons.cancel);
    return buttons;
}

void ElementDialog::useOkCancel(QAbstractButton* ok, QAbstractButton* cancel)
{
    ok_ = ok;
    connect(ok, &QAbstractButton::clicked, this, &ElementDialog::confirm);
    connect(cancel, &QAbstractButton::clicked, this, &ElementDialog::cancel);
}

void ElementDialog::confirm()
{
    try {
        if (okStep_ && !okStep_())
            return;
    } catch (const std::bad_alloc&) {
        // The lines did not fit in memory: none of them stays, and the dialog stays open with what
        // was typed into it.
        try {
            messageBoxes().error(this, QCoreApplication::applicationName(),
                                 QStringLiteral("Не хватает памяти, чтобы добавить строки. Страничка осталась прежней."));
        } catch (const std::bad_alloc&) {
        }
        return;
    }
    resetAfterOk();
    accept();
}

void ElementDialog::cancel()
{
    resetAfterCancel();
    accept();
}

// The value of the checked radio of a choice: each radio is tested on its own, in order, and the
// checked one gives its value.
template <class Value>
static Value checkedValue(std::initializer_list<std::pair<QRadioButton*, Value>> radios, Value value)
{
    for (const auto& [radio, itsValue] : radios)
        if (radio->isChecked())
            value = itsValue;
    return value;
}

std::vector<QRadioButton*> ElementDialog::makeRadios(
    QGroupBox* group, std::initializer_list<std::pair<QString, QString>> namesAndCaptions, std::size_t checked)
{
    std::vector<QRadioButton*> radios;
    for (const auto& [name, caption] : namesAndCaptions)
        radios.push_back(makeRadio(name, caption, group));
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
    left->setChecked(true);
}

ElementDialog::AlignmentTrio ElementDialog::makeAlignmentTrio(QGroupBox* group)
{
    const auto radios = makeRadios(group,
                                   {{QStringLiteral("RadioButton1"), QStringLiteral("По левому краю.")},
                                    {QStringLiteral("RadioButton2"), QStringLiteral("По центру.")},
                                    {QStringLiteral("RadioButton3"), QStringLiteral("По правому краю.")}},
                                   0);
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
    addToGroup(group, boxes.bold);
    addToGroup(group, boxes.italic);
    return boxes;
}

ElementDialog::FontGroup ElementDialog::makeFontGroup(FontGroupKind kind)
{
    const bool withColour = kind == FontGroupKind::ColourAndSize;
    FontGroup font;
    font.group = withColour ? makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Параметры строки:"))
                            : makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Редактирование шрифта:"));
    if (!withColour)
        font.emphasis = makeEmphasisBoxes(font.group);
    QGridLayout* fields = addFieldGrid(font.group);
    int row = 0;
    auto addField = [&](QWidget* field, const QString& caption) {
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
    if (place == FieldPlace::Centred)
        box->addStretch();
    box->addWidget(field);
    box->addStretch();
}

void ElementDialog::keepAtTop(QGroupBox* group)
{
    static_cast<QVBoxLayout*>(group->layout())->addStretch();
}

QGridLayout* ElementDialog::addFieldGrid(QGroupBox* group)
{
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    fields->setColumnStretch(1, 1);
    static_cast<QVBoxLayout*>(group->layout())->addLayout(fields);
    return fields;
}

QGridLayout* ElementDialog::makeDialogGrid()
{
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
    keepChoosersAfterTheirFields();
}

void ElementDialog::keepChoosersAfterTheirFields()
{
    for (PathField* field : pathFields_)
        setTabOrder(field->edit(), field->chooseButton());
}

void ElementDialog::enableOkWhile(std::initializer_list<QLineEdit*> edits, std::function<bool()> enabled)
{
    okEnabled_ = std::move(enabled);
    for (QLineEdit* edit : edits)
        connect(edit, &QLineEdit::textChanged, this, &ElementDialog::updateOkEnabled);
    updateOkEnabled();
}

void ElementDialog::updateOkEnabled()
{
    if (okEnabled_ && ok_)
        ok_->setEnabled(okEnabled_());
}

bool ElementDialog::refuseBlankLineCount(std::int64_t count)
{
    if (blankLineCountAllowed(count))
        return false;
    messageBoxes().error(this, QString::fromUtf16(kSystemErrorTitle), blankLineLimitMessage());
    return true;
}

void ElementDialog::appendLines(const std::vector<std::string>& lines)
{
    // All the lines of one OK are one step of the page's history; should one of them find no
    // memory, those appended before it are taken away again (each append leaves the page whole).
    std::size_t appended = 0;
    try {
        const EditHistory::Step ok(page_.history());
        for (const std::string& line : lines) {
            page_.appendLine(line);
            ++appended;
        }
    } catch (const std::bad_alloc&) {
        if (appended > 0 && page_.history().canUndo())
            page_.undo();
        throw;
    }
}

}  // namespace zentiro
