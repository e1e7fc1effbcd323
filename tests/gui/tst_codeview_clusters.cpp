// SPDX-License-Identifier: GPL-3.0-or-later
// The code view over text as people write it: a letter with combining marks, joined and modified
// emoji, flags and variation selectors are each one cluster, which the cursor, the selection,
// the words, Backspace and Delete step over whole and the painting draws in the cluster's own
// columns; a run written right to left reads so, the cursor moving through it in the page's order.

#include <QFontInfo>
#include <QImage>
#include <QTest>

#include "CodeViewFixture.h"
#include "core/text/PageCodec.h"
#include "core/page/PageLines.h"
#include "editor/CodeView.h"

using namespace zentiro;
using Position = CodeView::Position;

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The clusters of a line, given as the texts they are made of.
struct Line {
    QStringList clusters;
    QString text() const { return clusters.join(QString()); }
    std::vector<std::size_t> starts() const
    {
        std::vector<std::size_t> out{0};
        for (const QString& c : clusters)
            out.push_back(out.back() + utf8(c).size());
        return out;
    }
};

}  // namespace

class TestCodeViewClusters : public gui::CodeViewFixture {
    Q_OBJECT

    void openUtf8(const QString& line)
    {
        page_->setCodec(utf8Codec());
        page_->setText(utf8(line));
    }
    void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(view_.get(), k, mods); }
    int charWidth()
    {
        return QFontMetrics(view_->font()).horizontalAdvance(QLatin1Char('M'));
    }

    static void clusterRows()
    {
        QTest::addColumn<QStringList>("clusters");
        const auto row = [](const char* name, QStringList clusters) { QTest::newRow(name) << clusters; };
        row("decomposed Cyrillic", {u"\u0438\u0306"_qs, u"\u0435\u0308"_qs, u"\u0436"_qs});
        row("Latin accents", {u"a\u0301"_qs, u"b\u0301"_qs, u"c"_qs});
        row("a family joined by ZWJ", {u"<"_qs, u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_qs, u">"_qs});
        row("skin tones", {u"\U0001F44D\U0001F3FD"_qs, u"\U0001F44B\U0001F3FF"_qs});
        row("flags", {u"\U0001F1F7\U0001F1FA"_qs, u"\U0001F1E9\U0001F1EA"_qs, u"!"_qs});
        row("variation selectors", {u"\u2764\uFE0F"_qs, u"\u263A\uFE0E"_qs, u"x"_qs});
        row("Hebrew in a tag", {u"<"_qs, u"b"_qs, u">"_qs, u"\u05E9\u05C1\u05B8"_qs, u"\u05DC"_qs, u"<"_qs});
        row("Arabic in a tag", {u"<"_qs, u"i"_qs, u">"_qs, u"\u0645\u064E"_qs, u"\u0631\u0652"_qs, u"<"_qs});
    }

