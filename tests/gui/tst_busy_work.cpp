// SPDX-License-Identifier: GPL-3.0-or-later
// Long work of a command on a worker thread: the windows keep painting meanwhile, with the busy
// cursor up, and the command gets the work's result once it is done.

#include "editor/BusyWork.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Notes each paint, and whether the busy cursor was up at the time.
class PaintedWidget : public QWidget {
public:
    std::atomic<int> paints{0};
    std::atomic<bool> busyWhilePainting{false};

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        const QCursor* cursor = QApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::WaitCursor)
            busyWhilePainting = true;
        ++paints;
    }
};

}  // namespace

class TestBusyWork : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workHandsBackItsResult()
    {
        QCOMPARE(zentiro::whilePainting([] { return 42; }), 42);
        const std::string text(1000, 'x');
        QCOMPARE(zentiro::whilePainting([&] { return text + "y"; }).size(), std::size_t(1001));
        int done = 0;
        zentiro::runWhilePainting([&] { done = 1; });
        QCOMPARE(done, 1);
    }

    // The work waits for a paint it asks for: it can only end if the window paints while it runs.
    void windowPaintsWithTheBusyCursorUntilTheWorkEnds()
    {
        PaintedWidget window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.paints > 0);
        const int before = window.paints;
        bool paintedMeanwhile = false;
        zentiro::runWhilePainting([&] {
            QMetaObject::invokeMethod(
                &window, [&] { window.update(); }, Qt::QueuedConnection);
            // At most a minute, so that a fault fails the test instead of hanging it.
            for (int i = 0; i < 6000 && window.paints == before; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            paintedMeanwhile = window.paints > before;
        });
        QVERIFY(paintedMeanwhile);
        QVERIFY(window.busyWhilePainting);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(TestBusyWork)
#include "tst_busy_work.moc"
