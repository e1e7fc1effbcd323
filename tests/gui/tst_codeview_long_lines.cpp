// SPDX-License-Identifier: GPL-3.0-or-later
// The code view with lines of megabytes: the end of the line reached and coloured, typing and
// undo in its middle, the hit test and the cursor far into it with tabs and wide characters, the
// horizontal range (a large page's measured after its first screen), the reading that waits while
// keys come, and the cursor's blinking that reads nothing again.

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "CodeViewFixture.h"
#include "GuiTestUtil.h"
#include "core/text/LineCharacters.h"
#include "core/text/PageCodec.h"
#include "core/page/PageLines.h"
#include "editor/CodeView.h"

using namespace zentiro;
using Position = CodeView::Position;

namespace {

// About `bytes` of markup in one line, without a break.
std::string markup(std::size_t bytes)
{
    const char* const pieces[] = {"<Font Color=\"Red\"> text ", "<A Href=x>link</A> ", "&amp; ", "<B>bold</B> "};
    std::string s;
    s.reserve(bytes + 40);
    for (std::size_t i = 0; s.size() < bytes; ++i)
        s += pieces[i % 4];
    return s;
}

}  // namespace

class TestCodeViewLongLines : public gui::CodeViewFixture {
    Q_OBJECT
    // The screen painted, and again once the states it needed are read.
    void waitForColours()
    {
        paint();
        QTRY_VERIFY_WITH_TIMEOUT(!view_->highlightReading(), 20000);
        paint();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(showView());
        editable();
    }
    void cleanup() { dropView(); }

    void theEndOfALongLineIsReachedAndColoured()
    {
        // A comment opened at the line's start and closed near its end colours all between.
        const std::string line = "<!-- " + markup(3'000'000) + " --> <I>end</I>";
        page_->setText("<HTML>\r\n" + line + "\r\n<B>\r\n");
        QTest::keyClick(view_.get(), Qt::Key_Down);
        QTest::keyClick(view_.get(), Qt::Key_End);
        QCOMPARE(view_->position(), Position({1, line.size()}));
        QVERIFY(view_->horizontalScrollBar()->value() > 0);
        QVERIFY(view_->viewport()->rect().contains(cursorPoint()));
        waitForColours();
        QVERIFY(view_->linePainted(1));
        QCOMPARE(view_->colourAt(1, line.size() - 4), colour(HtmlToken::Tag));       // </I>
        QCOMPARE(view_->colourAt(1, line.size() - 20), colour(HtmlToken::Comment));  // still the comment
        QVERIFY(!view_->colourAt(1, line.size() - 6).isValid());                     // "end"
        // And back at its start with Home.
        QTest::keyClick(view_.get(), Qt::Key_Home);
        QCOMPARE(view_->horizontalScrollBar()->value(), 0);
        paint();
        QCOMPARE(view_->colourAt(1, 0), colour(HtmlToken::Comment));
        QCOMPARE(view_->colourAt(2, 0), colour(HtmlToken::Tag));  // the line below, after the comment
    }

    void theReadingOfALongLineWaitsWhileKeysCome()
    {
        // At the end of a line whose last screen is inside a comment opened before it, the screen
        // is first painted guessed (plain text), and the reading of the markup before it runs
        // while the program waits, but not right after a key: a key that followed would wait
        // behind a slice of it.
        const std::string line = markup(3'000'000) + " <!-- " + std::string(2000, 'x');
        page_->setText("<HTML>\r\n" + line + "\r\n");
        view_->setPosition(1, line.size());
        paint();
        QVERIFY(view_->highlightReading());
        QVERIFY(!view_->colourAt(1, line.size() - 2).isValid());  // guessed
        QTest::keyClick(view_.get(), Qt::Key_Space);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY(view_->highlightReading());
        QVERIFY(!view_->colourAt(1, line.size() - 2).isValid());  // nothing read since the key
        waitForColours();
        QCOMPARE(view_->colourAt(1, line.size() - 2), colour(HtmlToken::Comment));
    }

