// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers for driving the dialogs' widgets: typing any text, replacing a field's text the
// way a user does, finding children by object name, reading the page lines and files byte for
// byte, and one fixture for a dialog on page lines of its own.

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMetaType>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "FakeSeams.h"
#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"
#include "core/text/Cp1251.h"
#include "core/page/PageLines.h"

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

// Counts the paints a widget gets while it lives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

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

// A dialog's OK: the flat SpeedButton1 of an element dialog, or the push button Button1.
inline QWidget* okOf(QWidget* dialog)
{
    auto* ok = dialog->findChild<QWidget*>(QStringLiteral("SpeedButton1"));
    return ok ? ok : dialog->findChild<QWidget*>(QStringLiteral("Button1"));
}

// A page line as the test writes it: Unicode text turned into Windows-1251 bytes.
inline std::string bytes(const char16_t* text)
{
    return zentiro::encodeCp1251(text);
}

// Bytes held in a std::string as Qt holds them.
inline QByteArray bytesOf(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Unicode text as the Windows-1251 bytes of a page.
inline QByteArray cp1251(const char16_t* text)
{
    return bytesOf(bytes(text));
}

// A file's bytes, or a marker no page holds when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<cannot be read>");
    return f.readAll();
}

// Writes the file with exactly these bytes; false where it cannot be written whole.
inline bool writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size() && f.flush();
}

using Lines = std::vector<std::string>;

// The page lines from `from` on.
inline Lines pageLines(const zentiro::PageLines& page, std::size_t from = 0)
{
    Lines lines;
    for (std::size_t i = from; i < page.count(); ++i)
        lines.push_back(page.line(i));
    return lines;
}

// A line-break run of n tags.
inline std::string tags(int n)
{
    std::string run;
    for (int i = 0; i < n; ++i)
        run += "<Br>";
    return run;
}

// Line by line as bytes, a missing line shown as "-", so a failure names the first line that differs.
inline void compareLines(const Lines& got, const Lines& expected)
{
    for (std::size_t i = 0; i < std::max(got.size(), expected.size()); ++i)
        QCOMPARE(QByteArray::fromStdString(i < got.size() ? got[i] : "-"),
                 QByteArray::fromStdString(i < expected.size() ? expected[i] : "-"));
}

// How a failed QCOMPARE shows a value of a struct of inputs: a text as the page bytes read back,
// a number, flag or choice as its number.
inline QString shown(const std::string& pageText)
{
    return QLatin1Char('"') + QString::fromStdU16String(zentiro::decodeCp1251(pageText)) + QLatin1Char('"');
}
template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T> QString shown(T value)
{
    return QString::number(static_cast<long long>(value));
}

inline void describeInto(QStringList&) {}
template <class Value, class... Rest>
void describeInto(QStringList& parts, const char* name, const Value& value, const Rest&... rest)
{
    parts << QString::fromLatin1(name) + QLatin1Char(' ') + shown(value);
    describeInto(parts, rest...);
}

// "name value, name value, ..." from pairs of a name and a value, for a toString of a struct.
template <class... NamesAndValues>
char* describe(const NamesAndValues&... namesAndValues)
{
    QStringList parts;
    describeInto(parts, namesAndValues...);
    return QTest::toString(parts.join(QStringLiteral(", ")));
}

// A click a little inside the left end of the control, where every button and check box reacts.
inline void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
}

// The field the user types into: a line edit, or the line edit of an editable combo box.
inline QLineEdit* lineEditOf(QWidget* w)
{
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

// Sets the text of the dialog's field with the object name, as a program would.
inline void setField(QWidget* dialog, const char* name, const QString& text)
{
    QLineEdit* field = lineEditOf(child<QWidget>(dialog, name));
    QVERIFY2(field, name);
    field->setText(text);
}

// Runs `inside` once the next modal dialog is up; a dialog still shown afterwards is closed.
inline void whenModal(const std::function<void(QDialog*)>& inside)
{
    QTimer::singleShot(0, [inside] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(d);
        inside(d);
        if (d->isVisible())
            d->reject();
    });
}

// Clicks into a field and types a new text into it, staying in the field.
inline void enter(QLineEdit* field, const QString& text)
{
    field->setFocus(Qt::MouseFocusReason);
    retype(field, text);
}

// A key pressed and released where the keyboard focus is, as a user presses it.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Whether the keyboard focus is on the control or inside it (the line edit of a combo box).
inline bool focusOn(QWidget* w)
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// Types the text where the keyboard focus is.
inline void typeHere(const QString& text)
{
    type(QApplication::focusWidget(), text);
}

// Replaces the whole text where the keyboard focus is, by the keys a user presses.
inline void retypeHere(const QString& text)
{
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(text);
}

