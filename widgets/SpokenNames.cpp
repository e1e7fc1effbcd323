// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SpokenNames.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QWidget>

namespace zentiro {

namespace {

bool isField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// A caption before a field in the same layout becomes the field's buddy: a screen reader then
// says it with the field, and the field is what the caption stands for.
void pairCaptions(QLayout* layout)
{
    QLabel* caption = nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* inner = item->layout()) {
            pairCaptions(inner);
            caption = nullptr;
            continue;
        }
        QWidget* w = item->widget();
        if (!w)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            caption = label->buddy() ? nullptr : label;
            continue;
        }
        if (caption && isField(w)) {
            caption->setBuddy(w);
            if (caption->accessibleName().isEmpty())
                caption->setAccessibleName(spokenCaption(caption->text()));
        }
        caption = nullptr;
    }
}

QString captionOf(QWidget* field)
{
    QWidget* parent = field->parentWidget();
    if (parent) {
        for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->buddy() == field)
                return spokenCaption(label->text());
    }
    // A field inside a combo box is the box; a field alone in a group is what the group asks for.
    for (QWidget* up = parent; up; up = up->parentWidget()) {
        if (auto* box = qobject_cast<QComboBox*>(up))
            return box->accessibleName().isEmpty() ? captionOf(box) : box->accessibleName();
        if (auto* group = qobject_cast<QGroupBox*>(up))
            return spokenCaption(group->title());
        if (up->isWindow())
            break;
    }
    return {};
}

}  // namespace

QString spokenCaption(const QString& caption)
{
    QString text = caption;
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.')))
        text.chop(1);
    text = text.trimmed();
    // A caption spelled with a space after every letter, as buttons sometimes are.
    bool spaced = text.size() >= 3;
    for (qsizetype i = 1; spaced && i < text.size(); i += 2)
        spaced = text.at(i) == QLatin1Char(' ') && text.at(i - 1) != QLatin1Char(' ');
    if (spaced) {
        QString word;
        for (qsizetype i = 0; i < text.size(); i += 2)
            word += text.at(i);
        text = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return text;
}

void nameControls(QWidget* root)
{
    if (root->layout())
        pairCaptions(root->layout());
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->layout())
            pairCaptions(w->layout());
    }
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->accessibleName().isEmpty())
            continue;
        QString name;
        if (auto* group = qobject_cast<QGroupBox*>(w))
            name = spokenCaption(group->title());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            // A button drawn as a picture alone (an icon in a field) is said by its tip.
            name = spokenCaption(button->text().isEmpty() ? button->toolTip() : button->text());
        else if (isField(w))
            name = captionOf(w);
        if (!name.isEmpty())
            w->setAccessibleName(name);
    }
}

}  // namespace zentiro