    void aLargePageIsShownFirstAndItsWidestLineMeasuredRightAfter()
    {
        std::string text;
        for (int i = 0; i < 60000; ++i)
            text += i == 50000 ? std::string(5000, 'w') + "\r\n" : "<P>paragraph</P>\r\n";
        page_->setText(text);
        QScrollBar* h = view_->horizontalScrollBar();
        QVERIFY(view_->widestPending());
        QCOMPARE(h->maximum(), 0);  // only what the screen shows is known yet
        paint();
        QTRY_VERIFY(!view_->widestPending());
        QVERIFY(h->maximum() > 4000 * view_->fontMetrics().horizontalAdvance('w'));
        QCOMPARE(view_->widestLine(), std::size_t(5000));
        // The cursor sent beyond what is known has the page measured first.
        page_->setText(text);
        QVERIFY(view_->widestPending());
        view_->setPosition(50000, 5000);
        QVERIFY(!view_->widestPending());
        QVERIFY(h->value() > 0);
        QVERIFY(view_->viewport()->rect().contains(cursorPoint()));
    }

    void typingInTheMiddleOfALongLineAndUndo()
    {
        const std::string line = markup(2'000'000);
        const std::string text = "<HTML>\r\n" + line + "\r\n";
        page_->setText(text);
        const std::size_t middle = 1'000'000;
        view_->setPosition(1, middle);
        gui::type(view_.get(), QStringLiteral("<A Href=\""));
        QTest::keyClick(view_.get(), Qt::Key_Backspace);
        gui::type(view_.get(), QStringLiteral("q\"x"));
        std::string expected = line;
        expected.insert(middle, "<A Href=q\"x");
        QCOMPARE(page_->text(), "<HTML>\r\n" + expected + "\r\n");
        QCOMPARE(view_->position(), Position({1, middle + 11}));
        QCOMPARE(view_->widestLine(), expected.size());
        // The quoted value typed in is coloured as one, and what follows as before.
        waitForColours();
        QCOMPARE(view_->colourAt(1, middle + 8), colour(HtmlToken::AttributeValue));
        while (view_->canUndo())
            view_->undo();
        QCOMPARE(page_->text(), text);
        QCOMPARE(view_->widestLine(), line.size());
        view_->redo();
        QVERIFY(page_->text() != text);
    }

    void theHitTestFarIntoALineWithTabsAndWideCharacters()
    {
        page_->setCodec(utf8Codec());
        std::string line;
        while (line.size() < 1'500'000)
            line += "a\t\xE6\x97\xA5<B>\xD0\x96 ";  // a, tab, a wide character, a tag, a letter of two bytes
        page_->setText(line + "\r\n");
        QCOMPARE(view_->widestLine(), lineColumns(utf8Codec(), line));
        for (const std::size_t byte : {std::size_t(3), std::size_t(700'002), line.size() - 9}) {
            const std::size_t start = utf8Codec().characterStart(line, byte);
            view_->setPosition(0, start);
            const QPoint p = cursorPoint();
            QVERIFY(view_->viewport()->rect().contains(p));
            view_->setPosition(0, utf8Codec().previousStart(line, start));  // the screen stays where it is
            QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, p + QPoint(1, 0));
            QCOMPARE(view_->position().column, start);
        }
        // Up and down keep to the column, far to the right as well.
        page_->setText(line + "\r\n" + line + "\r\n");
        view_->setPosition(0, line.size() - 9);
        QTest::keyClick(view_.get(), Qt::Key_Down);
        QCOMPARE(view_->position(), Position({1, line.size() - 9}));
    }

    void theCursorsBlinkingReadsNothingAgain()
    {
        QApplication::setCursorFlashTime(100);
        page_->setText(markup(1'000'000) + "\r\n");
        view_->setPosition(0, 500'000);
        view_->activateWindow();
        QTRY_VERIFY(view_->hasFocus());
        waitForColours();
        QCoreApplication::processEvents();
        const long long layouts = view_->layoutCount();
        const long long paints = view_->paintCount();
        QTest::qWait(400);
        QVERIFY(view_->cursorBlinking());
        QVERIFY(view_->paintCount() >= paints + 2);
        QCOMPARE(view_->layoutCount(), layouts);
        QApplication::setCursorFlashTime(1000);
    }
};

QTEST_MAIN(TestCodeViewLongLines)
#include "tst_codeview_long_lines.moc"
