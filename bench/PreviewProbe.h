// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the programs that time a page in the web engine: ours (gui_driver preview) and the
// yardstick (preview_yardstick). The page counts as shown once it has loaded and a script has read
// its height, which makes the engine finish laying it out; the engine's own processes (renderer,
// GPU, zygote) are children of ours, so their peak memory is read from /proc.

#include <QEventLoop>
#include <QString>
#include <QVariant>
#include <dirent.h>
#include <fstream>
#include <functional>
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

}  // namespace zentiro::bench
