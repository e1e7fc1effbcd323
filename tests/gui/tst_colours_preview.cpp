// SPDX-License-Identifier: GPL-3.0-or-later
// The colours the swatches show are the ones the browser paints: each text, written into a page's
// BgColor and Font Color as the dialogs write it, is painted by the engine in the colour the core
// gives for it, or not at all where the core says none.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "BrowserFixture.h"
#include "GuiTestUtil.h"
#include "core/elements/BrowserColours.h"
#include "core/elements/Pieces.h"

using gui::evaluate;

class TestColoursPreview : public QObject, private gui::BrowserFixture {
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        open();
    }

    void swatchesShowWhatTheBrowserPaints_data()
    {
        QTest::addColumn<QString>("text");
        for (const std::string& name : zentiro::colourNames())
            QTest::newRow(name.c_str()) << QString::fromStdString(name);
        for (const char16_t* text :
             {u"голубой", u"SKYBLUE", u" Navy ", u"#abc", u"#87CEEB", u"FF0000", u"#FF00", u"#abz", u"#1234567",
              u"Sky Blue", u"chucknorris", u"transparent", u"😀", u"rebeccapurple"})
            QTest::newRow(QString::fromUtf16(text).toUtf8().constData()) << QString::fromUtf16(text);
    }
    void swatchesShowWhatTheBrowserPaints()
    {
        QFETCH(QString, text);
        const QString page = dir_.filePath(QStringLiteral("colour.htm"));
        // Written as the page is: Windows-1251, the text verbatim, a character it lacks as a reference.
        const QByteArray value = gui::bytesOf(zentiro::encodeCp1251(text.toStdU16String()));
        QVERIFY(gui::writeFile(page, "<HTML>\r\n<Body BgColor=\"" + value + "\">\r\n<Font Color=\"" + value +
                                         "\">x</Font>\r\n</HTML>\r\n"));
        QVERIFY(show(page));
        const zentiro::BrowserColour expected = zentiro::browserColour(text.toStdU16String());
        const QString painted = expected.painted ? QStringLiteral("rgb(%1, %2, %3)")
                                                       .arg(expected.painted->red)
                                                       .arg(expected.painted->green)
                                                       .arg(expected.painted->blue)
                                                 : QStringLiteral("rgba(0, 0, 0, 0)");
        QCOMPARE(evaluate(pane_, QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
                 painted);
        if (expected.painted)
            QCOMPARE(
                evaluate(pane_, QStringLiteral("getComputedStyle(document.querySelector('font')).color")).toString(),
                painted);
    }
};

QTEST_MAIN(TestColoursPreview)
#include "tst_colours_preview.moc"
