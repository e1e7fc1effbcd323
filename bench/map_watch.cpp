// SPDX-License-Identifier: GPL-3.0-or-later
// Starts an X program and watches it from outside, so that any editor can be measured the same way:
// the time from its start until its first top-level window is mapped (splash screens, menus and
// tool tips do not count), then, after a pause, its CPU use over an idle stretch, and at the end
// its peak resident memory (the rusage of the ended process, what /usr/bin/time -v shows).
// With --busy it also tells when the program stopped working after the window came up (the CPU
// time stood still for half a second), for a program that loads a file after showing its window.
// With --wait-file PATH the pause before the idle stretch starts only once the program has made
// PATH (ours does when it has shown its windows and put the focus where it is measured).
//
//   map_watch [--settle MS] [--idle S] [--busy] [--wait-file PATH] -- PROGRAM ARGS...
// Prints "name value" lines: map_ms, busy_until_ms, rss_kb, idle_cpu_percent, peak_rss_kb.

#include <xcb/xcb.h>

#include <cerrno>
#include <dirent.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

long long nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// A window the user works in, not a splash screen or a popup.
bool isMainWindow(xcb_connection_t* c, xcb_window_t w, xcb_atom_t typeAtom, const std::vector<xcb_atom_t>& skip)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 16), nullptr);
    bool main = true;
    if (r) {
        const auto* types = static_cast<xcb_atom_t*>(xcb_get_property_value(r));
        const int n = xcb_get_property_value_length(r) / 4;
        for (int i = 0; i < n; ++i)
            for (xcb_atom_t s : skip)
                if (types[i] == s)
                    main = false;
        std::free(r);
    }
    return main;
}

// utime + stime of a process in clock ticks.
long long cpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = s.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Fields after the name: state(3) ... utime(14) stime(15).
    std::vector<std::string> f;
    std::size_t at = close + 2;
    while (at < s.size() && f.size() < 13) {
        const auto sp = s.find(' ', at);
        f.push_back(s.substr(at, sp - at));
        at = sp == std::string::npos ? s.size() : sp + 1;
    }
    return f.size() >= 13 ? std::atoll(f[11].c_str()) + std::atoll(f[12].c_str()) : -1;
}

// The time all threads of a process ran, in ns, from the scheduler's own accounts (finer than the
// 10 ms clock ticks, which an idle figure of a tenth of a percent needs); -1 without them.
long long cpuNs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    long long total = 0;
    bool any = false;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        if (in >> ns) {
            total += ns;
            any = true;
        }
    }
    closedir(dir);
    return any ? total : -1;
}

long rssKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void sleepMs(int ms)
{
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

}  // namespace

int main(int argc, char** argv)
{
    int settleMs = 1000;
    int idleS = 0;
    bool busy = false;
    std::string waitFile;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--settle" && i + 1 < argc)
            settleMs = std::atoi(argv[++i]);
        else if (a == "--idle" && i + 1 < argc)
            idleS = std::atoi(argv[++i]);
        else if (a == "--busy")
            busy = true;
        else if (a == "--wait-file" && i + 1 < argc)
            waitFile = argv[++i];
        else if (a == "--") {
            ++i;
            break;
        }
    }
    if (i >= argc) {
        std::fprintf(stderr,
                     "usage: map_watch [--settle MS] [--idle S] [--busy] [--wait-file PATH] -- PROGRAM ARGS...\n");
        return 2;
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "map_watch: no X display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE");
    std::vector<xcb_atom_t> skip;
    for (const char* n : {"_NET_WM_WINDOW_TYPE_SPLASH", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_MENU",
                          "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                          "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DND"})
        skip.push_back(atom(c, n));
    xcb_flush(c);

    const long long t0 = nowNs();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[i], nullptr, nullptr, argv + i, environ) != 0) {
        std::fprintf(stderr, "map_watch: cannot start %s\n", argv[i]);
        return 1;
    }

    double mapMs = -1;
    const int fd = xcb_get_file_descriptor(c);
    while (mapMs < 0) {
        xcb_generic_event_t* e;
        while (mapMs < 0 && (e = xcb_poll_for_event(c))) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (!m->override_redirect && isMainWindow(c, m->window, typeAtom, skip))
                    mapMs = static_cast<double>(nowNs() - t0) / 1e6;
            }
            std::free(e);
        }
        if (mapMs >= 0)
            break;
        if (static_cast<double>(nowNs() - t0) / 1e9 > 60 || waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "map_watch: no window from %s\n", argv[i]);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return 1;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 100);
    }
    std::printf("map_ms %.3f\n", mapMs);

    if (busy) {
        // Busy until the CPU time stands still for 500 ms (10 ms ticks, polled every 20 ms).
        long long last = cpuTicks(pid);
        long long lastChange = nowNs();
        while (static_cast<double>(nowNs() - lastChange) / 1e6 < 500 && static_cast<double>(nowNs() - t0) / 1e9 < 120) {
            sleepMs(20);
            const long long ticks = cpuTicks(pid);
            if (ticks != last) {
                last = ticks;
                lastChange = nowNs();
            }
        }
        std::printf("busy_until_ms %.3f\n", static_cast<double>(lastChange - t0) / 1e6);
        std::printf("rss_kb %ld\n", rssKb(pid));
    }
    if (!waitFile.empty()) {
        while (access(waitFile.c_str(), F_OK) != 0 && static_cast<double>(nowNs() - t0) / 1e9 < 300 &&
               waitpid(pid, nullptr, WNOHANG) != pid)
            sleepMs(20);
        std::printf("ready_ms %.3f\n", static_cast<double>(nowNs() - t0) / 1e6);
    }
    sleepMs(settleMs);
    if (idleS > 0) {
        const long long before = cpuTicks(pid);
        const long long beforeNs = cpuNs(pid);
        const long long w0 = nowNs();
        sleepMs(idleS * 1000);
        const long long used = cpuTicks(pid) - before;
        const long long afterNs = cpuNs(pid);
        const double wall = static_cast<double>(nowNs() - w0) / 1e9;
        if (beforeNs >= 0 && afterNs >= 0)
            std::printf("idle_cpu_percent %.4f\n", 100.0 * static_cast<double>(afterNs - beforeNs) / 1e9 / wall);
        else
            std::printf("idle_cpu_percent %.3f\n",
                        100.0 * static_cast<double>(used) / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall);
    }
    kill(pid, SIGTERM);
    rusage u{};
    int status = 0;
    for (int tries = 0; tries < 300; ++tries) {
        if (wait4(pid, &status, WNOHANG, &u) == pid)
            break;
        if (tries == 299) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &u);
        }
        sleepMs(10);
    }
    std::printf("peak_rss_kb %ld\n", u.ru_maxrss);
    xcb_disconnect(c);
    return 0;
}
