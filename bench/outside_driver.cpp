// SPDX-License-Identifier: GPL-3.0-or-later
// Starts an X program and drives it from outside as a user would, on the X server it shares with
// a window manager: keys pressed through the XTest extension, repaints as the server sees them
// (XDamage on the program's top-level windows), stalls of its event loop as the longest round trip
// of _NET_WM_PING messages sent every 10 ms, the cursor's changes (XFixes), CPU time and memory
// from /proc. It needs nothing from the program, so ours and any other editor are measured alike.
//
//   outside_driver STEP... -- PROGRAM ARGS...
//
// The steps, in order (figures printed as "name value" lines, times in ms):
//   (always first)  the main window: map_ms (its MapNotify), first_frame_ms (its first repaint)
//   quiet[:S]       until the CPU is quiet (no 20 ms sample above 10 % of a core for 500 ms, the
//                   program and its children): quiet_ms, counted from the spawn for the first
//                   step, rss_kb then; with S, at most S seconds (quiet_capped 1 if so)
//   idle:S          idle_cpu_percent over S seconds (the scheduler's own accounts, in ns)
//   press:KEYS      one key (e.g. ctrl+End, Return, a) and its repaint, then quiet; no figure
//   keys:N:NAME     N letters typed where the cursor is, each from the press until the first
//                   repaint wider than the cursor's cell (a blink repaints that cell only):
//                   NAME_median_ms, NAME_p99_ms, NAME_max_ms, NAME_cpu_ms (the program's CPU
//                   time per key), NAME_stall_ms (the longest ping round trip meanwhile)
//   repeat:N:NAME:KEYS  the same with a key of any kind (Return at the page's end, Page_Down)
//   jumps:N:NAME    N times ctrl+Home then ctrl+End: NAME_* from the press of ctrl+End until its
//                   first repaint, and NAME_last_* until its last repaint before the CPU is quiet
//                   (the true colours of the lines it shows)
//   op:NAME:KEYS    a command by its keys (ctrl+v, ctrl+a,Delete): NAME_ms until the last repaint
//                   before the CPU is quiet, NAME_first_ms until the first repaint, NAME_stall_ms,
//                   NAME_cursor_changes, NAME_peak_kb (the peak resident set beyond what was
//                   resident before: the peak is reset through /proc/PID/clear_refs), NAME_rss_kb
//                   after it, NAME_cpu_ms
//   click           a click at the middle of the main window (into the page's text), then quiet
//   wait:MS         lets MS pass
// At the end: peak_rss_kb (VmHWM of the program's process) and hwm_children_kb (its children's
// peaks summed, for a program that starts helper processes).
//
// KEYS: keys joined by "+" held together (ctrl, shift, alt), several such joined by "," in turn;
// a character no key of the keyboard types (a Cyrillic mnemonic: alt+С) gets a spare key for it.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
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

double ms(long long ns) { return static_cast<double>(ns) / 1e6; }

void print(const std::string& name, double value)
{
    std::printf("%s %.3f\n", name.c_str(), value);
    std::fflush(stdout);
}

std::vector<std::string> split(const std::string& s, char by)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = s.find(by, at);
        parts.push_back(s.substr(at, next - at));
        if (next == std::string::npos)
            return parts;
        at = next + 1;
    }
}

// --- the process and its children, from /proc -------------------------------------------------

// The time all threads of a process ran, in ns (schedstat); 0 once it is gone.
long long cpuNs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return 0;
    long long total = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        if (in >> ns)
            total += ns;
    }
    closedir(dir);
    return total;
}

