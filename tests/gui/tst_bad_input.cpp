// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile input in every dialog, through its widgets: texts with quotes, angle brackets, blanks
// at both ends, characters the code page lacks and a megabyte of text in every edit and colour
// box; unreadable, out-of-range and hexadecimal texts in every spin edit. OK must append exactly
// the dialog's output for those inputs, the texts verbatim, or refuse an absurd blank-line count.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <vector>

#include "widgets/ElementDialog.h"
#include "widgets/SpinEdit.h"
#include "dialogs/PictureDialog.h"
#include "dialogs/TableDialog.h"
#include "dialogs/HorizontalLineDialog.h"
#include "dialogs/TextLineDialog.h"
#include "dialogs/RunningLineDialog.h"
#include "dialogs/RunningPictureDialog.h"
#include "dialogs/HypertextDialog.h"
#include "dialogs/HyperPictureDialog.h"
#include "core/elements/Background.h"
#include "core/elements/HorizontalLine.h"
#include "core/elements/HyperPicture.h"
#include "core/elements/Hypertext.h"
#include "core/elements/Picture.h"
#include "core/elements/RunningLine.h"
#include "core/elements/RunningPicture.h"
#include "core/elements/Table.h"
#include "core/elements/TextLine.h"
#include "GuiTestUtil.h"
#include "WindowFixture.h"
#include "core/text/Cp1251.h"

using gui::Lines;
using gui::setField;
using zentiro::ElementDialog;

namespace {

// ---- the inputs -----------------------------------------------------------------------------

// How a text reaches a field: typed key by key, or pasted whole.
enum class Entry { Typed, Pasted, Clipboard };

// One input case: the text as it goes into the field, and the exact page bytes it must turn into.
// The two are held apart so that the test never derives its expectation from the dialog's own
// conversion.
struct BadText {
    const char* name;
    std::u16string text;
    std::string bytes;  // as it must stand in the page, written out by hand
    Entry entry;
};

// A megabyte of text, a little of everything in it, pasted.
std::u16string megabyte()
{
    // The piece is 24 UTF-16 units long, so the loop adds it 43691 times, to 1048584 units, and
    // the resize cuts the last 8. The piece holds no surrogate pair, so the cut cannot split a
    // character. The reserve covers the overshoot of the last append. As page bytes the text is
    // longer than a megabyte, since each 日 becomes the eight bytes of &#26085;.
    const std::u16string piece = u"Ёлка <b>\"q\"</b> & 'a' 日 ";
    std::u16string s;
    s.reserve((1u << 20) + piece.size());
    while (s.size() < (1u << 20))
        s += piece;
    s.resize(1u << 20);
    return s;
}

// The list is built once, at the first call, and handed out by reference, so the megabyte is not
// rebuilt for each row. The data rows store positions in this list. The short cases spell out
// their bytes, which pins the encoding itself; only the megabyte takes its bytes from
// encodeCp1251.
const std::vector<BadText>& badTexts()
{
    static const std::vector<BadText> texts = {
        {"quotes", u"say \"hi\" and 'bye' \"\"", "say \"hi\" and 'bye' \"\"", Entry::Typed},
        {"angle brackets", u"<script>alert(1)</script> </HTML> <<>> a>b", "<script>alert(1)</script> </HTML> <<>> a>b",
         Entry::Typed},
        {"blanks at both ends", u"   both ends   ", "   both ends   ", Entry::Typed},
        {"outside Windows-1251", u"Ёж 日本 😀 Ā ♥ € №", "\xA8\xE6 &#26085;&#26412; &#128512; &#256; &#9829; \x88 \xB9",
         Entry::Typed},
        {"references look-alike and ampersands", u"&amp; &#26085; &", "&amp; &#26085; &", Entry::Pasted},
        {"one megabyte", megabyte(), zentiro::encodeCp1251(megabyte()), Entry::Pasted},
    };
    return texts;
}

// Replaces what the field holds by key events, one for each character. ASCII other than the
// ampersand goes as an ordinary key click; the rest has no key of its own here and goes as an
// unknown key that carries the text.
void typeInto(QLineEdit* edit, const std::u16string& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80 && c != u'&') {
            // The char overload works out the key code from the ASCII value, so it serves only
            // characters below 0x80.
            QTest::keyClick(edit, char(c));
            continue;
        }
        // A surrogate pair is one character and goes as one key event.
        const std::size_t n = (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown,
                            QString::fromUtf16(text.data() + i, static_cast<qsizetype>(n)), Qt::NoModifier);
        // Skips the low half of a pair already sent. For 😀, stored as D83D DE00, n is 2, so i
        // moves by one here and by one more in the loop header. A high surrogate at the very end
        // of the text has n equal to 1 and goes alone.
        i += n - 1;
    }
}

