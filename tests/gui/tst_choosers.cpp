// SPDX-License-Identifier: GPL-3.0-or-later
// The choosers of the element dialogs driven through their widgets: the «Выбрать…» button of each
// of the seven path fields opens the chooser of its kind, the choice is written as a path relative
// to the page's folder and OK appends what the dialog appends for that text; files dropped on a
// field or on its dialog, the thumbnail and its notes, the copy of a picture from outside the
// page's tree, and the colours' swatches, dialog and note.

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>

#include "BrowserFixture.h"
#include "GuiTestUtil.h"
#include "core/elements/Background.h"
#include "core/elements/BrowserColours.h"
#include "core/elements/HyperPicture.h"
#include "core/elements/Hypertext.h"
#include "core/elements/Picture.h"
#include "core/elements/RunningPicture.h"
#include "core/elements/Table.h"
#include "dialogs/BackgroundColourDialog.h"
#include "dialogs/BackgroundPictureDialog.h"
#include "dialogs/HorizontalLineDialog.h"
#include "dialogs/HyperPictureDialog.h"
#include "dialogs/HypertextDialog.h"
#include "dialogs/PictureDialog.h"
#include "dialogs/RunningPictureDialog.h"
#include "dialogs/TableDialog.h"
#include "dialogs/TextLineDialog.h"
#include "widgets/ColourSwatches.h"
#include "widgets/ElementDialog.h"
#include "widgets/PathField.h"
#include "widgets/PicturePreview.h"
#include "widgets/Seams.h"
#include <QFileDialog>

using gui::bytes;
using gui::Lines;
using zentiro::FileDialogKind;

namespace {

const std::string kPictureDefault = bytes(u"...\\Странички\\Picture\\Picture 1.Gif");
const std::string kPhotoDefault = bytes(u"...\\Странички\\Picture\\Фото 1.Jpg");

// One path field: the dialog it is in, its edit and button, what must be done before its button
// shows, and the lines OK appends for a path in the field (the page's bytes).
struct FieldRow {
    std::function<std::unique_ptr<zentiro::ElementDialog>(zentiro::PageLines&)> make;
    const char* edit;
    const char* button;
    std::function<void(QWidget*)> before;
    std::function<Lines(const std::string&)> lines;
};

template <class Dialog>
std::function<std::unique_ptr<zentiro::ElementDialog>(zentiro::PageLines&)> maker()
{
    return [](zentiro::PageLines& page) { return std::make_unique<Dialog>(page); };
}

QImage pixmapImage(const QLabel* label)
{
    return label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

// A relative path as the choosers write it into a page that names no charset: letters beyond ASCII
// as their percent-encoded UTF-8, "#" escaped, blanks and "/" as they are.
QString escaped(const QString& path)
{
    return QString::fromLatin1(path.toUtf8().toPercentEncoding(" /()"));
}

// Sends a drag of the file over the widget and drops it there, as the file manager does.
bool dropFile(QWidget* target, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

}  // namespace

Q_DECLARE_METATYPE(FieldRow)

class TestChoosers : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString top_;   // the temporary folder
    QString site_;  // the page's folder: the current directory, the page not yet saved
    std::unique_ptr<FakeSeams> seams_;

private Q_SLOTS:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        top_ = dir_->path();
        site_ = top_ + QStringLiteral("/home/Моя страничка");
        QVERIFY(QDir().mkpath(site_));
        QVERIFY(QDir::setCurrent(site_));
        seams_ = std::make_unique<FakeSeams>();
    }
    void cleanup()
    {
        seams_.reset();
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        dir_.reset();
    }

