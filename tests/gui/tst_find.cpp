// SPDX-License-Identifier: GPL-3.0-or-later
// Find, replace and go to line in the editor window, by the keys a user presses: Ctrl+F, typing
// into the find field, Enter, F3, Shift+F3, Escape, Ctrl+H with replace all and its undo, Ctrl+G;
// in each of the three modes, each with a page in another charset.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GuiTestUtil.h"
#include "WindowFixture.h"
#include "core/text/PageCodec.h"
#include "editor/CodeView.h"
#include "editor/EditorWindow.h"
#include "editor/FindBar.h"
#include "editor/GoToLineBar.h"

using zentiro::CodeView;
using zentiro::EditorWindow;

class TestFind : public QObject, private gui::WindowFixture {
    Q_OBJECT

    CodeView* view() const { return form_->codeView(); }
    zentiro::FindBar* bar() const { return form_->findBar(); }
    QLineEdit* field(const char* name) const { return form_->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QString status() const { return form_->findChild<QLabel*>(QStringLiteral("FindStatus"))->text(); }
    // The key where the focus is, then the search it started, until its results are shown.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        gui::press(k, modifiers);
        bar()->waitForSearch();
    }
    void typeFind(const QString& text)
    {
        gui::typeHere(text);
        bar()->waitForSearch();
    }
    // The matches the code view marks on a line, once it has painted.
    std::size_t marked(std::size_t line) const
    {
        view()->viewport()->repaint();
        return view()->markedMatches(line).size();
    }
    // The selection in the code view as "line:from-to", in bytes.
    QString selection() const
    {
        const auto [from, to] = view()->selectionRange();
        if (from.line != to.line)
            return QStringLiteral("lines %1-%2").arg(from.line).arg(to.line);
        return QStringLiteral("%1:%2-%3").arg(from.line).arg(from.column).arg(to.column);
    }
    // Opens a page of these lines written in `charset` (declared in its first line).
    void openPage(const char* charset, const QStringList& lines)
    {
        const zentiro::PageCodec* codec = &zentiro::cp1251Codec();
        QByteArray bytes;
        if (QByteArray(charset) == "utf-8") {
            codec = &zentiro::utf8Codec();
            bytes = "<meta charset=\"utf-8\">\r\n";
        }
        for (const QString& line : lines)
            bytes += gui::bytesOf(codec->encode(line.toStdU16String())) + "\r\n";
        QVERIFY(openFileHolding(path(QStringLiteral("page.htm")), bytes));
        QVERIFY(boxes().isEmpty());
    }

private Q_SLOTS:
    void init() { start({.dialogs = true, .shown = gui::Shown::Active}); }
    void cleanup() { finish(); }

    void findsReplacesAndGoesToALineInEachMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("programmatic, Windows-1251") << "N19" << QByteArray("windows-1251");
        QTest::newRow("manual, UTF-8") << "N18" << QByteArray("utf-8");
        QTest::newRow("mixed, Windows-1251") << "N21" << QByteArray("windows-1251");
    }
    void findsReplacesAndGoesToALineInEachMode()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, charset);
        openPage(charset.constData(), {QStringLiteral("<P>Ёжик</P>"), QStringLiteral("нет"),
                                       QStringLiteral("<B>ёжик и ЁЖИК</B>")});
        const std::size_t first = charset == "utf-8" ? 1 : 0;  // the declaration's line
        trigger(mode.toLatin1().constData());
        view()->setFocus();
        QVERIFY(view()->hasFocus());

        // Ctrl+F: the bar, the focus in its field; the matches as the user types.
        gui::press(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar()->isVisible());
        QVERIFY(gui::focusOn(field("FindText")));
        typeFind(QStringLiteral("ёжик"));
        const std::size_t letter = charset == "utf-8" ? 2 : 1;  // bytes of a Cyrillic letter
        const QString firstMatch = QStringLiteral("%1:%2-%3").arg(first).arg(3).arg(3 + 4 * letter);
        QCOMPARE(selection(), firstMatch);
        QCOMPARE(status(), QStringLiteral("1 из 3"));
        QCOMPARE(marked(first + 2), std::size_t(2));

        // Enter and F3 go on, past the end with a note; Shift+F3 and Shift+Enter go back.
        key(Qt::Key_Return);
        QCOMPARE(status(), QStringLiteral("2 из 3"));
        QCOMPARE(selection(), QStringLiteral("%1:3-%2").arg(first + 2).arg(3 + 4 * letter));
        key(Qt::Key_F3);
        QCOMPARE(status(), QStringLiteral("3 из 3"));
        key(Qt::Key_F3);
        QCOMPARE(status(), QStringLiteral("1 из 3, с начала"));
        QCOMPARE(selection(), firstMatch);
        key(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(status(), QStringLiteral("3 из 3, с конца"));
        key(Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(status(), QStringLiteral("2 из 3"));

        // The case and whole words; a bad expression says so.
        form_->findChild<QCheckBox*>(QStringLiteral("MatchCase"))->click();
        bar()->waitForSearch();
        QCOMPARE(status(), QStringLiteral("1 из 1"));
        form_->findChild<QCheckBox*>(QStringLiteral("MatchCase"))->click();
        form_->findChild<QCheckBox*>(QStringLiteral("RegularExpression"))->click();
        field("FindText")->setFocus();
        gui::press(Qt::Key_End);
        typeFind(QStringLiteral("(("));
        QVERIFY(status().startsWith(QStringLiteral("Ошибка в выражении")));
        QCOMPARE(marked(first + 2), std::size_t(0));
        key(Qt::Key_Backspace);
        key(Qt::Key_Backspace);
        QCOMPARE(status().section(QLatin1Char(' '), 1, 2), QStringLiteral("из 3"));
        const QString shot = qEnvironmentVariable("ZENTIRO_FIND_SHOT");
        if (!shot.isEmpty())
            form_->grab().save(shot + QString::fromLatin1(QTest::currentDataTag()).left(6) + QStringLiteral(".png"));

        // Escape: the bar goes, the code view has the focus and the match stays selected.
        const QString found = selection();
        key(Qt::Key_Escape);
        QVERIFY(!bar()->isVisible());
        QVERIFY(view()->hasFocus());
        QCOMPARE(selection(), found);

        // Ctrl+H: replace all in the modes that edit, one undo step; nothing in the programmatic one.
        const QByteArray before = pageText();
        gui::press(Qt::Key_H, Qt::ControlModifier);
        const bool editing = mode != QStringLiteral("N19");
        QCOMPARE(enabled("ReplaceEntry"), editing);
        if (!editing) {
            QVERIFY(!bar()->isVisible());
            gui::press(Qt::Key_F, Qt::ControlModifier);
            QVERIFY(!bar()->replaceShown());
        } else {
            QVERIFY(bar()->isVisible() && bar()->replaceShown());
            field("ReplaceText")->setFocus();
            gui::typeHere(QStringLiteral("ёж (\\0)"));
            QTest::mouseClick(form_->findChild<QPushButton*>(QStringLiteral("ReplaceAll")), Qt::LeftButton);
            QCOMPARE(status(), QStringLiteral("Заменено: 3"));
            const std::string line = form_->pageLines().readLine(first + 2);
            const zentiro::PageCodec& codec = form_->pageLines().codec();
            QCOMPARE(QString::fromStdU16String(codec.decode(line)), QStringLiteral("<B>ёж (ёжик) и ёж (ЁЖИК)</B>"));
            key(Qt::Key_Escape);
            gui::press(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(pageText(), before);
        }
        key(Qt::Key_Escape);

        // Ctrl+G: the line as the gutter numbers it, the cursor at its start.
        gui::press(Qt::Key_G, Qt::ControlModifier);
        QVERIFY(form_->goToLineBar()->isVisible());
        QVERIFY(gui::focusOn(field("GoToLineNumber")));
        gui::retypeHere(QString::number(first + 3));
        gui::press(Qt::Key_Return);
        QVERIFY(!form_->goToLineBar()->isVisible());
        QVERIFY(view()->hasFocus());
        QCOMPARE(view()->position(), (CodeView::Position{first + 2, 0}));
        gui::press(Qt::Key_G, Qt::ControlModifier);
        gui::retypeHere(QStringLiteral("99"));
        gui::press(Qt::Key_Return);
        QVERIFY(form_->goToLineBar()->isVisible());
        QVERIFY(form_->goToLineBar()->noteText().startsWith(QStringLiteral("Нет строки")));
        gui::press(Qt::Key_Escape);
        QVERIFY(view()->hasFocus());
    }

    // A page of many lines: the first match near its end is shown, the count follows, and the
    // keys keep working while the count runs.
    void findsNearTheEndOfALargePage()
    {
        QByteArray bytes;
        for (int i = 0; i < 200000; ++i)
            bytes += "<A Href=\"index.htm\"> Main page of the site </A>\r\n";
        bytes += "<P>needle</P>\r\n";
        QVERIFY(openFileHolding(path(QStringLiteral("large.htm")), bytes));
        view()->setFocus();
        gui::press(Qt::Key_F, Qt::ControlModifier);
        typeFind(QStringLiteral("needle"));
        QCOMPARE(selection(), QStringLiteral("200000:3-9"));
        QCOMPARE(status(), QStringLiteral("1 из 1"));
        QVERIFY(view()->position().line >= view()->firstVisibleLine());
        QVERIFY(view()->position().line < view()->firstVisibleLine() + view()->visibleLines());
        // A catastrophic expression ends with a message, the window answering meanwhile.
        form_->findChild<QCheckBox*>(QStringLiteral("RegularExpression"))->click();
        gui::retype(field("FindText"), QStringLiteral("(\\w*)*x"));
        bar()->waitForSearch();
        QVERIFY(!status().isEmpty());
    }
};

QTEST_MAIN(TestFind)
#include "tst_find.moc"
