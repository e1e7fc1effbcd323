// SPDX-License-Identifier: GPL-3.0-or-later
// The code view over pages in charsets other than Windows-1251: typing with real key events goes
// into the page in its charset, the cursor, the selection, words and the mouse move by characters
// of one to four bytes, invalid bytes show marked and keep their bytes until edited away, and the
// byte-order mark of a UTF-8 page is neither shown nor reachable.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <algorithm>
#include <memory>

#include "CodeViewFixture.h"
#include "editor/CodeColours.h"
#include "editor/CodeView.h"
#include "widgets/CharsetCodecs.h"
#include "core/text/PageCodec.h"
#include "core/page/PageLines.h"

using namespace zentiro;
using Position = CodeView::Position;

namespace {

// Types the text as a user's keyboard does: one key event per character, a character beyond
// the first plane (a surrogate pair) in one event.
void typeKeys(QWidget* w, const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80 && c >= 0x20)
            QTest::keyClick(w, static_cast<char>(c));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
}

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w, k, mods);
}

std::string utf8(const char16_t* text)
{
    return utf8Codec().encode(text);
}

}  // namespace

class TestCodeViewCharsets : public gui::CodeViewFixture {
    Q_OBJECT
    Position at(std::size_t line, std::size_t column) const { return {line, column}; }
    void open(const PageCodec& codec, const std::string& bytes)
    {
        page_->setCodec(codec);
        page_->setText(bytes);
    }

private Q_SLOTS:
    void init() { QVERIFY(showView()); }
    void cleanup() { dropView(); }

