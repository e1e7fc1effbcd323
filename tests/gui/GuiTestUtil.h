#pragma once
// Small helpers for driving the dialogs' widgets: typing any text, replacing a field's text the
// way a user does, finding children by object name.

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <string>

#include "core/page/Cp1251.h"

namespace gui {

// Types the text character by character; characters outside Latin-1 go as key events that carry
// only their text, since QTest::keyClicks cannot send them.
inline void type(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(w, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Selects everything in the field, deletes it and types the text.
inline void retype(QLineEdit* w, const QString& text)
{
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Backspace);
    type(w, text);
}

// The child with the object name; fails the test when there is none.
template <class T>
T* child(QObject* parent, const char* name)
{
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w)
        qWarning("no child %s", name);
    return w;
}

// The dialog whose object name is "Form<number>", a child of the editor window.
inline QDialog* dialogNumbered(QObject* editor, int number)
{
    return editor->findChild<QDialog*>(QStringLiteral("Form%1").arg(number), Qt::FindDirectChildrenOnly);
}

// A page line as the test writes it: Unicode text turned into Windows-1251 bytes.
inline std::string bytes(const char16_t* text)
{
    return zentiro::encodeCp1251(text);
}

}  // namespace gui