// Puts the text into the field as the user would; false when the platform has no clipboard.
bool enter(QLineEdit* edit, const std::u16string& text, Entry entry)
{
    const QString q = QString::fromStdU16String(text);
    switch (entry) {
    case Entry::Typed:
        typeInto(edit, text);
        return true;
    case Entry::Pasted:
        // setText replaces the whole content with no key events. It emits textChanged but not
        // textEdited, so a dialog that enables OK from the text has to listen to the former.
        edit->setText(q);
        return true;
    case Entry::Clipboard:
        // The text is read back at once, because a platform without a working clipboard gives
        // something else; the caller can then skip the row rather than fail it. The clipboard's
        // former content is not restored.
        QGuiApplication::clipboard()->setText(q);
        if (QGuiApplication::clipboard()->text() != q)
            return false;
        edit->setFocus();
        // With everything selected, the paste replaces the old text instead of joining it.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        return true;
    }
    // Each enumerator returns above; this gives the function a result on the path after the
    // switch.
    return false;
}

void click(QDialog* d, const char* name)
{
    QTest::mouseClick(gui::child<QWidget>(d, name), Qt::LeftButton);
}

// ---- the dialogs' text fields ---------------------------------------------------------------

struct TextField {
    // The number that showDialog() takes. It also fixes the dialog class the row's functions may
    // cast to.
    int form;
    const char* name;
    // May be empty, as may the next one. Calling an empty std::function throws, so the test checks
    // both before use.
    std::function<void(QDialog*)> prepare;                   // before the text goes in
    std::function<void(QDialog*)> after;                     // after it went in
    // Called once the field is filled and before OK is pressed. It takes the dialog's current
    // inputs, overwrites the one under test with the expected bytes and asks the core for the
    // lines. A dialog that reads or encodes that field wrongly therefore differs from the
    // expectation.
    std::function<Lines(QDialog*, const std::string&)> out;  // the output with the text in the field
};

// The cast is unchecked, so Form must be the class that belongs to the row's form number. The
// plain auto return type yields a copy, and the rows may change it without touching the dialog.
template <class Form>
auto in(QDialog* d)
{
    return static_cast<Form*>(d)->inputs();
}

