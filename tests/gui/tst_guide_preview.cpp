// SPDX-License-Identifier: GPL-3.0-or-later
// The user guide's page as a browser shows it: every picture it names is there and shows, and
// every link leads to a part of the page. Shown in the program's own web engine, offline, as the
// desktop's browser shows the same file.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include "BrowserFixture.h"
#include "editor/UserGuide.h"

class TestGuidePreview : public QObject, private gui::BrowserFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { open(); }

    void theGuideIsBesideTheProgram()
    {
        const QString guide = zentiro::userGuideFile();
        QCOMPARE(guide, QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                        QStringLiteral("/../share/zentiro/guide/index.html")));
        QVERIFY(QFileInfo(guide).size() > 10000);
    }

    void everyPictureShows()
    {
        QVERIFY(show(zentiro::userGuideFile()));
        // The browser has every picture the page's file names.
        QFile file(zentiro::userGuideFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto named = QString::fromUtf8(file.readAll()).count(QRegularExpression(QStringLiteral("<img\\s")));
        QVERIFY(named > 0);
        QCOMPARE(gui::evaluate(pane_, QStringLiteral("document.images.length")).toInt(), named);
        // Pictures further down the page are loaded too (none is loaded lazily), once complete.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return gui::evaluate(pane_, QStringLiteral("Array.from(document.images).every(i => i.complete)")).toBool();
            },
            30000));
        const QString broken =
            gui::evaluate(pane_, QStringLiteral("Array.from(document.images).filter(i => !(i.naturalWidth > 0 && "
                                                "i.naturalHeight > 0)).map(i => i.getAttribute('src')).join(', ')"))
                .toString();
        QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("pictures that do not show: ") + broken));
        // Every picture has a text for those who cannot see it.
        QCOMPARE(gui::evaluate(pane_, QStringLiteral("Array.from(document.images).every(i => i.alt.length > 0)")).toBool(),
                 true);
    }

    // A link within the guide leads to one of its headings.
    void everyLinkLeadsToAHeading()
    {
        QVERIFY(show(zentiro::userGuideFile()));
        const QString lost = gui::evaluate(pane_, QStringLiteral(
                                                      "Array.from(document.links).filter(a => { const h = "
                                                      "a.getAttribute('href'); return !h.startsWith('#') || "
                                                      "!document.getElementById(decodeURIComponent(h.slice(1))); })"
                                                      ".map(a => a.getAttribute('href')).join(', ')"))
                                 .toString();
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("links that lead nowhere in the guide: ") + lost));
    }
};

QTEST_MAIN(TestGuidePreview)
#include "tst_guide_preview.moc"
