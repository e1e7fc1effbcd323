// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the programs whose start-up is timed: when the parent set ZENTIRO_T0_NS (its monotonic
// clock just before it started us), report the time until the window is on screen and painted,
// the peak resident memory so far and whether the web engine is loaded, then end the process.

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace zentiro::bench {

inline long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// A "Vm…:" field of /proc/self/status, in kB.
inline long statusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

inline bool webEngineLoaded()
{
    std::ifstream in("/proc/self/maps");
    std::string line;
    while (std::getline(in, line))
        if (line.find("WebEngine") != std::string::npos)
            return true;
    return false;
}

// Notes the moment the window's first frame is painted and flushed: the first update request the
// window handles paints it, so the clock handles that request itself and reads the time after it.
class FirstFrameClock : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (paintedNs || event->type() != QEvent::UpdateRequest)
            return false;
        watched->removeEventFilter(this);
        static_cast<QObject*>(watched)->event(event);
        paintedNs = monotonicNs();
        return true;
    }
    long long paintedNs = 0;
};

// Waits until `window` is exposed and its first frame painted; returns the time it was painted.
inline long long waitShown(QWidget* window)
{
    FirstFrameClock clock;
    window->installEventFilter(&clock);
    window->winId();  // the native window exists from here on
    while (!clock.paintedNs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return clock.paintedNs;
}

// Returns false when no parent is timing us.
inline bool reportStartupIfTimed(QWidget* window)
{
    const char* t0 = std::getenv("ZENTIRO_T0_NS");
    if (!t0)
        return false;
    const double ms = static_cast<double>(waitShown(window) - std::atoll(t0)) / 1e6;
    std::printf("startup_ms %.2f hwm_kb %ld webengine %d\n", ms, statusKb("VmHWM"), webEngineLoaded() ? 1 : 0);
    std::fflush(stdout);
    return true;
}

}  // namespace zentiro::bench
