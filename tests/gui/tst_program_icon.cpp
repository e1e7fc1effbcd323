// SPDX-License-Identifier: GPL-3.0-or-later
// Every window carries the program's icon: the one installed in the desktop's icon theme, or the
// one built into the program where none is installed (and until the theme is searched, once the
// window is up). Read from the rendered icon's pixels.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/Startup.h"
#include "editor/EditorWindow.h"

namespace {

// The windows of the program: the editor window and its eleven dialogs.
QList<QWidget*> windowsOf(zentiro::Program& program)
{
    QList<QWidget*> windows = {&program.editor()};
    for (QDialog* d : program.editor().findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly))
        windows << d;
    return windows;
}

// The share of the icon's pixels, drawn at 32 × 32, that are close to the colour.
double shareOf(const QIcon& icon, QColor colour)
{
    const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return 0;
    int close = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                ++close;
        }
    return double(close) / (image.width() * image.height());
}

const QColor kBuiltInBlue(0x1a, 0x3d, 0x9c);  // the angle brackets of data/zentiro.svg

}  // namespace

class TestProgramIcon : public QObject {
    Q_OBJECT
    QStringList searchPaths_;
    QString themeName_;

private Q_SLOTS:
    void initTestCase()
    {
        searchPaths_ = QIcon::themeSearchPaths();
        themeName_ = QIcon::themeName();
    }
    void cleanup()
    {
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setThemeName(themeName_);
    }

    void theBuiltInIconStandsInForAMissingOne()
    {
        QTemporaryDir noTheme;
        QIcon::setThemeSearchPaths({noTheme.path()});
        zentiro::Program program;
        program.createDialogs();
        QVERIFY(QFile::exists(QStringLiteral(":/zentiro/zentiro.svg")));
        for (QWidget* w : windowsOf(program)) {
            QVERIFY2(!w->windowIcon().isNull(), qPrintable(w->objectName()));
            QVERIFY2(shareOf(w->windowIcon(), kBuiltInBlue) > 0.01, qPrintable(w->objectName()));
        }
        QCOMPARE(windowsOf(program).size(), 12);
    }

    void theInstalledIconIsPreferred()
    {
        // An icon theme holding a zentiro icon that is a plain red square.
        QTemporaryDir themes;
        const QString apps = themes.filePath(QStringLiteral("hicolor/scalable/apps"));
        QVERIFY(QDir().mkpath(apps));
        QFile index(themes.filePath(QStringLiteral("hicolor/index.theme")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write(
            "[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
            "[scalable/apps]\nSize=64\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        index.close();
        QFile icon(apps + QStringLiteral("/zentiro.svg"));
        QVERIFY(icon.open(QIODevice::WriteOnly));
        icon.write(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
            "<rect width=\"64\" height=\"64\" fill=\"#ff0000\"/></svg>");
        icon.close();
        // As on a desktop whose theme is the standard one.
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));

        zentiro::Program program;
        program.createDialogs();
        for (QWidget* w : windowsOf(program)) {
            QVERIFY2(shareOf(w->windowIcon(), QColor(255, 0, 0)) > 0.9, qPrintable(w->objectName()));
            QCOMPARE(shareOf(w->windowIcon(), kBuiltInBlue), 0.0);
        }
    }
};

QTEST_MAIN(TestProgramIcon)
#include "tst_program_icon.moc"
