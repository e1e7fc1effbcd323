// SPDX-License-Identifier: GPL-3.0-or-later
// Help where a new user is stuck: the hint the empty code view shows at start, until a page is
// started or opened, and the user guide that F1 opens in the desktop's browser.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTest>

#include "GuiTestUtil.h"
#include "WindowFixture.h"
#include "editor/CodeView.h"

class TestHelp : public QObject, private gui::WindowFixture {
    Q_OBJECT

    zentiro::CodeView* view() const { return form_->codeView(); }

    // The key goes where the keyboard focus is, as on a desktop.
    void press(const QKeySequence& keys)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QVERIFY(target);
        QTest::keySequence(target, keys);
    }

    // The view as it paints itself now.
    QImage painted() const { return view()->viewport()->grab().toImage(); }

    // The pixels of `image` between the rows `top` and `bottom` that are ink: darker than the
    // background and than the current line's tint.
    static int inkedPixels(const QImage& image, int top, int bottom)
    {
        int inked = 0;
        for (int y = top; y < bottom && y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qGray(image.pixel(x, y)) < 200;
        return inked;
    }

private Q_SLOTS:
    void init() { start({.dialogs = true, .shown = gui::Shown::Active}); }
    void cleanup() { finish(); }

    // At start the empty view paints one line that says where to start; it is no page text.
    void theEmptyViewSaysWhereToStart()
    {
        QCOMPARE(view()->hint(), QStringLiteral("Новая страничка — Ctrl+N, открыть готовую — Ctrl+O, руководство — F1."));
        const QImage image = painted();
        QVERIFY(view()->hintPainted());
        const int row = view()->fontMetrics().height() + 4;
        QVERIFY2(inkedPixels(image, 0, row) > 50, "the hint's letters are painted on the first row");
        QCOMPARE(inkedPixels(image, row, image.height()), 0);  // one line, nothing below it
        QCOMPARE(form_->pageLines().count(), std::size_t(0));
        QVERIFY(view()->toPlainText().isEmpty());
        QCOMPARE(form_->statePanelText(), QStringLiteral("Страничка не загружена."));
    }

    void theHintGoesWhenAPageIsThere_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+N") << QStringLiteral("Ctrl+N");
        QTest::newRow("Ctrl+O") << QStringLiteral("Ctrl+O");
        QTest::newRow("a file named on the command line") << QStringLiteral("path");
    }
    void theHintGoesWhenAPageIsThere()
    {
        QFETCH(QString, how);
        const QString file = path(QStringLiteral("page.htm"));
        QVERIFY(gui::writeFile(file, "<HTML>\r\n<P>Страничка</P>\r\n"));
        QVERIFY(painted().width() > 0 && view()->hintPainted());
        if (how == QLatin1String("path")) {
            form_->openPath(file);
        } else {
            seams_->dialogs.choose(file);
            press(QKeySequence(how));
        }
        QVERIFY(boxes().isEmpty());
        QVERIFY(form_->pageLines().count() > 0);
        painted();
        QVERIFY(!view()->hintPainted());
        QVERIFY(view()->hint().isEmpty());
        QVERIFY(!view()->toPlainText().contains(QStringLiteral("Ctrl+N")));
    }

    // The guide as the build tree holds it, where the installed program has it too: beside bin/.
    static QString guideBesideTheProgram()
    {
        return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zentiro/guide/index.html"));
    }

    // The entry of the help menu "?", and its key.
    void theGuideHasAnEntryAndAKey()
    {
        QMenu* menu = form_->findChild<QMenu*>(QStringLiteral("HelpMenu"));
        QVERIFY(menu);
        QCOMPARE(menu->title().remove(QLatin1Char('&')), QStringLiteral("?"));
        QVERIFY(menu->menuAction()->isEnabled());
        QCOMPARE(action("GuideEntry")->text().remove(QLatin1Char('&')), QStringLiteral("Руководство"));
        QCOMPARE(action("GuideEntry")->shortcut(), QKeySequence(Qt::Key_F1));
        QVERIFY(menu->actions().contains(action("GuideEntry")));
    }

    // F1 opens the guide installed with the program in the desktop's browser, with no page yet
    // (every other menu grey) and with one.
    void f1OpensTheGuide_data()
    {
        QTest::addColumn<bool>("withPage");
        QTest::newRow("no page yet") << false;
        QTest::newRow("a page") << true;
    }
    void f1OpensTheGuide()
    {
        QFETCH(bool, withPage);
        if (withPage)
            press(QKeySequence(QStringLiteral("Ctrl+N")));
        press(QKeySequence(Qt::Key_F1));
        QVERIFY(boxes().isEmpty());
        QCOMPARE(seams_->browser.opened.size(), 1);
        const QUrl url = seams_->browser.opened.first();
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(), guideBesideTheProgram());
        QFile guide(url.toLocalFile());
        QVERIFY(guide.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(guide.readAll());
        QVERIFY(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(page.contains(QStringLiteral("<title>Зентиро — ")));
        QCOMPARE(pageText(), withPage ? QByteArray("<HTML>\r\n") : QByteArray());  // the page is left alone
    }

    // Where the desktop has no browser, the box says which file to open in one.
    void withoutABrowserTheBoxNamesTheGuide()
    {
        seams_->browser.takes = false;
        press(QKeySequence(Qt::Key_F1));
        QCOMPARE(seams_->browser.opened.size(), 1);
        QVERIFY(oneBox(QStringLiteral("Руководство не открылось: на этом компьютере не нашлось браузера, который "
                                      "бы его показал.\nОткройте в любом браузере файл «") +
                       guideBesideTheProgram() + QStringLiteral("».")));
    }

    // A failed open leaves the window without a page: the hint stays.
    void theHintStaysWhenAnOpenFails()
    {
        seams_->dialogs.choose(path(QStringLiteral("нет-такого.htm")));
        press(QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(boxes().size(), 1);
        painted();
        QVERIFY(view()->hintPainted());
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
