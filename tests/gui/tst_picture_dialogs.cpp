// SPDX-License-Identifier: GPL-3.0-or-later
// The picture dialogs driven through their widgets: the hyper-picture and picture lines OK
// appends, the defaults offered again because nothing is reset, and Cancel and the close box.

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <vector>

#include "DialogInputs.h"
#include "GuiTestUtil.h"
#include "dialogs/PictureDialog.h"
#include "dialogs/HyperPictureDialog.h"

using gui::click;
using gui::enter;
using gui::Lines;
using gui::pageLines;
using zentiro::Alignment;
using zentiro::HyperPictureInputs;
using zentiro::Movement;
using zentiro::PictureInputs;

namespace {

// Adds to the dialog fixture what both picture dialogs share, the address field and the numbered
// radio buttons. The base class depends on Form, so its members are reached through this->,
// without which the compiler would not look them up in the base.
template <class Form>
struct Window : gui::DialogFixture<Form> {
    // Looked up once, after the base fixture is constructed, so the dialog's widgets must exist by
    // then.
    QLineEdit* pictureField = this->template get<QLineEdit>("Edit1");

    // Builds the object name from the number, so radio(4) looks for "RadioButton4". The result is
    // null where the dialog has no such button, which pictureComponents() relies on.
    QRadioButton* radio(int n)
    {
        return this->form.template findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(n));
    }
};

// The default addresses as widget text. The hyper-picture dialog starts with kPicture as its
// picture and kPhoto as its link; the picture dialog starts with kPhoto as its picture.
const QString kPicture = QStringLiteral("...\\Странички\\Picture\\Picture 1.Gif");
const QString kPhoto = QStringLiteral("...\\Странички\\Picture\\Фото 1.Jpg");

}  // namespace

