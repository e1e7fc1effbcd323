// SPDX-License-Identifier: GPL-3.0-or-later
// The window beside the editor ("Просмотр рядом") with the real browser: it shows the page as it
// is in memory, a page never saved too, writes no file, follows every kind of change, keeps the
// element in view that the user looked at, puts the code view's selection on the tag of an
// element clicked, and ends its browser's process when it closes.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "BrowserFixture.h"
#include "GuiTestUtil.h"
#include "WindowFixture.h"
#include "core/text/Cp1251.h"
#include "editor/CodeView.h"
#include "editor/LivePreview.h"
#include "editor/PreviewPane.h"

using gui::evaluate;
using zentiro::CodeView;
using zentiro::LivePreview;
using Position = CodeView::Position;

Q_DECLARE_METATYPE(zentiro::PagePlace)

namespace zentiro {
inline char* toString(const PagePlace& p)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(p.line).arg(p.column));
}
}  // namespace zentiro

namespace {

// Every file and folder below `folder`, hidden ones too, with its size and time of change.
QStringList contentsOf(const QString& folder)
{
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo f = it.fileInfo();
        all << QStringLiteral("%1 %2 %3").arg(f.filePath()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
    }
    all.sort();
    return all;
}

// The process that runs a browser's page.
qint64 pageProcess(zentiro::PreviewPane* pane)
{
    for (QObject* child : pane->widget()->findChildren<QObject*>())
        if (child->inherits("QWebEnginePage"))
            return child->property("renderProcessPid").toLongLong();
    return 0;
}

// The memory a process holds (its resident set), 0 when it has gone.
qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return !line.mid(line.lastIndexOf(')') + 2).startsWith('Z');
}

}  // namespace

class TestLivePreview : public QObject, private gui::WindowFixture {
    Q_OBJECT

    CodeView* memo() { return form_->codeView(); }
    LivePreview* live() { return form_->livePreview(); }
    QString read(const QString& script) { return evaluate(live()->browser(), script).toString(); }
    QString shownText() { return read(QStringLiteral("document.body ? document.body.innerText : ''")).simplified(); }

