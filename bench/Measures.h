// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmark drivers share: their output lines ("name value"), the time since a moment,
// and the watch of the event loop's stalls over a command.

#include <QApplication>
#include <QCursor>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "StartupProbe.h"

namespace zentiro::bench {

// One figure of the driver's output, flushed at once so that a run cut short keeps what it had.
inline void out(const char* name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

inline double msSince(long long t0)
{
    return static_cast<double>(monotonicNs() - t0) / 1e6;
}

// The longest stretch during which the event loop did not run (so the window could not paint),
// and whether a busy cursor was up at some point, over a command run by `work`.
struct StallWatch {
    double longestMs = 0;
    bool busyShown = false;
    template <typename Work>
    double run(Work&& work)
    {
        QTimer ticks;
        ticks.setInterval(5);
        long long last = monotonicNs();
        auto note = [&] {
            const long long now = monotonicNs();
            longestMs = std::max(longestMs, static_cast<double>(now - last) / 1e6);
            last = now;
            if (const QCursor* c = QApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor)
                busyShown = true;
        };
        QObject::connect(&ticks, &QTimer::timeout, note);
        ticks.start();
        const long long t0 = monotonicNs();
        work();
        const double ms = msSince(t0);
        note();
        return ms;
    }
};

}  // namespace zentiro::bench