// The rows for the text test: 19 fields, each crossed with the 6 texts of badTexts(). Where a
// dialog needs other fields filled first, the prepare step puts "x" in them.
const std::vector<TextField>& textFields()
{
    static const std::vector<TextField> fields = {
        {2,
         "Edit1",
         {},
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::TextLineDialog>(d);
             i.text = s;
             return zentiro::textLineOutput(i);
         }},
        {2,
         "ComboBox1",
         [](QDialog* d) { setField(d, "Edit1", "x"); },
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::TextLineDialog>(d);
             i.colour = s;
             return zentiro::textLineOutput(i);
         }},
        {3, "Edit1", {}, {}, [](QDialog*, const std::string& s) { return Lines{zentiro::backgroundColourLine(s)}; }},
        {4, "Edit1", {}, {}, [](QDialog*, const std::string& s) { return Lines{zentiro::backgroundPictureLine(s)}; }},
        {5,
         "Edit1",
         {},
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::RunningLineDialog>(d);
             i.text = s;
             return zentiro::runningLineOutput(i);
         }},
        {5,
         "ComboBox1",
         [](QDialog* d) { setField(d, "Edit1", "x"); },
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::RunningLineDialog>(d);
             i.colour = s;
             return zentiro::runningLineOutput(i);
         }},
        {7,
         "Edit1",
         {},
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::RunningPictureDialog>(d);
             i.path = s;
             return Lines{zentiro::runningPictureLine(i)};
         }},
        {8,
         "Edit2",
         [](QDialog* d) {
             // Both edits are filled although one of them is under test. That does no harm, as
             // enter() replaces the whole content of the field afterwards.
             setField(d, "Edit1", "x");
             setField(d, "Edit2", "x");
         },
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::HypertextDialog>(d);
             i.linkText = s;
             return zentiro::hypertextOutput(i);
         }},
        {8,
         "Edit1",
         [](QDialog* d) {
             setField(d, "Edit1", "x");
             setField(d, "Edit2", "x");
         },
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::HypertextDialog>(d);
             i.address = s;
             return zentiro::hypertextOutput(i);
         }},
        {8,
         "ComboBox1",
         [](QDialog* d) {
             setField(d, "Edit1", "x");
             setField(d, "Edit2", "x");
         },
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::HypertextDialog>(d);
             i.colour = s;
             return zentiro::hypertextOutput(i);
         }},
        {9,
         "Edit1",
         {},
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::HyperPictureDialog>(d);
             i.picturePath = s;
             return Lines{zentiro::hyperPictureLine(i)};
         }},
        {9,
         "Edit2",
         {},
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::HyperPictureDialog>(d);
             i.address = s;
             return Lines{zentiro::hyperPictureLine(i)};
         }},
        {10,
         "Edit1",
         {},
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::PictureDialog>(d);
             i.path = s;
             return Lines{zentiro::pictureLine(i)};
         }},
        {11,
         "Edit1",
         {},
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::TableDialog>(d);
             i.cellText = s;
             // The counters are read from the dialog as they stand, since this row never presses
             // the add-cell button. The Edit3 and Edit4 rows give theirs as literals instead.
             return zentiro::tableOutput(i, static_cast<zentiro::TableDialog*>(d)->counters());
         }},
        {11,
         "Edit2",
         [](QDialog* d) { gui::child<QRadioButton>(d, "RadioButton5")->setChecked(true); },
         {},
         [](QDialog* d, const std::string& s) {
             // RadioButton5 was checked in the prepare step, so the inputs read here already
             // reflect that choice.
             auto i = in<zentiro::TableDialog>(d);
             i.picturePath = s;
             return zentiro::tableOutput(i, static_cast<zentiro::TableDialog*>(d)->counters());
         }},
        {11,
         "ComboBox1",
         [](QDialog* d) { setField(d, "Edit1", "x"); },
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::TableDialog>(d);
             i.colour = s;
             return zentiro::tableOutput(i, static_cast<zentiro::TableDialog*>(d)->counters());
         }},
        // The extra texts reach the page only through cells and rows counted by the add-cell button.
        {11,
         "Edit3",
         {},
         [](QDialog* d) { click(d, "Button1"); },
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::TableDialog>(d);
             i.extraCellText = s;
             // The counters are written out and not read from the dialog, so the row also checks
             // what the button counted: one click with Edit3 filled must give one extra cell and
             // no extra row.
             return zentiro::tableOutput(i, {1, 0});
         }},
        {11,
         "Edit4",
         {},
         [](QDialog* d) { click(d, "Button1"); },
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::TableDialog>(d);
             i.extraRowText = s;
             // The mirror of the Edit3 row: the same single click, with the text in Edit4, must
             // count one extra row and no extra cell.
             return zentiro::tableOutput(i, {0, 1});
         }},
        {12,
         "ComboBox1",
         {},
         {},
         [](QDialog* d, const std::string& s) {
             auto i = in<zentiro::HorizontalLineDialog>(d);
             i.colour = s;
             return zentiro::horizontalLineOutput(i);
         }},
    };
    return fields;
}

// ---- the dialogs' spin edits ----------------------------------------------------------------

enum class SpinRole { Value, Text, BlankLines, LineNumber };