private Q_SLOTS:
    void init() { QVERIFY(showView()); }
    void cleanup() { dropView(); }

    void theArrowsStepOverWholeClusters_data() { clusterRows(); }
    void theArrowsStepOverWholeClusters()
    {
        QFETCH(QStringList, clusters);
        const Line line{clusters};
        openUtf8(line.text());
        editable();
        const auto starts = line.starts();
        view_->setPosition(0, 0);
        for (std::size_t i = 1; i < starts.size(); ++i) {
            press(Qt::Key_Right);
            QCOMPARE(view_->position(), Position(0, starts[i]));
        }
        for (std::size_t i = starts.size() - 1; i-- > 0;) {
            press(Qt::Key_Left);
            QCOMPARE(view_->position(), Position(0, starts[i]));
        }
        // Shift+Right selects the first cluster whole.
        press(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(view_->selectedText(), clusters.first());
        // A place inside a cluster is its start.
        view_->setPosition(0, starts[1] - 1);
        QCOMPARE(view_->position(), Position(0, starts[0]));
    }

    void backspaceAndDeleteTakeWholeClusters_data() { clusterRows(); }
    void backspaceAndDeleteTakeWholeClusters()
    {
        QFETCH(QStringList, clusters);
        const Line line{clusters};
        openUtf8(line.text());
        editable();
        view_->setPosition(0, line.starts().back());
        press(Qt::Key_Backspace);
        QCOMPARE(QString::fromStdString(std::string(page_->piece(0))), line.text().chopped(clusters.last().size()));
        view_->setPosition(0, 0);
        press(Qt::Key_Delete);
        QCOMPARE(QString::fromStdString(std::string(page_->piece(0))),
                 clusters.mid(1, clusters.size() - 2).join(QString()));
    }

    // A word of letters with marks is one word for Ctrl+arrows.
    void aWordWithMarksIsOneWord()
    {
        openUtf8(u"\u0438\u0306\u0435\u0308\u0436 a\u0301b"_qs);
        editable();
        view_->setPosition(0, 0);
        press(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(view_->position(), Position(0, utf8(u"\u0438\u0306\u0435\u0308\u0436 "_qs).size()));
        press(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(view_->position(), Position(0, page_->pieceSize(0)));
        press(Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(view_->position(), Position(0, utf8(u"\u0438\u0306\u0435\u0308\u0436 "_qs).size()));
    }

    // A click in the second half of a cluster's columns puts the cursor after it, never inside.
    void theHitTestNeverLandsInsideACluster()
    {
        openUtf8(u"a\U0001F468\u200D\U0001F469\u200D\U0001F467b"_qs);
        editable();
        view_->setPosition(0, 0);
        const int x0 = cursorRect().left();
        const int y = cursorRect().center().y();
        const int cell = charWidth();
        const std::size_t family = utf8(u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_qs).size();
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x0 + cell + cell / 2, y));
        QCOMPARE(view_->position(), Position(0, 1));
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x0 + 2 * cell + cell / 2 + 1, y));
        QCOMPARE(view_->position(), Position(0, 1 + family));
    }

    // Typing a combining mark after a letter joins it to the letter, its bytes kept as typed.
    void aTypedMarkJoinsTheLetterBeforeIt()
    {
        openUtf8(u"x"_qs);
        editable();
        view_->setPosition(0, 1);
        QTest::sendKeyEvent(QTest::Click, view_.get(), Qt::Key_unknown, u"\u0435"_qs, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, view_.get(), Qt::Key_unknown, u"\u0308"_qs, Qt::NoModifier);
        QCOMPARE(page_->piece(0), std::string_view(utf8(u"x\u0435\u0308"_qs)));
        press(Qt::Key_Left);
        QCOMPARE(view_->position(), Position(0, 1));
        press(Qt::Key_Backspace);
        QCOMPARE(page_->piece(0), std::string_view(utf8(u"\u0435\u0308"_qs)));
    }

    // A combining mark is drawn on its letter's cell: the letter after it stands in the next
    // column, where it stands after the precomposed letter, and the mark shows above the base.
    void aMarkIsDrawnOnItsLettersCell()
    {
        openUtf8(u"\u0438\u0306y\n\u0439y\n\u0438y\n"_qs);
        const int cell = charWidth();
        view_->setPosition(0, 0);
        const int x0 = cursorRect().left() + 1;
        const int h = cursorRect().height();
        view_->setPosition(3, 0);  // the cursor's line, marked, away from the lines compared
        paint();
        const QImage shot = view_->viewport()->grab().toImage();
        if (qEnvironmentVariableIsSet("ZENTIRO_SHOTS"))
            shot.save(qEnvironmentVariable("ZENTIRO_SHOTS") + QStringLiteral("/marks.png"));
        const auto cellOf = [&](int line, int column) { return shot.copy(QRect(x0 + column * cell, line * h, cell, h)); };
        QCOMPARE(cellOf(0, 1), cellOf(1, 1));  // the y after «й» made of two characters and of one
        QVERIFY(cellOf(0, 0) != cellOf(2, 0));  // the breve is drawn on the «и»
        QVERIFY(cellOf(0, 2) == cellOf(2, 2));  // nothing is drawn after the y
    }

    // A Hebrew word inside a tag reads from right to left, the tag around it in its place: each
    // column shows the letter a line holding that letter alone there shows.
    void aRightToLeftWordReadsRight()
    {
        openUtf8(u"<b>\u05E9\u05DC\u05D5\u05DD</b>\n<b>\u05DD\n<b>   \u05E9\n"_qs);
        const int cell = charWidth();
        view_->setPosition(0, 0);
        const int x0 = cursorRect().left() + 1;
        const int h = cursorRect().height();
        view_->setPosition(3, 0);
        paint();
        const QImage shot = view_->viewport()->grab().toImage();
        if (qEnvironmentVariableIsSet("ZENTIRO_SHOTS"))
            shot.save(qEnvironmentVariable("ZENTIRO_SHOTS") + QStringLiteral("/bidi.png"));
        const auto cellOf = [&](int line, int column) { return shot.copy(QRect(x0 + column * cell, line * h, cell, h)); };
        QCOMPARE(cellOf(0, 3), cellOf(1, 3));  // the last letter, final mem, first from the left
        QCOMPARE(cellOf(0, 6), cellOf(2, 6));  // the first letter, shin, last
        for (int column = 0; column < 3; ++column)
            QCOMPARE(cellOf(0, column), cellOf(1, column));  // "<b>" in its place
        QVERIFY(cellOf(0, 3) != cellOf(2, 6));
    }

    // The cursor moves through the word in the page's order and stands where the letters meet
    // on screen; a click on a letter's half puts it on that side of the letter.
    void theCursorMovesLogicallyAndStandsWhereTheLettersMeet()
    {
        openUtf8(u"<b>\u05E9\u05DC\u05D5\u05DD</b>"_qs);
        editable();
        const int cell = charWidth();
        view_->setPosition(0, 0);
        const int x0 = cursorRect().left();
        const int y = cursorRect().center().y();
        paint();
        view_->setPosition(0, 3);
        press(Qt::Key_Right);
        QCOMPARE(view_->position(), Position(0, 5));  // past shin, in the page's order
        paint();
        QVERIFY2(std::abs(cursorRect().left() - (x0 + 6 * cell)) <= 1, qPrintable(QString::number(cursorRect().left())));
        press(Qt::Key_Right);
        QCOMPARE(view_->position(), Position(0, 7));
        paint();
        QVERIFY(std::abs(cursorRect().left() - (x0 + 5 * cell)) <= 1);
        // Shin is drawn in column 6: its right half is before it, its left half after it.
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x0 + 6 * cell + cell - 2, y));
        QCOMPARE(view_->position(), Position(0, 3));
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x0 + 6 * cell + 2, y));
        QCOMPARE(view_->position(), Position(0, 5));
    }

    // Emoji are drawn in colour from the emoji face, in their two columns, and a CJK character
    // from a face that has it: neither shows as an empty box.
    void emojiAndCjkAreDrawnFromFacesThatHaveThem()
    {
        openUtf8(u"\U0001F600\U0001F468\u200D\U0001F469\u200D\U0001F467\n\u65E5\u672C\n"_qs);
        view_->setPosition(2, 0);
        paint();
        const QImage shot = view_->viewport()->grab().toImage();
        if (qEnvironmentVariableIsSet("ZENTIRO_SHOTS"))
            shot.save(qEnvironmentVariable("ZENTIRO_SHOTS") + QStringLiteral("/emoji.png"));
        view_->setPosition(0, 0);
        const QRect first = cursorRect();
        const int cell = charWidth();
        // The face's own pixels: bright, saturated colour in the smiling face's two columns.
        int coloured = 0;
        for (int x = first.left() + 1; x < first.left() + 2 * cell; ++x)
            for (int y = first.top(); y < first.bottom(); ++y)
                coloured += QColor(shot.pixel(x, y)).hsvSaturation() > 120 && QColor(shot.pixel(x, y)).value() > 150;
        QVERIFY2(coloured > 10, qPrintable(QString::number(coloured)));
        // The two CJK characters differ from each other, as glyphs do and empty boxes do not.
        const int y = first.height();
        QVERIFY(shot.copy(QRect(first.left() + 1, y, 2 * cell, first.height())) !=
                shot.copy(QRect(first.left() + 1 + 2 * cell, y, 2 * cell, first.height())));
    }

    // A desktop whose fixed font is a proportional face (its settings left empty) does not spread
    // the grid: the view takes a fixed-pitch face of the same size.
    void theViewDrawsInAFixedPitchFace()
    {
        QFont proportional(QStringLiteral("DejaVu Sans"), 11);
        QVERIFY(QFontMetricsF(proportional).horizontalAdvance(QLatin1Char('i')) !=
                QFontMetricsF(proportional).horizontalAdvance(QLatin1Char('M')));
        const QFont grid = CodeView::gridFont(proportional);
        QCOMPARE(QFontMetricsF(grid).horizontalAdvance(QLatin1Char('i')),
                 QFontMetricsF(grid).horizontalAdvance(QLatin1Char('M')));
        QVERIFY(QFontInfo(grid).fixedPitch());
        QCOMPARE(grid.pointSize(), 11);
        // A fixed-pitch face is kept as the desktop names it.
        QFont mono(QStringLiteral("DejaVu Sans Mono"), 9);
        QCOMPARE(CodeView::gridFont(mono).family(), mono.family());
        QVERIFY(QFontInfo(view_->font()).fixedPitch());
    }
};

QTEST_MAIN(TestCodeViewClusters)
#include "tst_codeview_clusters.moc"
