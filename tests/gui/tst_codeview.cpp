// The code view for people: line numbers, HTML colours of the blocks on screen, the marked
// current line, and all of it leaving the page text and its block-for-block mirror alone.

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>

#include "GuiTestUtil.h"
#include "editor/CodeHighlighter.h"
#include "editor/CodeView.h"
#include "editor/core/HtmlTokens.h"
#include "editor/core/PageLines.h"

using namespace zentiro;

namespace {

// The token colour at a place of a block, or an invalid colour where the text is plain.
QColor colourAt(const QTextBlock& block, int pos)
{
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        if (pos >= r.start && pos < r.start + r.length)
            return r.format.foreground().color();
    return {};
}

std::string manyLines(int n, const std::string& line)
{
    std::string page;
    for (int i = 0; i < n; ++i)
        page += line + "\r\n";
    return page;
}

}  // namespace

class TestCodeView : public QObject {
    Q_OBJECT
    std::unique_ptr<PageLines> page_;
    std::unique_ptr<CodeView> view_;

    QColor colour(HtmlToken kind) const { return CodeHighlighter::colour(kind, view_->highlighter()->darkBackground()); }
    QTextBlock block(int n) const { return view_->document()->findBlockByNumber(n); }
    void paint() { view_->viewport()->repaint(); }

    // The page and the view agree block for block, and the view's text is the page's.
    void verifyMirror()
    {
        QCOMPARE(std::size_t(view_->document()->blockCount()), page_->pieceCount());
        for (std::size_t i = 0; i < page_->pieceCount(); ++i)
            QCOMPARE(block(int(i)).text(), QString::fromStdU16String(decodeCp1251(page_->piece(i))));
    }

private Q_SLOTS:
    void init()
    {
        page_ = std::make_unique<PageLines>();
        view_ = std::make_unique<CodeView>(*page_);
        view_->resize(500, 300);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }

    void cleanup()
    {
        view_.reset();
        page_.reset();
    }

    void tokensOnScreenAreColoured()
    {
        const std::string text = gui::bytes(u"<Font Color=\"Red\"> Привет\r\n"
                                            u"<!-- a note\r\n"
                                            u"still a note --> &amp; &#26085;\r\n"
                                            u"<HR Color=\"Black\" Size=0 Width=0 </HR>\r\n"
                                            u"a < b\r\n");
        page_->setText(text);
        paint();
        const QTextBlock font = block(0);
        QCOMPARE(colourAt(font, 0), colour(HtmlToken::Tag));             // <Font
        QCOMPARE(colourAt(font, 6), colour(HtmlToken::AttributeName));   // Color
        QCOMPARE(colourAt(font, 12), colour(HtmlToken::AttributeValue)); // "Red"
        QCOMPARE(colourAt(font, 17), colour(HtmlToken::Tag));            // >
        QVERIFY(!colourAt(font, 20).isValid());                           // Привет
        QCOMPARE(colourAt(block(1), 5), colour(HtmlToken::Comment));
        QCOMPARE(colourAt(block(2), 0), colour(HtmlToken::Comment));      // the comment goes on
        QCOMPARE(colourAt(block(2), 17), colour(HtmlToken::CharacterReference));
        QCOMPARE(colourAt(block(2), 23), colour(HtmlToken::CharacterReference));
        QCOMPARE(colourAt(block(3), 33), colour(HtmlToken::Tag));         // </HR> after the open tag
        QVERIFY(block(4).layout()->formats().isEmpty());
        // The five kinds are told apart.
        QSet<QRgb> distinct;
        for (HtmlToken k : {HtmlToken::Tag, HtmlToken::AttributeName, HtmlToken::AttributeValue, HtmlToken::Comment,
                            HtmlToken::CharacterReference})
            distinct.insert(colour(k).rgb());
        QCOMPARE(distinct.size(), 5);
        QCOMPARE(page_->text(), text);
        verifyMirror();
    }

    void onlyTheScreenIsColouredAndScrollingColoursTheRest()
    {
        page_->setText(manyLines(5000, "<Br>"));
        paint();
        QVERIFY(!block(0).layout()->formats().isEmpty());
        QVERIFY(block(2500).layout()->formats().isEmpty());
        QVERIFY(view_->highlighter()->blocksColoured() < 100);
        view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
        paint();
        QCOMPARE(colourAt(block(4999), 0), colour(HtmlToken::Tag));
        QVERIFY(block(2500).layout()->formats().isEmpty());
    }

    void aCommentFarAboveColoursTheEndOfAPage()
    {
        // The lines above the screen are too many to read during one paint: the view guesses, reads
        // on while it waits, and then colours the screen from the state it found.
        page_->setText("<!-- open\r\n" + manyLines(300000, "x") + "--> <B>\r\n");
        view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
        paint();
        const int last = view_->document()->blockCount() - 2;
        QTRY_COMPARE(colourAt(block(last - 1), 0), colour(HtmlToken::Comment));
        QCOMPARE(colourAt(block(last), 0), colour(HtmlToken::Comment));
        QCOMPARE(colourAt(block(last), 4), colour(HtmlToken::Tag));
        QCOMPARE(view_->highlighter()->exactBlocks() >= last, true);
    }

