// SPDX-License-Identifier: GPL-3.0-or-later
// The editor window driven by object name: start state, modes, the line counter, typing, and the
// page-file commands with their errors.

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "WindowFixture.h"
#include "editor/CodeView.h"

namespace {

// Return is sent as a key of its own. Any other character travels as the text of an unknown key,
// because letters such as the Cyrillic ones have no key code that QTest could derive from them.
// The loop goes by UTF-16 units, so a character beyond the basic plane would arrive as two
// separate halves.
void typeText(QWidget* w, const QString& text)
{
    for (QChar ch : text) {
        if (ch == QLatin1Char('\n'))
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

}  // namespace

// QTest calls init() before and cleanup() after every test function and every data row, so form_
// may be used in the test bodies and in the small finders below, but not in the constructor.
class TestEditorWindow : public QObject, private gui::WindowFixture {
    Q_OBJECT

    QLabel* nameLabel() { return form_->findChild<QLabel*>(QStringLiteral("NameHTML")); }
    // The lookup goes by object name and type together and gives null when either does not match.
    // Callers use the result unchecked, so renaming the widget crashes the tests instead of
    // failing them politely.
    zentiro::CodeView* memo() { return form_->findChild<zentiro::CodeView*>(QStringLiteral("Memo1")); }
    QTabWidget* notebook() { return form_->findChild<QTabWidget*>(QStringLiteral("TabbedNotebook1")); }

    // These menus are expected to switch together: off at the start and in manual mode, on once a
    // page is begun and in mixed mode. Several tests loop over the list, so a menu that follows
    // another rule does not belong in it.
    const QList<const char*> elementMenus = {"N6", "N9", "N12", "N22", "N25", "N27", "N29"};

private Q_SLOTS:
    // The window is asked for exposed, not merely created, since the tests below check
    // isVisible(), send keys to the focused view, wait for layouts and count paint events.
    void init() { start({.shown = gui::Shown::Exposed}); }
    void cleanup() { finish(); }

    void startState()
    {
        // "[*]" stands for the mark of unsaved changes, which a page as it was started lacks.
        QCOMPARE(form_->windowTitle(), QStringLiteral("(Зентиро) Редактор сайтов[*]"));
        QVERIFY(!form_->isWindowModified());
        QCOMPARE(form_->modePanelText(), QStringLiteral("Код странички..."));
        QCOMPARE(form_->statePanelText(), QStringLiteral("Страничка не загружена."));
        // The counter is polled, because its first text need not be there the moment the window is
        // up. The panels around it are compared at once.
        QTRY_COMPARE(form_->lineCountPanelText(), QStringLiteral("Количество строк = 0"));
        QCOMPARE(form_->versionPanelText(), QStringLiteral("Версия 1.00"));
        QVERIFY(menuEnabled("N1"));
        QVERIFY(!menuEnabled("N16"));
        for (const char* m : elementMenus)
            QVERIFY2(!menuEnabled(m), m);
        QVERIFY(!action("N2")->isEnabled());
        for (const char* a : {"N5", "N4", "N8", "N35", "N3"})
            QVERIFY2(action(a)->isEnabled(), a);
        QVERIFY(action("N19")->isChecked());
        QVERIFY(!action("N18")->isChecked() && !action("N21")->isChecked());
        QVERIFY(memo()->isReadOnly());
        // isHidden() reads the widget's own hidden flag and does not depend on whether its parents
        // are shown, so it tells a label hidden on purpose from one that is not on screen yet.
        QVERIFY(nameLabel()->isHidden());
        QCOMPARE(notebook()->currentIndex(), 0);
        QCOMPARE(notebook()->tabText(0), QStringLiteral("Код загруженной страницы"));
        QCOMPARE(notebook()->tabText(1), QStringLiteral("Броузер"));
        QCOMPARE(form_->pageLines().count(), 0u);
        for (const char* a : {"N15", "N20"})
            QVERIFY2(action(a)->isSeparator(), a);
    }

    // The window starts at its size of old, which is also its least; it may be resized and
    // maximised, and the notebook with the code view takes what it grows by, so that a long line
    // shows further.
    void theWindowMayBeResizedAndMaximised()
    {
        // The menu bar's height depends on the style and font, so it is added from its size hint:
        // with a bar 22 pixels high the window must be 537 by 428.
        const QSize startSize(537, 406 + form_->menuBar()->sizeHint().height());
        QCOMPARE(form_->size(), startSize);
        QCOMPARE(form_->minimumSize(), startSize);
        // A window of fixed size would have a maximum equal to its start size. Any limit above
        // 4000 pixels shows that none was set for ordinary screens, without tying the test to Qt's
        // own default.
        QVERIFY(form_->maximumSize().width() > 4000 && form_->maximumSize().height() > 4000);
        QVERIFY(form_->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(form_->windowFlags() & Qt::WindowMinimizeButtonHint);

        trigger("N5");
        // The long line goes in before the sizes are taken, so whatever it does to the view's
        // layout is already part of both measurements and the differences come from the resize
        // alone.
        form_->pageLines().appendLine(std::string(400, 'x'));
        const QSize notebookAtStart = notebook()->size();
        const QSize codeAtStart = memo()->viewport()->size();
        const QRect statusAtStart = form_->statusBar()->geometry();
        form_->resize(startSize + QSize(300, 200));
        // The layout follows the resize through events, hence the polling. Once the notebook has
        // grown by the full 300 by 200, the view and status bar have been laid out too and can be
        // compared directly.
        QTRY_COMPARE(notebook()->size(), notebookAtStart + QSize(300, 200));
        QCOMPARE(memo()->viewport()->size(), codeAtStart + QSize(300, 200));
        QCOMPARE(form_->statusBar()->geometry().top(), statusAtStart.top() + 200);
        QCOMPARE(form_->statusBar()->width(), statusAtStart.width() + 300);

        form_->resize(200, 100);  // never below where it started
        QTRY_COMPARE(form_->size(), startSize);
        QCOMPARE(notebook()->size(), notebookAtStart);

        form_->showMaximized();
        QTRY_VERIFY(form_->windowState() & Qt::WindowMaximized);
        QTRY_VERIFY(form_->width() > startSize.width() && form_->height() > startSize.height());
        // The maximised size depends on the screen, so only growth is compared: if the window goes
        // from 537 to 1024 wide, the notebook must also gain 487.
        QTRY_COMPARE(notebook()->width(), notebookAtStart.width() + form_->width() - startSize.width());
        form_->showNormal();
        QTRY_COMPARE(form_->size(), startSize);
    }

    // A page is begun first so that there is text an entry could damage. Each entry must exist,
    // leave the page's bytes as they were and raise no message box.
    void entriesThatDoNothing()
    {
        trigger("N5");
        const QByteArray before = pageText();
        for (const char* a : {"N33", "N32", "N34", "Edits1", "Buttons1", "N30"}) {
            // The pointer is checked before it is used, and the entry's name is the failure
            // message, so a missing entry is reported by name instead of crashing the run.
            QVERIFY2(action(a), a);
            action(a)->trigger();
        }
        QCOMPARE(pageText(), before);
        QVERIFY(boxes().isEmpty());
    }

    void newPage()
    {
        auto* notebook = form_->findChild<QWidget*>(QStringLiteral("TabbedNotebook1"));
        // The geometry is taken while the label is still hidden. Taken after the command, it would
        // match itself and prove nothing.
        const QRect notebookAtStart = notebook->geometry();
        trigger("N5");
        // The label shows in the place it kept while hidden: nothing below it moves.
        QCoreApplication::processEvents();
        QCOMPARE(notebook->geometry(), notebookAtStart);
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n"));
        QCOMPARE(form_->modePanelText(), QStringLiteral("Програмный режим."));
        QCOMPARE(form_->statePanelText(), QStringLiteral("Создана новая страничка."));
        QCOMPARE(form_->lineCountPanelText(), QStringLiteral("Количество строк = 1"));
        QVERIFY(nameLabel()->isVisible());
        QVERIFY(nameLabel()->font().bold());
        QCOMPARE(nameLabel()->text(), QStringLiteral("Имя странички: \"Begin\""));
        // The count guards the exact caption: 3 letters, a space, 10 characters with the colon, a
        // space and 7 for the quoted name make 22.
        QCOMPARE(nameLabel()->text().size(), 22);
        QVERIFY(action("N2")->isEnabled());
        QVERIFY(menuEnabled("N16"));
        for (const char* m : elementMenus)
            QVERIFY2(menuEnabled(m), m);
        // The page ends its lines with CR LF, the view with a single line break. The break after
        // the last finished line leaves an empty block in the view, which is where typing at the
        // end would go on.
        QCOMPARE(memo()->toPlainText(), QStringLiteral("<HTML>\n"));
    }

    // Two switches are checked for each mode, whether the view can be typed in and whether the
    // element menus are on. Manual mode has typing without menus, mixed mode has both, and program
    // mode has menus over a read-only view.
    void modes()
    {
        trigger("N5");
        trigger("N18");
        QCOMPARE(form_->modePanelText(), QStringLiteral("Ручной режим."));
        QVERIFY(!memo()->isReadOnly());
        for (const char* m : elementMenus)
            QVERIFY2(!menuEnabled(m), m);
        QVERIFY(action("N2")->isEnabled());
        QVERIFY(menuEnabled("N16"));
        QVERIFY(action("N18")->isChecked() && !action("N19")->isChecked() && !action("N21")->isChecked());

        trigger("N21");
        QCOMPARE(form_->modePanelText(), QStringLiteral("Смешаный режим."));
        QVERIFY(!memo()->isReadOnly());
        for (const char* m : elementMenus)
            QVERIFY2(menuEnabled(m), m);
        QVERIFY(action("N21")->isChecked() && !action("N18")->isChecked() && !action("N19")->isChecked());

        trigger("N19");
        trigger("N19");  // choosing the mode that is on repeats its settings
        QCOMPARE(form_->modePanelText(), QStringLiteral("Програмный режим."));
        QVERIFY(memo()->isReadOnly());
        QVERIFY(action("N19")->isChecked() && !action("N18")->isChecked());
        // Going through the modes must not touch the page, so the text is still the one line it
        // was begun with.
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n"));
    }

    void theMenuBarShowsItsMenusChangingTogether()
    {
        // The menus' changes reach the bar together: it is painted anew, each menu in its place.
        auto* bar = form_->findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
        QVERIFY(bar);
        // The rectangles are asked from the bar anew at each call, so comparing two results shows
        // whether enabling or disabling a menu has shifted any of them.
        const auto places = [&] {
            QList<QRect> at;
            for (const char* m : elementMenus)
                at << bar->actionGeometry(form_->findChild<QMenu*>(QLatin1String(m))->menuAction());
            return at;
        };
        // Painting left over from showing the window is given time to finish, so that it is not
        // counted for the first command.
        QTest::qWait(50);
        const QList<QRect> atStart = places();
        // The order matters: the first command turns the element menus on, the second off, the
        // third on again. Each step therefore changes the bar and must lead to a paint.
        for (const char* command : {"N5", "N18", "N21"}) {
            const gui::PaintCount paints(bar);
            trigger(command);
            QTRY_VERIFY2(paints.paints > 0, command);
            QCOMPARE(places(), atStart);
        }
    }

    void typingReachesThePageAndTheCounter()
    {
        trigger("N5");
        // A page just begun is in program mode, where the view is read-only, so without this
        // switch the typed keys would change nothing.
        trigger("N18");
        memo()->setFocus();
        // Ctrl+End puts the cursor in the empty block after the finished first line, so the typed
        // text starts line two and does not extend the first.
        QTest::keyClick(memo(), Qt::Key_End, Qt::ControlModifier);
        typeText(memo(), QStringLiteral("<p>Привет</p>\n<p>"));
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n") + gui::cp1251(u"<p>Привет</p>") + "\r\n<p>");
        // The third line has no line end yet but still counts, since it holds text. openEnd()
        // tells this state apart from a page whose last line is finished.
        QCOMPARE(form_->lineCountPanelText(), QStringLiteral("Количество строк = 3"));
        QVERIFY(form_->pageLines().openEnd());
        // A character the code page lacks becomes a character reference, in the page and the view.
        typeText(memo(), QStringLiteral("日"));
        // The typed character is U+65E5, which is 26085 in decimal. The view must show the same
        // reference as the page, or the two would differ from here on.
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n") + gui::cp1251(u"<p>Привет</p>") + "\r\n<p>&#26085;");
        QCOMPARE(memo()->toPlainText().split(QLatin1Char('\n')).last(), QStringLiteral("<p>&#26085;"));
        // Deleting everything leaves no lines.
        memo()->selectAll();
        QTest::keyClick(memo(), Qt::Key_Delete);
        // An empty view stands for a page of no lines, not for one empty line.
        QCOMPARE(form_->pageLines().count(), 0u);
        QCOMPARE(form_->lineCountPanelText(), QStringLiteral("Количество строк = 0"));
    }

    void appendsReachTheViewOneBlockAtATime()
    {
        trigger("N5");
        form_->pageLines().appendLine("<Br>");
        // An empty line is a line of its own: with it the counter reaches 4, and purging the empty
        // lines takes it out of the view again.
        form_->pageLines().appendLine("");
        // appendLine() is given the page's own bytes, so Cyrillic text is turned into Windows-1251
        // first.
        form_->pageLines().appendLine(gui::cp1251(u"Да").toStdString());
        QCOMPARE(memo()->toPlainText(), QStringLiteral("<HTML>\n<Br>\n\nДа\n"));
        QCOMPARE(form_->lineCountPanelText(), QStringLiteral("Количество строк = 4"));
        form_->pageLines().purgeEmptyLines();
        QCOMPARE(memo()->toPlainText(), QStringLiteral("<HTML>\n<Br>\nДа\n"));
    }

    void openReplacesThePageAndEmptiesClosingLines()
    {
        trigger("N5");
        // The sample mixes CR LF, LF and CR, each of which ends a line and becomes CR LF in the
        // page. Lines two and four are exactly the closing tag and are emptied but kept. The
        // lower-case one and the one with a leading space stay as they are, which makes 6 lines.
        QVERIFY(gui::writeFile(path("page.htm"), QByteArray("<HTML>\r\n</HTML>\n") + gui::cp1251(u"<p>Да</p>") +
                                                     "\r</HTML>\r\n</html>\r\n </HTML>"));
        openFile(path("page.htm"));
        QVERIFY(boxes().isEmpty());
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n\r\n") + gui::cp1251(u"<p>Да</p>") + "\r\n\r\n</html>\r\n </HTML>");
        QCOMPARE(form_->pageLines().count(), 6u);
        QCOMPARE(nameLabel()->text(), QStringLiteral("Имя странички: \"page.htm\""));
        QCOMPARE(form_->statePanelText(), QStringLiteral("Страничка загружена."));
        QCOMPARE(form_->modePanelText(), QStringLiteral("Програмный режим."));
        QCOMPARE(form_->lineCountPanelText(), QStringLiteral("Количество строк = 6"));
        QCOMPARE(form_->openDialogState().fileName, path("page.htm"));
        QCOMPARE(form_->previewFile(), path("page.htm"));
        // The next showing offers the name chosen last.
        seams_->dialogs.answers = {std::nullopt};
        trigger("N4");
        QCOMPARE(seams_->dialogs.shownWithName.last(), path("page.htm"));
    }

    // Here the closing tag is the last line and has no line end. Emptied, it leaves nothing
    // behind, so the count is 1. With a line end it would have stayed as an empty second line.
    void closingLineAtAnOpenEndStopsBeingALine()
    {
        QVERIFY(gui::writeFile(path("a.htm"), "<HTML>\n</HTML>"));
        openFile(path("a.htm"));
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n"));
        QCOMPARE(form_->pageLines().count(), 1u);
    }

    void cancelledOrFailedOpenKeepsThePage()
    {
        trigger("N5");
        // Mixed mode is chosen because a successful open goes to program mode. Were the mode left
        // at its default, a reset by a cancelled or failed open would go unnoticed.
        trigger("N21");
        form_->pageLines().appendLine("<Br>");
        const QByteArray before = pageText();
        const QString panel0 = form_->modePanelText();
        seams_->dialogs.answers = {std::nullopt};
        trigger("N4");
        QCOMPARE(pageText(), before);
        QCOMPARE(form_->modePanelText(), panel0);
        QCOMPARE(form_->mode(), zentiro::EditorWindow::Mode::Mixed);
        QCOMPARE(nameLabel()->text(), QStringLiteral("Имя странички: \"Begin\""));

        openFile(path("missing.htm"));
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].title, zentiro::EditorWindow::applicationTitle());
        QCOMPARE(boxes()[0].text, QStringLiteral("Cannot open file ") + path("missing.htm") +
                                      QStringLiteral(".\nФайла с таким именем в папке «") + dir_->path() +
                                      QStringLiteral("» нет.\nПроверьте имя или выберите файл в окне «Файл → "
                                                     "Открыть» (Ctrl+O)."));
        QCOMPARE(pageText(), before);
        QCOMPARE(nameLabel()->text(), QStringLiteral("Имя странички: \"Begin\""));
        QCOMPARE(form_->mode(), zentiro::EditorWindow::Mode::Mixed);
        // The chosen name is remembered even though the file could not be opened, while the page,
        // its label and the mode stay as they were.
        QCOMPARE(form_->openDialogState().fileName, path("missing.htm"));
    }

    // Opening a path (as the command line does) is the open command after its dialog: the same
    // page, label, panels, menus, preview file, remembered name, current directory and errors.
    void openingAPathIsTheOpenCommand_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("a page") << "sub/page.htm";
        QTest::newRow("a missing file") << "sub/missing.htm";
    }
    // The same file is opened once through the menu and once by openPath() in a second window, and
    // the lists describing the two windows afterwards must be equal.
    void openingAPathIsTheOpenCommand()
    {
        QFETCH(QString, file);
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("sub")));
        QVERIFY(gui::writeFile(path("sub/page.htm"), "<HTML>\r\n<Body>\r\n</HTML>\r\n"));
        // Everything observable goes into one list of strings, flags as 0 or 1, so a single
        // comparison covers it. The boxes and the current directory belong to no window, so they
        // must be reset between the two runs.
        auto state = [this](zentiro::EditorWindow* w) {
            QStringList s;
            s << QString::fromStdString(w->pageLines().text()) << w->modePanelText() << w->statePanelText()
              << w->lineCountPanelText() << w->findChild<QLabel*>(QStringLiteral("NameHTML"))->text()
              << QString::number(w->findChild<QLabel*>(QStringLiteral("NameHTML"))->isVisible())
              << QString::number(w->findChild<QAction*>(QStringLiteral("N2"))->isEnabled())
              << QString::number(w->findChild<QMenu*>(QStringLiteral("N6"))->menuAction()->isEnabled())
              << w->previewFile() << w->openDialogState().fileName << QDir::currentPath();
            for (const RecordedBox& box : boxes())
                s << box.title << box.text;
            return s;
        };
        openFile(path(file));
        const QStringList byMenu = state(form_);

        boxes().clear();
        // Opening through the menu has moved the current directory to the file's folder. Without
        // going back, the second run would find it there already and pass even if openPath() never
        // changed it.
        QVERIFY(QDir::setCurrent(dir_->path()));
        zentiro::Program other;
        // The second window has to be shown, because the list includes the label's isVisible(),
        // which is false for anything inside a window that is not on screen.
        other.editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&other.editor()));
        other.editor().openPath(path(file));
        QCOMPARE(state(&other.editor()), byMenu);
        // One dialog in total, the one from the menu: openPath() must not ask for a name.
        QCOMPARE(seams_->dialogs.shownObjects.size(), 1);
    }

    void saveAfterNewPagePurgesAndWritesWithoutExtension()
    {
        trigger("N5");
        form_->pageLines().appendLine("");
        form_->pageLines().appendLine("<Br>");
        form_->pageLines().appendLine("");
        // The dialog is cancelled, yet the two empty lines are gone afterwards: purging comes
        // before the question and is not undone.
        seams_->dialogs.answers = {std::nullopt};
        trigger("N2");
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n<Br>\r\n"));  // the purge stays done
        QVERIFY(!QFile::exists(path("page")));

        // An older file under the same name shows that saving replaces its content. The name has
        // no extension and must be used exactly as given.
        QVERIFY(gui::writeFile(path("page"), "old"));
        saveAs(path("page"));
        QVERIFY(boxes().isEmpty());
        QCOMPARE(gui::readFile(path("page")), QByteArray("<HTML>\r\n<Br>\r\n"));
        QCOMPARE(seams_->dialogs.shownObjects.last(), QStringLiteral("SvDg"));
        QCOMPARE(form_->previewFile(), path("page"));
        QCOMPARE(form_->statePanelText(), QStringLiteral("Создана новая страничка."));
    }

    void saveErrorsKeepTheOldFile()
    {
        trigger("N5");
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder")));
        // The answers are used up in order, one for each save below: first a name that is a
        // folder, then a file in a folder that does not exist.
        seams_->dialogs.answers = {path("folder"), path("nowhere/page.htm")};
        trigger("N2");
        trigger("N2");
        QCOMPARE(boxes().size(), 2);
        QCOMPARE(boxes()[0].text, QStringLiteral("Cannot create file ") + path("folder") +
                                      QStringLiteral(".\nПод этим именем уже есть папка.\nВыберите для странички "
                                                     "другое имя."));
        QCOMPARE(boxes()[1].text, QStringLiteral("Cannot create file ") + path("nowhere/page.htm") +
                                      QStringLiteral(".\nПапки «") + path("nowhere") +
                                      QStringLiteral("» нет.\nВыберите в окне сохранения папку, которая есть, или "
                                                     "сначала создайте эту."));
        // A failed save must not make its name the preview file, or a later preview would go to a
        // place that was never written.
        QVERIFY(form_->previewFile().isEmpty());
    }

    void finishPage()
    {
        // Without the folder "Странички" the start-page file cannot be written: the box names the
        // folder to create it in.
        trigger("N8");
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].text, QStringLiteral("Cannot create file Странички/Begin.Htm.\nПапки «Странички» в папке «") +
                                      dir_->path() +
                                      QStringLiteral("» нет, а начальная страничка записывается в неё.\nСоздайте в "
                                                     "папке «") +
                                      dir_->path() +
                                      QStringLiteral("» папку «Странички» и снова выберите «Файл → Закончить "
                                                     "страничку»."));
        QCOMPARE(boxes()[0].title, zentiro::EditorWindow::applicationTitle());

        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Странички")));
        const QString begin = path(QStringLiteral("Странички/Begin.Htm"));
        trigger("N8");  // at start, with no page: the closing line left by the failed finish, then one more
        QCOMPARE(gui::readFile(begin), QByteArray("</HTML>\r\n</HTML>\r\n"));

        // Beginning a page drops the closing lines gathered by the earlier finishes. The empty
        // line added next is purged on finishing, so the file holds just the opening and closing
        // lines.
        trigger("N5");
        form_->pageLines().appendLine("");
        trigger("N8");
        QCOMPARE(gui::readFile(begin), QByteArray("<HTML>\r\n</HTML>\r\n"));
        QVERIFY(nameLabel()->isHidden());
        QVERIFY(memo()->isHidden());
        QVERIFY(!action("N2")->isEnabled());
        QVERIFY(!menuEnabled("N16"));
        QCOMPARE(form_->lineCountPanelText(), QStringLiteral("Количество строк = 0"));
        // Finishing hides the view and sets the counter to 0 but leaves the two lines in memory.
        // That is why finishing again writes them with a third line after them.
        QCOMPARE(form_->pageLines().count(), 2u);
        trigger("N8");
        QCOMPARE(gui::readFile(begin), QByteArray("<HTML>\r\n</HTML>\r\n</HTML>\r\n"));
    }

    // The start page's path is relative, so it follows the current directory, which opening a file
    // moves to that file's folder. The subfolder exists under "other" alone, so looking anywhere
    // else would raise a box.
    void finishFollowsTheFolderOfTheLastChosenFile()
    {
        QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("other/Странички")));
        QVERIFY(gui::writeFile(path("other/p.htm"), "<HTML>\r\n"));
        openFile(path("other/p.htm"));
        trigger("N8");
        QVERIFY(boxes().isEmpty());
        QCOMPARE(gui::readFile(path("other/Странички/Begin.Htm")), QByteArray("<HTML>\r\n</HTML>\r\n"));
    }

    void previewRefusals()
    {
        trigger("N35");
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].title, QStringLiteral("Ошибка! {Код 01}"));
        QCOMPARE(boxes()[0].text, QStringLiteral("Чтобы прогнать этот файл, страницу нужно сначала сохранить..."));
        QCOMPARE(notebook()->currentIndex(), 0);

        notebook()->setCurrentIndex(1);  // as a click on the tab
        QCOMPARE(boxes().size(), 2);
        QCOMPARE(boxes()[1].text, QStringLiteral("Чтобы просмотреть этот файл, страницу нужно сначала сохранить..."));
        // The two ways in differ when refused: the menu command leaves the code tab in front,
        // while a click on the browser tab stays on that tab. Going back to the code tab raises no
        // further box.
        QCOMPARE(notebook()->currentIndex(), 1);
        notebook()->setCurrentIndex(0);
        QCOMPARE(boxes().size(), 2);
    }

    // Opening makes the file the preview file, and previewing writes the page there. Beginning a
    // new page must forget that name, or the preview would overwrite the opened file with the new
    // page.
    void newPageAfterOpenIsNotPreviewedIntoTheOpenedFile()
    {
        const QByteArray original = "<HTML>\r\n<p>original</p>\r\n";
        QVERIFY(gui::writeFile(path("keep.htm"), original));
        openFile(path("keep.htm"));
        trigger("N5");
        trigger("N35");
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].text, QStringLiteral("Чтобы прогнать этот файл, страницу нужно сначала сохранить..."));
        QCOMPARE(gui::readFile(path("keep.htm")), original);
    }

    void previewFileThatCannotBeWrittenKeepsTheClosingLine()
    {
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("sub")));
        QVERIFY(gui::writeFile(path("sub/p.htm"), "<HTML>\r\n"));
        openFile(path("sub/p.htm"));
        // The page's file turns into a folder: the write fails, the closing line stays.
        QVERIFY(QFile::remove(path("sub/p.htm")));
        // A folder under the file's own name makes the write fail whatever the user's rights are,
        // which removing write permission would not do for an administrator.
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("sub/p.htm")));
        notebook()->setCurrentIndex(1);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].text, QStringLiteral("Cannot create file ") + path("sub/p.htm") +
                                      QStringLiteral(".\nПод этим именем уже есть папка.\nВыберите для странички "
                                                     "другое имя."));
        QCOMPARE(notebook()->currentIndex(), 0);  // the switch was taken back
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n</HTML>\r\n"));
        trigger("N35");
        QCOMPARE(notebook()->currentIndex(), 1);
        // The line added by the failed attempt is still there, so the second attempt adds another.
        // Unlike the click on the tab, the command ends with the browser tab in front.
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n</HTML>\r\n</HTML>\r\n"));
    }

    // The page begun here was never saved, and the window must still close at once without a box.
    void exitClosesWithoutAQuestion()
    {
        trigger("N5");
        trigger("N3");
        QVERIFY(!form_->isVisible());
        QVERIFY(boxes().isEmpty());
    }
};

QTEST_MAIN(TestEditorWindow)
#include "tst_editor_window.moc"
