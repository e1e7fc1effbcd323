// SPDX-License-Identifier: GPL-3.0-or-later
// A picture chosen from outside the page's tree and copied beside the page shows in the preview of
// the saved page and of its start page, and in the same pages opened by the engine on file:
// addresses: the picture's pixels are read back from what each view shows.

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

#include "BrowserFixture.h"
#include "WindowFixture.h"

namespace {

const QColor kMagenta(255, 0, 255);

// How many pixels of the view's picture are of the picture's colour.
int picturePixels(QWidget* view)
{
    const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count += QColor(shot.pixel(x, y)) == kMagenta;
    return count;
}

// The page file opened by the engine on its file: address, as an ordinary browser opens it;
// the picture's pixels it shows.
int picturePixelsOnFileAddress(const QString& page)
{
    QWebEngineView view;
    view.resize(537, 406);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return -1;
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.load(QUrl::fromLocalFile(page));
    if (!loaded.wait(60000) || !loaded.first().at(0).toBool())
        return -2;
    // The picture may be painted a little after the load: its pixels are waited for, and none
    // after the wait is the answer.
    int pixels = 0;
    if (!QTest::qWaitFor([&] { return (pixels = picturePixels(&view)) > 0; }, 30000))
        return 0;
    return pixels;
}

}  // namespace