pid_t parentOf(const char* pid)
{
    std::ifstream in(std::string("/proc/") + pid + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = s.rfind(')');
    if (close == std::string::npos || close + 4 >= s.size())
        return 0;
    return static_cast<pid_t>(std::atol(s.c_str() + close + 4));  // after ") S "
}

// The process and all its descendants.
std::vector<pid_t> processTree(pid_t root)
{
    std::map<pid_t, pid_t> parents;
    if (DIR* dir = opendir("/proc")) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] >= '0' && e->d_name[0] <= '9')
                parents[static_cast<pid_t>(std::atol(e->d_name))] = parentOf(e->d_name);
        closedir(dir);
    }
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (const auto& [p, parent] : parents)
            if (parent == tree[i])
                tree.push_back(p);
    return tree;
}

long long treeCpuNs(pid_t root)
{
    long long total = 0;
    for (pid_t p : processTree(root))
        total += cpuNs(p);
    return total;
}

long statusKb(pid_t pid, const char* key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    return -1;
}

void resetPeak(pid_t pid) { std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5"; }

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    // The nearest rank: of 200 samples the 99th percentile is the 198th.
    std::size_t rank = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size()) + 0.999999);
    rank = std::clamp<std::size_t>(rank, 1, v.size());
    return v[rank - 1];
}

// --- the X side -------------------------------------------------------------------------------

