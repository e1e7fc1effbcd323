#pragma once
// Shared by the programs whose start-up is timed: when the parent set ZENTIRO_T0_NS (its monotonic
// clock just before it started us), report the time until the window is on screen and painted,
// the peak resident memory so far and whether the web engine is loaded, then end the process.

#include <QCoreApplication>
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

// Waits until `window` is exposed and its first frame painted.
inline void waitShown(QWidget* window)
{
    window->winId();  // the native window exists from here on
    QWindow* handle = window->windowHandle();
    while (!handle->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Paint the frame now rather than through the event loop, which would also run whatever
    // the program queued for after its first frame.
    window->repaint();
}

// Returns false when no parent is timing us.
inline bool reportStartupIfTimed(QWidget* window)
{
    const char* t0 = std::getenv("ZENTIRO_T0_NS");
    if (!t0)
        return false;
    waitShown(window);
    const double ms = static_cast<double>(monotonicNs() - std::atoll(t0)) / 1e6;
    std::printf("startup_ms %.2f hwm_kb %ld webengine %d\n", ms, statusKb("VmHWM"), webEngineLoaded() ? 1 : 0);
    std::fflush(stdout);
    return true;
}

}  // namespace zentiro::bench