// Presses Tab; whether the focus then is on the control.
inline bool tabTo(QWidget* next)
{
    press(Qt::Key_Tab);
    return focusOn(next);
}

// What a control shows as its caption: a group's title, a button's or a label's text.
inline QString captionOf(QWidget* w)
{
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    return QStringLiteral("<no caption>");
}

// The three ways a user closes a dialog.
enum class Close { Ok, Cancel, CloseBox };

// The rows of a test run once for each way of closing named, in a column "how".
inline void closeRows(std::initializer_list<Close> ways)
{
    QTest::addColumn<Close>("how");
    for (const Close how : ways)
        QTest::newRow(how == Close::Ok ? "ok" : how == Close::Cancel ? "cancel" : "close box") << how;
}

// A dialog made on page lines of its own, with its OK and Cancel found by object name: the flat
// SpeedButton1 and SpeedButton2 of an element dialog, or the push buttons Button1 and Button2.
template <class Form, class Button = zentiro::FlatButton>
struct DialogFixture {
    zentiro::PageLines page;
    Form form;
    Button* ok;
    Button* cancel;

    template <class... Args>
    explicit DialogFixture(Args&&... formArgs)
        : form(page, std::forward<Args>(formArgs)...),
          ok(child<Button>(&form, std::is_same_v<Button, QPushButton> ? "Button1" : "SpeedButton1")),
          cancel(child<Button>(&form, std::is_same_v<Button, QPushButton> ? "Button2" : "SpeedButton2"))
    {}
    DialogFixture(const DialogFixture&) = delete;
    DialogFixture& operator=(const DialogFixture&) = delete;

    template <class T = QWidget>
    T* get(const char* name)
    {
        return child<T>(&form, name);
    }
    // RadioButton1 … RadioButton<N>.
    template <std::size_t N>
    std::array<QRadioButton*, N> radios()
    {
        std::array<QRadioButton*, N> buttons{};
        for (std::size_t i = 0; i < N; ++i)
            buttons[i] = get<QRadioButton>(("RadioButton" + std::to_string(i + 1)).c_str());
        return buttons;
    }
    // Shows the dialog and waits until it is the active window.
    bool show()
    {
        form.show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }
    void click(QWidget* w) { gui::click(w); }
    void enter(QLineEdit* field, const QString& text) { gui::enter(field, text); }
    // The OK poll of a dialog whose OK follows one edit: disabled while it is empty, enabled while
    // it holds text (a blank is text), hidden and shown alike; a disabled OK cannot be pressed.
    void checkOkFollows(QLineEdit* edit)
    {
        QVERIFY(!form.isVisible());
        QVERIFY(!ok->isEnabled());
        type(edit, "x");
        QVERIFY(ok->isEnabled());
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(!ok->isEnabled());
        type(edit, " ");
        QVERIFY(ok->isEnabled());
        QVERIFY(show());
        QVERIFY(ok->isEnabled());
        edit->clear();
        QVERIFY(!ok->isEnabled());
        click(ok);
        QVERIFY(form.isVisible());
        QCOMPARE(page.count(), std::size_t(0));
    }
    void close(Close how)
    {
        if (how == Close::Ok)
            click(ok);
        else if (how == Close::Cancel)
            click(cancel);
        else
            form.close();
    }
    // Closes the dialog the way named: it is hidden, and only OK appended lines, this many.
    void checkClosed(Close how, std::size_t linesOnOk)
    {
        close(how);
        QVERIFY(!form.isVisible());
        QCOMPARE(page.count(), how == Close::Ok ? linesOnOk : std::size_t(0));
    }

    // The dialog as made: its object name, its caption, and hidden.
    void checkMade(const char* objectName, const char16_t* title)
    {
        QCOMPARE(form.objectName(), QString::fromLatin1(objectName));
        QCOMPARE(form.windowTitle(), QString::fromUtf16(title));
        QVERIFY(!form.isVisible());
    }
    // The captions of the dialog's controls, by object name.
    void checkCaptions(std::initializer_list<std::pair<const char*, const char16_t*>> captions)
    {
        for (const auto& [name, caption] : captions) {
            QWidget* w = get(name);
            QVERIFY2(w, name);
            QCOMPARE(captionOf(w), QString::fromUtf16(caption));
        }
    }
    // Tab takes the focus through the controls in this order, starting where the focus is.
    void checkFocusOrder(const QList<QWidget*>& order)
    {
        for (int i = 0; i < order.size(); ++i) {
            QVERIFY2(focusOn(order[i]),
                     qPrintable(QStringLiteral("step %1: %2").arg(i).arg(QApplication::focusWidget()->objectName())));
            press(Qt::Key_Tab);
        }
    }