struct Driver {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    pid_t pid = 0;
    long long t0 = 0;
    uint8_t damageEvent = 0;
    uint8_t fixesEvent = 0;
    xcb_atom_t typeAtom = 0, protocols = 0, pingAtom = 0, pidAtom = 0;
    std::vector<xcb_atom_t> skipTypes;
    std::set<xcb_window_t> toplevels;  // windows made as children of the root, not override-redirect
    xcb_window_t main = 0;
    // The main window and its native child windows (a web view draws in one of its own).
    std::set<xcb_window_t> drawn;
    long long childrenAtNs = 0;
    long long mappedNs = -1;
    long long firstFrameNs = -1;
    // What the events told since the last reset.
    long long lastDamageNs = -1;    // the latest repaint of the main window
    long long lastWideNs = -1;      // the latest repaint wider than the cursor's cell
    long long firstWideNs = -1;     // the first such since the reset
    int cursorChanges = 0;
    // Pings: sent every 10 ms while `pinging`, the longest round trip.
    bool pinging = false;
    uint32_t pingSerial = 0;
    std::map<uint32_t, long long> pingsSent;
    long long lastPingNs = 0;
    long long longestPingNs = 0;
    // CPU quiet: samples every 20 ms of the program's tree.
    std::vector<pid_t> tree;
    long long treeAtNs = 0;
    long long lastCpu = 0, lastCpuNs = 0, lastBusyNs = 0;
    // Keys.
    std::map<std::string, xcb_keycode_t> keycodes;

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    bool connect()
    {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c))
            return false;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_query_extension_reply_t* d = xcb_get_extension_data(c, &xcb_damage_id);
        const xcb_query_extension_reply_t* f = xcb_get_extension_data(c, &xcb_xfixes_id);
        const xcb_query_extension_reply_t* t = xcb_get_extension_data(c, &xcb_test_id);
        if (!d || !d->present || !f || !f->present || !t || !t->present) {
            std::fprintf(stderr, "outside_driver: the X server lacks DAMAGE, XFIXES or XTEST\n");
            return false;
        }
        damageEvent = d->first_event;
        fixesEvent = f->first_event;
        std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
        // The window manager holds the substructure redirection; a ping's answer comes with the
        // structure mask (Qt) or the substructure one (GTK), both selected here.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_xfixes_select_cursor_input(c, root, XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
        typeAtom = atom("_NET_WM_WINDOW_TYPE");
        protocols = atom("WM_PROTOCOLS");
        pingAtom = atom("_NET_WM_PING");
        pidAtom = atom("_NET_WM_PID");
        for (const char* n : {"_NET_WM_WINDOW_TYPE_SPLASH", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_MENU",
                              "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                              "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_COMBO",
                              "_NET_WM_WINDOW_TYPE_DND", "_NET_WM_WINDOW_TYPE_DIALOG"})
            skipTypes.push_back(atom(n));
        readKeymap();
        xcb_flush(c);
        return true;
    }

    void readKeymap()
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
        if (!r)
            return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
        const int per = r->keysyms_per_keycode;
        std::map<xcb_keysym_t, xcb_keycode_t> byKeysym;
        for (int k = 0; k < count; ++k)
            if (xcb_keysym_t s = syms[k * per]; s && !byKeysym.count(s))
                byKeysym[s] = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        std::free(r);
        const std::pair<const char*, xcb_keysym_t> named[] = {
            {"Return", 0xff0d}, {"Home", 0xff50},    {"End", 0xff57},     {"Page_Up", 0xff55}, {"Page_Down", 0xff56},
            {"Delete", 0xffff}, {"BackSpace", 0xff08}, {"Escape", 0xff1b}, {"F5", 0xffc2},     {"ctrl", 0xffe3},
            {"shift", 0xffe1},  {"alt", 0xffe9},     {"Down", 0xff54},    {"Up", 0xff52},      {"space", 0x20}};
        for (const auto& [name, sym] : named)
            if (byKeysym.count(sym))
                keycodes[name] = byKeysym[sym];
        for (char ch = 'a'; ch <= 'z'; ++ch)
            if (byKeysym.count(static_cast<xcb_keysym_t>(ch)))
                keycodes[std::string(1, ch)] = byKeysym[static_cast<xcb_keysym_t>(ch)];
    }

    // Gives each character of `keys` that no key types (a Cyrillic letter of a menu's mnemonic)
    // a spare key of its own, before the program starts and reads the keyboard's map.
    void mapCharacters(const std::string& keys)
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
        if (!r)
            return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
        const int per = r->keysyms_per_keycode;
        // The server keeps the keys given in earlier runs: a character's key is taken again then,
        // else the spare keys would run out after a few dozen runs.
        std::vector<xcb_keycode_t> spare;
        std::map<xcb_keysym_t, xcb_keycode_t> given;
        for (int k = count - 1; k >= 0; --k) {
            bool empty = true;
            for (int j = 0; j < per; ++j)
                empty = empty && syms[k * per + j] == 0;
            if (empty)
                spare.push_back(static_cast<xcb_keycode_t>(setup->min_keycode + k));
            else if (syms[k * per] >= 0x1000000)
                given[syms[k * per]] = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        }
        std::free(r);
        for (std::size_t at = 0; at < keys.size();) {
            // One UTF-8 character.
            const unsigned char b = static_cast<unsigned char>(keys[at]);
            const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            const std::string ch = keys.substr(at, len);
            at += len;
            if (len == 1 || keycodes.count(ch))
                continue;
            uint32_t cp = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
            for (std::size_t j = 1; j < len; ++j)
                cp = (cp << 6) | (static_cast<unsigned char>(ch[j]) & 0x3F);
            if (const auto it = given.find(0x1000000 + cp); it != given.end()) {
                keycodes[ch] = it->second;
                continue;
            }
            if (spare.empty()) {
                std::fprintf(stderr, "outside_driver: no spare key for %s\n", ch.c_str());
                continue;
            }
            const xcb_keycode_t code = spare.back();
            spare.pop_back();
            std::vector<xcb_keysym_t> row(static_cast<std::size_t>(per), 0);
            row[0] = 0x1000000 + cp;  // the keysym of a Unicode character
            xcb_change_keyboard_mapping(c, 1, code, static_cast<uint8_t>(per), row.data());
            keycodes[ch] = code;
        }
        xcb_aux_sync();
    }

    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    // A click of the first button at the middle of the main window.
    void clickMiddle()
    {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, main), nullptr);
        xcb_translate_coordinates_reply_t* t =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, main, root, 0, 0), nullptr);
        if (g && t) {
            const int16_t x = static_cast<int16_t>(t->dst_x + g->width / 2);
            const int16_t y = static_cast<int16_t>(t->dst_y + g->height / 2);
            xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, x, y, 0);
            xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
            xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
            xcb_flush(c);
        }
        std::free(g);
        std::free(t);
    }

    // A window of the program (not the window manager's frame), and not a dialog or popup.
    bool isMain(xcb_window_t w)
    {
        xcb_get_property_reply_t* owner =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours = owner && xcb_get_property_value_length(owner) == 4 && [&] {
            const pid_t p = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(owner)));
            const std::vector<pid_t> t = processTree(pid);
            return std::find(t.begin(), t.end(), p) != t.end();
        }();
        std::free(owner);
        if (!ours)
            return false;
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 16), nullptr);
        bool yes = true;
        if (r) {
            const auto* types = static_cast<xcb_atom_t*>(xcb_get_property_value(r));
            const int n = xcb_get_property_value_length(r) / 4;
            for (int i = 0; i < n; ++i)
                if (std::find(skipTypes.begin(), skipTypes.end(), types[i]) != skipTypes.end())
                    yes = false;
            std::free(r);
        }
        return yes;
    }

    void handle(xcb_generic_event_t* e)
    {
        const long long now = nowNs();
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* m = reinterpret_cast<xcb_create_notify_event_t*>(e);
            if (m->parent == root && !m->override_redirect && !toplevels.count(m->window)) {
                toplevels.insert(m->window);
                // Its own map and its repaints, wherever the window manager puts it.
                const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, m->window, XCB_CW_EVENT_MASK, &mask);
                xcb_damage_create(c, xcb_generate_id(c), m->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(c);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
            if (!main && toplevels.count(m->window) && isMain(m->window)) {
                main = m->window;
                mappedNs = now;
                drawn.insert(main);
            }
        } else if (type == XCB_DESTROY_NOTIFY || type == XCB_UNMAP_NOTIFY) {
            // The toolkit makes the window anew for a web view's surface: the next one mapped is
            // the main window from then on. The pings sent to the old one go unanswered.
            const xcb_window_t w = type == XCB_DESTROY_NOTIFY
                                       ? reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window
                                       : reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window;
            if (main && w == main) {
                main = 0;
                drawn.clear();
                pingsSent.clear();
            }
        } else if (type == damageEvent + XCB_DAMAGE_NOTIFY) {
            const auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
            if (main && drawn.count(d->drawable)) {
                if (firstFrameNs < 0)
                    firstFrameNs = now;
                lastDamageNs = now;
                // The cursor's cell is a few pixels wide; a change of the text repaints a line.
                if (d->area.width > 12) {
                    lastWideNs = now;
                    if (firstWideNs < 0)
                        firstWideNs = now;
                }
            }
        } else if (type == fixesEvent + XCB_XFIXES_CURSOR_NOTIFY) {
            ++cursorChanges;
        } else if (type == XCB_CLIENT_MESSAGE) {
            const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
            if (m->type == protocols && m->data.data32[0] == pingAtom) {
                const auto it = pingsSent.find(m->data.data32[1]);
                if (it != pingsSent.end()) {
                    longestPingNs = std::max(longestPingNs, now - it->second);
                    pingsSent.erase(it);
                }
            }
        }
        std::free(e);
    }

    // Repaints of the main window's native children count as its own: their damage is tracked too.
    void trackChildren(long long now)
    {
        if (!main || now - childrenAtNs < 200000000LL)
            return;
        childrenAtNs = now;
        std::vector<xcb_window_t> todo{main};
        while (!todo.empty()) {
            const xcb_window_t w = todo.back();
            todo.pop_back();
            xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
            if (!r)
                continue;
            const xcb_window_t* kids = xcb_query_tree_children(r);
            for (int i = 0; i < xcb_query_tree_children_length(r); ++i) {
                if (drawn.insert(kids[i]).second)
                    xcb_damage_create(c, xcb_generate_id(c), kids[i], XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                todo.push_back(kids[i]);
            }
            std::free(r);
        }
        xcb_flush(c);
    }

    void sendPing(long long now)
    {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = main;
        m.type = protocols;
        m.data.data32[0] = pingAtom;
        m.data.data32[1] = ++pingSerial;  // the timestamp field, sent back as it came
        m.data.data32[2] = main;
        xcb_send_event(c, 0, main, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        xcb_flush(c);
        pingsSent[pingSerial] = now;
        lastPingNs = now;
    }

    // The longest round trip so far, once the pings sent have been answered (at most 5 s later;
    // those still unanswered then counted until now).
    long long longestStall()
    {
        const bool was = pinging;
        pinging = false;
        pump(nowNs() + 5000000000LL, [&] { return pingsSent.empty(); });
        if (std::getenv("OUTSIDE_DEBUG"))
            for (const auto& [serial, sent] : pingsSent)
                std::fprintf(stderr, "unanswered %u of %u, %.1f ms ago\n", serial, pingSerial, ms(nowNs() - sent));
        pinging = was;
        long long longest = longestPingNs;
        const long long now = nowNs();
        for (const auto& [serial, sent] : pingsSent)
            longest = std::max(longest, now - sent);
        return longest;
    }

    void sampleCpu(long long now)
    {
        if (now - lastCpuNs < 20000000LL)
            return;
        if (now - treeAtNs > 500000000LL) {
            tree = processTree(pid);
            treeAtNs = now;
        }
        long long cpu = 0;
        for (pid_t p : tree)
            cpu += cpuNs(p);
        if (lastCpuNs && cpu - lastCpu > (now - lastCpuNs) / 10)
            lastBusyNs = now;
        lastCpu = cpu;
        lastCpuNs = now;
    }

    // Handles events and samples until `deadline` (or until `until` holds).
    template <typename Until>
    void pump(long long deadline, Until&& until)
    {
        const int fd = xcb_get_file_descriptor(c);
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c))
                handle(e);
            if (xcb_connection_has_error(c))
                return;
            const long long now = nowNs();
            if (pinging && main && now - lastPingNs >= 10000000LL)
                sendPing(now);
            sampleCpu(now);
            trackChildren(now);
            if (until() || now >= deadline)
                return;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 2);
        }
    }

    void pumpFor(long long ns)
    {
        pump(nowNs() + ns, [] { return false; });
    }

    // Until the CPU has been quiet for 500 ms (at most `limitNs`); the time of its last busy sample.
    long long waitQuiet(long long limitNs = 300000000000LL)
    {
        const long long start = nowNs();
        lastBusyNs = start;
        lastCpuNs = 0;
        pump(start + limitNs, [&] { return lastCpuNs && nowNs() - lastBusyNs >= 500000000LL; });
        return lastBusyNs;
    }

    void resetEvents()
    {
        firstWideNs = -1;
        lastWideNs = -1;
        cursorChanges = 0;
        longestPingNs = 0;
        pingsSent.clear();
    }

    bool fakeKey(const std::string& name, bool press)
    {
        const auto it = keycodes.find(name);
        if (it == keycodes.end()) {
            std::fprintf(stderr, "outside_driver: no key %s\n", name.c_str());
            return false;
        }
        xcb_test_fake_input(c, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, it->second, XCB_CURRENT_TIME, root, 0, 0, 0);
        return true;
    }

    // One chord such as ctrl+End: pressed, then released in the reverse order.
    void chord(const std::string& keys)
    {
        const std::vector<std::string> parts = split(keys, '+');
        for (const std::string& k : parts)
            fakeKey(k, true);
        for (auto k = parts.rbegin(); k != parts.rend(); ++k)
            fakeKey(*k, false);
        xcb_flush(c);
    }

    // KEYS of a step: chords joined by ",", each let the program handle it before the next.
    void keys(const std::string& chordList)
    {
        const std::vector<std::string> chords = split(chordList, ',');
        for (std::size_t i = 0; i < chords.size(); ++i) {
            if (i)
                pumpFor(30000000LL);
            chord(chords[i]);
        }
    }

    // Presses KEYS, then waits until it was repainted (at most `limitNs`); ms from the press.
    double timedChord(const std::string& keys, long long limitNs = 5000000000LL)
    {
        resetEvents();
        const long long start = nowNs();
        chord(keys);
        pump(start + limitNs, [&] { return firstWideNs >= 0; });
        const double t = firstWideNs >= 0 ? ms(firstWideNs - start) : ms(limitNs);
        // Lets the rest of its repaint come, so that the next key meets a still program.
        long long seen = lastDamageNs;
        for (;;) {
            pumpFor(8000000LL);
            if (lastDamageNs == seen)
                break;
            seen = lastDamageNs;
        }
        return t;
    }
};

