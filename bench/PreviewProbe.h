// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the programs that time a page in the web engine: ours (gui_driver preview and live)
// and the yardstick (preview_yardstick). The page counts as shown once it has loaded and a script has read
// its height, which makes the engine finish laying it out; the engine's own processes (renderer,
// GPU, zygote) are children of ours, so their peak memory is read from /proc.

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <dirent.h>
#include <sys/resource.h>
#include <fstream>
#include <functional>
#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "StartupProbe.h"

namespace zentiro::bench {

using RunScript = std::function<void(const QString&, std::function<void(const QVariant&)>)>;

// Waits until a script that needs the page's layout has run in it.
inline void waitLaidOut(const RunScript& run)
{
    bool done = false;
    QEventLoop loop;
    run(QStringLiteral("document.documentElement ? document.documentElement.scrollHeight : 0"), [&](const QVariant&) {
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
}

// The wall clock in ms, as the page's performance.timeOrigin counts it.
inline double wallClockMs()
{
    using namespace std::chrono;
    return static_cast<double>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}

// When the page painted its first text or picture, as a user sees it (the engine's first
// contentful paint, which it notes once the frame is on the screen), by the wall clock in ms; -1
// when it did not within `ms`. Asked again every 20 ms: the paint may come after the load.
// `sinceNavigationMs`, where given, gets its time since the engine began to load the page.
inline double firstContentAtMs(const RunScript& run, double* sinceNavigationMs = nullptr, int ms = 60000)
{
    const double until = wallClockMs() + ms;
    for (;;) {
        double at = -1;
        QEventLoop loop;
        run(QStringLiteral("(() => { const e = performance.getEntriesByName('first-contentful-paint')[0];"
                           " return e ? [performance.timeOrigin + e.startTime, e.startTime] : [-1, -1]; })()"),
            [&](const QVariant& v) {
                const QVariantList both = v.toList();
                at = both.size() == 2 ? both[0].toDouble() : -1;
                if (sinceNavigationMs && both.size() == 2)
                    *sinceNavigationMs = both[1].toDouble();
                loop.quit();
            });
        loop.exec();
        if (at >= 0 || wallClockMs() > until)
            return at;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The processes below this one (the engine's renderer, GPU and zygote processes).
inline std::vector<long> descendants()
{
    std::map<long, std::vector<long>> children;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* e = readdir(proc)) {
            const long pid = std::strtol(e->d_name, nullptr, 10);
            if (pid <= 0)
                continue;
            std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
            std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto close = s.rfind(')');
            if (close == std::string::npos || close + 4 >= s.size())
                continue;
            // After the name: state, then the parent's pid.
            children[std::strtol(s.c_str() + close + 4, nullptr, 10)].push_back(pid);
        }
        closedir(proc);
    }
    std::vector<long> found;
    std::vector<long> todo = children[static_cast<long>(getpid())];
    while (!todo.empty()) {
        const long pid = todo.back();
        todo.pop_back();
        found.push_back(pid);
        for (long c : children[pid])
            todo.push_back(c);
    }
    return found;
}

// The peak resident memory of all processes below this one, added up, in kB.
inline long descendantsHwmKb()
{
    long total = 0;
    for (long pid : descendants()) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("VmHWM:", 0) == 0)
                total += std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return total;
}

// The processor time of all processes below this one, added up, in ms.
inline double descendantsCpuMs()
{
    long long ticks = 0;
    for (long pid : descendants()) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = s.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(s.substr(close + 2));
        std::string f;
        for (int i = 3; i <= 15 && fields >> f; ++i)
            if (i == 14 || i == 15)
                ticks += std::atoll(f.c_str());  // utime, stime
    }
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The processor time of this process, threads that have ended included (the thread pool's end
// after a while idle), in ns.
inline long long ownCpuNs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<long long>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec +
            usage.ru_stime.tv_usec) *
           1000;
}

// The processor time of each thread of the processes below this one, in ns; the difference of two
// is the time they took between (a thread that ended meanwhile counts for nothing, one that began
// for all it took).
using ThreadTimes = std::map<std::string, long long>;
inline ThreadTimes engineThreadTimes()
{
    ThreadTimes times;
    for (long pid : descendants()) {
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        if (DIR* dir = opendir(tasks.c_str())) {
            while (dirent* e = readdir(dir)) {
                if (e->d_name[0] == '.')
                    continue;
                std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
                long long onCpu = 0;
                if (in >> onCpu)
                    times[std::to_string(pid) + "/" + e->d_name] = onCpu;
            }
            closedir(dir);
        }
    }
    return times;
}
inline long long engineCpuNsBetween(const ThreadTimes& before, const ThreadTimes& after)
{
    long long ns = 0;
    for (const auto& [thread, onCpu] : after) {
        const auto was = before.find(thread);
        ns += was == before.end() ? onCpu : std::max(0LL, onCpu - was->second);
    }
    return ns;
}

// The resident memory of the processes below this one (the engine's), added up, in kB, and how
// many there are.
struct EngineProcesses {
    long residentKb = 0;
    int processes = 0;
};
inline EngineProcesses engineProcesses()
{
    EngineProcesses found;
    for (long pid : descendants()) {
        ++found.processes;
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0)
                found.residentKb += std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return found;
}

}  // namespace zentiro::bench
