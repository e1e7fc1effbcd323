// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's walls that a page cannot attack from inside: a folder swapped for a link by
// another process while the page's files are served, a page in a folder of the home, a file that
// is no script named by a script tag, and a page whose folder's path is longer than any path the
// kernel takes at once. Each in the tab, from the page's file, and in the window beside the
// editor, from memory.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "BrowserFixture.h"
#include "GuiTestUtil.h"
#include "editor/PreviewPane.h"

using gui::evaluate;
using gui::pngPicture;

namespace {

const QByteArray kFileSecret = "ZENTIRO-FILE-SECRET-7c41";

// Makes `depth` folders of the name `name`, one in another, below `top` (by descriptors, as no
// path that long can be named at once); returns the innermost one's path.
QString makeDeepFolder(const QString& top, const QByteArray& name, int depth)
{
    int folder = ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QString path = top;
    for (int i = 0; i < depth && folder >= 0; ++i) {
        const int inner = ::mkdirat(folder, name.constData(), 0700) == 0
                              ? ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : -1;
        ::close(folder);
        folder = inner;
        path += QLatin1Char('/') + QString::fromLatin1(name);
    }
    if (folder < 0)
        return QString();
    ::close(folder);
    return path;
}

// Writes a file below the folder at the long path `folder`, named relatively to it.
bool writeBelow(const QString& folder, int depth, const QByteArray& name, const QByteArray& relative,
                const QByteArray& content)
{
    int fd = ::open(QFile::encodeName(folder.section(QLatin1Char('/'), 0, -depth - 1)).constData(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth && fd >= 0; ++i) {
        const int inner = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = inner;
    }
    if (fd < 0)
        return false;
    const QList<QByteArray> parts = relative.split('/');
    for (int i = 0; i + 1 < parts.size() && fd >= 0; ++i) {
        ::mkdirat(fd, parts[i].constData(), 0700);
        const int inner = ::openat(fd, parts[i].constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = inner;
    }
    const int file =
        fd >= 0 ? ::openat(fd, parts.last().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
    if (fd >= 0)
        ::close(fd);
    const bool written = file >= 0 && ::write(file, content.constData(), content.size()) == content.size();
    if (file >= 0)
        ::close(file);
    return written;
}

// Removes everything below the folder open as `folder`, by descriptors, so that paths of any
// length go (QDir names whole paths).
void removeBelow(int folder)
{
    DIR* entries = ::fdopendir(::dup(folder));
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (::unlinkat(folder, name.constData(), 0) == 0)
            continue;
        const int inner = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner >= 0) {
            removeBelow(inner);
            ::close(inner);
        }
        ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
    }
    ::closedir(entries);
}

}  // namespace

class TestPreviewWalls : public QObject, private gui::BrowserFixture {
    Q_OBJECT

    QTemporaryDir dir_;
    QString pages_;  // <dir>/site/pages: a page's folder, below the folder of its tree

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        pages_ = dir_.filePath(QStringLiteral("site/pages"));
        QVERIFY(QDir().mkpath(pages_));
        open();
        openWindow();
    }

    // pages/race-… is a folder of the tree with a picture and a script; outside, a folder the page
    // may not reach holds a picture and a script of the same names. Another thread swaps the
    // folder with a link to the one outside again and again while the page loads its picture 300
    // times and its script 100 times: each load gets the tree's file or nothing.
    void aFolderSwappedForALinkLeadsNowhereOutside_data() { whereRows(); }
    void aFolderSwappedForALinkLeadsNowhereOutside()
    {
        QFETCH(gui::Where, where);
        zentiro::PreviewPane* pane = paneIn(where);
        // Folders of each row's own: the swaps leave the names either way round.
        const QString row = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), -1);
        const QString race = pages_ + QStringLiteral("/race-") + row, swap = pages_ + QStringLiteral("/swap-") + row;
        const QString outside = dir_.filePath(QStringLiteral("outside-") + row);
        QVERIFY(QDir().mkpath(race));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(gui::writeFile(race + QStringLiteral("/pic.png"), pngPicture(40, 30)));
        QVERIFY(gui::writeFile(race + QStringLiteral("/code.js"), "window.inside = (window.inside || 0) + 1;"));
        QVERIFY(gui::writeFile(outside + QStringLiteral("/pic.png"), pngPicture(7, 7, Qt::red)));
        QVERIFY(gui::writeFile(outside + QStringLiteral("/code.js"), "window.outside = (window.outside || 0) + 1;"));
        QVERIFY(QFile::link(outside, swap));
        const QString page = pages_ + QStringLiteral("/race-") + row + QStringLiteral(".htm");
        QByteArray text = R"(<HTML><body><script>