void tails(const std::string& name, const std::vector<double>& v)
{
    print(name + "_median_ms", percentile(v, 50));
    print(name + "_p99_ms", percentile(v, 99));
    print(name + "_max_ms", percentile(v, 100));
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> steps;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        steps.emplace_back(argv[i]);
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: outside_driver STEP... -- PROGRAM ARGS...\n");
        return 2;
    }
    Driver d;
    if (!d.connect()) {
        std::fprintf(stderr, "outside_driver: no X display with the extensions needed\n");
        return 1;
    }
    std::string allKeys;
    for (const std::string& step : steps)
        allKeys += step;
    d.mapCharacters(allKeys);
    d.t0 = nowNs();
    if (posix_spawnp(&d.pid, argv[i + 1], nullptr, nullptr, argv + i + 1, environ) != 0) {
        std::fprintf(stderr, "outside_driver: cannot start %s\n", argv[i + 1]);
        return 1;
    }
    auto end = [&](int rc) {
        const long hwm = statusKb(d.pid, "VmHWM");
        long children = 0;
        for (pid_t p : processTree(d.pid))
            if (p != d.pid)
                children += std::max(0L, statusKb(p, "VmHWM"));
        if (rc == 0) {
            print("peak_rss_kb", static_cast<double>(hwm));
            print("hwm_children_kb", static_cast<double>(children));
        }
        kill(d.pid, SIGTERM);
        for (int tries = 0; tries < 300 && waitpid(d.pid, nullptr, WNOHANG) != d.pid; ++tries) {
            if (tries == 299) {
                kill(d.pid, SIGKILL);
                waitpid(d.pid, nullptr, 0);
            }
            timespec ts{0, 10000000L};
            nanosleep(&ts, nullptr);
        }
        xcb_disconnect(d.c);
        return rc;
    };

    d.pump(d.t0 + 60000000000LL, [&] { return d.firstFrameNs >= 0 || waitpid(d.pid, nullptr, WNOHANG) == d.pid; });
    if (d.firstFrameNs < 0) {
        std::fprintf(stderr, "outside_driver: no window from %s\n", argv[i + 1]);
        return end(1);
    }
    print("map_ms", ms(d.mappedNs - d.t0));
    print("first_frame_ms", ms(d.firstFrameNs - d.t0));
    // The pointer over the window, so that the cursor shown is the window's.
    xcb_test_fake_input(d.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, d.root, 400, 300, 0);
    xcb_flush(d.c);

    bool first = true;
    for (const std::string& step : steps) {
        const std::vector<std::string> a = split(step, ':');
        const std::string& kind = a[0];
        const long long start = nowNs();
        if (kind == "quiet") {
            // quiet:S gives up after S seconds: quiet_capped 1 then, and quiet_ms is the time so far.
            const long long limit = a.size() > 1 ? static_cast<long long>(std::atof(a[1].c_str()) * 1e9) : 300000000000LL;
            const long long last = d.waitQuiet(limit);
            const bool capped = nowNs() - d.lastBusyNs < 500000000LL;
            print("quiet_ms", ms((capped ? nowNs() : last) - (first ? d.t0 : start)));
            print("quiet_capped", capped ? 1 : 0);
            print("rss_kb", static_cast<double>(statusKb(d.pid, "VmRSS")));
        } else if (kind == "idle" && a.size() > 1) {
            const long long cpu0 = treeCpuNs(d.pid);
            const long long w0 = nowNs();
            d.pumpFor(static_cast<long long>(std::atof(a[1].c_str()) * 1e9));
            const long long cpu1 = treeCpuNs(d.pid);
            print("idle_cpu_percent", 100.0 * static_cast<double>(cpu1 - cpu0) / static_cast<double>(nowNs() - w0));
        } else if (kind == "press" && a.size() > 1) {
            d.keys(a[1]);
            d.pumpFor(50000000LL);
            d.waitQuiet();
        } else if (kind == "click") {
            d.clickMiddle();
            d.pumpFor(100000000LL);
            d.waitQuiet();
        } else if (kind == "wait" && a.size() > 1) {
            d.pumpFor(std::atoll(a[1].c_str()) * 1000000LL);
        } else if ((kind == "keys" || kind == "repeat" || kind == "jumps") && a.size() > 2) {
            const int n = std::atoi(a[1].c_str());
            const std::string name = a[2];
            std::vector<double> first_, last_;
            long long stall = 0;
            const long long cpu0 = cpuNs(d.pid);
            d.pinging = true;
            for (int k = 0; k < n; ++k) {
                if (kind == "jumps") {
                    d.pinging = false;
                    d.timedChord("ctrl+Home");
                    d.waitQuiet(10000000000LL);
                    d.pinging = true;
                    const long long at = nowNs();
                    first_.push_back(d.timedChord("ctrl+End"));
                    d.waitQuiet(60000000000LL);
                    last_.push_back(ms((d.lastWideNs >= 0 ? d.lastWideNs : d.firstWideNs) - at));
                } else {
                    first_.push_back(d.timedChord(kind == "keys" ? std::string(1, char('a' + k % 26)) : a[3]));
                }
                stall = std::max(stall, d.longestStall());
            }
            d.pinging = false;
            const long long cpu1 = cpuNs(d.pid);
            tails(name, first_);
            if (kind == "jumps")
                tails(name + "_last", last_);
            print(name + "_cpu_ms", ms(cpu1 - cpu0) / n);
            print(name + "_stall_ms", ms(stall));
            d.waitQuiet(10000000000LL);
        } else if (kind == "op" && a.size() > 2) {
            const std::string name = a[1];
            d.waitQuiet(10000000000LL);
            resetPeak(d.pid);
            const long before = statusKb(d.pid, "VmRSS");
            const long long cpu0 = treeCpuNs(d.pid);
            d.resetEvents();
            d.pinging = true;
            const long long at = nowNs();
            d.keys(a[2]);
            d.pumpFor(20000000LL);
            d.waitQuiet();
            d.pinging = false;
            const long long stall = d.longestStall();
            print(name + "_ms", ms((d.lastWideNs >= 0 ? d.lastWideNs : nowNs()) - at));
            print(name + "_first_ms", d.firstWideNs >= 0 ? ms(d.firstWideNs - at) : -1);
            print(name + "_stall_ms", ms(stall));
            print(name + "_cursor_changes", d.cursorChanges);
            print(name + "_peak_kb", static_cast<double>(statusKb(d.pid, "VmHWM") - before));
            print(name + "_rss_before_kb", static_cast<double>(before));
            print(name + "_rss_kb", static_cast<double>(statusKb(d.pid, "VmRSS")));
            print(name + "_cpu_ms", ms(treeCpuNs(d.pid) - cpu0));
        } else {
            std::fprintf(stderr, "outside_driver: unknown step %s\n", step.c_str());
            return end(2);
        }
        first = false;
        if (waitpid(d.pid, nullptr, WNOHANG) == d.pid) {
            std::fprintf(stderr, "outside_driver: %s ended during %s\n", argv[i + 1], step.c_str());
            return 1;
        }
    }
    return end(0);
}