// Each test slot builds a Window of its own and the class has no data members, so no slot here
// depends on what another left in a dialog. Qt Test pairs a slot with its rows by name:
// pictureInputs_data() feeds pictureInputs().
class TestPictureDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the hyper-picture dialog

    void hyperPictureComponents()
    {
        Window<zentiro::HyperPictureDialog> w;
        w.checkMade("Form9", u"Меню гипер картинки:");
        w.checkCaptions({{"GroupBox1", u"Укажите адрес картинки:"},
                         {"GroupBox2", u"Позиция картинки:"},
                         {"GroupBox3", u"Создать двигающуюся ссылку:"},
                         {"GroupBox4", u"Укажите адрес ссылки:"},
                         {"RadioButton4", u"Двигаться слева направо."},
                         {"RadioButton5", u"Двигаться справа налево."},
                         {"RadioButton6", u"Стоять неподвижно."},
                         {"SpeedButton1", u"Хорошо"},
                         {"SpeedButton2", u"Отмена"}});
        auto* linkField = w.get<QLineEdit>("Edit2");
        QCOMPARE(w.pictureField->parentWidget()->objectName(), QStringLiteral("GroupBox1"));
        QCOMPARE(linkField->parentWidget()->objectName(), QStringLiteral("GroupBox4"));
        QCOMPARE(w.pictureField->text(), kPicture);
        QCOMPARE(linkField->text(), kPhoto);
        QVERIFY(w.radio(1)->isChecked() && w.radio(6)->isChecked());
        QVERIFY(w.ok->isEnabled());
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(425, 320));
        QVERIFY(w.ok->x() < w.cancel->x());
        // QRect::bottom() is top + height - 1, so a group box at 200 with a height of 60 ends at
        // 259 and a button at 260 passes: the two may touch but not overlap.
        QVERIFY(w.ok->geometry().top() > gui::child<QWidget>(&w.form, "GroupBox4")->geometry().bottom());
        // The two radio groups exclude independently.
        click(w.radio(3));
        // If all six buttons formed one group, this click would clear RadioButton3. As it is, 3
        // has replaced 1 and 5 has replaced 6, which the next two checks confirm.
        click(w.radio(5));
        QVERIFY(w.radio(3)->isChecked() && w.radio(5)->isChecked());
        QVERIFY(!w.radio(1)->isChecked() && !w.radio(6)->isChecked());
    }

    // The picture's and the link's address, the position and the movement, as OK hands them to the core.
    void hyperPictureInputs_data()
    {
        QTest::addColumn<int>("position");     // 1..3
        QTest::addColumn<int>("movement");     // 4..6
        QTest::addColumn<QString>("picture");  // null: leave the default
        QTest::addColumn<QString>("address");
        QTest::addColumn<HyperPictureInputs>("inputs");
        // The same addresses as kPicture and kPhoto, but as the byte strings the inputs hold.
        const std::string picture = gui::bytes(u"...\\Странички\\Picture\\Picture 1.Gif");
        const std::string photo = gui::bytes(u"...\\Странички\\Picture\\Фото 1.Jpg");
        QTest::newRow("left, still, defaults")
            << 1 << 6 << QString() << QString()
            << HyperPictureInputs{picture, photo, Alignment::Left, Movement::StandStill};
        QTest::newRow("centre, to the right, defaults")
            << 2 << 4 << QString() << QString()
            << HyperPictureInputs{picture, photo, Alignment::Center, Movement::LeftToRight};
        QTest::newRow("right, to the left, defaults")
            << 3 << 5 << QString() << QString()
            << HyperPictureInputs{picture, photo, Alignment::Right, Movement::RightToLeft};
        // An empty literal becomes a QString that is empty but not null, so this row clears both
        // fields, while QString() in the rows above leaves the defaults in place.
        QTest::newRow("both empty") << 1 << 6 << ""
                                    << "" << HyperPictureInputs{"", "", Alignment::Left, Movement::StandStill};
        QTest::newRow("blanks and quotes kept, edits not swapped")
            << 1 << 6 << " p\".gif "
            << "<a>" << HyperPictureInputs{" p\".gif ", "<a>", Alignment::Left, Movement::StandStill};
        // Neither character exists in Windows-1251, so each becomes a decimal reference: U+65E5 is
        // 26085 and U+6708 is 26376.
        QTest::newRow("outside the code page")
            << 1 << 6 << QString::fromUtf16(u"日.gif") << QString::fromUtf16(u"月.htm")
            << HyperPictureInputs{"&#26085;.gif", "&#26376;.htm", Alignment::Left, Movement::StandStill};
    }
    void hyperPictureInputs()
    {
        QFETCH(int, position);
        QFETCH(int, movement);
        QFETCH(QString, picture);
        QFETCH(QString, address);
        QFETCH(HyperPictureInputs, inputs);
        Window<zentiro::HyperPictureDialog> w;
        QVERIFY(w.show());
        // Tests for null, not for empty: with isEmpty() the "both empty" row would keep the
        // defaults and fail.
        if (!picture.isNull())
            enter(w.pictureField, picture);
        if (!address.isNull())
            enter(w.get<QLineEdit>("Edit2"), address);
        click(w.radio(position));
        click(w.radio(movement));
        QCOMPARE(w.form.inputs(), inputs);
        // The expected line is built by the core from the expected inputs, so this proves the
        // handover from dialog to core and not the wording of the line. hyperPictureRoundTrip()
        // pins the wording with a literal.
        w.checkOkAppendsAgain({zentiro::hyperPictureLine(inputs)});
    }

    // One example from the keys to the page lines, byte for byte.
    void hyperPictureRoundTrip()
    {
        Window<zentiro::HyperPictureDialog> w;
        QVERIFY(w.show());
        click(w.radio(2));
        click(w.radio(4));
        click(w.ok);
        QCOMPARE(QByteArray::fromStdString(w.page.line(0)),
                 QByteArray::fromStdString(gui::bytes(
                     u"<H1 Align=Center> <Marquee Direction=Right> <A Href=\"...\\Странички\\Picture\\Фото 1.Jpg\"> "
                     u"<Img Src=\"...\\Странички\\Picture\\Picture 1.Gif\"> </Marquee> </A> </H1>")));
    }

    void hyperPictureDefaultLineHas120Characters()
    {
        Window<zentiro::HyperPictureDialog> w;
        QVERIFY(w.show());
        click(w.ok);
        // The size counts bytes, and each Cyrillic letter takes one byte in Windows-1251. The two
        // default addresses hold 22 such letters, so the same line in UTF-8 would be 142 bytes
        // long.
        QCOMPARE(w.page.line(0).size(), std::size_t(120));
    }

    void hyperPictureCancelAndCloseBoxKeepChanges_data() { gui::closeRows({gui::Close::Cancel, gui::Close::CloseBox}); }
    void hyperPictureCancelAndCloseBoxKeepChanges()
    {
        QFETCH(gui::Close, how);
        Window<zentiro::HyperPictureDialog> w;
        QVERIFY(w.show());
        // All four values differ from the defaults, so a dialog that reset itself on closing would
        // fail the checks below.
        enter(w.pictureField, "a.gif");
        enter(w.get<QLineEdit>("Edit2"), "b.htm");
        click(w.radio(2));
        click(w.radio(4));
        w.checkClosed(how, 0);
        QCOMPARE(w.pictureField->text(), QStringLiteral("a.gif"));
        QCOMPARE(w.get<QLineEdit>("Edit2")->text(), QStringLiteral("b.htm"));
        QVERIFY(w.radio(2)->isChecked() && w.radio(4)->isChecked());
    }

    // ---- the picture dialog

    void pictureComponents()
    {
        Window<zentiro::PictureDialog> w;
        w.checkMade("Form10", u"Меню создания картинки:");
        w.checkCaptions({{"GroupBox1", u"Укажите дерикторию картинки:"},
                         {"GroupBox2", u"Позиция картинки:"},
                         {"SpeedButton1", u"Хорошо"},
                         {"SpeedButton2", u"Отмена"}});
        QCOMPARE(w.pictureField->parentWidget()->objectName(), QStringLiteral("GroupBox1"));
        QCOMPARE(w.pictureField->text(), kPhoto);
        QCOMPARE(w.radio(1)->parentWidget()->objectName(), QStringLiteral("GroupBox2"));
        QVERIFY(w.radio(1)->isChecked());
        // A null pointer here means that the dialog has no fourth radio button, and so no choice
        // of movement.
        QVERIFY(!w.radio(4));
        QVERIFY(w.ok->isEnabled());
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(433, 218));
        QVERIFY(w.ok->x() < w.cancel->x());
        QVERIFY(w.ok->geometry().top() > gui::child<QWidget>(&w.form, "GroupBox2")->geometry().bottom());
    }

    // The path and the position, as OK hands them to the core.
    void pictureInputs_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("path");  // null: leave the default
        QTest::addColumn<PictureInputs>("inputs");
        QTest::newRow("left, default path")
            << 1 << QString() << PictureInputs{gui::bytes(u"...\\Странички\\Picture\\Фото 1.Jpg"), Alignment::Left};
        // Types an address other than this dialog's default, which shows that the field is really
        // read.
        QTest::newRow("centre") << 2 << kPicture
                                << PictureInputs{gui::bytes(u"...\\Странички\\Picture\\Picture 1.Gif"),
                                                 Alignment::Center};
        QTest::newRow("right, empty") << 3 << "" << PictureInputs{"", Alignment::Right};
        QTest::newRow("left, empty") << 1 << "" << PictureInputs{"", Alignment::Left};
        QTest::newRow("blanks, quote, bracket") << 1 << " a\"<b> " << PictureInputs{" a\"<b> ", Alignment::Left};
    }
    void pictureInputs()
    {
        QFETCH(int, position);
        QFETCH(QString, path);
        QFETCH(PictureInputs, inputs);
        Window<zentiro::PictureDialog> w;
        QVERIFY(w.show());
        if (!path.isNull())
            enter(w.pictureField, path);
        click(w.radio(position));
        QCOMPARE(w.form.inputs(), inputs);
        w.checkOkAppendsAgain({zentiro::pictureLine(inputs)});
    }

    // One example from the keys to the page lines, byte for byte.
    void pictureRoundTrip()
    {
        Window<zentiro::PictureDialog> w;
        QVERIFY(w.show());
        click(w.radio(3));
        enter(w.pictureField, "");
        click(w.ok);
        // Compares the whole page, so a second appended line would fail too. An empty address
        // still gives a Src attribute with its quotes.
        QCOMPARE(pageLines(w.page), Lines{"<H1 Align=Right> <Img Src=\"\"> </H1>"});
    }

    void pictureDefaultLineHasSixtySixCharacters()
    {
        Window<zentiro::PictureDialog> w;
        QVERIFY(w.show());
        click(w.ok);
        // The sum is 16 for the heading tag and its space, 10 up to the opening quote, 32 for the
        // default path, 3 for the quote, bracket and space, and 5 for the closing tag.
        QCOMPARE(w.page.line(0).size(), std::size_t(66));
    }

    void pictureCancelAndCloseBoxKeepChanges_data() { gui::closeRows({gui::Close::Cancel, gui::Close::CloseBox}); }
    void pictureCancelAndCloseBoxKeepChanges()
    {
        QFETCH(gui::Close, how);
        Window<zentiro::PictureDialog> w;
        QVERIFY(w.show());
        enter(w.pictureField, "c.png");
        click(w.radio(3));
        w.checkClosed(how, 0);
        // Read after the dialog has closed, so closing must leave the form and its widgets alive.
        QCOMPARE(w.pictureField->text(), QStringLiteral("c.png"));
        QVERIFY(w.radio(3)->isChecked());
    }
};

// Generates main() with the application object that widgets need. The moc output is included after
// it because a Q_OBJECT class defined in a .cpp file needs its meta-object code in the same file.
QTEST_MAIN(TestPictureDialogs)
#include "tst_picture_dialogs.moc"
