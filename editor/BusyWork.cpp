// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BusyWork.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <memory>

namespace zentiro {

namespace {

// How long a command may hold the windows still before they paint again and show the busy cursor.
constexpr int kStillMs = 50;

}  // namespace

void runWhilePainting(const std::function<void()>& work)
{
    std::unique_ptr<QThread> worker(QThread::create(work));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    if (!worker->isRunning() && !worker->isFinished()) {
        // No thread could be made (its stack is memory too): the work is done here, the windows
        // still meanwhile.
        work();
        return;
    }
    if (worker->wait(QDeadlineTimer(kStillMs)))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The thread may have ended between the wait and the connection's first chance to run: the
    // queued quit still arrives, so the loop always ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    worker->wait();
}

}  // namespace zentiro