    void eachFieldChoosesAndOkWritesThePath_data()
    {
        QTest::addColumn<FieldRow>("row");
        QTest::addColumn<bool>("picture");
        const auto none = [](QWidget*) {};
        QTest::newRow("background picture")
            << FieldRow{maker<zentiro::BackgroundPictureDialog>(), "Edit1", "ChoosePicture", none,
                        [](const std::string& p) { return Lines{zentiro::backgroundPictureLine(p)}; }}
            << true;
        QTest::newRow("running picture")
            << FieldRow{maker<zentiro::RunningPictureDialog>(), "Edit1", "ChoosePicture", none,
                        [](const std::string& p) {
                            return Lines{zentiro::runningPictureLine({p, zentiro::Direction::LeftToRight})};
                        }}
            << true;
        QTest::newRow("hyper-picture's picture")
            << FieldRow{maker<zentiro::HyperPictureDialog>(), "Edit1", "ChoosePicture", none,
                        [](const std::string& p) {
                            return Lines{zentiro::hyperPictureLine({p, kPhotoDefault})};
                        }}
            << true;
        QTest::newRow("hyper-picture's link")
            << FieldRow{maker<zentiro::HyperPictureDialog>(), "Edit2", "ChooseLink", none,
                        [](const std::string& p) {
                            return Lines{zentiro::hyperPictureLine({kPictureDefault, p})};
                        }}
            << false;
        QTest::newRow("picture") << FieldRow{maker<zentiro::PictureDialog>(), "Edit1", "ChoosePicture", none,
                                             [](const std::string& p) { return Lines{zentiro::pictureLine({p})}; }}
                                 << true;
        QTest::newRow("table's picture") << FieldRow{
                                                maker<zentiro::TableDialog>(), "Edit2", "ChoosePicture",
                                                [](QWidget* d) { gui::click(gui::child<QWidget>(d, "RadioButton5")); },
                                                [](const std::string& p) {
                                                    zentiro::TableInputs in;
                                                    in.picturePath = p;
                                                    return zentiro::tableOutput(in, {});
                                                }}
                                         << true;
        QTest::newRow("hypertext's link")
            << FieldRow{maker<zentiro::HypertextDialog>(), "Edit1", "ChooseLink",
                        [](QWidget* d) { gui::enter(gui::child<QLineEdit>(d, "Edit2"), QStringLiteral("Главная")); },
                        [](const std::string& p) {
                            zentiro::HypertextInputs in;
                            in.linkText = bytes(u"Главная");
                            in.address = p;
                            return zentiro::hypertextOutput(in);
                        }}
            << false;
    }
    void eachFieldChoosesAndOkWritesThePath()
    {
        QFETCH(FieldRow, row);
        QFETCH(bool, picture);
        // A file in a folder of its own below the page's, with a blank, Cyrillic letters and a "#".
        const QString chosen = site_ + (picture ? QStringLiteral("/Фото/Мой рисунок #1.PNG")
                                                : QStringLiteral("/Странички/Вторая страница.htm"));
        QVERIFY(QDir().mkpath(QFileInfo(chosen).absolutePath()));
        QVERIFY(gui::writeFile(chosen, gui::pngPicture(12, 8)));
        const QString written = escaped(picture ? QStringLiteral("Фото/Мой рисунок #1.PNG")
                                                : QStringLiteral("Странички/Вторая страница.htm"));
        QVERIFY(written.startsWith(QStringLiteral("%D0%")));

        zentiro::PageLines page;
        std::unique_ptr<zentiro::ElementDialog> dialog = row.make(page);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        row.before(dialog.get());
        auto* edit = gui::child<QLineEdit>(dialog.get(), row.edit);
        auto* button = gui::child<QPushButton>(dialog.get(), row.button);
        QVERIFY(edit && button);
        QCOMPARE(button->text(), QStringLiteral("Выбрать…"));
        QVERIFY(button->isVisible());

        seams_->dialogs.choose(chosen);
        gui::click(button);
        QCOMPARE(seams_->dialogs.shownKinds,
                 QList<FileDialogKind>{picture ? FileDialogKind::Picture : FileDialogKind::Open});
        QCOMPARE(seams_->dialogs.shownInFolder, QStringList{site_});
        const auto& filters = seams_->dialogs.shownFilters.at(0);
        if (picture) {
            QCOMPARE(filters.size(), 1);
            for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.gif", "*.webp", "*.svg", "*.bmp", "*.ico"})
                QVERIFY2(filters.at(0).second.split(QLatin1Char(' ')).contains(QLatin1String(pattern)), pattern);
        } else {
            QCOMPARE(filters.size(), 2);
            QCOMPARE(filters.at(0).second, QStringLiteral("*.htm *.html"));
            QCOMPARE(filters.at(1).second, QStringLiteral("*"));
        }
        QCOMPARE(edit->text(), written);

        // Cancel leaves the field alone; the next showing starts at the last choice.
        gui::click(button);
        QCOMPARE(seams_->dialogs.shownWithName.last(), chosen);
        QCOMPARE(edit->text(), written);

        gui::click(gui::child<QWidget>(dialog.get(), "SpeedButton1"));
        gui::compareLines(gui::pageLines(page), row.lines(zentiro::encodeCp1251(written.toStdU16String())));
    }