// One spin edit and how its content shows in the result. The role picks the checks: Value and Text
// compare appended lines, BlankLines adds the upper limit, and LineNumber expects a line to be
// emptied and nothing appended.
struct SpinField {
    int form;
    const char* name;
    // What an unreadable text must read as. The test also compares it with the widget's own
    // minimum, so this table cannot drift from the dialog unnoticed.
    int minValue;
    SpinRole role;
    std::function<void(QDialog*)> prepare;
    // The output with the spin edit read as `value` (its text, as page bytes, for SpinRole::Text).
    std::function<Lines(QDialog*, std::int32_t value, const std::string& text)> out;
};

// The rows for the spin test: 12 fields, each crossed with the 13 texts of spinTexts(). Form 6 has
// no output function, because its OK appends nothing.
const std::vector<SpinField>& spinFields()
{
    using zentiro::tableOutput;
    static const auto needsText = [](QDialog* d) { setField(d, "Edit1", "x"); };
    static const auto needsBoth = [](QDialog* d) {
        setField(d, "Edit1", "x");
        setField(d, "Edit2", "x");
    };
    static const std::vector<SpinField> fields = {
        {2, "SpinEdit1", 1, SpinRole::Value, needsText,
         [](QDialog* d, std::int32_t v, const std::string&) {
             auto i = in<zentiro::TextLineDialog>(d);
             i.fontSize = v;
             return zentiro::textLineOutput(i);
         }},
        {2, "SpinEdit2", 0, SpinRole::BlankLines, needsText,
         [](QDialog* d, std::int32_t v, const std::string&) {
             auto i = in<zentiro::TextLineDialog>(d);
             i.blankLines = v;
             return zentiro::textLineOutput(i);
         }},
        {5, "SpinEdit1", 1, SpinRole::Text, needsText,
         [](QDialog* d, std::int32_t, const std::string& t) {
             auto i = in<zentiro::RunningLineDialog>(d);
             // This dialog passes the text on and not the number, so "$7FFFFFFF" must reach the
             // tag as typed and not as 2147483647, and "abc" must not fall back to the minimum.
             i.fontSizeText = t;
             return zentiro::runningLineOutput(i);
         }},
        {6, "SpinEdit1", 0, SpinRole::LineNumber, {}, {}},
        {8, "SpinEdit1", 1, SpinRole::Value, needsBoth,
         [](QDialog* d, std::int32_t v, const std::string&) {
             auto i = in<zentiro::HypertextDialog>(d);
             i.fontSize = v;
             return zentiro::hypertextOutput(i);
         }},
        {8, "SpinEdit2", 0, SpinRole::BlankLines, needsBoth,
         [](QDialog* d, std::int32_t v, const std::string&) {
             auto i = in<zentiro::HypertextDialog>(d);
             i.blankLines = v;
             return zentiro::hypertextOutput(i);
         }},
        {11,
         "SpinEdit1",
         1,
         SpinRole::Value,
         {},
         [](QDialog* d, std::int32_t v, const std::string&) {
             auto i = in<zentiro::TableDialog>(d);
             i.width = v;
             // Default counters will do here and in the other table rows, because the spin test
             // never presses the add-cell button.
             return tableOutput(i, {});
         }},
        {11,
         "SpinEdit2",
         0,
         SpinRole::BlankLines,
         {},
         [](QDialog* d, std::int32_t v, const std::string&) {
             auto i = in<zentiro::TableDialog>(d);
             i.blankLines = v;
             return tableOutput(i, {});
         }},
        {11, "SpinEdit3", 1, SpinRole::Value, needsText,
         [](QDialog* d, std::int32_t v, const std::string&) {
             auto i = in<zentiro::TableDialog>(d);
             i.textSize = v;
             return tableOutput(i, {});
         }},
        {12,
         "SpinEdit1",
         0,
         SpinRole::Value,
         {},
         [](QDialog* d, std::int32_t v, const std::string&) {
             auto i = in<zentiro::HorizontalLineDialog>(d);
             i.size = v;
             return zentiro::horizontalLineOutput(i);
         }},
        {12,
         "SpinEdit2",
         0,
         SpinRole::Value,
         {},
         [](QDialog* d, std::int32_t v, const std::string&) {
             auto i = in<zentiro::HorizontalLineDialog>(d);
             i.length = v;
             return zentiro::horizontalLineOutput(i);
         }},
        {12,
         "SpinEdit3",
         0,
         SpinRole::BlankLines,
         {},
         [](QDialog* d, std::int32_t v, const std::string&) {
             auto i = in<zentiro::HorizontalLineDialog>(d);
             i.blankLines = v;
             return zentiro::horizontalLineOutput(i);
         }},
    };
    return fields;
}