class TestChoosersPreview : public QObject, private gui::WindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { start({true, gui::Shown::Exposed}); }
    void cleanup() { finish(); }

    void copiedPictureShowsInThePageAndItsStartPage()
    {
        // The photo lies in another tree; the page and its start page's folder in this one.
        QTemporaryDir photos;
        QVERIFY(photos.isValid());
        const QString photo = photos.filePath(QStringLiteral("Мой кот #1.png"));
        QVERIFY(gui::writeFile(photo, gui::pngPicture(120, 80, kMagenta)));
        const QString site = path(QStringLiteral("Моя страничка"));
        QVERIFY(QDir().mkpath(site + QStringLiteral("/Странички")));
        const QString page = site + QStringLiteral("/page.htm");
        trigger("N5");
        saveAs(page);
        QCOMPARE(QDir::currentPath(), site);

        QDialog* dialog = showDialog(10);
        QVERIFY(dialog);
        auto* edit = gui::child<QLineEdit>(dialog, "Edit1");
        seams_->dialogs.choose(photo);
        gui::click(gui::child<QPushButton>(dialog, "ChoosePicture"));
        QVERIFY(gui::child<QWidget>(dialog, "PicturePlace")->isVisible());
        gui::click(gui::child<QPushButton>(dialog, "CopyPicture"));
        // The page names no charset: the name's letters go percent-encoded, which every browser reads.
        QCOMPARE(edit->text(),
                 QString::fromLatin1(QStringLiteral("Picture/Мой кот #1.png").toUtf8().toPercentEncoding(" /")));
        gui::click(gui::child<QWidget>(dialog, "SpeedButton1"));
        QVERIFY(!dialog->isVisible());
        saveAs(page);

        trigger("N35");
        QVERIFY(boxes().isEmpty());
        QVERIFY(form_->browser());
        QWidget* view = form_->browser()->widget();
        QTRY_VERIFY_WITH_TIMEOUT(picturePixels(view) > 120 * 80 / 2, 30000);
        QVERIFY(picturePixelsOnFileAddress(page) > 120 * 80 / 2);

        // Finished, the page is written one folder below as the start page: it finds its copy there.
        trigger("N8");
        QVERIFY(boxes().isEmpty());
        const QString startPage = site + QStringLiteral("/Странички/Begin.Htm");
        QVERIFY(QFileInfo::exists(site + QStringLiteral("/Странички/Picture/Мой кот #1.png")));
        QString error;
        QVERIFY2(form_->browser()->navigate(startPage, &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(gui::evaluate(form_->browser(), QStringLiteral("location.pathname"))
                                     .toString()
                                     .endsWith(QStringLiteral("Begin.Htm")),
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(picturePixels(view) > 120 * 80 / 2, 30000);
        QVERIFY(picturePixelsOnFileAddress(startPage) > 120 * 80 / 2);
    }

    // The home page of the user guide, built without typing a path: a text line, a background
    // picture, a picture, a picture link and a table with a picture, each picture chosen from
    // another tree and copied beside the page. The preview shows all of them, in the page and in
    // its start page.
    void homePageWithoutTypingAPath()
    {
        QTemporaryDir photos;
        QVERIFY(photos.isValid());
        const QString site = path(QStringLiteral("Дом"));
        QVERIFY(QDir().mkpath(site + QStringLiteral("/Странички")));
        const QString page = site + QStringLiteral("/index.htm");
        const QString other = site + QStringLiteral("/Обо мне.htm");
        QVERIFY(gui::writeFile(other, "<HTML></HTML>"));
        trigger("N5");
        saveAs(page);

        const auto pictureFile = [&](const char* name, QColor colour) {
            const QString file = photos.filePath(QString::fromUtf8(name));
            return gui::writeFile(file, gui::pngPicture(40, 30, colour)) ? file : QString();
        };
        // Chooses the file with the dialog's button, copies it beside the page when offered.
        const auto choose = [&](QDialog* d, const char* button, const QString& file) {
            seams_->dialogs.choose(file);
            gui::click(gui::child<QPushButton>(d, button));
            if (auto* copy = gui::child<QPushButton>(d, "CopyPicture"); copy && copy->isVisible())
                gui::click(copy);
        };
        const auto ok = [&](QDialog* d) {
            gui::click(gui::child<QWidget>(d, "SpeedButton1"));
            return !d->isVisible();
        };

        QDialog* text = showDialog(2);
        gui::enter(gui::child<QLineEdit>(text, "Edit1"), QStringLiteral("Home"));
        QVERIFY(ok(text));
        QDialog* background = showDialog(4);
        choose(background, "ChoosePicture", pictureFile("фон.png", QColor(255, 255, 0)));
        QVERIFY(ok(background));
        QDialog* picture = showDialog(10);
        choose(picture, "ChoosePicture", pictureFile("фото.png", QColor(255, 0, 0)));
        QVERIFY(ok(picture));
        QDialog* link = showDialog(9);
        choose(link, "ChoosePicture", pictureFile("кнопка.png", QColor(0, 0, 255)));
        choose(link, "ChooseLink", other);
        QVERIFY(ok(link));
        QDialog* table = showDialog(11);
        gui::click(gui::child<QWidget>(table, "RadioButton5"));
        choose(table, "ChoosePicture", pictureFile("мини.png", QColor(0, 255, 0)));
        QVERIFY(ok(table));
        QVERIFY(boxes().isEmpty());
        saveAs(page);

        const QString allShown = QStringLiteral(
            "Array.from(document.images).filter(i => i.complete && i.naturalWidth == 40).length + ' ' +"
            "getComputedStyle(document.body).backgroundImage.startsWith('url(')");
        trigger("N35");
        QVERIFY(form_->browser());
        QTRY_COMPARE_WITH_TIMEOUT(gui::evaluate(form_->browser(), allShown).toString(), QStringLiteral("3 true"),
                                  30000);
        QWidget* view = form_->browser()->widget();
        const auto colourShown = [&](QColor colour) {
            const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (QColor(shot.pixel(x, y)) == colour)
                        return true;
            return false;
        };
        for (const QColor colour : {QColor(255, 255, 0), QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0)})
            QTRY_VERIFY2_WITH_TIMEOUT(colourShown(colour), qPrintable(colour.name()), 30000);

        trigger("N8");
        QVERIFY(boxes().isEmpty());
        QString error;
        QVERIFY2(form_->browser()->navigate(site + QStringLiteral("/Странички/Begin.Htm"), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(gui::evaluate(form_->browser(), QStringLiteral("location.pathname"))
                                     .toString()
                                     .endsWith(QStringLiteral("Begin.Htm")),
                                 30000);
        QTRY_COMPARE_WITH_TIMEOUT(gui::evaluate(form_->browser(), allShown).toString(), QStringLiteral("3 true"),
                                  30000);
    }
};

QTEST_MAIN(TestChoosersPreview)
#include "tst_choosers_preview.moc"
