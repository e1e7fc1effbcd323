// SPDX-License-Identifier: GPL-3.0-or-later
// The code view as a screen reader reads it through the toolkit's accessibility interfaces: the
// text, the cursor and the selection by offsets, lines, clusters and words, the attributes of a
// character, editing outside the programmatic mode, and the events a change and a move send. Run
// on a display with the desktop's accessibility bus (tests/accessibility/with_bus.sh), where the
// toolkit listens as it does for a screen reader.

#include <QAccessible>
#include <QTest>

#include "CodeViewFixture.h"
#include "core/text/PageCodec.h"
#include "core/page/PageLines.h"
#include "editor/CodeView.h"

using namespace zentiro;
using Position = CodeView::Position;

namespace {

// What the view told the tools, in order: kind, offset, text.
struct Told {
    QAccessible::Event type;
    int offset = 0;
    QString text;
};
QList<Told>* told = nullptr;

void record(QAccessibleEvent* event)
{
    if (!told || event->object() == nullptr || !qobject_cast<CodeView*>(event->object()))
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        told->append({e->type(), e->changePosition(), e->textInserted()});
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        told->append({e->type(), e->changePosition(), e->textRemoved()});
        break;
    }
    case QAccessible::TextCaretMoved:
        told->append({event->type(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition(), {}});
        break;
    default:
        break;
    }
}

}  // namespace

class TestCodeViewAccessible : public gui::CodeViewFixture {
    Q_OBJECT

