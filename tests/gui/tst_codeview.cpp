// SPDX-License-Identifier: GPL-3.0-or-later
// The code view over the page lines: typing and its way into the page, the clipboard, undo, the
// read-only state, the cursor following the program's changes, the gutter, the HTML colours of
// the lines on screen, and a million-line page whose appends below the screen paint nothing.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "CodeViewFixture.h"
#include "GuiTestUtil.h"
#include "editor/CodeColours.h"
#include "editor/CodeView.h"
#include "core/view/HtmlTokens.h"
#include "core/page/PageLines.h"

using namespace zentiro;
using Position = CodeView::Position;

Q_DECLARE_METATYPE(Position)

namespace {

std::string manyLines(std::size_t n, const std::string& line)
{
    std::string page;
    page.reserve(n * (line.size() + 2));
    for (std::size_t i = 0; i < n; ++i)
        page += line + "\r\n";
    return page;
}

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w, k, mods);
}

}  // namespace

class TestCodeView : public gui::CodeViewFixture {
    Q_OBJECT
    Position at(std::size_t line, std::size_t column) const { return {line, column}; }

private Q_SLOTS:
    void init() { QVERIFY(showView()); }
    void cleanup() { dropView(); }

    void aViewMadeHiddenMeasuresItsFontOnceShown()
    {
        // Made hidden, given a page and a font of its own, then shown: the same places and
        // ranges as the view that was on screen all along.
        QFont font = view_->font();
        font.setPointSize(font.pointSize() + 3);
        const std::string text = manyLines(1000, "<B>bold</B>");
        page_->setText(text);
        view_->setFont(font);
        zentiro::PageLines page;
        zentiro::CodeView hidden(page);
        hidden.resize(view_->size());
        page.setText(text);
        hidden.setFont(font);
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden));
        QCOMPARE(hidden.lineNumbers()->width(), view_->lineNumbers()->width());
        QCOMPARE(hidden.visibleLines(), view_->visibleLines());
        QCOMPARE(hidden.verticalScrollBar()->maximum(), view_->verticalScrollBar()->maximum());
        QCOMPARE(hidden.horizontalScrollBar()->maximum(), view_->horizontalScrollBar()->maximum());
        QCOMPARE(hidden.viewport()->grab().toImage(), view_->viewport()->grab().toImage());
    }

    void typingEnterAndBackspaceEditThePage()
    {
        page_->setText("<HTML>\r\n");
        editable();
        key(view_.get(), Qt::Key_End);
        gui::type(view_.get(), QStringLiteral(" Да"));
        QCOMPARE(page_->text(), gui::bytes(u"<HTML> Да\r\n"));
        QCOMPARE(view_->position(), at(0, 9));
        key(view_.get(), Qt::Key_Return);
        gui::type(view_.get(), QStringLiteral("<Br>"));
        key(view_.get(), Qt::Key_Return, Qt::ShiftModifier);  // a real break too
        QCOMPARE(page_->text(), gui::bytes(u"<HTML> Да\r\n<Br>\r\n\r\n"));
        QCOMPARE(view_->position(), at(2, 0));
        QCOMPARE(view_->cursorPiece(), std::size_t(2));
        // Backspace at the start of a line joins it to the line above; Delete at the end joins
        // the next one.
        key(view_.get(), Qt::Key_Backspace);
        QCOMPARE(view_->position(), at(1, 4));
        QCOMPARE(page_->text(), gui::bytes(u"<HTML> Да\r\n<Br>\r\n"));
        view_->setPosition(0, 9);
        key(view_.get(), Qt::Key_Delete);
        QCOMPARE(page_->text(), gui::bytes(u"<HTML> Да<Br>\r\n"));
        key(view_.get(), Qt::Key_Backspace);
        key(view_.get(), Qt::Key_Tab);
        QCOMPARE(page_->text(), gui::bytes(u"<HTML> Д\t<Br>\r\n"));
        QCOMPARE(view_->toPlainText(), QStringLiteral("<HTML> Д\t<Br>\n"));
        // Typing over a selection replaces it.
        view_->setPosition(0, 0);
        view_->setPosition(0, 6, true);
        gui::type(view_.get(), QStringLiteral("x"));
        QCOMPARE(page_->line(0), gui::bytes(u"x Д\t<Br>"));
        QVERIFY(!view_->hasSelection());
    }

    void pasteMakesBreaksAndCharacterReferences()
    {
        page_->setText("<HTML>\r\n</HTML>\r\n");
        editable();
        view_->setPosition(0, 6);
        QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\nc\rd 日本"));
        key(view_.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(page_->text(), std::string("<HTML>a\r\nb\r\nc\r\nd &#26085;&#26412;\r\n</HTML>\r\n"));
        QCOMPARE(page_->count(), std::size_t(5));
        QCOMPARE(view_->position(), at(3, 18));  // after the references
        QCOMPARE(view_->toPlainText().split(QLatin1Char('\n')).at(3), QStringLiteral("d &#26085;&#26412;"));
        // Cut and copy put Unicode on the clipboard.
        view_->setPosition(1, 0);
        view_->setPosition(2, 1, true);
        key(view_.get(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b\nc"));
        QCOMPARE(page_->text(), std::string("<HTML>a\r\n\r\nd &#26085;&#26412;\r\n</HTML>\r\n"));
    }

    // A paste of a megabyte and more is encoded on a worker and its bytes become the page's
    // storage: the page reads as after the same text put in by parts the small way, and the
    // paste, its undo, its redo and typing in what it brought go as for any other.
    void aLargePasteReadsAsASmallOne()
    {
        QString large;
        for (int i = 0; large.size() < CodeView::kLargeText + 1000; ++i)
            large += QStringLiteral("<P>Абзац 日本</P>") + QString::number(i) +
                     (i % 3 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
        large += QStringLiteral("tail");
        struct Case {
            const char* what;
            Position from, to;  // the selection the paste replaces
        };
        const std::string start = "<HTML>\r\n<B>x</B>\r\n";
        for (const Case& c : {Case{"into a line", {0, 3}, {0, 3}}, Case{"over a selection", {0, 2}, {1, 4}},
                              Case{"at the end", {2, 0}, {2, 0}}}) {
            qInfo("%s", c.what);
            auto select = [&] {
                page_->setText(start);
                editable();
                view_->setPosition(c.from.line, c.from.column);
                view_->setPosition(c.to.line, c.to.column, true);
            };
            // By parts under the large size, each ending after a break.
            select();
            for (qsizetype at = 0; at < large.size();) {
                const qsizetype cut = large.indexOf(QLatin1Char('\n'), at + CodeView::kLargeText / 4);
                const qsizetype end = cut < 0 ? large.size() : cut + 1;
                view_->insertText(large.mid(at, end - at));
                at = end;
            }
            const std::string expected = page_->text();
            select();
            QGuiApplication::clipboard()->setText(large);
            key(view_.get(), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(page_->text(), expected);
            view_->undo();
            QCOMPARE(page_->text(), start);
            view_->redo();
            QCOMPARE(page_->text(), expected);
            const std::string line5 = page_->line(5);
            view_->setPosition(5, 2);
            gui::type(view_.get(), QStringLiteral("zz"));
            QCOMPARE(page_->line(5), line5.substr(0, 2) + "zz" + line5.substr(2));
            while (view_->canUndo())
                view_->undo();
            QCOMPARE(page_->text(), start);
        }
    }

    void typedCharactersOutsideTheCodePageBecomeReferences()
    {
        editable();
        gui::type(view_.get(), QStringLiteral("Ж日"));
        QCOMPARE(page_->text(), gui::bytes(u"Ж&#26085;"));
        QCOMPARE(view_->position(), at(0, 9));
        QVERIFY(page_->openEnd());
        // An input method's commit goes the same way; its query sees the line and the cursor.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("€😀"));
        QApplication::sendEvent(view_.get(), &commit);
        QCOMPARE(page_->text(), gui::bytes(u"Ж&#26085;€&#128512;"));
        QCOMPARE(view_->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("Ж&#26085;€&#128512;"));
        QCOMPARE(view_->inputMethodQuery(Qt::ImCursorPosition).toInt(), 19);
        QVERIFY(view_->inputMethodQuery(Qt::ImEnabled).toBool());
        view_->setReadOnly(true);
        QVERIFY(!view_->inputMethodQuery(Qt::ImEnabled).toBool());
    }

    void undoAndRedoTheUsersEdits()
    {
        page_->setText("<HTML>\r\n");
        editable();
        key(view_.get(), Qt::Key_End, Qt::ControlModifier);
        gui::type(view_.get(), QStringLiteral("<B>"));
        key(view_.get(), Qt::Key_Return);
        gui::type(view_.get(), QStringLiteral("x"));
        const std::string typed = page_->text();
        QCOMPARE(typed, std::string("<HTML>\r\n<B>\r\nx"));
        key(view_.get(), Qt::Key_Z, Qt::ControlModifier);  // the "x"
        QCOMPARE(page_->text(), std::string("<HTML>\r\n<B>\r\n"));
        key(view_.get(), Qt::Key_Z, Qt::ControlModifier);  // the break
        key(view_.get(), Qt::Key_Z, Qt::ControlModifier);  // "<B>", typed in one go
        QCOMPARE(page_->text(), std::string("<HTML>\r\n"));
        // The cursor stays on a line of the page, not on the unnumbered row after the last break.
        QCOMPARE(view_->position(), at(0, 6));
        key(view_.get(), Qt::Key_Z, Qt::ControlModifier);  // nothing more
        QCOMPARE(page_->text(), std::string("<HTML>\r\n"));
        key(view_.get(), Qt::Key_Y, Qt::ControlModifier);
        key(view_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        key(view_.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(page_->text(), typed);
        QCOMPARE(view_->position(), at(2, 1));
        // The program's changes are steps of the same history; a new one drops what could be redone.
        key(view_.get(), Qt::Key_Z, Qt::ControlModifier);
        page_->appendLine("<Br>");
        QVERIFY(view_->canUndo() && !view_->canRedo());
        QCOMPARE(page_->text(), std::string("<HTML>\r\n<B>\r\n<Br>\r\n"));
        key(view_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(page_->text(), std::string("<HTML>\r\n<B>\r\n"));
        QCOMPARE(view_->position(), at(1, 3));
        key(view_.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(page_->text(), std::string("<HTML>\r\n<B>\r\n<Br>\r\n"));
        QCOMPARE(view_->position(), at(2, 4));
    }

    void undoAndRedoInTheReadOnlyState()
    {
        // The user cannot type, but may take back what the program added, and bring it back.
        page_->setText("<HTML>\r\n");
        view_->setFocus();
        page_->appendLine("<Br>");
        page_->appendLine("<HR>");
        key(view_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(page_->text(), std::string("<HTML>\r\n<Br>\r\n"));
        QCOMPARE(view_->position(), at(1, 4));
        key(view_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(page_->text(), std::string("<HTML>\r\n"));
        key(view_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(page_->text(), std::string("<HTML>\r\n<Br>\r\n"));
        key(view_.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(page_->text(), std::string("<HTML>\r\n<Br>\r\n<HR>\r\n"));
        QVERIFY(view_->isReadOnly());
    }

    void readOnlyRefusesEditsButNavigatesAndCopies_data()
    {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("a letter") << 0 << 0 << QStringLiteral("Ж");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << QString();
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << QString();
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << QString();
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << QString();
        QTest::newRow("paste") << int(Qt::Key_V) << int(Qt::ControlModifier) << QString();
        QTest::newRow("cut") << int(Qt::Key_X) << int(Qt::ControlModifier) << QString();
    }

    void readOnlyRefusesEditsButNavigatesAndCopies()
    {
        QFETCH(int, keyCode);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        page_->setText(gui::bytes(u"<HTML>\r\n<p>Привет</p>\r\n"));
        editable();
        view_->setPosition(1, 3);
        gui::type(view_.get(), QStringLiteral("!"));
        view_->setReadOnly(true);
        const std::string before = page_->text();
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        view_->setPosition(1, 3);
        view_->setPosition(1, 9, true);
        if (text.isEmpty())
            key(view_.get(), Qt::Key(keyCode), Qt::KeyboardModifiers(modifiers));
        else
            QTest::sendKeyEvent(QTest::Click, view_.get(), Qt::Key_unknown, text, Qt::NoModifier);
        QCOMPARE(page_->text(), before);
        // Navigation, selection and copying still work.
        key(view_.get(), Qt::Key_Home);
        key(view_.get(), Qt::Key_Right, Qt::ShiftModifier);
        key(view_.get(), Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(view_->selectedText(), QStringLiteral("<p"));
        key(view_.get(), Qt::Key_End, Qt::ShiftModifier);
        key(view_.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<p>!Привет</p>"));
        QCOMPARE(page_->text(), before);
    }

    void theCursorFollowsTheProgramsChanges_data()
    {
        QTest::addColumn<Position>("cursor");
        QTest::addColumn<QString>("change");
        QTest::addColumn<Position>("after");
        // The page: "a", "bb", "ccc", "dddd", closed end (the empty piece 4).
        QTest::newRow("a line above deleted") << at(2, 2) << "delete 0" << at(1, 2);
        QTest::newRow("its own line deleted") << at(2, 3) << "delete 2" << at(2, 3);
        QTest::newRow("a line below deleted") << at(1, 1) << "delete 3" << at(1, 1);
        QTest::newRow("its own line emptied") << at(2, 2) << "empty 2" << at(2, 0);
        QTest::newRow("an append below") << at(1, 2) << "append" << at(1, 2);
        QTest::newRow("an append at the end it stands at") << at(4, 0) << "append" << at(5, 0);
        QTest::newRow("cleared") << at(3, 4) << "clear" << at(0, 0);
        QTest::newRow("the empty lines above purged") << at(3, 1) << "purge" << at(1, 1);
    }

    void theCursorFollowsTheProgramsChanges()
    {
        QFETCH(Position, cursor);
        QFETCH(QString, change);
        QFETCH(Position, after);
        page_->setText("a\r\nbb\r\nccc\r\ndddd\r\n");
        if (change == QLatin1String("purge")) {
            page_->emptyLine(0);
            page_->emptyLine(1);
        }
        view_->setPosition(cursor.line, cursor.column);
        const QStringList words = change.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("delete"))
            page_->deleteLine(words[1].toULongLong());
        else if (words[0] == QLatin1String("empty"))
            page_->emptyLine(words[1].toLongLong());
        else if (words[0] == QLatin1String("append"))
            page_->appendLine("<Br>");
        else if (words[0] == QLatin1String("clear"))
            page_->clear();
        else
            page_->purgeEmptyLines();
        QCOMPARE(view_->position(), after);
        QCOMPARE(view_->cursorPiece(), after.line);
        QVERIFY(!view_->hasSelection());
    }

    void lineNumbersFollowThePage()
    {
        QCOMPARE(view_->numberedLines(), std::size_t(0));  // no page lines, no numbers
        page_->appendLine("<HTML>");
        QCOMPARE(view_->numberedLines(), std::size_t(1));  // the empty end after the last break has none
        for (int i = 0; i < 98; ++i)
            page_->appendLine("<Br>");
        QCOMPARE(view_->numberedLines(), std::size_t(99));
        const int twoDigits = view_->lineNumbers()->width();
        QCOMPARE(view_->lineNumberWidth(), twoDigits);
        QCOMPARE(view_->viewport()->geometry().left() - view_->contentsRect().left(), twoDigits);
        page_->appendLine("<Br>");
        QVERIFY(view_->lineNumbers()->width() > twoDigits);
        QCOMPARE(view_->viewport()->geometry().left() - view_->contentsRect().left(), view_->lineNumbers()->width());
        page_->deleteLine(0);
        QCOMPARE(view_->lineNumbers()->width(), twoDigits);
        // Typing on the empty end makes it a line.
        editable();
        key(view_.get(), Qt::Key_End, Qt::ControlModifier);
        gui::type(view_.get(), QStringLiteral("x"));
        QCOMPARE(view_->numberedLines(), std::size_t(100));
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
        QCOMPARE(view_->firstVisibleLine(), std::size_t(200));
        QVERIFY(gutter->grab().toImage() != top);
        view_->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        QCOMPARE(gutter->grab().toImage(), top);
    }

    void scrollRangesFollowTheLinesAndTheWidestLine()
    {
        page_->setText(manyLines(100, "<Br>"));
        QScrollBar* v = view_->verticalScrollBar();
        QScrollBar* h = view_->horizontalScrollBar();
        QCOMPARE(std::size_t(v->maximum()), page_->pieceCount() - view_->visibleLines());
        QCOMPARE(h->maximum(), 0);
        page_->appendLine(std::string(300, 'x'));
        const int wide = h->maximum();
        QVERIFY(wide > 0);
        // Its steps, left alone while there was nothing to scroll, come with the range.
        QCOMPARE(h->pageStep(), view_->viewport()->width());
        QCOMPARE(view_->widestLine(), std::size_t(300));
        // A tab reaches the next multiple of 8 columns.
        page_->appendLine("\t" + std::string(300, 'y'));
        QCOMPARE(view_->widestLine(), std::size_t(308));
        page_->deleteLine(101);
        // The widest line gone: the range shrinks once the program waits.
        QTRY_COMPARE(view_->widestLine(), std::size_t(300));
        QCOMPARE(h->maximum(), wide);
        page_->deleteLine(100);
        QTRY_COMPARE(h->maximum(), 0);
        QCOMPARE(std::size_t(v->maximum()), page_->pieceCount() - view_->visibleLines());
    }

    void navigationAndTheMouse()
    {
        page_->setText(gui::bytes(u"<A Href=\"x\">Привет мир</A>\r\n\tTab\r\nlast\r\n"));
        editable();
        view_->setPosition(0, 12);
        key(view_.get(), Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(view_->position(), at(0, 19));  // over the word and the blank after it
        key(view_.get(), Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(view_->position(), at(0, 12));
        key(view_.get(), Qt::Key_End);
        key(view_.get(), Qt::Key_Down);
        QCOMPARE(view_->position(), at(1, 4));
        key(view_.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view_->position(), at(3, 0));
        key(view_.get(), Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(view_->position(), at(0, 0));
        QCOMPARE(view_->selectedText(), QStringLiteral("<A Href=\"x\">Привет мир</A>\n\tTab\nlast\n"));
        view_->selectAll();
        QCOMPARE(view_->selectedText(), view_->toPlainText());
        // The mouse: a click on a character places the cursor before it; the column after a tab
        // is the eighth.
        view_->setPosition(1, 1);
        const QPoint afterTab = cursorPoint();
        view_->setPosition(2, 0);
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, afterTab + QPoint(1, 0));
        QCOMPARE(view_->position(), at(1, 1));
        view_->setPosition(0, 15);
        const QPoint inWord = cursorPoint();
        QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, inWord);
        QCOMPARE(view_->selectedText(), QStringLiteral("Привет"));
        // A drag selects from the press to the release.
        view_->setPosition(0, 0);
        const QPoint start = cursorPoint();
        view_->setPosition(1, 4);
        const QPoint stop = cursorPoint();
        view_->setPosition(2, 0);
        QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, stop, view_->viewport()->mapToGlobal(stop), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view_->viewport(), &move);
        QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, stop);
        QCOMPARE(view_->selectedText(), QStringLiteral("<A Href=\"x\">Привет мир</A>\n\tTab"));
    }

    void theCursorStaysInSight()
    {
        page_->setText(manyLines(1000, std::string(200, 'w')));
        editable();
        key(view_.get(), Qt::Key_End, Qt::ControlModifier);
        QVERIFY(view_->firstVisibleLine() + view_->visibleLines() > 1000);
        key(view_.get(), Qt::Key_PageUp);
        QVERIFY(view_->position().line < 1000 && view_->position().line >= view_->firstVisibleLine());
        key(view_.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(view_->firstVisibleLine(), std::size_t(0));
        key(view_.get(), Qt::Key_End);
        QVERIFY(view_->horizontalScrollBar()->value() > 0);
        const QPoint p = cursorPoint();
        QVERIFY(view_->viewport()->rect().contains(p));
        key(view_.get(), Qt::Key_Home);
        QCOMPARE(view_->horizontalScrollBar()->value(), 0);
    }

    void theCursorBlinksOnlyWithFocus()
    {
        view_->activateWindow();
        view_->setFocus();
        QTRY_VERIFY(view_->hasFocus());
        if (QApplication::cursorFlashTime() > 0)
            QVERIFY(view_->cursorBlinking());
        view_->clearFocus();
        QVERIFY(!view_->cursorBlinking());
        view_->setFocus();
        view_->hide();
        QVERIFY(!view_->cursorBlinking());
    }

    void aBlinkLeavesTheCellAsAPaintShowsIt()
    {
        // The window's pixels as the blinks leave them, against the view painted afresh: blinks
        // after the first two put back what those painted, and a change to the cell in between
        // must be painted anew.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(60);
        page_->setText(gui::bytes(u"<B>Привет</B> <!-- note -->\t\x01 &amp;\r\n<P>второй</P>\r\n"));
        editable();
        view_->activateWindow();
        QTRY_VERIFY(view_->hasFocus());
        view_->setPosition(0, 5);  // inside the Cyrillic word
        // The view's part of the window's own image, in device pixels.
        const auto onScreen = [this] {
            QWidget* window = view_->window();
            const qreal ratio = window->devicePixelRatioF();
            const QRectF at(view_->viewport()->mapTo(window, QPoint(0, 0)), QSizeF(view_->viewport()->size()));
            QImage image = window->screen()->grabWindow(window->winId()).toImage();
            image.setDevicePixelRatio(1);
            return image.copy(QRectF(at.topLeft() * ratio, at.size() * ratio).toRect()).convertToFormat(QImage::Format_RGB32);
        };
        const auto checkBlinks = [&] {
            // The view's pixels in each phase of the blink, the same whenever the phase comes.
            QImage phase[2];
            for (int i = 0; i < 40; ++i) {
                QTest::qWait(7);
                QImage& shown = phase[view_->cursorShown() ? 1 : 0];
                if (shown.isNull())
                    shown = onScreen();
                else
                    QCOMPARE(onScreen(), shown);
            }
            QVERIFY(view_->cursorBlinking());
            QVERIFY(!phase[0].isNull() && !phase[1].isNull());
            QVERIFY(phase[0] != phase[1]);
            // And those of a paint of all of it, in each phase.
            for (int i = 0; i < 2; ++i) {
                view_->viewport()->repaint();
                QCOMPARE(onScreen(), phase[view_->cursorShown() ? 1 : 0]);
                const bool was = view_->cursorShown();
                QTRY_VERIFY_WITH_TIMEOUT(view_->cursorShown() != was, 1000);
            }
        };
        checkBlinks();
        QPalette palette = view_->palette();
        palette.setColor(QPalette::Text, Qt::darkGreen);
        palette.setColor(QPalette::Base, QColor(250, 250, 230));
        view_->setPalette(palette);
        checkBlinks();
        QApplication::setCursorFlashTime(flash);
    }

    void tokensOnScreenAreColoured()
    {
        const std::string text = gui::bytes(
            u"<Font Color=\"Red\"> Привет\r\n"
            u"<!-- a note\r\n"
            u"still a note --> &amp; &#26085;\r\n"
            u"<HR Color=\"Black\" Size=0 Width=0 </HR>\r\n"
            u"a < b\r\n");
        page_->setText(text);
        paint();
        QCOMPARE(view_->colourAt(0, 0), colour(HtmlToken::Tag));              // <Font
        QCOMPARE(view_->colourAt(0, 6), colour(HtmlToken::AttributeName));    // Color
        QCOMPARE(view_->colourAt(0, 12), colour(HtmlToken::AttributeValue));  // "Red"
        QCOMPARE(view_->colourAt(0, 17), colour(HtmlToken::Tag));             // >
        QVERIFY(!view_->colourAt(0, 20).isValid());                           // Привет
        QCOMPARE(view_->colourAt(1, 5), colour(HtmlToken::Comment));
        QCOMPARE(view_->colourAt(2, 0), colour(HtmlToken::Comment));  // the comment goes on
        QCOMPARE(view_->colourAt(2, 17), colour(HtmlToken::CharacterReference));
        QCOMPARE(view_->colourAt(2, 23), colour(HtmlToken::CharacterReference));
        QCOMPARE(view_->colourAt(3, 33), colour(HtmlToken::Tag));  // </HR> after the open tag
        QVERIFY(view_->linePainted(4));
        for (std::size_t c = 0; c < 5; ++c)
            QVERIFY(!view_->colourAt(4, c).isValid());  // "<" inside text
        QSet<QRgb> distinct;
        for (HtmlToken k : {HtmlToken::Tag, HtmlToken::AttributeName, HtmlToken::AttributeValue, HtmlToken::Comment,
                            HtmlToken::CharacterReference})
            distinct.insert(colour(k).rgb());
        QCOMPARE(distinct.size(), 5);
        QCOMPARE(page_->text(), text);
        // The colours reach the screen: the first pixels of "<Font" are drawn in the tag colour.
        const QImage shot = view_->viewport()->grab().toImage();
        bool tagPixel = false;
        const int lineHeight = QFontMetrics(view_->font()).lineSpacing();
        for (int y = 0; y < lineHeight && !tagPixel; ++y)
            for (int x = 0; x < 40 && !tagPixel; ++x)
                tagPixel = shot.pixelColor(x, y) == colour(HtmlToken::Tag);
        QVERIFY(tagPixel);
    }

    void onlyTheScreenIsPainted()
    {
        page_->setText(manyLines(5000, "<Br>"));
        paint();
        QVERIFY(view_->linePainted(0));
        QVERIFY(!view_->linePainted(2500));
        QVERIFY(view_->highlightKnownLines() < 300);  // nothing read far below the screen
        view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
        paint();
        QCOMPARE(view_->colourAt(4999, 0), colour(HtmlToken::Tag));
        QVERIFY(!view_->linePainted(2500));
    }

    void eachLineOnScreenStartsWhereTheLineAboveEnded()
    {
        // Comments open on one line and close on the next: every line's colours depend on the
        // state the line above left. A screen far from the checkpoints of the states is coloured
        // from the lines above it once, not once for each line on screen.
        const std::string opening = "<!-- a <B> x", closing = "b --> <I> y";
        std::string text;
        for (int i = 0; i < 600; ++i)
            text += (i % 2 ? closing : opening) + "\r\n";
        page_->setText(text);
        view_->verticalScrollBar()->setValue(400);
        paint();
        QTRY_VERIFY(!view_->highlightReading());
        const std::size_t before = view_->highlightBytesRead();
        view_->verticalScrollBar()->setValue(401);  // 145 lines below a checkpoint
        paint();
        const std::size_t rows = view_->visibleLines();
        QVERIFY(rows >= 10);
        QVERIFY2(view_->highlightBytesRead() - before <= 256 * (opening.size() + 2),
                 QByteArray::number(qulonglong(view_->highlightBytesRead() - before)));
        for (std::size_t line = 401; line < 401 + rows; ++line) {
            QCOMPARE(view_->colourAt(line, 0), colour(HtmlToken::Comment));
            QCOMPARE(view_->colourAt(line, 6), colour(line % 2 ? HtmlToken::Tag : HtmlToken::Comment));
        }
    }

    void aCommentFarAboveColoursTheEndOfAPage()
    {
        // The lines above the screen may be too many to read during one paint: then the view
        // guesses, reads on while it waits and paints the screen again from the state it found.
        page_->setText("<!-- open\r\n" + manyLines(1500000, "x <B>") + "--> <B>\r\n");
        view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
        paint();
        const std::size_t last = page_->pieceCount() - 2;
        if (view_->highlightReading()) {
            // Still reading: the screen shows the guess, plain text with its tags.
            QCOMPARE(view_->colourAt(last - 1, 2), colour(HtmlToken::Tag));
            QVERIFY(view_->highlightKnownLines() < last);
        }
        QTRY_COMPARE(view_->colourAt(last - 1, 2), colour(HtmlToken::Comment));
        QVERIFY(!view_->highlightReading());
        QCOMPARE(view_->colourAt(last, 0), colour(HtmlToken::Comment));
        QCOMPARE(view_->colourAt(last, 4), colour(HtmlToken::Tag));
        QVERIFY(view_->highlightKnownLines() >= last - 300);
    }

    void aChangeAboveRecoloursTheLinesBelowIt()
    {
        page_->setText("<!--\r\n<B>\r\n<I>\r\n");
        paint();
        QCOMPARE(view_->colourAt(2, 0), colour(HtmlToken::Comment));
        page_->emptyLine(0);  // the comment is gone
        paint();
        QCOMPARE(view_->colourAt(1, 0), colour(HtmlToken::Tag));
        QCOMPARE(view_->colourAt(2, 0), colour(HtmlToken::Tag));
        // An unclosed quote typed into the first line runs on into the second.
        editable();
        view_->setPosition(0, 0);
        gui::type(view_.get(), QStringLiteral("<A Href=\""));
        paint();
        QCOMPARE(view_->colourAt(1, 0), colour(HtmlToken::AttributeValue));
        QCOMPARE(page_->text(), std::string("<A Href=\"\r\n<B>\r\n<I>\r\n"));
    }

    void switchingColoursOffPaintsPlainText()
    {
        page_->setText("<B>x</B>\r\n");
        view_->setHighlighting(false);
        paint();
        QVERIFY(view_->linePainted(0));
        QVERIFY(!view_->colourAt(0, 0).isValid());
        view_->setHighlighting(true);
        paint();
        QCOMPARE(view_->colourAt(0, 0), colour(HtmlToken::Tag));
        QCOMPARE(page_->text(), std::string("<B>x</B>\r\n"));
    }

    void theCurrentLineIsMarked()
    {
        page_->setText("a\r\nb\r\nc\r\n");
        view_->setPosition(1, 0);
        const int h = QFontMetrics(view_->font()).lineSpacing();
        const int x = view_->viewport()->width() - 5;
        QImage shot = view_->viewport()->grab().toImage();
        const QColor mark = currentLineColour(view_->darkBackground());
        QCOMPARE(shot.pixelColor(x, h + h / 2), mark);
        QVERIFY(shot.pixelColor(x, h / 2) != mark);
        view_->setPosition(2, 1);
        shot = view_->viewport()->grab().toImage();
        QCOMPARE(shot.pixelColor(x, 2 * h + h / 2), mark);
        QVERIFY(shot.pixelColor(x, h + h / 2) != mark);
        QCOMPARE(page_->text(), std::string("a\r\nb\r\nc\r\n"));
    }

    void anAppendAtAMillionLinesPaintsOnlyWhenOnScreen()
    {
        page_->setText(manyLines(1000000, "<Font Size=\"3\"> <Br>"));
        view_->clearFocus();
        QCoreApplication::processEvents();
        QVERIFY(!view_->cursorBlinking());
        QScrollBar* v = view_->verticalScrollBar();
        const int range = v->maximum();
        const long long paints = view_->paintCount();
        const int gutterWidth = view_->lineNumbers()->width();
        page_->appendLine("<Br>");
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(view_->paintCount(), paints);  // below the screen: nothing painted
        QCOMPARE(v->maximum(), range + 1);
        QCOMPARE(view_->numberedLines(), std::size_t(1000001));
        QCOMPARE(view_->lineNumbers()->width(), gutterWidth);
        QVERIFY(view_->highlightKnownLines() < 1000);  // the append read no states
        // With the end on screen the append is painted.
        v->setValue(v->maximum());
        QCoreApplication::processEvents();
        const long long atEnd = view_->paintCount();
        page_->appendLine("<B>");
        QTRY_VERIFY(view_->paintCount() > atEnd);
        QTRY_COMPARE(view_->colourAt(1000001, 0), colour(HtmlToken::Tag));
    }

    void aLineMoreOrLessRepaintsOnlyTheBarItMoves()
    {
        page_->setText(manyLines(1000, "<Br>"));
        view_->clearFocus();
        QCoreApplication::processEvents();
        QScrollBar* h = view_->horizontalScrollBar();
        QScrollBar* v = view_->verticalScrollBar();
        const int hMaximum = h->maximum();
        gui::PaintCount hPaints(h), vPaints(v);
        // Below the screen: the vertical range grows and shrinks, nothing else changes.
        page_->appendLine("<Br>");
        QCoreApplication::processEvents();
        QTRY_VERIFY(vPaints.paints > 0);
        page_->replacePieces(page_->pieceCount() - 1, 1, {});
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(h->maximum(), hMaximum);
        QCOMPARE(hPaints.paints, 0);
        // A line count that takes one more digit: the gutter widens, the text moves right.
        const int gutterWidth = view_->lineNumbers()->width();
        for (int i = 0; i < 9000; ++i)
            page_->appendLine("<Br>");
        QCoreApplication::processEvents();
        QTRY_VERIFY(view_->lineNumbers()->width() > gutterWidth);
        QCoreApplication::processEvents();
        QCOMPARE(h->maximum(), hMaximum);
        QCOMPARE(hPaints.paints, 0);
    }
};

QTEST_MAIN(TestCodeView)
#include "tst_codeview.moc"
