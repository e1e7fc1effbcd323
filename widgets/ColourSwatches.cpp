// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ColourSwatches.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "core/elements/BrowserColours.h"
#include "widgets/ElementDialog.h"
#include "widgets/Seams.h"

namespace zentiro {

namespace {

// Looks a text up among the browser's colours and shows the answer as a swatch and, for an unknown
// colour, a note. Both classes follow their own text: ColourBox sets its mark from editTextChanged
// and draws the swatch as the style option is filled in, while ColourField does both in refresh.
// The colour dialog's choice goes back into the line edit as text, so it reaches the swatch by the
// same signal as typing.
BrowserColour colourOf(const QString& text)
{
    return browserColour(text.toStdU16String());
}

QIcon noteIcon()
{
    // A small red exclamation mark, drawn so that it looks the same under every theme.
    QPixmap pixmap(16, 16);
    // A new pixmap holds undefined pixels, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0x20, 0x20));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 3.5, 2, 6.5));
    p.drawRect(QRectF(7, 11, 2, 2));
    return QIcon(pixmap);
}

}  // namespace

QIcon colourSwatch(const QString& text, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QRect box(1, 1, side - 2, side - 2);
    const BrowserColour colour = colourOf(text);
    p.setPen(QColor(0x40, 0x40, 0x40));
    if (colour.painted) {
        p.setBrush(QColor(colour.painted->red, colour.painted->green, colour.painted->blue));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size. For side 16
        // the box is 14 wide and is drawn as 13, so the outline covers pixels 1 to 14 and leaves a
        // clear margin of one.
        p.drawRect(box.adjusted(0, 0, -1, -1));
    } else {
        p.setBrush(Qt::white);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawLine(box.topLeft(), box.bottomRight());
    }
    return QIcon(pixmap);
}

bool isKnownColour(const QString& text)
{
    return colourOf(text).known;
}

QString unknownColourNote()
{
    return QStringLiteral("Браузер не знает такого цвета");
}

ColourBox::ColourBox(QWidget* parent) : QComboBox(parent)
{
    // This comes first, since a combo box has no line edit until it is editable.
    setEditable(true);
    note_ = lineEdit()->addAction(noteIcon(), QLineEdit::TrailingPosition);
    note_->setObjectName(QStringLiteral("ColourNote"));
    note_->setToolTip(unknownColourNote());
    note_->setVisible(false);
    connect(this, &QComboBox::editTextChanged, this, &ColourBox::followText);
}

void ColourBox::addColourName(const QString& name)
{
    addItem(colourSwatch(name), name);
}

void ColourBox::initStyleOption(QStyleOptionComboBox* option) const
{
    // The base class puts in the current item's icon, so the swatch of the text has to be set
    // after it.
    QComboBox::initStyleOption(option);
    // The field shows the swatch of what it holds, typed or picked.
    option->currentIcon = colourSwatch(currentText());
}

void ColourBox::followText(const QString& text)
{
    note_->setVisible(!isKnownColour(text) && !text.isEmpty());
    // The repaint runs initStyleOption again, which draws the swatch for the new text.
    update();
}

// The field belongs to the edit and goes with it, whereas its controls belong to `parent`.
ColourField::ColourField(QLineEdit* edit, QWidget* parent) : QObject(edit), edit_(edit)
{
    swatch_ = new QLabel(parent);
    swatch_->setObjectName(QStringLiteral("ColourSwatch"));
    swatch_->setFixedSize(18, 18);
    choose_ = new QPushButton(QStringLiteral("Выбрать…"), parent);
    choose_->setObjectName(QStringLiteral("ChooseColour"));
    choose_->setFont(ElementDialog::dialogFont());
    choose_->setAutoDefault(false);
    choose_->setToolTip(QStringLiteral("Выбрать цвет в палитре"));
    note_ = new QLabel(parent);
    note_->setObjectName(QStringLiteral("ColourNote"));
    note_->setFont(ElementDialog::dialogFont());
    ElementDialog::setLiveColour(note_, QPalette::WindowText, QColor(0x80, 0, 0));
    // The line is there while empty too, so that nothing moves when a note comes.
    note_->setMinimumHeight(note_->fontMetrics().height());
    connect(choose_, &QPushButton::clicked, this, &ColourField::choose);
    connect(edit_, &QLineEdit::textChanged, this, &ColourField::refresh);
    // Text already in the edit sends no signal, so it is shown here.
    refresh();
}

void ColourField::choose()
{
    const BrowserColour now = colourOf(edit_->text());
    const QColor initial = now.painted ? QColor(now.painted->red, now.painted->green, now.painted->blue) : Qt::white;
    const std::optional<QColor> chosen = colourDialogs().choose(edit_->window(), initial);
    if (!chosen)
        return;
    const Rgb rgb{static_cast<std::uint8_t>(chosen->red()), static_cast<std::uint8_t>(chosen->green()),
                  static_cast<std::uint8_t>(chosen->blue())};
    // Replacing the selection, unlike setText, keeps the edit's undo history, so the former colour
    // can be brought back.
    edit_->selectAll();
    edit_->insert(QString::fromStdString(hexColour(rgb)));
}

void ColourField::refresh()
{
    const QString text = edit_->text();
    swatch_->setPixmap(colourSwatch(text, 18).pixmap(18, 18));
    swatch_->setToolTip(text);
    note_->setText(text.isEmpty() || isKnownColour(text) ? QString() : unknownColourNote());
}

}  // namespace zentiro