    // Driven like a user, the dialog hands the core these inputs: OK is enabled, appends the lines
    // given (the core's output for them, whose bytes are the core's own tables) and hides the dialog.
    template <class Inputs>
    void checkOkHands(const Inputs& inputs, const Lines& output)
    {
        QCOMPARE(form.inputs(), inputs);
        QVERIFY(ok->isEnabled());
        click(ok);
        QVERIFY(!form.isVisible());
        compareLines(pageLines(page), output);
    }

    // OK appends these lines and hides the dialog; as it resets nothing, OK at the next showing
    // appends the same lines again.
    void checkOkAppendsAgain(const Lines& lines)
    {
        click(ok);
        QVERIFY(!form.isVisible());
        QCOMPARE(pageLines(page), lines);
        QVERIFY(show());
        click(ok);
        Lines twice = lines;
        twice.insert(twice.end(), lines.begin(), lines.end());
        QCOMPARE(pageLines(page), twice);
    }

    // OK with 10001 typed into the blank-line count: refused with the one error box, the dialog
    // still open with nothing appended and the count as typed.
    void checkBlankLinesRefused(const FakeSeams& seams, QLineEdit* count)
    {
        enter(count, QStringLiteral("10001"));
        click(ok);
        QCOMPARE(seams.boxes.boxes.size(), 1);
        QCOMPARE(seams.boxes.boxes[0].title, QStringLiteral("Ошибка! {Код 01}"));
        QCOMPARE(seams.boxes.boxes[0].text, QStringLiteral("Количество пустых строк не может быть больше 10000."));
        QVERIFY(form.isVisible());
        QCOMPARE(page.count(), std::size_t(0));
        QCOMPARE(count->text(), QStringLiteral("10001"));
    }
    // OK with the bound itself, 10000: no further box, the lines appended, the first the run of
    // 10001 tags.
    void checkBlankLinesAtTheBound(const FakeSeams& seams, QLineEdit* count, std::size_t lines)
    {
        enter(count, QStringLiteral("10000"));
        click(ok);
        QCOMPARE(seams.boxes.boxes.size(), 1);
        QCOMPARE(page.count(), lines);
        QCOMPARE(page.line(0).size(), std::size_t(4 * 10001));
    }
};

// A dialog with the font controls the text-line, running-line and hypertext dialogs share.
template <class Form>
struct FontDialogFixture : DialogFixture<Form> {
    QComboBox* colour = this->template get<QComboBox>("ComboBox1");
    QCheckBox* bold = this->template get<QCheckBox>("CheckBox1");
    QCheckBox* italic = this->template get<QCheckBox>("CheckBox2");
    zentiro::SpinEdit* size = this->template get<zentiro::SpinEdit>("SpinEdit1");

    // The colour typed in unless it is null; bold and italic clicked on where asked.
    void chooseFont(const QString& colourText, bool boldOn, bool italicOn)
    {
        if (!colourText.isNull())
            gui::enter(colour->lineEdit(), colourText);
        if (boldOn)
            gui::click(bold);
        if (italicOn)
            gui::click(italic);
    }
    // As the dialog starts: the colour "Black" of 19 entries, neither bold nor italic, the size "1"
    // of 1 to 72.
    void checkFontAtStart()
    {
        QCOMPARE(colour->currentText(), QStringLiteral("Black"));
        QCOMPARE(colour->count(), 19);
        QVERIFY(!bold->isChecked() && !italic->isChecked());
        QCOMPARE(size->text(), QStringLiteral("1"));
        QCOMPARE(size->minValue(), 1);
        QCOMPARE(size->maxValue(), 72);
    }
};

// The font controls and the blank-line count, as the text-line and hypertext dialogs have them.
template <class Form>
struct FontAndCountFixture : FontDialogFixture<Form> {
    zentiro::SpinEdit* count = this->template get<zentiro::SpinEdit>("SpinEdit2");

    // As the dialog starts: the font controls, and the count "0" of 0 to 12.
    void checkFontAndCountAtStart()
    {
        this->checkFontAtStart();
        QCOMPARE(count->text(), QStringLiteral("0"));
        QCOMPARE(count->minValue(), 0);
        QCOMPARE(count->maxValue(), 12);
    }
};

// Two rows of a test on a flag in the column named: without it, then with it.
inline void flagRows(const char* column, const char* without, const char* with)
{
    QTest::addColumn<bool>(column);
    QTest::newRow(without) << false;
    QTest::newRow(with) << true;
}

}  // namespace gui

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(gui::Lines)
Q_DECLARE_METATYPE(gui::Close)
