// The picture dialogs driven through their widgets: the hyper-picture and picture lines OK
// appends, the defaults offered again because nothing is reset, and Cancel and the close box.

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <vector>

#include "GuiTestUtil.h"
#include "widgets/FlatButton.h"
#include "dialogs/PictureDialog.h"
#include "dialogs/HyperPictureDialog.h"
#include "core/page/PageLines.h"

using zentiro::FlatButton;
using zentiro::PageLines;
using Lines = std::vector<std::string>;

Q_DECLARE_METATYPE(std::string)

namespace {

Lines pageLines(const PageLines& page)
{
    Lines lines;
    for (std::size_t i = 0; i < page.count(); ++i)
        lines.push_back(page.line(i));
    return lines;
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2)); }

void enter(QLineEdit* field, const QString& text)
{
    field->setFocus(Qt::MouseFocusReason);
    gui::retype(field, text);
}

template <class Form>
struct Window {
    PageLines page;
    Form form{page};
    QLineEdit* edit1 = gui::child<QLineEdit>(&form, "Edit1");
    FlatButton* ok = gui::child<FlatButton>(&form, "SpeedButton1");
    FlatButton* cancel = gui::child<FlatButton>(&form, "SpeedButton2");

    QRadioButton* radio(int n)
    {
        return form.template findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(n));
    }
    QString groupTitle(const char* name) { return gui::child<QGroupBox>(&form, name)->title(); }
    bool show()
    {
        form.show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }
};

const QString kPicture = QStringLiteral("...\\Странички\\Picture\\Picture 1.Gif");
const QString kPhoto = QStringLiteral("...\\Странички\\Picture\\Фото 1.Jpg");

}  // namespace

class TestPictureDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the hyper-picture dialog

    void hyperPictureComponents()
    {
        Window<zentiro::HyperPictureDialog> w;
        QCOMPARE(w.form.objectName(), QStringLiteral("Form9"));
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Меню гипер картинки:"));
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.groupTitle("GroupBox1"), QStringLiteral("Укажите адрес картинки:"));
        QCOMPARE(w.groupTitle("GroupBox2"), QStringLiteral("Позиция картинки:"));
        QCOMPARE(w.groupTitle("GroupBox3"), QStringLiteral("Создать двигающуюся ссылку:"));
        QCOMPARE(w.groupTitle("GroupBox4"), QStringLiteral("Укажите адрес ссылки:"));
        auto* edit2 = gui::child<QLineEdit>(&w.form, "Edit2");
        QCOMPARE(w.edit1->parentWidget()->objectName(), QStringLiteral("GroupBox1"));
        QCOMPARE(edit2->parentWidget()->objectName(), QStringLiteral("GroupBox4"));
        QCOMPARE(w.edit1->text(), kPicture);
        QCOMPARE(edit2->text(), kPhoto);
        QCOMPARE(w.radio(4)->text(), QStringLiteral("Двигаться слева направо."));
        QCOMPARE(w.radio(5)->text(), QStringLiteral("Двигаться справа налево."));
        QCOMPARE(w.radio(6)->text(), QStringLiteral("Стоять неподвижно."));
        QVERIFY(w.radio(1)->isChecked() && w.radio(6)->isChecked());
        QCOMPARE(w.ok->text(), QStringLiteral("Хорошо"));
        QCOMPARE(w.cancel->text(), QStringLiteral("Отмена"));
        QVERIFY(w.ok->isEnabled());
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(425, 320));
        QVERIFY(w.ok->x() < w.cancel->x());
        QVERIFY(w.ok->geometry().top() > gui::child<QWidget>(&w.form, "GroupBox4")->geometry().bottom());
        // The two radio groups exclude independently.
        click(w.radio(3));
        click(w.radio(5));
        QVERIFY(w.radio(3)->isChecked() && w.radio(5)->isChecked());
        QVERIFY(!w.radio(1)->isChecked() && !w.radio(6)->isChecked());
    }

    void hyperPictureLine_data()
    {
        QTest::addColumn<int>("position");  // 1..3
        QTest::addColumn<int>("movement");  // 4..6
        QTest::addColumn<QString>("picture");  // null: leave the default
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::string>("line");
        QTest::newRow("left, still, defaults")
            << 1 << 6 << QString() << QString()
            << gui::bytes(u"<H1 Align=Left>  <A Href=\"...\\Странички\\Picture\\Фото 1.Jpg\"> "
                          u"<Img Src=\"...\\Странички\\Picture\\Picture 1.Gif\">  </A> </H1>");
        QTest::newRow("centre, to the right, defaults")
            << 2 << 4 << QString() << QString()
            << gui::bytes(u"<H1 Align=Center> <Marquee Direction=Right> <A Href=\"...\\Странички\\Picture\\Фото 1.Jpg\"> "
                          u"<Img Src=\"...\\Странички\\Picture\\Picture 1.Gif\"> </Marquee> </A> </H1>");
        QTest::newRow("right, to the left, defaults")
            << 3 << 5 << QString() << QString()
            << gui::bytes(u"<H1 Align=Right> <Marquee Direction=Left> <A Href=\"...\\Странички\\Picture\\Фото 1.Jpg\"> "
                          u"<Img Src=\"...\\Странички\\Picture\\Picture 1.Gif\"> </Marquee> </A> </H1>");
        QTest::newRow("both empty")
            << 1 << 6 << "" << "" << std::string("<H1 Align=Left>  <A Href=\"\"> <Img Src=\"\">  </A> </H1>");
        QTest::newRow("blanks and quotes kept, edits not swapped")
            << 1 << 6 << " p\".gif " << "<a>" << std::string("<H1 Align=Left>  <A Href=\"<a>\"> <Img Src=\" p\".gif \">  </A> </H1>");
    }
    void hyperPictureLine()
    {
        QFETCH(int, position);
        QFETCH(int, movement);
        QFETCH(QString, picture);
        QFETCH(QString, address);
        QFETCH(std::string, line);
        Window<zentiro::HyperPictureDialog> w;
        QVERIFY(w.show());
        if (!picture.isNull())
            enter(w.edit1, picture);
        if (!address.isNull())
            enter(gui::child<QLineEdit>(&w.form, "Edit2"), address);
        click(w.radio(position));
        click(w.radio(movement));
        click(w.ok);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(QByteArray::fromStdString(pageLines(w.page).at(0)), QByteArray::fromStdString(line));
        QCOMPARE(w.page.count(), std::size_t(1));
        // Nothing is reset: OK at the next showing appends the same line again.
        QVERIFY(w.show());
        click(w.ok);
        QCOMPARE(pageLines(w.page), (Lines{line, line}));
    }

    void hyperPictureDefaultLineHas120Characters()
    {
        Window<zentiro::HyperPictureDialog> w;
        QVERIFY(w.show());
        click(w.ok);
        QCOMPARE(w.page.line(0).size(), std::size_t(120));
    }

    void hyperPictureCancelAndCloseBoxKeepChanges_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel") << false;
        QTest::newRow("close box") << true;
    }
    void hyperPictureCancelAndCloseBoxKeepChanges()
    {
        QFETCH(bool, closeBox);
        Window<zentiro::HyperPictureDialog> w;
        QVERIFY(w.show());
        enter(w.edit1, "a.gif");
        enter(gui::child<QLineEdit>(&w.form, "Edit2"), "b.htm");
        click(w.radio(2));
        click(w.radio(4));
        if (closeBox)
            w.form.close();
        else
            click(w.cancel);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.edit1->text(), QStringLiteral("a.gif"));
        QCOMPARE(gui::child<QLineEdit>(&w.form, "Edit2")->text(), QStringLiteral("b.htm"));
        QVERIFY(w.radio(2)->isChecked() && w.radio(4)->isChecked());
    }

    // ---- the picture dialog

    void pictureComponents()
    {
        Window<zentiro::PictureDialog> w;
        QCOMPARE(w.form.objectName(), QStringLiteral("Form10"));
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Меню создания картинки:"));
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.groupTitle("GroupBox1"), QStringLiteral("Укажите дерикторию картинки:"));
        QCOMPARE(w.groupTitle("GroupBox2"), QStringLiteral("Позиция картинки:"));
        QCOMPARE(w.edit1->parentWidget()->objectName(), QStringLiteral("GroupBox1"));
        QCOMPARE(w.edit1->text(), kPhoto);
        QCOMPARE(w.radio(1)->parentWidget()->objectName(), QStringLiteral("GroupBox2"));
        QVERIFY(w.radio(1)->isChecked());
        QVERIFY(!w.radio(4));
        QCOMPARE(w.ok->text(), QStringLiteral("Хорошо"));
        QCOMPARE(w.cancel->text(), QStringLiteral("Отмена"));
        QVERIFY(w.ok->isEnabled());
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(433, 218));
        QVERIFY(w.ok->x() < w.cancel->x());
        QVERIFY(w.ok->geometry().top() > gui::child<QWidget>(&w.form, "GroupBox2")->geometry().bottom());
    }

    void pictureLine_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("path");  // null: leave the default
        QTest::addColumn<std::string>("line");
        QTest::newRow("left, default path")
            << 1 << QString() << gui::bytes(u"<H1 Align=Left> <Img Src=\"...\\Странички\\Picture\\Фото 1.Jpg\"> </H1>");
        QTest::newRow("centre")
            << 2 << kPicture << gui::bytes(u"<H1 Align=Center> <Img Src=\"...\\Странички\\Picture\\Picture 1.Gif\"> </H1>");
        QTest::newRow("right, empty") << 3 << "" << std::string("<H1 Align=Right> <Img Src=\"\"> </H1>");
        QTest::newRow("left, empty") << 1 << "" << std::string("<H1 Align=Left> <Img Src=\"\"> </H1>");
        QTest::newRow("blanks, quote, bracket") << 1 << " a\"<b> " << std::string("<H1 Align=Left> <Img Src=\" a\"<b> \"> </H1>");
    }
    void pictureLine()
    {
        QFETCH(int, position);
        QFETCH(QString, path);
        QFETCH(std::string, line);
        Window<zentiro::PictureDialog> w;
        QVERIFY(w.show());
        if (!path.isNull())
            enter(w.edit1, path);
        click(w.radio(position));
        click(w.ok);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(pageLines(w.page), Lines{line});
        // Nothing is reset: OK at the next showing appends the same line again.
        QVERIFY(w.show());
        click(w.ok);
        QCOMPARE(pageLines(w.page), (Lines{line, line}));
    }

    void pictureDefaultLineHasSixtySixCharacters()
    {
        Window<zentiro::PictureDialog> w;
        QVERIFY(w.show());
        click(w.ok);
        QCOMPARE(w.page.line(0).size(), std::size_t(66));
    }

    void pictureCancelAndCloseBoxKeepChanges_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel") << false;
        QTest::newRow("close box") << true;
    }
    void pictureCancelAndCloseBoxKeepChanges()
    {
        QFETCH(bool, closeBox);
        Window<zentiro::PictureDialog> w;
        QVERIFY(w.show());
        enter(w.edit1, "c.png");
        click(w.radio(3));
        if (closeBox)
            w.form.close();
        else
            click(w.cancel);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.edit1->text(), QStringLiteral("c.png"));
        QVERIFY(w.radio(3)->isChecked());
    }
};

QTEST_MAIN(TestPictureDialogs)
#include "tst_picture_dialogs.moc"