function picture(n) {
  return new Promise(done => { const i = new Image(); i.onload = () => done(i.naturalWidth); i.onerror = () => done(0);
    i.src = 'race/pic.png?' + n; });
}
function script(n) {
  return new Promise(done => { const s = document.createElement('script'); s.onload = s.onerror = done;
    s.src = 'race/code.js?' + n; document.head.appendChild(s); });
}
(async () => {
  const widths = {};
  for (let n = 0; n < 300; n += 10) {
    const batch = [];
    for (let k = n; k < n + 10; ++k) batch.push(picture(k));
    for (const w of await Promise.all(batch)) widths[w] = (widths[w] || 0) + 1;
  }
  for (let n = 0; n < 100; n += 10) {
    const batch = [];
    for (let k = n; k < n + 10; ++k) batch.push(script(k));
    await Promise.all(batch);
  }
  window.outcome = JSON.stringify({inside: widths[40] || 0, outside: widths[7] || 0,
                                   insideScripts: window.inside || 0, outsideScripts: window.outside || 0});
})();
</script></body></HTML>)";
        text.replace("'race/", "'race-" + row.toLatin1() + '/');

        const QByteArray raceName = QFile::encodeName(race), swapName = QFile::encodeName(swap);
        std::atomic<bool> stop = false;
        std::atomic<int> swaps = 0;
        std::thread swapper([&] {
            while (!stop) {
                if (::renameat2(AT_FDCWD, raceName.constData(), AT_FDCWD, swapName.constData(), RENAME_EXCHANGE) == 0)
                    ++swaps;
                std::this_thread::yield();
            }
        });
        const bool shown = showPage(where, page, text);
        QString outcome;
        if (shown)
            (void)QTest::qWaitFor(
                [&] {
                    outcome =
                        evaluate(pane, QStringLiteral("window.outcome === undefined ? '' : window.outcome")).toString();
                    return !outcome.isEmpty();
                },
                120000);
        stop = true;
        swapper.join();
        QVERIFY(shown);
        qInfo("outcome: %s after %d swaps", qPrintable(outcome), int(swaps));
        const QJsonObject counts = QJsonDocument::fromJson(outcome.toUtf8()).object();
        QCOMPARE(counts.value(QStringLiteral("outside")).toInt(-1), 0);
        QCOMPARE(counts.value(QStringLiteral("outsideScripts")).toInt(-1), 0);
        QVERIFY(counts.value(QStringLiteral("inside")).toInt() > 0);
        QVERIFY(counts.value(QStringLiteral("insideScripts")).toInt() > 0);
        QVERIFY(swaps > 100);
    }

    // A page in ~/Downloads: the folder above is the home, so the page sees its own folder alone,
    // not ~/Documents.
    void aPageInAFolderOfTheHomeSeesThatFolderAlone_data() { whereRows(); }
    void aPageInAFolderOfTheHomeSeesThatFolderAlone()
    {
        QFETCH(gui::Where, where);
        zentiro::PreviewPane* pane = paneIn(where);
        const QString home = dir_.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Downloads")));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Documents")));
        QVERIFY(gui::writeFile(home + QStringLiteral("/Downloads/pic.png"), pngPicture(40, 30)));
        QVERIFY(gui::writeFile(home + QStringLiteral("/Documents/photo.png"), pngPicture(40, 30)));
        QVERIFY(gui::writeFile(home + QStringLiteral("/Documents/diary.txt"), kFileSecret));
        const QString page = home + QStringLiteral("/Downloads/page.htm");
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home));
        const bool shown = showPage(where, page,
                                    "<HTML><body><img id=\"own\" src=\"pic.png\">"
                                    "<img id=\"above\" src=\"../Documents/photo.png\"></body></HTML>");
        qputenv("HOME", savedHome);
        QVERIFY(shown);
        const QUrl pageUrl = viewIn(where)->property("url").toUrl();
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(pane, QStringLiteral("document.getElementById('own').naturalWidth")).toInt(),
                                  40, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(pane, QStringLiteral("document.getElementById('above').complete")).toBool(),
                                 10000);
        QCOMPARE(evaluate(pane, QStringLiteral("document.getElementById('above').naturalWidth")).toInt(), 0);
        // Nor is the diary shown in the page's place.
        evaluate(pane, QStringLiteral("location.href = '../Documents/diary.txt'; 0"));
        QTest::qWait(1500);
        QCOMPARE(viewIn(where)->property("url").toUrl(), pageUrl);
        QVERIFY(!gui::shownText(pane).contains(QString::fromLatin1(kFileSecret)));
    }

    // Only a JavaScript file runs as a script, only a CSS file applies as a style, whatever the
    // page's tags say; each of these files would add its name to window.ran. The page has no
    // doctype, as the editor's pages have none: in that mode the engine takes a style of any type.
    void onlyAScriptFileRunsAsAScript_data() { whereRows(); }
    void onlyAScriptFileRunsAsAScript()
    {
        QFETCH(gui::Where, where);
        zentiro::PreviewPane* pane = paneIn(where);
        const QString folder = pages_ + QStringLiteral("/typed");
        QVERIFY(QDir().mkpath(folder));
        const std::pair<const char*, const char*> scripts[] = {
            {"code.js", "js"},   {"code.mjs", "mjs"},      {"module.js", "module"},
            {"code.txt", "txt"}, {"code", "no extension"}, {"code.json", "json"},
            {"code.css", "css"}, {"code.htm", "htm"},      {"module.txt", "module txt"},
        };
        for (const auto& [name, word] : scripts)
            QVERIFY(gui::writeFile(folder + QLatin1Char('/') + QLatin1String(name),
                                   QByteArray("window.ran.push('") + word + "');"));
        QVERIFY(gui::writeFile(folder + QStringLiteral("/style.txt"), "body { color: rgb(7, 8, 9); }"));
        const QString page = folder + QStringLiteral("/page.htm");
        QVERIFY(showPage(where, page,
                         "<HTML><head><script>window.ran = [];</script>"
                         "<link rel=\"stylesheet\" href=\"style.txt\">"
                         "<script src=\"code.js\"></script><script src=\"code.mjs\"></script>"
                         "<script src=\"code.txt\"></script><script src=\"code\"></script>"
                         "<script src=\"code.json\"></script><script src=\"code.css\"></script>"
                         "<script src=\"code.htm\"></script>"
                         "<script type=\"module\" src=\"module.js\"></script>"
                         "<script type=\"module\" src=\"module.txt\"></script>"
                         "</head><body>Typed</body></HTML>"));
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(pane, QStringLiteral("window.ran.includes('module')")).toBool(), 10000);
        QTest::qWait(300);
        QCOMPARE(evaluate(pane, QStringLiteral("window.ran.sort().join()")).toString(),
                 QStringLiteral("js,mjs,module"));
        QCOMPARE(evaluate(pane, QStringLiteral("getComputedStyle(document.body).color")).toString(),
                 QStringLiteral("rgb(0, 0, 0)"));
    }

    // A page in a folder whose path is over 4,096 bytes, with its pictures (beside it and in
    // ../Picture) and its script.
    void aPageInAFolderOfAnyPathLength_data() { whereRows(); }
    void aPageInAFolderOfAnyPathLength()
    {
        QFETCH(gui::Where, where);
        zentiro::PreviewPane* pane = paneIn(where);
        const QByteArray name(240, 'd');
        const QString deep = makeDeepFolder(dir_.path(), name, 20);
        QVERIFY(!deep.isEmpty());
        QVERIFY(QFile::encodeName(deep).size() > 4096);
        const QByteArray picture = pngPicture(40, 30);
        QVERIFY(writeBelow(deep, 20, name, "pages/pic.png", picture));
        QVERIFY(writeBelow(deep, 20, name, "Picture/pic.png", picture));
        QVERIFY(writeBelow(deep, 20, name, "pages/code.js", "window.scriptRan = true;"));
        const QByteArray page =
            "<HTML><body><p>Deep</p><img id=\"p1\" src=\"pic.png\">"
            "<img id=\"p3\" src=\"../Picture/pic.png\"><script src=\"code.js\"></script>"
            "</body></HTML>";
        bool shown = false;
        if (where == gui::Where::Tab)
            shown =
                writeBelow(deep, 20, name, "pages/page.htm", page) && show(deep + QStringLiteral("/pages/page.htm"));
        else
            shown = showInWindow(deep + QStringLiteral("/pages/page-in-memory.htm"), page);
        const QString text = shown ? gui::shownText(pane) : QString();
        const bool ran = shown && evaluate(pane, QStringLiteral("window.scriptRan === true")).toBool();
        int widths = 0;
        if (shown)
            (void)QTest::qWaitFor(
                [&] {
                    widths = evaluate(pane, QStringLiteral("document.getElementById('p1').naturalWidth + "
                                                           "document.getElementById('p3').naturalWidth"))
                                 .toInt();
                    return widths == 80;
                },
                10000);
        const int top = ::open(QFile::encodeName(dir_.filePath(QString::fromLatin1(name))).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        removeBelow(top);
        ::close(top);
        QDir(dir_.path()).rmdir(QString::fromLatin1(name));
        QVERIFY(shown);
        QCOMPARE(text.trimmed(), QStringLiteral("Deep"));
        QVERIFY(ran);
        QCOMPARE(widths, 80);
    }
};

QTEST_MAIN(TestPreviewWalls)
#include "tst_preview_walls.moc"
