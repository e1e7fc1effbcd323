// SPDX-License-Identifier: GPL-3.0-or-later
// Help where a new user is stuck: the hint the empty code view shows at start, until a page is
// started or opened.

#include <QApplication>
#include <QImage>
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
        QCOMPARE(view()->hint(), QStringLiteral("Начните новую страничку (Ctrl+N) или откройте готовую (Ctrl+O)."));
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