    QList<Told> events_;
    QAccessibleInterface* face() { return QAccessible::queryAccessibleInterface(view_.get()); }
    QAccessibleTextInterface* text() { return face()->textInterface(); }
    void open(const QString& text)
    {
        page_->setCodec(utf8Codec());
        page_->setText(text.toStdString());
    }
    QList<Told> inserted() const
    {
        QList<Told> out;
        for (const Told& t : events_)
            if (t.type == QAccessible::TextInserted || t.type == QAccessible::TextRemoved)
                out << t;
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(&record);
        // On a desktop with the accessibility bus, the toolkit listens once it has joined it.
        QWidget first;
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);
    }
    void init()
    {
        QVERIFY(showView());
        told = &events_;
    }
    void cleanup()
    {
        told = nullptr;
        events_.clear();
        dropView();
    }

    void theTextTheCursorAndTheSelectionByOffsets()
    {
        open(u"<HTML>\n<B>\u0416\U0001F600</B>\n"_qs);
        QAccessibleTextInterface* t = text();
        QVERIFY(t);
        QCOMPARE(face()->role(), QAccessible::EditableText);
        const QString whole = view_->toPlainText();
        QCOMPARE(t->characterCount(), whole.size());
        QCOMPARE(t->text(0, t->characterCount()), whole);
        QCOMPARE(t->text(7, 11), u"<B>\u0416"_qs);
        view_->setPosition(1, 5);  // after «Ж»
        QCOMPARE(t->cursorPosition(), 11);
        t->setCursorPosition(13);  // after the emoji (two units)
        QCOMPARE(view_->position(), Position(1, 9));
        t->setSelection(0, 7, 10);
        QCOMPARE(t->selectionCount(), 1);
        int s = 0, e = 0;
        t->selection(0, &s, &e);
        QCOMPARE(s, 7);
        QCOMPARE(e, 10);
        QCOMPARE(view_->selectedText(), QStringLiteral("<B>"));
        t->removeSelection(0);
        QCOMPARE(t->selectionCount(), 0);
    }

    void linesClustersAndWords()
    {
        open(u"first line\nse\u0301cond word\nlast"_qs);
        QAccessibleTextInterface* t = text();
        int s = 0, e = 0;
        QCOMPARE(t->textAtOffset(13, QAccessible::LineBoundary, &s, &e), u"se\u0301cond word\n"_qs);
        QCOMPARE(s, 11);
        QCOMPARE(t->textAtOffset(2, QAccessible::LineBoundary, &s, &e), QStringLiteral("first line\n"));
        QCOMPARE(t->textAfterOffset(2, QAccessible::LineBoundary, &s, &e), u"se\u0301cond word\n"_qs);
        QCOMPARE(t->textBeforeOffset(13, QAccessible::LineBoundary, &s, &e), QStringLiteral("first line\n"));
        QCOMPARE(t->textAtOffset(25, QAccessible::LineBoundary, &s, &e), QStringLiteral("last"));
        // A letter with its mark is one character; a word is a word.
        QCOMPARE(t->textAtOffset(12, QAccessible::CharBoundary, &s, &e), u"e\u0301"_qs);
        QCOMPARE(t->textAtOffset(14, QAccessible::WordBoundary, &s, &e), u"se\u0301cond"_qs);
    }

    void readOnlyInTheProgrammaticModeEditableElsewhere()
    {
        open(QStringLiteral("<HTML>\n"));
        view_->setReadOnly(true);
        QVERIFY(face()->state().readOnly);
        QVERIFY(!face()->editableTextInterface());
        view_->setReadOnly(false);
        QVERIFY(!face()->state().readOnly);
        QVERIFY(face()->state().editable);
        QAccessibleEditableTextInterface* edit = face()->editableTextInterface();
        QVERIFY(edit);
        edit->insertText(6, QStringLiteral(" <B>"));
        QCOMPARE(page_->piece(0), std::string_view("<HTML> <B>"));
        edit->deleteText(0, 1);
        QCOMPARE(page_->piece(0), std::string_view("HTML> <B>"));
    }

    // Typing, Backspace, lines appended as a dialog's OK appends them, and undo, each told with
    // its place and its text; a move of the cursor tells its offset.
    void changesAndMovesAreTold()
    {
        open(QStringLiteral("<HTML>\n"));
        view_->setReadOnly(false);
        view_->setFocus();
        paint();
        view_->setPosition(0, 6);
        events_.clear();
        QTest::keyClick(view_.get(), 'x');
        QCOMPARE(inserted().size(), 1);
        QCOMPARE(inserted()[0].offset, 6);
        QCOMPARE(inserted()[0].text, QStringLiteral("x"));
        QCOMPARE(events_.last().type, QAccessible::TextCaretMoved);
        QCOMPARE(events_.last().offset, 7);
        events_.clear();
        QTest::keyClick(view_.get(), Qt::Key_Backspace);
        QCOMPARE(inserted().size(), 1);
        QCOMPARE(inserted()[0].type, QAccessible::TextRemoved);
        QCOMPARE(inserted()[0].text, QStringLiteral("x"));
        QCOMPARE(inserted()[0].offset, 6);

        // What the tools are told, put together, gives the page's text.
        QString mirror = view_->toPlainText();
        events_.clear();
        page_->appendLine("<B>");
        page_->appendLine("<I>");
        for (const Told& t : inserted()) {
            if (t.type == QAccessible::TextInserted)
                mirror.insert(t.offset, t.text);
            else
                mirror.remove(t.offset, t.text.size());
        }
        QCOMPARE(mirror, view_->toPlainText());
        events_.clear();
        view_->undo();
        QVERIFY(!inserted().isEmpty());
        for (const Told& t : inserted()) {
            if (t.type == QAccessible::TextInserted)
                mirror.insert(t.offset, t.text);
            else
                mirror.remove(t.offset, t.text.size());
        }
        QCOMPARE(mirror, view_->toPlainText());
        const QStringList lines = view_->toPlainText().split(QLatin1Char('\n'));
        int expected = 0;
        for (std::size_t i = 0; i < view_->position().line; ++i)
            expected += static_cast<int>(lines[static_cast<qsizetype>(i)].size()) + 1;
        QCOMPARE(text()->cursorPosition(), expected + static_cast<int>(view_->position().column));
    }

    // A character's attributes: the face, and the colour of the token it belongs to.
    void aCharacterSaysItsFaceAndColour()
    {
        open(QStringLiteral("<B>text"));
        paint();
        int s = 0, e = 0;
        const QString tag = text()->attributes(1, &s, &e);
        QVERIFY2(tag.contains(QStringLiteral("font-family:")), qPrintable(tag));
        const QColor name = colour(HtmlToken::Tag);
        QVERIFY2(tag.contains(QStringLiteral("color:rgb(%1,%2,%3)").arg(name.red()).arg(name.green()).arg(name.blue())),
                 qPrintable(tag));
        QVERIFY(s <= 1 && e > 1);
    }

    // The offset of the cursor at the end of a page of a million lines, and the line there.
    void aMillionLinesAnswerByOffsets()
    {
        std::string text;
        text.reserve(10'000'000);
        for (int i = 0; i < 1'000'000; ++i)
            text += "<Br>\r\n";
        page_->setText(text);
        const std::size_t last = page_->pieceCount() - 2;
        view_->setPosition(last, 2);
        QCOMPARE(this->text()->cursorPosition(), static_cast<int>(last * 5 + 2));
        int s = 0, e = 0;
        QCOMPARE(this->text()->textAtOffset(static_cast<int>(last * 5 + 2), QAccessible::LineBoundary, &s, &e),
                 QStringLiteral("<Br>\n"));
        QCOMPARE(this->text()->characterCount(), 5'000'000);
    }
};

QTEST_MAIN(TestCodeViewAccessible)
#include "tst_codeview_accessible.moc"