struct SpinText {
    const char* name;
    std::u16string text;
    // Readable does not mean within the field's range: a number below the minimum still counts as
    // read.
    bool readable;       // false: the spin edit reads as its MinValue
    // The 0 in the unreadable rows is a filler that the test does not look at.
    std::int32_t value;  // when readable
    Entry entry;
};

const std::vector<SpinText>& spinTexts()
{
    // The rows sit on the edges of what can be read. 2147483648 and -2147483649 each lie one step
    // outside 32 bits and are unreadable, while $7FFFFFFF is hexadecimal for the largest value and
    // is read. The smallest value is written as -2147483647 - 1 because 2147483648 does not fit an
    // int. 10000 and 10001 lie on either side of the blank-line limit.
    static const std::vector<SpinText> texts = {
        {"2147483648", u"2147483648", false, 0, Entry::Pasted},
        {"-2147483649", u"-2147483649", false, 0, Entry::Pasted},
        {"$7FFFFFFF", u"$7FFFFFFF", true, 2147483647, Entry::Pasted},
        {"0x", u"0x", false, 0, Entry::Pasted},
        {"+", u"+", false, 0, Entry::Typed},
        {"pasted letters", u"abc", false, 0, Entry::Pasted},
        {"pasted digits then letters", u"12abc", false, 0, Entry::Pasted},
        {"pasted Cyrillic", u"Двенадцать", false, 0, Entry::Pasted},
        {"pasted outside Windows-1251", u"１２日", false, 0, Entry::Pasted},
        {"letters through the clipboard", u"xyz", false, 0, Entry::Clipboard},
        {"-2147483648", u"-2147483648", true, -2147483647 - 1, Entry::Pasted},
        {"10000", u"10000", true, 10000, Entry::Typed},
        {"10001", u"10001", true, 10001, Entry::Typed},
    };
    return texts;
}

// Puts a newline after each line, so a search for a text without newlines can match only within a
// single line.
std::string joined(const Lines& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

// A short account of two line lists that differ, without printing a megabyte.
QByteArray difference(const Lines& got, const Lines& want)
{
    // Both counts come first, since lists that differ only in length have no differing line to
    // show: two lines against one that match at the start give just "got 2 lines, want 1".
    // Otherwise the first differing line follows, numbered from 0, with at most 120 bytes of each
    // side and the full sizes.
    QByteArray s = "got " + QByteArray::number(qsizetype(got.size())) + " lines, want " +
                   QByteArray::number(qsizetype(want.size()));
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
        if (got[i] != want[i]) {
            s += "; line " + QByteArray::number(qsizetype(i)) + " differs: got \"" +
                 QByteArray::fromStdString(got[i].substr(0, 120)) + "\" (" +
                 QByteArray::number(qsizetype(got[i].size())) + " bytes), want \"" +
                 QByteArray::fromStdString(want[i].substr(0, 120)) + "\" (" +
                 QByteArray::number(qsizetype(want[i].size())) + " bytes)";
            break;
        }
    }
    return s;
}

}  // namespace

// Each data row gets its own window and page from init(). The two tests share one course: open the
// dialog, fill the field, note the page and the expected lines, press OK, compare. The check
// helpers use QtTest macros, which on failure return from the helper only, so a caller that relies
// on the result has to ask currentTestFailed().
class TestBadInput : public QObject, private gui::WindowFixture {
    Q_OBJECT