    void aChangeAboveRecoloursTheLinesItReaches()
    {
        page_->setText("<!--\r\n<B>\r\n<I>\r\n");
        paint();
        QCOMPARE(colourAt(block(2), 0), colour(HtmlToken::Comment));
        page_->emptyLine(0);  // the comment is gone
        paint();
        QCOMPARE(colourAt(block(1), 0), colour(HtmlToken::Tag));
        QCOMPARE(colourAt(block(2), 0), colour(HtmlToken::Tag));
        QCOMPARE(page_->text(), std::string("\r\n<B>\r\n<I>\r\n"));
        verifyMirror();
    }

    void appendsColourOnlyTheNewLine()
    {
        page_->setText(manyLines(3000, "<Br>"));
        paint();
        const long long before = view_->highlighter()->blocksColoured();
        page_->appendLine("<A Href=\"x\">");  // below the screen: nothing to colour
        paint();
        QCOMPARE(view_->highlighter()->blocksColoured(), before);
        view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
        paint();
        const long long atEnd = view_->highlighter()->blocksColoured();
        page_->appendLine("<B>");
        paint();
        QVERIFY(view_->highlighter()->blocksColoured() - atEnd <= 2);  // the new line and the empty end
        QCOMPARE(colourAt(block(3001), 0), colour(HtmlToken::Tag));
        QCOMPARE(page_->count(), std::size_t(3002));
        verifyMirror();
    }

    void typingIsColouredAndMirrored()
    {
        page_->setText("<HTML>\r\n\r\n");
        view_->setReadOnly(false);
        QTextCursor c(block(1));
        view_->setTextCursor(c);
        gui::type(view_.get(), QStringLiteral("<Font Color=\"Red\">Ж"));
        paint();
        QCOMPARE(page_->line(1), gui::bytes(u"<Font Color=\"Red\">Ж"));
        QCOMPARE(colourAt(block(1), 0), colour(HtmlToken::Tag));
        QCOMPARE(colourAt(block(1), 13), colour(HtmlToken::AttributeValue));
        // An unclosed quote typed into the first line runs on into the second.
        view_->setTextCursor(QTextCursor(block(0)));
        gui::type(view_.get(), QStringLiteral("<A Href=\""));
        paint();
        QCOMPARE(colourAt(block(1), 0), colour(HtmlToken::AttributeValue));
        QCOMPARE(page_->line(0), std::string("<A Href=\"<HTML>"));
        verifyMirror();
    }

    void lineNumbersFollowThePage()
    {
        QCOMPARE(view_->numberedLines(), 0);  // no page lines, no numbers
        page_->appendLine("<HTML>");
        QCOMPARE(view_->numberedLines(), 1);   // the empty end after the last break has none
        for (int i = 0; i < 98; ++i)
            page_->appendLine("<Br>");
        QCOMPARE(view_->numberedLines(), 99);
        const int twoDigits = view_->lineNumbers()->width();
        QCOMPARE(view_->viewport()->geometry().left() - view_->contentsRect().left(), twoDigits);
        page_->appendLine("<Br>");
        QVERIFY(view_->lineNumbers()->width() > twoDigits);
        QCOMPARE(view_->viewport()->geometry().left() - view_->contentsRect().left(), view_->lineNumbers()->width());
        page_->deleteLine(0);
        QCOMPARE(view_->lineNumbers()->width(), twoDigits);
        // Typing on the empty end makes it a line.
        view_->setReadOnly(false);
        view_->moveCursor(QTextCursor::End);
        gui::type(view_.get(), QStringLiteral("x"));
        QCOMPARE(view_->numberedLines(), 100);
        QCOMPARE(page_->count(), std::size_t(100));
    }

    void lineNumbersFollowScrolling()
    {
        page_->setText(manyLines(500, "<Br>"));
        QWidget* gutter = view_->findChild<QWidget*>(QStringLiteral("LineNumbers"));
        QVERIFY(gutter);
        QCoreApplication::processEvents();
        const QImage top = gutter->grab().toImage();
        view_->verticalScrollBar()->setValue(200);
        QCoreApplication::processEvents();
        QVERIFY(gutter->grab().toImage() != top);
        view_->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        QCOMPARE(gutter->grab().toImage(), top);
    }

    void currentLineIsMarked()
    {
        page_->setText("a\r\nb\r\nc\r\n");
        view_->setTextCursor(QTextCursor(block(1)));
        QList<QTextEdit::ExtraSelection> marks = view_->extraSelections();
        QCOMPARE(marks.size(), 1);
        QVERIFY(marks[0].format.property(QTextFormat::FullWidthSelection).toBool());
        QCOMPARE(marks[0].cursor.blockNumber(), 1);
        view_->setTextCursor(QTextCursor(block(2)));
        marks = view_->extraSelections();
        QCOMPARE(marks[0].cursor.blockNumber(), 2);
        QVERIFY(!marks[0].cursor.hasSelection());
        QCOMPARE(page_->text(), std::string("a\r\nb\r\nc\r\n"));
    }

    void switchingColoursOffLeavesPlainText()
    {
        page_->setText("<B>x</B>\r\n");
        paint();
        QVERIFY(!block(0).layout()->formats().isEmpty());
        view_->setHighlighting(false);
        QVERIFY(block(0).layout()->formats().isEmpty());
        page_->appendLine("<I>");
        paint();
        QVERIFY(block(1).layout()->formats().isEmpty());
        view_->setHighlighting(true);
        paint();
        QCOMPARE(colourAt(block(1), 0), colour(HtmlToken::Tag));
        QCOMPARE(page_->text(), std::string("<B>x</B>\r\n<I>\r\n"));
        verifyMirror();
    }
};

QTEST_MAIN(TestCodeView)
#include "tst_codeview.moc"