    // Opens the window beside the editor and waits until it shows the page as it stands.
    void openBeside()
    {
        trigger("PreviewBeside");
        QVERIFY(boxes().isEmpty());
        QVERIFY(live());
        QVERIFY(live()->isVisible());
        QVERIFY(action("PreviewBeside")->isChecked());
        waitShown();
    }
    // Waits until the window shows every change made so far.
    void waitShown() { QVERIFY(gui::waitForPage(live())); }
    void focusCodeView()
    {
        form_->activateWindow();
        QApplication::setActiveWindow(form_);
        QVERIFY(QTest::qWaitForWindowActive(form_));
        memo()->setFocus();
    }
    void typeInto(Position at, const QString& text)
    {
        focusCodeView();
        memo()->setPosition(at.line, at.column);
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Clicks the element with this id in the preview, in its middle.
    void clickElement(const QString& id)
    {
        const QVariantList middle =
            evaluate(live()->browser(),
                     QStringLiteral("(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                                    " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                         .arg(id))
                .toList();
        QCOMPARE(middle.size(), 2);
        QWidget* view = live()->browser()->widget();
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(int(middle[0].toDouble()), int(middle[1].toDouble())));
    }

private Q_SLOTS:
    void init() { start({.dialogs = true, .shown = gui::Shown::Active}); }
    void cleanup() { finish(); }

    // An opened page changed in memory: the window shows the change, its picture beside it, and
    // neither the page's file nor anything else in its folder is written; the closing line is
    // not added to the page.
    void theWindowShowsThePageAsItIsInMemory()
    {
        QVERIFY(gui::writeFile(path(QStringLiteral("pic.png")), gui::pngPicture(40, 30)));
        const QString file = path(QStringLiteral("page.htm"));
        QVERIFY(openFileHolding(file, "<HTML>\r\n<Body>\r\n<P>Saved</P>\r\n</HTML>\r\n"));
        form_->pageLines().appendLine(zentiro::encodeCp1251(u"<P>Привет</P><Img id=\"p\" Src=\"pic.png\">"));
        const QStringList before = contentsOf(dir_->path());
        const std::string lines = form_->pageLines().text();

        openBeside();
        QCOMPARE(live()->objectName(), QStringLiteral("LivePreview"));
        QVERIFY(live()->isWindow());
        QCOMPARE(live()->windowTitle(), QStringLiteral("Просмотр рядом — page.htm"));
        QCOMPARE(live()->browser()->widget()->objectName(), QStringLiteral("LivePreviewBrowser"));
        QCOMPARE(shownText(), QStringLiteral("Saved Привет"));
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("String(document.getElementById('p').naturalWidth)")),
                                  QStringLiteral("40"), 10000);
        // The page's address is its file's, which was not read for it.
        QCOMPARE(live()->browser()->widget()->property("url").toUrl().path(), file);
        QCOMPARE(form_->pageLines().text(), lines);
        QCOMPARE(contentsOf(dir_->path()), before);
        QVERIFY(!form_->browser());  // the tab's browser is not started
    }

    // A new page has no file: the window shows it all the same, its picture found in the folder
    // the save dialog would put it in, and writes none.
    void aNeverSavedPageShowsWithItsRelativePicture()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("site/sub"))));
        QVERIFY(gui::writeFile(path(QStringLiteral("site/sub/pic.png")), gui::pngPicture(40, 30)));
        seams_->dialogs.choose(path(QStringLiteral("site/other.htm")));  // the save dialog was last here
        trigger("N5");
        trigger("N2");
        trigger("N5");
        QVERIFY(QFile::remove(path(QStringLiteral("site/other.htm"))));
        const QStringList before = contentsOf(dir_->path());
        openBeside();
        form_->pageLines().appendLine("<Img id=\"p\" Src=\"sub/pic.png\">");
        waitShown();
        QCOMPARE(live()->browser()->widget()->property("url").toUrl().path(), path(QStringLiteral("site/Begin.htm")));
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("String(document.getElementById('p').naturalWidth)")),
                                  QStringLiteral("40"), 10000);
        QCOMPARE(contentsOf(dir_->path()), before);
        QCOMPARE(form_->pageLines().text(), std::string("<HTML>\r\n<Img id=\"p\" Src=\"sub/pic.png\">\r\n"));
    }

    // One row per kind of change; each is read back from the document the window shows.
    void theWindowFollowsEachKindOfChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("shown");
        const QString text = QStringLiteral("document.body.innerText");
        QTest::newRow("a dialog's OK") << "dialog" << text << QStringLiteral("Один Два Три");
        QTest::newRow("typing") << "typing" << text << QStringLiteral("Одинок Два");
        QTest::newRow("a paste") << "paste" << text << QStringLiteral("Один Два Пять");
        QTest::newRow("an undo") << "undo" << text << QStringLiteral("Один Два");
        QTest::newRow("a line removal") << "removal" << text << QStringLiteral("Два");
        // The purge takes the empty line out: the second paragraph's tag stands a line higher.
        QTest::newRow("a purge") << "purge"
                                 << "document.getElementById('b').getAttribute('data-zentiro-source')"
                                 << QStringLiteral("3,0");
        QTest::newRow("an open") << "open" << text << QStringLiteral("Другая");
        QTest::newRow("a new page") << "new" << text << QString();
    }
    void theWindowFollowsEachKindOfChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, script);
        QFETCH(QString, shown);
        QVERIFY(openFileHolding(path(QStringLiteral("page.htm")),
                                "<HTML>\r\n<Body>\r\n<P id=\"a\">" + gui::cp1251(u"Один") + "</P>\r\n\r\n<P id=\"b\">" +
                                    gui::cp1251(u"Два") + "</P>\r\n"));
        trigger("N21");
        openBeside();
        QCOMPARE(read(QStringLiteral("document.getElementById('b').getAttribute('data-zentiro-source')")),
                 QStringLiteral("4,0"));
        const QStringList before = contentsOf(dir_->path());
        if (change == "dialog") {
            addTextLine(QStringLiteral("Три"));
        } else if (change == "typing") {
            typeInto({2, 14}, QStringLiteral("ок"));
        } else if (change == "paste") {
            QGuiApplication::clipboard()->setText(QStringLiteral("<P>Пять</P>"));
            focusCodeView();
            memo()->setPosition(4, form_->pageLines().line(4).size());
            QTest::keyClick(memo(), Qt::Key_V, Qt::ControlModifier);
        } else if (change == "undo") {
            typeInto({2, 14}, QStringLiteral("ок"));
            waitShown();
            QCOMPARE(shownText(), QStringLiteral("Одинок Два"));
            QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
        } else if (change == "removal") {
            removeLine(QStringLiteral("3"));
        } else if (change == "purge") {
            seams_->dialogs.answers.push_back(std::nullopt);  // the save dialog cancelled: the purge alone
            trigger("N2");
        } else if (change == "open") {
            QVERIFY(openFileHolding(path(QStringLiteral("other.htm")),
                                    "<HTML>\r\n<P>" + gui::cp1251(u"Другая") + "</P>\r\n"));
        } else if (change == "new") {
            trigger("N5");
        }
        waitShown();
        QString got = read(script);
        if (script.contains(QLatin1String("innerText")))
            got = got.simplified();
        QCOMPARE(got, shown);
        if (change != "open")
            QCOMPARE(contentsOf(dir_->path()), before);
    }

    // The element at the top of the view stays there while lines above it come and go.
    void theElementInViewStaysInView()
    {
        QByteArray page = "<HTML>\r\n<Body>\r\n";
        for (int i = 0; i < 200; ++i)
            page += "<P id=\"p" + QByteArray::number(i) + "\">Paragraph " + QByteArray::number(i) + "</P>\r\n";
        QVERIFY(openFileHolding(path(QStringLiteral("long.htm")), page));
        trigger("N21");
        openBeside();
        // The element at the view's top, and how far below the top it stands, to the pixel.
        const QString topElement = QStringLiteral(
            "(() => { const e = document.elementFromPoint(8, 4).closest('[id]'); return e.id + ' ' +"
            " Math.round(e.getBoundingClientRect().top / 2); })()");
        read(QStringLiteral("document.getElementById('p120').scrollIntoView(); window.scrollBy(0, 3); 0"));
        const QString seen = read(topElement);
        QVERIFY2(seen.startsWith(QLatin1String("p120 ")), qPrintable(seen));

        // Lines put in above it, one typed in, one taken out.
        for (int i = 0; i < 5; ++i)
            form_->pageLines().replacePieces(2, 0, {"<H1>Added</H1>"});
        waitShown();
        QCOMPARE(read(topElement), seen);
        typeInto({50, 6}, QStringLiteral(" style=\"margin: 40px\""));
        waitShown();
        QCOMPARE(read(topElement), seen);
        removeLine(QStringLiteral("3"));
        waitShown();
        QCOMPARE(read(topElement), seen);
        // At the page's top, the view stays at the top.
        read(QStringLiteral("window.scrollTo(0, 0); 0"));
        form_->pageLines().replacePieces(2, 0, {"<H1>First</H1>"});
        waitShown();
        QCOMPARE(read(QStringLiteral("String(window.scrollY)")), QStringLiteral("0"));
    }

    // A click in the preview selects the start tag of the element clicked in the code view,
    // brought into view; a link clicked is not followed.
    void aClickSelectsTheTagOfTheElement_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<Position>("from");
        QTest::addColumn<Position>("to");
        QTest::newRow("a heading") << "h" << Position{2, 0} << Position{2, 11};
        QTest::newRow("bold text inside a paragraph") << "b" << Position{3, 15} << Position{3, 25};
        QTest::newRow("a table's cell") << "d" << Position{5, 11} << Position{5, 22};
        QTest::newRow("a link") << "a" << Position{6, 0} << Position{6, 27};
        QTest::newRow("a picture far down the page") << "i" << Position{306, 4} << Position{306, 30};
    }
    void aClickSelectsTheTagOfTheElement()
    {
        QFETCH(QString, id);
        QFETCH(Position, from);
        QFETCH(Position, to);
        QVERIFY(gui::writeFile(path(QStringLiteral("pic.png")), gui::pngPicture(40, 30)));
        QVERIFY(gui::writeFile(path(QStringLiteral("other.htm")), "<HTML><P id=\"other\">Other</P>"));
        QByteArray page =
            "<HTML>\r\n<Body>\r\n<H1 id=\"h\">Title</H1>\r\n<P id=\"p\">Some <B id=\"b\">bold</B></P>\r\n"
            "<Font Color=\"Red\">\r\n<Table><Tr><Td id=\"d\">Cell</Td></Tr></Table>\r\n"
            "<A Href=\"other.htm\" id=\"a\">Link</A>\r\n";
        for (int i = 7; i < 306; ++i)
            page += "<Br>\r\n";
        page += "<P> <Img Src=\"pic.png\" id=\"i\"></P>\r\n";
        QVERIFY(openFileHolding(path(QStringLiteral("page.htm")), page));
        openBeside();
        memo()->setPosition(0, 0);
        read(QStringLiteral("document.getElementById('%1').scrollIntoView(); 0").arg(id));
        const QUrl shown = live()->browser()->widget()->property("url").toUrl();
        clickElement(id);
        QTRY_COMPARE_WITH_TIMEOUT(memo()->selectionRange().first, from, 10000);
        QCOMPARE(memo()->selectionRange().second, to);
        QVERIFY(to.line >= memo()->firstVisibleLine() && to.line < memo()->firstVisibleLine() + memo()->visibleLines());
        // Nothing was followed: the page is where it was, and nothing changed in it.
        QTest::qWait(500);
        QCOMPARE(live()->browser()->widget()->property("url").toUrl(), shown);
        QCOMPARE(read(QStringLiteral("String(!!document.getElementById('h'))")), QStringLiteral("true"));
        QCOMPARE(live()->shownChanges(), live()->changes());
    }

    // Pages that never finish: the editor goes on (the change that replaces them is typed in it),
    // the window shows what it can, and the next change replaces the page, in a new process
    // where the old one would not answer.
    void aBadPageIsReplacedByTheNextChange_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("shown");    // what the window shows of it, where that can be read
        QTest::addColumn<QString>("process");  // what becomes of the process that ran it
        QTest::newRow("a script that loops without end")
            << QByteArray("<P>Before</P><script>setTimeout(() => { for (;;) {} }, 300);</script>") << QString()
            << "ended";
        QTest::newRow("a script that allocates without end")
            << QByteArray(
                   "<P>Before</P><script>setTimeout(() => { const all = [];"
                   " for (;;) all.push(new Array(1000000).fill(all.length)); }, 300);</script>")
            << QString() << "ended";
        QTest::newRow("a script that loops while the page loads")
            << QByteArray("<P>Before</P><script>for (;;) {}</script><P>After</P>") << QString() << "ended";
        // The engine takes most of a minute over them, whether it shows them in the tab or here;
        // it answers meanwhile, and is sent the next version.
        QByteArray nested;
        for (int i = 0; i < 100000; ++i)
            nested += "<div>";
        QTest::newRow("100,000 nested tags") << nested + "Deep" << QString() << "either";
        // A picture of 8 GB (of nothing: the file holds no blocks) that the page goes on loading.
        QTest::newRow("a page that never stops loading")
            << QByteArray("<P>Shown</P><Img Src=\"huge.png\">") << QStringLiteral("Shown") << "kept";
    }
    void aBadPageIsReplacedByTheNextChange()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, shown);
        QFETCH(QString, process);
        QFile huge(path(QStringLiteral("huge.png")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(8) << 30));
        huge.close();
        trigger("N5");
        trigger("N18");
        form_->pageLines().setText(std::string_view(page.constData(), page.size()));
        openBeside();
        const qint64 pid = pageProcess(live()->browser());
        if (!shown.isEmpty())
            QCOMPARE(shownText(), shown);
        gui::runFor(1000);

        // The change is typed in the code view while the page runs on.
        typeInto({0, 0}, QStringLiteral("<P>Replaced</P>"));
        QCOMPARE(form_->pageLines().line(0).substr(0, 15), std::string("<P>Replaced</P>"));
        form_->pageLines().setText("<P>Replaced</P>");
        waitShown();
        QCOMPARE(shownText(), QStringLiteral("Replaced"));
        if (process == "ended")
            QVERIFY(pageProcess(live()->browser()) != pid);
        else if (process == "kept")
            QCOMPARE(pageProcess(live()->browser()), pid);
        QVERIFY(live()->findChild<QWidget*>(QStringLiteral("LivePreviewNote"))->isHidden());
    }

    // A page's scripts may hold at most 1 GB: one that allocates without end ends its own process,
    // the window says so and waits, and the next change shows the page again.
    void aPageWhoseScriptsRunOutOfMemorySaysSo()
    {
        trigger("N5");
        form_->pageLines().setText(
            "<P>Before</P><script>const all = [];"
            " for (;;) all.push(new Array(1000000).fill(all.length));</script>");
        trigger("PreviewBeside");
        auto* note = live()->findChild<QLabel*>(QStringLiteral("LivePreviewNote"));
        // The memory the page's process holds, watched until it ends.
        qint64 pid = 0, mostKb = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (!pid && live()->browser())
                    pid = pageProcess(live()->browser());
                mostKb = std::max(mostKb, residentKb(pid));
                return note->isVisible();
            },
            60000));
        QVERIFY(note->text().startsWith(QStringLiteral("Показ странички прервался")));
        qInfo("the page's process held at most %lld MB", mostKb / 1024);
        QVERIFY(mostKb > 0 && mostKb < 1600 * 1024);
        const std::uint64_t loads = live()->loads();
        gui::runFor(2000);
        QCOMPARE(live()->loads(), loads);  // it is not tried again and again
        form_->pageLines().setText("<P>Replaced</P>");
        waitShown();
        QCOMPARE(shownText(), QStringLiteral("Replaced"));
        QVERIFY(note->isHidden());
    }

    // A page is on view once its first screen is painted, before the engine has read it all (the
    // rest loads off the screen, to be laid out once): a page of 10 MB, which takes the engine a
    // while to read, in the tab and in the window when it shows its first version.
    void theFirstScreenShowsBeforeThePageHasLoaded_data()
    {
        QTest::addColumn<gui::Where>("where");
        QTest::newRow("in the tab") << gui::Where::Tab;
        QTest::newRow("in the window beside") << gui::Where::Window;
    }
    void theFirstScreenShowsBeforeThePageHasLoaded()
    {
        QFETCH(gui::Where, where);
        QByteArray page("<HTML>\r\n");
        for (int i = 0; page.size() < 10000000; ++i)
            page += "<P>Paragraph " + QByteArray::number(i) + " of the page, some words to lay out.</P>\r\n";
        zentiro::PreviewPane* pane = nullptr;
        if (where == gui::Where::Tab) {
            QVERIFY(openFileHolding(path(QStringLiteral("long.htm")), page));
            trigger("N35");
            pane = form_->browser();
        } else {
            trigger("N5");
            form_->pageLines().setText(std::string_view(page.constData(), page.size()));
            trigger("PreviewBeside");
            pane = live() ? live()->browser() : nullptr;
        }
        QVERIFY(pane);
        // Whether the first content was painted before the page had all been read; null until
        // it was painted.
        const QString paintedEarly = QStringLiteral(
            "(() => { const paint = performance.getEntriesByName('first-contentful-paint')[0];"
            " const load = performance.getEntriesByType('navigation')[0];"
            " if (!paint || !load) return null;"
            " return load.domInteractive === 0 || paint.startTime < load.domInteractive; })()");
        QElapsedTimer waited;
        waited.start();
        QVariant early;
        while ((early = evaluate(pane, paintedEarly)).isNull()) {
            QVERIFY2(waited.elapsed() < 60000, "the page's first content was never painted");
            gui::runFor(20);
        }
        QCOMPARE(early.toBool(), true);
    }

    // The entry opens and closes the window; closing it ends its browser's process, and the
    // window costs the page's changes nothing from then on.
    void closingTheWindowEndsItsBrowser()
    {
        trigger("N5");
        openBeside();
        const qint64 pid = pageProcess(live()->browser());
        QVERIFY(pid > 0);
        QVERIFY(processRuns(pid));
        trigger("PreviewBeside");
        QVERIFY(!live()->isVisible());
        QVERIFY(!live()->browser());
        QVERIFY(!action("PreviewBeside")->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(pid), 10000);
        const std::uint64_t loads = live()->loads();
        form_->pageLines().appendLine("<P>Unseen</P>");
        QTest::qWait(100);
        QCOMPARE(live()->loads(), loads);

        // Opened again, it shows the page as it is now; its close box closes it too.
        openBeside();
        QCOMPARE(shownText(), QStringLiteral("Unseen"));
        live()->close();
        QVERIFY(!action("PreviewBeside")->isChecked());
    }
};

QTEST_MAIN(TestLivePreview)
#include "tst_live_preview.moc"
