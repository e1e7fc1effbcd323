// SPDX-License-Identifier: GPL-3.0-or-later
// The background dialogs driven through their widgets: the colour dialog's poll, line and resets,
// and the picture dialog's relabelling poll, line, kept path and fixed controls in a resizable
// window.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "GuiTestUtil.h"
#include "widgets/FlatButton.h"
#include "dialogs/BackgroundColourDialog.h"
#include "dialogs/BackgroundPictureDialog.h"
#include "core/elements/Background.h"

using gui::click;
using gui::Lines;
using gui::pageLines;

namespace {

// Both dialogs have one edit, Edit1.
template <class Form>
struct Window : gui::DialogFixture<Form> {
    // The base class is built before this initializer runs, so the dialog already exists when its
    // edit is looked up. The this-> and template keywords are needed because the base depends on
    // Form.
    QLineEdit* edit = this->template get<QLineEdit>("Edit1");
    // The gui:: prefix matters: an unqualified call would find this one-argument member first and
    // not compile.
    void enter(const QString& text) { gui::enter(edit, text); }
};

// Types the text into the dialog's edit, presses OK and finds the one line.
template <class Form>
void roundTrip(const char16_t* typed, const char16_t* line)
{
    // A failed check here returns from the helper alone, not from the test that called it, so a
    // caller should have nothing after the call that relies on its success.
    Window<Form> w;
    QVERIFY(w.show());
    w.enter(QString::fromUtf16(typed));
    click(w.ok);
    // The whole page is compared, so a second appended line would fail the test just as a wrong
    // one would.
    QCOMPARE(pageLines(w.page), Lines{gui::bytes(line)});
}

// Three dots at the end, against the single dot of the caption at creation: that difference is how
// the tests tell whether the poll has relabelled the button yet.
const QString kPictureChosen = QStringLiteral("Рисунок выбран...");
const QString kNoPicture = QStringLiteral("Рисунок не выбран...");

}  // namespace

class TestBackgroundDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the background-colour dialog

    void colourComponents()
    {
        Window<zentiro::BackgroundColourDialog> w;
        QCOMPARE(w.form.objectName(), QStringLiteral("Form3"));
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Меню цвета фона:"));
        QVERIFY(!w.form.isVisible());
        QVERIFY(w.form.findChildren<QGroupBox*>().isEmpty());
        // The only labels are the colour's swatch and its note, which starts empty.
        QCOMPARE(w.form.findChildren<QLabel*>().size(), 2);
        QVERIFY(gui::child<QLabel>(&w.form, "ColourSwatch"));
        QCOMPARE(gui::child<QLabel>(&w.form, "ColourNote")->text(), QString());
        QCOMPARE(w.edit->text(), QString());
        QCOMPARE(w.ok->text(), QStringLiteral("Хорошо"));
        QCOMPARE(w.cancel->text(), QStringLiteral("Отмена"));
        QVERIFY(w.ok->font().bold() && w.cancel->font().bold());
        QCOMPARE(w.ok->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
        QVERIFY(!w.ok->isEnabled());
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(250, 70));
        QVERIFY(w.ok->geometry().top() > w.edit->geometry().bottom());
        QVERIFY(w.ok->x() < w.cancel->x());
    }

    void colourPollFollowsTheTextWhileHidden()
    {
        Window<zentiro::BackgroundColourDialog> w;
        w.checkOkFollows(w.edit);
    }

    // The colour text reaches the core as page bytes; the line is the core's for them.
    void colourLine_data()
    {
        // The two columns hold the same colour twice: as the user types it, and as the bytes the
        // page must get. The character 日 is U+65E5, decimal 26085, which gives the numeric
        // reference in the last row.
        QTest::addColumn<QString>("colour");
        QTest::addColumn<std::string>("bytes");
        QTest::newRow("Silver") << "Silver" << std::string("Silver");
        QTest::newRow("Red") << "Red" << std::string("Red");
        QTest::newRow("one blank") << " " << std::string(" ");
        QTest::newRow("unescaped") << "#FF0000\" x=\"<" << std::string("#FF0000\" x=\"<");
        QTest::newRow("Cyrillic") << QString::fromUtf16(u"красный") << gui::bytes(u"красный");
        QTest::newRow("outside the code page") << QString::fromUtf16(u"日") << std::string("&#26085;");
    }
    void colourLine()
    {
        QFETCH(QString, colour);
        QFETCH(std::string, bytes);
        Window<zentiro::BackgroundColourDialog> w;
        // A line is put into the page first, so the test also shows that OK appends after what is
        // there and replaces nothing.
        w.page.appendLine("<HTML>");
        QVERIFY(w.show());
        w.enter(colour);
        click(w.ok);
        QVERIFY(!w.form.isVisible());
        // The parentheses around the list are needed: without them the preprocessor would split
        // the macro's argument at the comma inside the braces.
        QCOMPARE(pageLines(w.page), (Lines{"<HTML>", zentiro::backgroundColourLine(bytes)}));
        // Emptied, so OK is disabled when the dialog is shown next.
        QCOMPARE(w.edit->text(), QString());
        QVERIFY(!w.ok->isEnabled());
    }

    // One example from the keys to the page lines, byte for byte.
    void colourRoundTrip() { roundTrip<zentiro::BackgroundColourDialog>(u"красный", u"<Body BgColor=\"красный\">"); }

    void colourSingleBlankGivesEighteenCharacters()
    {
        Window<zentiro::BackgroundColourDialog> w;
        QVERIFY(w.show());
        w.enter(" ");
        click(w.ok);
        // The tag's opening up to the equals sign takes 14 characters; two quotes, the blank
        // between them and the closing bracket make 18. A trimmed blank would give 17.
        QCOMPARE(w.page.line(0).size(), std::size_t(18));
    }

    void colourCancelEmptiesTheText()
    {
        Window<zentiro::BackgroundColourDialog> w;
        QVERIFY(w.show());
        w.enter("Navy");
        // Cancel clears the edit just as OK does, but must leave the page empty.
        click(w.cancel);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.edit->text(), QString());
        QVERIFY(!w.ok->isEnabled());
    }

    void colourCloseBoxKeepsTheText()
    {
        Window<zentiro::BackgroundColourDialog> w;
        QVERIFY(w.show());
        w.enter("Navy");
        // Closing the window goes a different way from Cancel: the text survives, so OK is enabled
        // at the next showing and the kept text still gives its line.
        w.form.close();
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.edit->text(), QStringLiteral("Navy"));
        QVERIFY(w.show());
        QVERIFY(w.ok->isEnabled());
        click(w.ok);
        QCOMPARE(pageLines(w.page), (Lines{"<Body BgColor=\"Navy\">"}));
    }

    // ---- the background-picture dialog

    void pictureComponentsAndFrame()
    {
        Window<zentiro::BackgroundPictureDialog> w;
        QCOMPARE(w.form.objectName(), QStringLiteral("Form4"));
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Меню рисунка фона:"));
        QVERIFY(!w.form.isVisible());
        auto* group = gui::child<QGroupBox>(&w.form, "GroupBox1");
        QVERIFY(group);
        QCOMPARE(group->title(), QStringLiteral("Путь рисунка:"));
        QVERIFY(group->font().bold());
        QCOMPARE(w.edit->parentWidget(), group);
        QCOMPARE(w.edit->text(), QStringLiteral("...\\Странички\\Picture\\Фон 1.Gif"));
        QCOMPARE(w.cancel->text(), QStringLiteral("Отмена"));
        const Qt::WindowFlags flags = w.form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(w.show());
        QCOMPARE(w.form.frameGeometry().size(), QSize(473, 150));
        QVERIFY(w.form.minimumSize() != w.form.maximumSize());  // not fixed
        QVERIFY(w.ok->geometry().top() > group->geometry().bottom());
        QVERIFY(w.ok->x() < w.cancel->x());
        QVERIFY(w.form.rect().contains(w.cancel->geometry()));
    }

    // The caption of creation stands until the first poll, which comes when the event loop
    // first turns; from then on the poll follows the path.
    void pictureCaptionAtCreationThenThePoll()
    {
        Window<zentiro::BackgroundPictureDialog> w;
        QCOMPARE(w.ok->text(), QStringLiteral("Рисунок выбран."));
        QVERIFY(w.ok->isEnabled());
        QCoreApplication::processEvents();
        QCOMPARE(w.ok->text(), kPictureChosen);
        QVERIFY(w.ok->isEnabled());
        QVERIFY(!w.form.isVisible());
    }

    void pictureEditedBeforeTheFirstPoll()
    {
        Window<zentiro::BackgroundPictureDialog> w;
        // No turn of the event loop lies between clearing and the next check, so the caption has
        // to follow the change of text itself and not wait for the first poll.
        w.edit->clear();
        QCOMPARE(w.ok->text(), kNoPicture);
        QVERIFY(!w.ok->isEnabled());
        QCoreApplication::processEvents();  // the first poll finds the same
        QCOMPARE(w.ok->text(), kNoPicture);
        QVERIFY(!w.ok->isEnabled());
    }

    void picturePollRelabelsOk()
    {
        Window<zentiro::BackgroundPictureDialog> w;
        // Lets the first poll pass, so every later change of caption in this test comes from an
        // edit.
        QCoreApplication::processEvents();
        w.edit->clear();  // while hidden
        QCOMPARE(w.ok->text(), kNoPicture);
        QVERIFY(!w.ok->isEnabled());
        QVERIFY(w.show());
        QCOMPARE(w.ok->text(), kNoPicture);
        click(w.ok);  // a disabled OK cannot be pressed
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        w.enter("a");
        QCOMPARE(w.ok->text(), kPictureChosen);
        QVERIFY(w.ok->isEnabled());
        // The edit holds the single letter typed above, so one Backspace empties it and the
        // caption must go back.
        QTest::keyClick(w.edit, Qt::Key_Backspace);
        QCOMPARE(w.ok->text(), kNoPicture);
        QVERIFY(!w.ok->isEnabled());
        gui::type(w.edit, "  ");  // blanks are a path
        QCOMPARE(w.ok->text(), kPictureChosen);
        QVERIFY(w.ok->isEnabled());
    }

    // The path reaches the core as page bytes; the line is the core's for them.
    void pictureLine_data()
    {
        QTest::addColumn<QString>("path");  // null: leave the default
        QTest::addColumn<std::string>("bytes");
        QTest::newRow("default path") << QString() << gui::bytes(u"...\\Странички\\Picture\\Фон 1.Gif");
        QTest::newRow("Фон 1.Gif") << QString::fromUtf16(u"Фон 1.Gif") << gui::bytes(u"Фон 1.Gif");
        QTest::newRow("blanks and quotes") << " a\"b " << std::string(" a\"b ");
    }
    void pictureLine()
    {
        QFETCH(QString, path);
        QFETCH(std::string, bytes);
        Window<zentiro::BackgroundPictureDialog> w;
        QVERIFY(w.show());
        // The test is isNull and not isEmpty: only the row with a null QString keeps the path the
        // dialog was created with.
        if (!path.isNull())
            w.enter(path);
        // Read back from the edit after any typing, so the same comparison serves the default path
        // and the typed ones.
        const QString kept = w.edit->text();
        const std::string line = zentiro::backgroundPictureLine(bytes);
        click(w.ok);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(pageLines(w.page), Lines{line});
        // Nothing is reset: OK at the next showing appends the same line again.
        QCOMPARE(w.edit->text(), kept);
        QVERIFY(w.show());
        QCOMPARE(w.ok->text(), kPictureChosen);
        click(w.ok);
        QCOMPARE(pageLines(w.page), (Lines{line, line}));
    }

    // One example from the keys to the page lines, byte for byte.
    void pictureRoundTrip()
    {
        roundTrip<zentiro::BackgroundPictureDialog>(u"Фон 1.Gif", u"<Body BackGround=\"Фон 1.Gif\"> </Body>");
    }

    void pictureDefaultLineHasFiftyNineCharacters()
    {
        Window<zentiro::BackgroundPictureDialog> w;
        QVERIFY(w.show());
        click(w.ok);
        // The opening of the tag with its first quote takes 18 characters, the path 31 and the
        // ending from the second quote on 10. Cyrillic letters count once each because the page
        // holds one byte for each.
        QCOMPARE(w.page.line(0).size(), std::size_t(59));
    }

    // The rows must supply the column that the test fetches as "how".
    void pictureCancelAndCloseBoxKeepThePath_data() { gui::closeRows({gui::Close::Cancel, gui::Close::CloseBox}); }
    void pictureCancelAndCloseBoxKeepThePath()
    {
        QFETCH(gui::Close, how);
        Window<zentiro::BackgroundPictureDialog> w;
        QVERIFY(w.show());
        // A path other than the default is typed, so a dialog that went back to its initial path
        // on closing would be noticed.
        w.enter("b.gif");
        w.close(how);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.edit->text(), QStringLiteral("b.gif"));
    }

    void pictureResizingMovesNoControl()
    {
        Window<zentiro::BackgroundPictureDialog> w;
        QVERIFY(w.show());
        QList<QWidget*> controls{gui::child<QWidget>(&w.form, "GroupBox1"), w.edit, w.ok, w.cancel};
        QList<QRect> before;
        for (QWidget* c : controls)
            before << c->geometry();
        // The second size is smaller than the controls need, so the size check after the resize
        // also shows that no minimum size stops the window. The last one differs from its
        // predecessor, so it is a real resize too.
        for (const QSize size : {QSize(800, 400), QSize(200, 60), QSize(473, 123)}) {
            w.form.resize(size);
            QCoreApplication::processEvents();
            QCOMPARE(w.form.size(), size);
            for (int i = 0; i < controls.size(); ++i)
                QCOMPARE(controls[i]->geometry(), before[i]);
        }
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included after it.
QTEST_MAIN(TestBackgroundDialogs)
#include "tst_background_dialogs.moc"