    void typingGoesIntoAUtf8PageAsUtf8()
    {
        open(utf8Codec(), "<HTML>\r\n");
        editable();
        key(view_.get(), Qt::Key_End);
        typeKeys(view_.get(), QStringLiteral(" Привет, ёж"));
        QCOMPARE(page_->line(0), utf8(u"<HTML> Привет, ёж"));
        QCOMPARE(view_->position(), at(0, page_->line(0).size()));
        // Characters that Windows-1251 lacks fit: they are not written as references.
        typeKeys(view_.get(), QStringLiteral(" 日本 😀 ∑"));
        QCOMPARE(page_->line(0), utf8(u"<HTML> Привет, ёж 日本 😀 ∑"));
        QCOMPARE(view_->toPlainText(), QStringLiteral("<HTML> Привет, ёж 日本 😀 ∑\n"));
        key(view_.get(), Qt::Key_Return);
        typeKeys(view_.get(), QStringLiteral("Да"));
        QCOMPARE(page_->text(), utf8(u"<HTML> Привет, ёж 日本 😀 ∑\r\nДа\r\n"));
        // Backspace takes a whole character, of four bytes as of two.
        key(view_.get(), Qt::Key_Backspace);
        QCOMPARE(page_->line(1), utf8(u"Д"));
        view_->setPosition(0, page_->line(0).size() - 4);  // before " ∑"
        key(view_.get(), Qt::Key_Backspace);
        QCOMPARE(page_->line(0), utf8(u"<HTML> Привет, ёж 日本  ∑"));
        // A paste and an input method's commit go the same way.
        QGuiApplication::clipboard()->setText(QStringLiteral("«Щ»\r\n€"));
        key(view_.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(page_->text(), utf8(u"<HTML> Привет, ёж 日本 «Щ»\r\n€ ∑\r\nД\r\n"));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("Ю😀"));
        QApplication::sendEvent(view_.get(), &commit);
        QCOMPARE(page_->line(1), utf8(u"€Ю😀 ∑"));
        // The input method counts UTF-16 units of the line.
        QCOMPARE(view_->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("€Ю😀 ∑"));
        QCOMPARE(view_->inputMethodQuery(Qt::ImCursorPosition).toInt(), 4);
        QInputMethodEvent replace;
        replace.setCommitString(QStringLiteral("я"), -3, 1);  // replaces "Ю" before the cursor
        QApplication::sendEvent(view_.get(), &replace);
        QCOMPARE(page_->line(1), utf8(u"€я😀 ∑"));
        QCOMPARE(view_->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
    }

    void typingGoesIntoAKoi8PageAsKoi8()
    {
        const PageCodec& koi8 = codecForCharset("KOI8-R");
        QCOMPARE(koi8.name(), std::string("KOI8-R"));
        open(koi8, "<p>\xF0\xD2\xC9\xD7\xC5\xD4</p>\r\n");  // "Привет" in KOI8-R
        QCOMPARE(view_->toPlainText(), QStringLiteral("<p>Привет</p>\n"));
        editable();
        view_->setPosition(0, 9);
        typeKeys(view_.get(), QStringLiteral(" Ёж日"));
        QCOMPARE(page_->line(0), std::string("<p>\xF0\xD2\xC9\xD7\xC5\xD4 \xB3\xD6&#26085;</p>"));
        QCOMPARE(view_->position(), at(0, 20));
    }

    void aMultiByteCharsetIsReadByTheConverter()
    {
        // "ソ" is 0x83 0x5C in Shift_JIS: its second byte is the backslash of ASCII.
        const PageCodec& sjis = codecForCharset("Shift_JIS");
        QCOMPARE(sjis.name(), std::string("Shift_JIS"));
        open(sjis,
             "<p>\x83\x5C\x82\xA0"
             "a\x80</p>\r\n");
        QCOMPARE(view_->toPlainText(), QStringLiteral("<p>ソあa\uFFFD</p>\n"));
        editable();
        view_->setPosition(0, 3);
        for (std::size_t expected : {5, 7, 8, 9}) {
            key(view_.get(), Qt::Key_Right);
            QCOMPARE(view_->position(), at(0, expected));
        }
        view_->setPosition(0, 4);
        QCOMPARE(view_->position(), at(0, 3));
        view_->setPosition(0, 8);
        typeKeys(view_.get(), QStringLiteral("日Ж😀"));
        QCOMPARE(page_->line(0), std::string("<p>\x83\x5C\x82\xA0"
                                             "a\x93\xFA\x84\x47&#128512;\x80</p>"));
        // A character the charset lacks does not spoil the ones after it, nor an invalid byte
        // the characters after it.
        QCOMPARE(sjis.encode(u"😀日😀Ж"), std::string("&#128512;\x93\xFA&#128512;\x84\x47"));
        QCOMPARE(sjis.decode("\xA0\x83\x5C"), std::u16string(u"\uFFFDソ"));
        view_->setPosition(0, 11);  // inside "Ж": at its start
        QCOMPARE(view_->position(), at(0, 10));
        key(view_.get(), Qt::Key_Delete);
        view_->setPosition(0, 5);
        key(view_.get(), Qt::Key_Backspace);
        QCOMPARE(page_->line(0), std::string("<p>\x82\xA0"
                                             "a\x93\xFA&#128512;\x80</p>"));
    }

    void aSingleByteCharsetWithGapsReadsEveryOtherByte()
    {
        // 0xAE and 0xD2 are no characters of ISO-8859-7; the bytes after them are.
        const PageCodec& greek = codecForCharset("ISO-8859-7");
        QCOMPARE(greek.decode("\xC1\xAE\xC2\xD2\xE1\xFE"), std::u16string(u"Α\uFFFDΒ\uFFFDαώ"));
        QCOMPARE(greek.encode(u"Ωω日"), std::string("\xD9\xF9&#26085;"));
        // The lower half is ASCII whatever the converter makes of its control characters.
        const PageCodec& dos = codecForCharset("IBM866");
        QCOMPARE(dos.decode("\x1A\x1C\x7F\x8F"), std::u16string(u"\x1A\x1C\x7FП"));
        // A charset the converter does not know is Windows-1251.
        QCOMPARE(&codecForCharset("no-such-charset"), &cp1251Codec());
    }

    void theCursorMovesByCharacters()
    {
        // "a", a two-byte, a three-byte (wide), a four-byte (wide) character, "b"; below, seven
        // two-byte letters.
        open(utf8Codec(), utf8(u"aЖ日😀b\r\nЖЖЖЖЖЖЖ\r\n"));
        editable();
        const std::size_t starts[] = {0, 1, 3, 6, 10, 11};
        view_->setPosition(0, 0);
        for (std::size_t i = 1; i < std::size(starts); ++i) {
            key(view_.get(), Qt::Key_Right);
            QCOMPARE(view_->position(), at(0, starts[i]));
        }
        for (std::size_t i = std::size(starts) - 1; i-- > 0;) {
            key(view_.get(), Qt::Key_Left);
            QCOMPARE(view_->position(), at(0, starts[i]));
        }
        // A place inside a character is its start.
        for (std::size_t b = 0; b <= 11; ++b) {
            view_->setPosition(0, b);
            const std::size_t expected = *std::prev(std::upper_bound(std::begin(starts), std::end(starts), b));
            QCOMPARE(view_->position(), at(0, expected));
        }
        // Down and up keep the column: after "aЖ日" is column 4, after four letters below.
        view_->setPosition(0, 6);
        key(view_.get(), Qt::Key_Down);
        QCOMPARE(view_->position(), at(1, 8));
        key(view_.get(), Qt::Key_Up);
        QCOMPARE(view_->position(), at(0, 6));
        // The selection and the clipboard hold whole characters.
        key(view_.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(view_->selectedText(), QStringLiteral("😀"));
        view_->setPosition(0, 1);
        key(view_.get(), Qt::Key_Right, Qt::ShiftModifier);
        key(view_.get(), Qt::Key_Right, Qt::ShiftModifier);
        key(view_.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Ж日"));
        // Delete takes the character after the cursor.
        view_->setPosition(0, 3);
        key(view_.get(), Qt::Key_Delete);
        QCOMPARE(page_->line(0), utf8(u"aЖ😀b"));
        key(view_.get(), Qt::Key_Delete);
        QCOMPARE(page_->line(0), utf8(u"aЖb"));
    }

    void theMouseFindsCharacters()
    {
        open(utf8Codec(), utf8(u"aЖ日😀b word Слово\r\n"));
        const std::size_t starts[] = {0, 1, 3, 6, 10, 11};
        // A click just right of where the cursor stands at a start puts it at that start.
        for (std::size_t b : starts) {
            view_->setPosition(0, b);
            const QPoint p(cursorRect().left() + 1, cursorRect().center().y());
            view_->setPosition(0, 0);
            QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, p);
            QCOMPARE(view_->position(), at(0, b));
        }
        // The wide characters take two columns each.
        auto xAt = [&](std::size_t b) {
            view_->setPosition(0, b);
            return cursorRect().left();
        };
        const int column = xAt(1) - xAt(0);
        QVERIFY(column > 0);
        QVERIFY(std::abs(xAt(3) - xAt(1) - column) <= 1);       // Ж
        QVERIFY(std::abs(xAt(6) - xAt(3) - 2 * column) <= 1);   // 日
        QVERIFY(std::abs(xAt(10) - xAt(6) - 2 * column) <= 1);  // 😀
        // A double click selects a word of Cyrillic letters.
        view_->setPosition(0, page_->line(0).size() - 2);
        const QPoint word(cursorRect().left() - 2, cursorRect().center().y());
        QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, word);
        QCOMPARE(view_->selectedText(), QStringLiteral("Слово"));
        // Ctrl+Left and Ctrl+Right go by such words.
        view_->setFocus();
        view_->setPosition(0, page_->line(0).size());
        key(view_.get(), Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(view_->position(), at(0, page_->line(0).size() - 10));
        key(view_.get(), Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(view_->position(), at(0, 12));
        key(view_.get(), Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(view_->position(), at(0, 17));
    }

    void invalidBytesShowMarkedAndKeepTheirBytes()
    {
        // Line 0 holds "Ж", a stray continuation byte, a cut-off three-byte sequence and "x";
        // line 1 is Windows-1251 text in a UTF-8 page.
        const std::string broken = "<p>\xD0\x96\x80\xE6\x97x</p>";
        const std::string cp1251Line = "<p>\xC4\xE0</p>";
        open(utf8Codec(), broken + "\r\n" + cp1251Line + "\r\n<p>ok</p>\r\n");
        QCOMPARE(view_->toPlainText(), QStringLiteral("<p>Ж\uFFFD\uFFFDx</p>\n<p>\uFFFD\uFFFD</p>\n<p>ok</p>\n"));
        view_->viewport()->repaint();
        const QColor marked = invalidBytesColour(view_->darkBackground());
        QCOMPARE(view_->colourAt(0, 5), marked);
        QCOMPARE(view_->colourAt(0, 6), marked);
        QCOMPARE(view_->colourAt(1, 3), marked);
        QCOMPARE(view_->colourAt(1, 4), marked);
        QVERIFY(view_->colourAt(0, 3) != marked);
        // Drawn: the marked cells hold the colour of invalid bytes.
        const QImage shot = view_->viewport()->grab().toImage();
        view_->setPosition(0, 5);
        const QRect cell = cursorRect();
        bool red = false;
        for (int x = cell.left() + 1; x < cell.left() + 12 && x < shot.width(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                red = red || shot.pixelColor(x, y) == marked;
        QVERIFY(red);

        // The cursor steps over each invalid character as over any other.
        editable();
        view_->setPosition(0, 3);
        for (std::size_t expected : {5, 6, 8, 9}) {
            key(view_.get(), Qt::Key_Right);
            QCOMPARE(view_->position(), at(0, expected));
        }

        // An edit of another line, and one within this line that leaves them, keep their bytes.
        view_->setPosition(2, 3);
        typeKeys(view_.get(), QStringLiteral("ё"));
        view_->setPosition(0, 9);
        typeKeys(view_.get(), QStringLiteral("ы"));
        QCOMPARE(page_->line(0), "<p>\xD0\x96\x80\xE6\x97x" + utf8(u"ы") + "</p>");
        QCOMPARE(page_->line(1), cp1251Line);
        QCOMPARE(page_->line(2), utf8(u"<p>ёok</p>"));
        // Typed over, they go: the line is valid UTF-8.
        view_->setPosition(0, 5);
        view_->setPosition(0, 8, true);
        typeKeys(view_.get(), QStringLiteral("–"));
        QCOMPARE(page_->line(0), utf8(u"<p>Ж–xы</p>"));
        QCOMPARE(utf8Codec().encode(utf8Codec().decode(page_->line(0))), page_->line(0));
        QCOMPARE(page_->line(1), cp1251Line);
    }

    void theByteOrderMarkIsNeitherShownNorReached()
    {
        const std::string bom = "\xEF\xBB\xBF";
        open(utf8Codec(), bom + utf8(u"<HTML>Да\r\n<Br>\r\n"));
        QCOMPARE(view_->position(), at(0, 3));
        QCOMPARE(view_->toPlainText(), QStringLiteral("<HTML>Да\n<Br>\n"));
        editable();
        for (auto keys : {QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home), QKeySequence(Qt::Key_Left),
                          QKeySequence(Qt::Key_Up), QKeySequence(Qt::CTRL | Qt::Key_Left)}) {
            view_->setPosition(0, 4);
            QTest::keySequence(view_.get(), keys);
            QCOMPARE(view_->position(), at(0, 3));
        }
        view_->setPosition(0, 0);
        QCOMPARE(view_->position(), at(0, 3));
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, QPoint(1, 2));
        QCOMPARE(view_->position(), at(0, 3));
        // Backspace before the first character does nothing; typed text goes after the mark.
        key(view_.get(), Qt::Key_Backspace);
        typeKeys(view_.get(), QStringLiteral("Ё"));
        QCOMPARE(page_->text(), bom + utf8(u"Ё<HTML>Да\r\n<Br>\r\n"));
        view_->setPosition(1, 0);
        key(view_.get(), Qt::Key_Backspace);
        QCOMPARE(page_->text(), bom + utf8(u"Ё<HTML>Да<Br>\r\n"));
        // Select all and copy leave it out; typing over everything keeps it.
        key(view_.get(), Qt::Key_A, Qt::ControlModifier);
        key(view_.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Ё<HTML>Да<Br>\n"));
        typeKeys(view_.get(), QStringLiteral("я"));
        QCOMPARE(page_->text(), bom + utf8(u"я"));
        QCOMPARE(view_->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("я"));
        QCOMPARE(view_->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
    }
};

QTEST_MAIN(TestCodeViewCharsets)
#include "tst_codeview_charsets.moc"