    // An absurd blank-line count is refused: the box, nothing appended, the dialog open.
    void checkRefused(QDialog* d, const Lines& before, const Lines& after)
    {
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].title, QString::fromUtf16(zentiro::kSystemErrorTitle));
        QCOMPARE(boxes()[0].text, ElementDialog::blankLineLimitMessage());
        QCOMPARE(after, before);
        QVERIFY(d->isVisible());
    }

    // Line n is emptied; 0 stands for the cursor's line; a number past the end or below 0 names no
    // line.
    static void checkLineEmptied(const Lines& before, const Lines& after, std::int64_t n, std::size_t cursorLine)
    {
        // Lines are numbered from 1 and an emptied line keeps its place, so the count never
        // changes. The readable numbers in spinTexts() are all below 0 or beyond the short page,
        // and those rows expect an untouched page; the unreadable ones read as 0 and empty the
        // cursor's line.
        Lines want = before;
        if (n == 0 && cursorLine < want.size())
            want[cursorLine].clear();
        else if (n >= 1 && n <= std::int64_t(want.size()))
            want[std::size_t(n - 1)].clear();
        QCOMPARE(after, want);
    }

    // The lines before stay as they were, and exactly the expected lines follow them.
    static void checkAppended(const Lines& before, const Lines& after, const Lines& expected)
    {
        // This must come first: std::equal takes its length from the old lines alone and would
        // read past the end of a shorter page.
        QVERIFY(after.size() >= before.size());
        QVERIFY(std::equal(before.begin(), before.end(), after.begin()));
        const Lines appended(after.begin() + std::ptrdiff_t(before.size()), after.end());
        QVERIFY2(appended == expected, difference(appended, expected).constData());
    }