    // In a page that names its charset, the letters of a name are written as they are.
    void lettersStayInAPageThatNamesItsCharset()
    {
        const QString chosen = site_ + QStringLiteral("/Мой рисунок.png");
        QVERIFY(gui::writeFile(chosen, gui::pngPicture(2, 2)));
        gui::DialogFixture<zentiro::PictureDialog> w;
        w.page.appendLine("<HTML>");
        w.page.appendLine("<meta charset=\"utf-8\">");
        QVERIFY(w.show());
        seams_->dialogs.choose(chosen);
        gui::click(w.get("ChoosePicture"));
        QCOMPARE(w.get<QLineEdit>("Edit1")->text(), QStringLiteral("Мой рисунок.png"));
    }

    // The real picture chooser: Qt's own dialog with a thumbnail and the size of the file under
    // the cursor beside its list, opening the folder it is told.
    void pictureChooserShowsTheFileUnderTheCursor()
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(QColor(0, 128, 0));
        const QString path = site_ + QStringLiteral("/Зелёный.JPG");
        QVERIFY(image.save(path, "JPEG"));
        QFileDialog dialog;
        zentiro::FileDialogState state;
        state.folder = site_;
        zentiro::configureFileDialog(dialog, FileDialogKind::Picture, QStringLiteral("PictureChooser"),
                                     zentiro::PathField::filters(zentiro::PathKind::Picture), state);
        zentiro::addPicturePreview(dialog);
        QCOMPARE(dialog.directory().absolutePath(), site_);
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Q_EMIT dialog.currentChanged(path);
        auto* size = gui::child<QLabel>(&dialog, "PictureSize");
        QTRY_COMPARE(size->text(), QStringLiteral("300 × 200"));
        const QImage shown = pixmapImage(gui::child<QLabel>(&dialog, "PictureThumbnail"));
        QCOMPARE(shown.width(), 160);
        QVERIFY(qAbs(QColor(shown.pixel(80, 50)).green() - 128) < 8);
        dialog.grab().save(QStringLiteral("/tmp/zentiro_picture_chooser.png"));
        Q_EMIT dialog.currentChanged(site_);  // a folder: nothing
        QTRY_COMPARE(size->text(), QString());
    }

    // A file dropped on a field, or on the dialog, is written as the chooser writes it: a picture
    // into the picture's field, a page into the link's.
    void dropsFillTheFields()
    {
        const QString picture = top_ + QStringLiteral("/home/sun.png");
        const QString page = site_ + QStringLiteral("/about.html");
        QVERIFY(gui::writeFile(picture, gui::pngPicture(4, 4)));
        QVERIFY(gui::writeFile(page, "<HTML></HTML>"));
        gui::DialogFixture<zentiro::HyperPictureDialog> w;
        QVERIFY(w.show());
        auto* pictureEdit = w.get<QLineEdit>("Edit1");
        auto* link = w.get<QLineEdit>("Edit2");
        QVERIFY(dropFile(&w.form, picture));
        QCOMPARE(pictureEdit->text(), QStringLiteral("../sun.png"));
        QVERIFY(dropFile(&w.form, page));
        QCOMPARE(link->text(), QStringLiteral("about.html"));
        // Onto a field itself, whatever the file.
        QVERIFY(dropFile(link, picture));
        QCOMPARE(link->text(), QStringLiteral("../sun.png"));
        QVERIFY(dropFile(pictureEdit, top_ + QStringLiteral("/home/Моя страничка/sub/x.gif")));
        QCOMPARE(pictureEdit->text(), QStringLiteral("sub/x.gif"));

        // The table takes a picture dropped while its text page is shown, and shows the picture page.
        gui::DialogFixture<zentiro::TableDialog> table;
        QVERIFY(table.show());
        QVERIFY(dropFile(&table.form, picture));
        QCOMPARE(table.get<QLineEdit>("Edit2")->text(), QStringLiteral("../sun.png"));
        QVERIFY(table.get<QRadioButton>("RadioButton5")->isChecked());
        // A page is no picture: the hypertext takes it, the picture dialog does not.
        gui::DialogFixture<zentiro::PictureDialog> pictureDialog;
        QVERIFY(pictureDialog.show());
        QVERIFY(!dropFile(&pictureDialog.form, page));
        gui::DialogFixture<zentiro::HypertextDialog> hypertext;
        QVERIFY(hypertext.show());
        QVERIFY(dropFile(&hypertext.form, page));
        QCOMPARE(hypertext.get<QLineEdit>("Edit1")->text(), QStringLiteral("about.html"));
    }

    // The thumbnail and the size of the picture the field names follow the text as it is typed.
    void thumbnailFollowsTheText()
    {
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(QColor(200, 0, 0));
        QVERIFY(image.save(site_ + QStringLiteral("/red.png")));
        QVERIFY(
            gui::writeFile(site_ + QStringLiteral("/broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 not a picture")));
        gui::DialogFixture<zentiro::PictureDialog> w;
        QVERIFY(w.show());
        auto* edit = w.get<QLineEdit>("Edit1");
        auto* thumbnail = w.get<QLabel>("PictureThumbnail");
        auto* note = w.get<QLabel>("PictureNote");
        QTRY_COMPARE(note->text(), QStringLiteral("Рисунок не найден"));  // the default names no file
        gui::enter(edit, QStringLiteral("red.png"));
        QTRY_COMPARE(note->text(), QStringLiteral("60 × 30"));
        const QImage shown = pixmapImage(thumbnail);
        QVERIFY(!shown.isNull() && shown.width() <= thumbnail->width() && shown.height() < shown.width());
        QCOMPARE(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(200, 0, 0));
        gui::enter(edit, QStringLiteral("broken.jpg"));
        QTRY_COMPARE(note->text(), QStringLiteral("Рисунок не читается"));
        QVERIFY(thumbnail->pixmap().isNull());
        gui::enter(edit, QStringLiteral("http://example.org/red.png"));
        QTRY_VERIFY(note->text().contains(QStringLiteral("сети")));
        edit->clear();
        QTRY_COMPARE(note->text(), QString());
        // OK's rule stays as it was: a path that names nothing is appended all the same.
        gui::enter(edit, QStringLiteral("nothing.png"));
        gui::click(w.ok);
        gui::compareLines(gui::pageLines(w.page), {zentiro::pictureLine({"nothing.png"})});
    }

    // Every kind of picture the chooser offers gives a thumbnail and its size, whatever the letter
    // case of its name.
    void thumbnailOfEachKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");  // empty: the bytes below as they are
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("size");
        for (const char* format : {"png", "jpg", "webp", "bmp", "ico"})
            QTest::newRow(format) << QStringLiteral("pic.%1").arg(QLatin1String(format)).toUpper() << QByteArray(format)
                                  << QByteArray() << QStringLiteral("24 × 16");
        QTest::newRow("svg") << QStringLiteral("pic.svg") << QByteArray()
                             << QByteArray(
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\">"
                                    "<rect width=\"30\" height=\"20\" fill=\"red\"/></svg>")
                             << QStringLiteral("30 × 20");
        QTest::newRow("gif") << QStringLiteral("pic.gif") << QByteArray()
                             << QByteArray(
                                    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00"
                                    "\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;",
                                    35)
                             << QStringLiteral("1 × 1");
    }
    void thumbnailOfEachKind()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, size);
        const QString path = site_ + QLatin1Char('/') + name;
        if (format.isEmpty()) {
            QVERIFY(gui::writeFile(path, bytes));
        } else {
            QImage image(24, 16, QImage::Format_ARGB32);
            image.fill(Qt::red);
            QVERIFY2(image.save(path, format.constData()), format.constData());
        }
        gui::DialogFixture<zentiro::PictureDialog> w;
        QVERIFY(w.form.findChild<zentiro::PathField*>()->takesByName(path));
        QVERIFY(w.show());
        gui::enter(w.get<QLineEdit>("Edit1"), name);
        QTRY_COMPARE(w.get<QLabel>("PictureNote")->text(), size);
        QVERIFY(!w.get<QLabel>("PictureThumbnail")->pixmap().isNull());
    }

    // A picture outside the folders the preview serves is offered a copy beside the page; nothing
    // is copied until the user asks, and the copy never replaces another picture of its name.
    void pictureFromOutsideIsCopiedOnRequest()
    {
        const QString far = top_ + QStringLiteral("/far/Кот.png");
        QVERIFY(QDir().mkpath(top_ + QStringLiteral("/far")));
        QVERIFY(gui::writeFile(far, gui::pngPicture(10, 10, Qt::blue)));
        QVERIFY(QDir().mkpath(site_ + QStringLiteral("/Picture")));
        QVERIFY(gui::writeFile(site_ + QStringLiteral("/Picture/Кот.png"), gui::pngPicture(3, 3)));
        gui::DialogFixture<zentiro::BackgroundPictureDialog> w;
        QVERIFY(w.show());
        auto* edit = w.get<QLineEdit>("Edit1");
        auto* place = w.get<QLabel>("PicturePlace");
        auto* copy = w.get<QPushButton>("CopyPicture");
        QVERIFY(!place->isVisible() && !copy->isVisible());
        seams_->dialogs.choose(far);
        gui::click(w.get("ChoosePicture"));
        QCOMPARE(edit->text(), escaped(QStringLiteral("../../far/Кот.png")));
        QVERIFY(place->isVisible() && copy->isVisible());
        QCOMPARE(place->text(), QStringLiteral("Просмотр его не покажет"));
        QCOMPARE(copy->text(), QStringLiteral("Скопировать"));
        QVERIFY(!QFileInfo::exists(site_ + QStringLiteral("/Picture/Кот (2).png")));
        gui::click(copy);
        QCOMPARE(edit->text(), escaped(QStringLiteral("Picture/Кот (2).png")));
        QCOMPARE(gui::readFile(site_ + QStringLiteral("/Picture/Кот (2).png")), gui::readFile(far));
        QCOMPARE(gui::readFile(site_ + QStringLiteral("/Picture/Кот.png")), gui::pngPicture(3, 3));
        QVERIFY(!place->isVisible() && !copy->isVisible());
        QVERIFY(seams_->boxes.boxes.isEmpty());
    }

    // With the start page's folder beside the page, a picture beside the page is offered a copy
    // that both pages find.
    void pictureTheStartPageWouldMissIsCopiedForBoth()
    {
        QVERIFY(QDir().mkpath(site_ + QStringLiteral("/Странички")));
        QVERIFY(gui::writeFile(site_ + QStringLiteral("/sun.png"), gui::pngPicture(5, 5)));
        gui::DialogFixture<zentiro::PictureDialog> w;
        QVERIFY(w.show());
        auto* edit = w.get<QLineEdit>("Edit1");
        gui::enter(edit, QStringLiteral("sun.png"));
        auto* place = w.get<QLabel>("PicturePlace");
        QVERIFY(place->isVisible());
        QCOMPARE(place->text(), QStringLiteral("Начальная страничка его не найдёт"));
        gui::click(w.get("CopyPicture"));
        QCOMPARE(edit->text(), QStringLiteral("Picture/sun.png"));
        QCOMPARE(gui::readFile(site_ + QStringLiteral("/Picture/sun.png")), gui::pngPicture(5, 5));
        QCOMPARE(gui::readFile(site_ + QStringLiteral("/Странички/Picture/sun.png")), gui::pngPicture(5, 5));
        QVERIFY(!place->isVisible());
    }

    // A copy that cannot be made says why and leaves the field as it was.
    void failedCopySaysWhy()
    {
        const QString far = top_ + QStringLiteral("/far.png");
        QVERIFY(gui::writeFile(far, gui::pngPicture(2, 2)));
        QVERIFY(gui::writeFile(site_ + QStringLiteral("/Picture"), "a file where the folder would be"));
        gui::DialogFixture<zentiro::PictureDialog> w;
        QVERIFY(w.show());
        gui::enter(w.get<QLineEdit>("Edit1"), far);
        gui::click(w.get("CopyPicture"));
        QCOMPARE(seams_->boxes.boxes.size(), 1);
        QVERIFY(seams_->boxes.boxes.at(0).text.startsWith(QStringLiteral("Рисунок не скопирован")));
        QCOMPARE(w.get<QLineEdit>("Edit1")->text(), far);
    }

    // The background colour: the colour dialog writes #RRGGBB, the swatch shows what the field
    // holds, and a text no browser knows gets a note; OK appends the text as before.
    void backgroundColourIsChosenAndShown()
    {
        gui::DialogFixture<zentiro::BackgroundColourDialog> w;
        QVERIFY(w.show());
        auto* edit = w.get<QLineEdit>("Edit1");
        auto* swatch = w.get<QLabel>("ColourSwatch");
        auto* note = w.get<QLabel>("ColourNote");
        seams_->colours.answers.push_back(QColor(0x87, 0xCE, 0xEB));
        gui::click(w.get("ChooseColour"));
        QCOMPARE(edit->text(), QStringLiteral("#87CEEB"));
        QCOMPARE(seams_->colours.shownWith, QList<QColor>{QColor(Qt::white)});
        const QImage shown = pixmapImage(swatch);
        QCOMPARE(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(0x87, 0xCE, 0xEB));
        QCOMPARE(note->text(), QString());
        // The dialog starts at the colour the field holds; Cancel changes nothing.
        gui::click(w.get("ChooseColour"));
        QCOMPARE(seams_->colours.shownWith.last(), QColor(0x87, 0xCE, 0xEB));
        QCOMPARE(edit->text(), QStringLiteral("#87CEEB"));
        gui::enter(edit, QStringLiteral("голубой"));
        QCOMPARE(note->text(), zentiro::unknownColourNote());
        gui::enter(edit, QStringLiteral("SkyBlue"));
        QCOMPARE(note->text(), QString());
        gui::enter(edit, QStringLiteral("голубой"));
        gui::click(w.ok);
        gui::compareLines(gui::pageLines(w.page), {zentiro::backgroundColourLine(bytes(u"голубой"))});
    }

    // Every colour list: the names in their order, each with the swatch of what a browser paints,
    // and a mark with the note while the text typed is no colour a browser knows.
    void colourListsShowSwatches_data()
    {
        QTest::addColumn<std::function<std::unique_ptr<zentiro::ElementDialog>(zentiro::PageLines&)>>("make");
        QTest::newRow("text line") << maker<zentiro::TextLineDialog>();
        QTest::newRow("hypertext") << maker<zentiro::HypertextDialog>();
        QTest::newRow("table") << maker<zentiro::TableDialog>();
        QTest::newRow("horizontal line") << maker<zentiro::HorizontalLineDialog>();
    }
    void colourListsShowSwatches()
    {
        using Make = std::function<std::unique_ptr<zentiro::ElementDialog>(zentiro::PageLines&)>;
        QFETCH(Make, make);
        zentiro::PageLines page;
        std::unique_ptr<zentiro::ElementDialog> dialog = make(page);
        auto* box = gui::child<zentiro::ColourBox>(dialog.get(), "ComboBox1");
        QVERIFY(box);
        const std::vector<std::string>& names = zentiro::colourNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const QString name = QString::fromStdString(names[i]);
            QCOMPARE(box->itemText(static_cast<int>(i)), name);
            const QImage icon = box->itemIcon(static_cast<int>(i)).pixmap(16, 16).toImage();
            const zentiro::Rgb rgb = *zentiro::browserColour(name.toStdU16String()).painted;
            QCOMPARE(QColor(icon.pixel(8, 8)), QColor(rgb.red, rgb.green, rgb.blue));
        }
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QVERIFY(!box->noteMark()->isVisible());
        gui::enter(box->lineEdit(), QStringLiteral("голубой"));
        QVERIFY(box->noteMark()->isVisible());
        QCOMPARE(box->noteMark()->toolTip(), zentiro::unknownColourNote());
        gui::enter(box->lineEdit(), QStringLiteral("#00FF00"));
        QVERIFY(!box->noteMark()->isVisible());
    }
};

QTEST_MAIN(TestChoosers)
#include "tst_choosers.moc"