private Q_SLOTS:
    void init()
    {
        // QtTest runs this before every data row, so no text, counter or appended line carries
        // over from one row to the next.
        start({.dialogs = true});
        trigger("N5");
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n"));
    }
    // Runs after a failed or skipped row too, so the window is taken down even when a test returns
    // early.
    void cleanup() { finish(); }

    void textInput_data()
    {
        // The columns hold positions in the two tables, which keeps function objects and the
        // megabyte text out of the test data. A row is named like "Form2 Edit1, quotes".
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("text");
        for (std::size_t f = 0; f < textFields().size(); ++f)
            for (std::size_t t = 0; t < badTexts().size(); ++t)
                QTest::addRow("Form%d %s, %s", textFields()[f].form, textFields()[f].name, badTexts()[t].name)
                    << int(f) << int(t);
    }
    void textInput()
    {
        QFETCH(int, field);
        QFETCH(int, text);
        const TextField& f = textFields()[std::size_t(field)];
        const BadText& bad = badTexts()[std::size_t(text)];

        QDialog* d = showDialog(f.form);
        QVERIFY(d);
        if (f.prepare)
            f.prepare(d);
        // The named child may be a combo box, so the edit to fill is fetched through lineEditOf().
        QLineEdit* edit = gui::lineEditOf(gui::child<QWidget>(d, f.name));
        QVERIFY2(edit, f.name);
        QVERIFY(enter(edit, bad.text, bad.entry));
        if (f.after)
            f.after(d);
        // Checked after the extra step, so pressing the add-cell button must leave the field's
        // text alone. QLineEdit keeps 32767 characters by default, and a field left at that would
        // cut the megabyte here. The message gives the length only.
        QVERIFY2(edit->text() == QString::fromStdU16String(bad.text),
                 qPrintable(QStringLiteral("the field holds %1 characters").arg(edit->text().size())));

        // The page and the expected lines must be taken before the click, because OK may reset the
        // dialog's fields, as the background-colour dialog does.
        const Lines before = gui::pageLines(form_->pageLines());
        const Lines expected = f.out(d, bad.bytes);
        QWidget* ok = gui::okOf(d);
        QVERIFY(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);

        QVERIFY(boxes().isEmpty());
        QVERIFY(d->isHidden());
        const Lines after = gui::pageLines(form_->pageLines());
        checkAppended(before, after, expected);
        // Without this stop, a page that came out shorter would make the iterator below run past
        // its end.
        if (QTest::currentTestFailed())
            return;
        const Lines appended(after.begin() + std::ptrdiff_t(before.size()), after.end());
        // The expected lines come from the core's own functions, so a core that altered the text
        // would still match them. This search for the literal bytes catches that.
        QVERIFY2(joined(appended).find(bad.bytes) != std::string::npos, "the text is not in the page verbatim");
    }

    void spinEdit_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("text");
        for (std::size_t f = 0; f < spinFields().size(); ++f)
            for (std::size_t t = 0; t < spinTexts().size(); ++t)
                QTest::addRow("Form%d %s, %s", spinFields()[f].form, spinFields()[f].name, spinTexts()[t].name)
                    << int(f) << int(t);
    }
    void spinEdit()
    {
        QFETCH(int, field);
        QFETCH(int, text);
        const SpinField& f = spinFields()[std::size_t(field)];
        const SpinText& t = spinTexts()[std::size_t(text)];
        // A readable value is taken as it is, even below the minimum: -2147483648 in a field whose
        // minimum is 1 stays -2147483648, while "abc" there reads as 1.
        const std::int32_t read = t.readable ? t.value : f.minValue;
        // Matters only for SpinRole::Text. Characters the code page lacks become references here
        // as well.
        const std::string textBytes = zentiro::encodeCp1251(t.text);

        zentiro::PageLines& page = form_->pageLines();
        if (f.role == SpinRole::LineNumber) {
            // Added before the dialog is shown, so that there are lines besides the opening tag
            // that a wrong number could empty.
            for (const char* line : {"<P>one</P>", "<P>two</P>", "<P>three</P>"})
                page.appendLine(line);
        }
        QDialog* d = showDialog(f.form);
        QVERIFY(d);
        if (f.prepare)
            f.prepare(d);
        auto* spin = gui::child<zentiro::SpinEdit>(d, f.name);
        QVERIFY2(spin, f.name);
        QCOMPARE(spin->minValue(), f.minValue);
        if (!enter(spin, t.text, t.entry))
            QSKIP("this platform has no clipboard");
        QCOMPARE(spin->text(), QString::fromStdU16String(t.text));  // reading never rewrites the text

        const Lines before = gui::pageLines(page);
        // Noted before OK is pressed, since it decides which line the number 0 stands for.
        const std::size_t cursorLine = form_->cursorPiece();
        // The output function is asked only for a count the dialog accepts: a refused one would
        // be a run of gigabytes.
        const bool refused = f.role == SpinRole::BlankLines && read > 10000;
        Lines expected;
        if (f.out && !refused)
            expected = f.out(d, read, textBytes);
        QWidget* ok = gui::okOf(d);
        QVERIFY(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
        const Lines after = gui::pageLines(page);

        if (refused) {
            checkRefused(d, before, after);
            QCOMPARE(spin->text(), QString::fromStdU16String(t.text));
            // A refused dialog stays open, so it is closed here before cleanup() runs.
            d->reject();
            return;
        }
        QVERIFY(boxes().isEmpty());
        QVERIFY(d->isHidden());

        if (f.role == SpinRole::LineNumber) {
            checkLineEmptied(before, after, read, cursorLine);
            // A successful removal sets the number back to 0, whatever text was entered.
            QCOMPARE(spin->text(), QStringLiteral("0"));
            return;
        }
        checkAppended(before, after, expected);
        if (QTest::currentTestFailed())
            return;
        const Lines appended(after.begin() + std::ptrdiff_t(before.size()), after.end());
        // The first appended line must carry the text itself, so "0x" gives <Font Size=0x>,
        // although as a number it is unreadable.
        if (f.role == SpinRole::Text)
            QVERIFY(appended.front() == "<Font Size=" + textBytes + ">");
        // The largest count allowed: 10001 tags in the counted run, as many in the value-tested one.
        if (f.role == SpinRole::BlankLines && read == 10000)
            QVERIFY(joined(appended).find(gui::tags(10001)) != std::string::npos);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBadInput)
#include "tst_bad_input.moc"
