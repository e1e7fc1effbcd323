// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that work on a whole large page at once, in the real editor window (offscreen),
// each timed as the user meets it and with the longest stretch the window could not paint. Prints
// "name value" lines.
//
//   slow_paths make SHAPE FILE   writes a page: lines100 (500,000 lines of 100 bytes), dense
//                                (1,000,000 lines of 200 bytes, 200 MB), short (10,000,000 lines
//                                of one byte), long8 (one 30 MB UTF-8 line of Cyrillic and emoji
//                                that starts by declaring its charset), small (the long8
//                                text cut to 100 bytes)
//   slow_paths paste MB          a paste of MB megabytes of 100-byte lines into a new page, then
//                                its undo: the longest pause in painting, the busy cursor, the
//                                peak memory beyond what was resident before, against the text
//   slow_paths delete FILE       Ctrl+A and Delete on the opened FILE, then the undo: the pauses,
//                                and the resident memory after the undo against before
//   slow_paths keys FILE         40 Cyrillic letters typed at the start of the FILE's longest
//                                line, 250 ms apart: the CPU time each costs the process with
//                                what it leaves for later, average and most; the time until painted
//   slow_paths jump FILE         Ctrl+End from the top until painted, and until the colours of
//                                the screen there are read for sure (the reading at rest)

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "Measures.h"
#include "StartupProbe.h"
#include "app/Startup.h"
#include "core/text/PageCodec.h"
#include "editor/CodeView.h"
#include "editor/EditorWindow.h"
#include "widgets/Seams.h"

using namespace zentiro;
using zentiro::bench::monotonicNs;
using zentiro::bench::statusKb;
using zentiro::bench::msSince;
using zentiro::bench::out;
using zentiro::bench::StallWatch;

namespace {

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void runLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename Done>
void waitUntil(Done&& done, int ms)
{
    const long long t0 = monotonicNs();
    while (!done() && msSince(t0) < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void waitPainted(CodeView* view, long long before)
{
    const long long t0 = monotonicNs();
    while (view->paintCount() == before && msSince(t0) < 60000)
        QCoreApplication::processEvents();
}

void sendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
}

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct ChosenFile : FileDialogs {
    QString path;
    std::optional<QString> choose(QWidget*, FileDialogKind, const QString&, const QList<QPair<QString, QString>>&,
                                  FileDialogState& state) override
    {
        state.fileName = path;
        return path;
    }
};

std::string markupLine(std::size_t i, std::size_t bytes)
{
    static const char* const samples[] = {
        "<Font Size=\"3\"> <Font Color=\"Red\"> <H1 Align=Left>Heading</H1></Font></Font> ",
        "<A Href=\"index.htm\"> Main page of the site </A><Br> &amp; &#26085; ",
        "<HR Color=\"Black\" Size=0 Width=0 </HR> <Br><Br> ",
    };
    std::string line;
    for (std::size_t k = i; line.size() < bytes; ++k)
        line += samples[k % 3];
    line.resize(bytes);
    return line;
}

// Cyrillic words and emoji (a face, a flag, a family joined by ZWJ), in markup.
std::string cyrillicAndEmoji(std::size_t bytes)
{
    static const char* const parts[] = {
        "<p>\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB5\xD1\x89\xD1\x91 \xF0\x9F\x98\x80 ",
        "\xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA \xF0\x9F\x87\xB7\xF0\x9F\x87\xBA</p> ",
        "<b>\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xBD\xD0\xB0\xD1\x8F</b> "
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 ",
    };
    std::string s;
    s.reserve(bytes + 100);
    for (std::size_t k = 0; s.size() < bytes; ++k)
        s += parts[k % 3];
    // Cut at a space, never inside a character.
    s.resize(s.rfind(' ', bytes) + 1);
    return s;
}

int make(const std::string& shape, const char* path)
{
    std::ofstream f(path, std::ios::binary);
    if (shape == "lines100") {
        for (std::size_t i = 0; i < 500000; ++i)
            f << markupLine(i, 100) << "\r\n";
    } else if (shape == "dense") {
        for (std::size_t i = 0; i < 1000000; ++i)
            f << markupLine(i, 200) << "\r\n";
    } else if (shape == "short") {
        const std::string chunk = [] {
            std::string c;
            for (int i = 0; i < 1000; ++i)
                c += std::string(1, char('a' + i % 26)) + "\r\n";
            return c;
        }();
        for (int i = 0; i < 10000; ++i)
            f << chunk;
    } else if (shape == "long8" || shape == "small") {
        f << "<meta charset=\"utf-8\">" << cyrillicAndEmoji(shape == "long8" ? std::size_t(30) << 20 : 100) << "\r\n";
    } else {
        return 2;
    }
    return f ? 0 : 1;
}

struct Window {
    std::unique_ptr<Program> program = createWindows();
    EditorWindow* form1 = &program->editor();
    CodeView* view = form1->codeView();
    ChosenFile chosen;
    Window()
    {
        form1->show();
        bench::waitShown(form1);
        setFileDialogs(&chosen);
        runLoopFor(200);
    }
    ~Window() { setFileDialogs(nullptr); }
    void open(const char* file)
    {
        chosen.path = QString::fromLocal8Bit(file);
        form1->openPage();
        settle();
    }
    void settle()
    {
        form1->setMixedMode();
        form1->activateWindow();
        view->setFocus(Qt::OtherFocusReason);
        waitUntil([&] { return !view->widestPending() && !view->highlightReading(); }, 120000);
        runLoopFor(100);
    }
};

int paste(double mb)
{
    Window w;
    w.form1->newPage();
    w.settle();
    std::string text;
    for (std::size_t i = 0; text.size() < mb * 1024 * 1024; ++i)
        text += markupLine(i, 100) + "\n";
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text.data(), qsizetype(text.size())));
    const double textKb = static_cast<double>(text.size()) / 1024.0;
    std::string().swap(text);
    runLoopFor(100);
    resetPeakMemory();
    const long before = statusKb("VmRSS");
    StallWatch watch;
    const long long paints = w.view->paintCount();
    const double ms = watch.run([&] { w.view->paste(); });
    waitPainted(w.view, paints);
    out("paste_ms", ms);
    out("paste_painted_ms", ms);
    out("paste_stall_ms", watch.longestMs);
    out("paste_busy_shown", watch.busyShown ? 1 : 0);
    out("paste_extra_peak_ratio", static_cast<double>(statusKb("VmHWM") - before) / textKb);
    out("paste_lines", static_cast<double>(w.form1->pageLines().count()));
    StallWatch later;  // what the paste leaves for the next passes of the event loop
    later.run([&] { runLoopFor(1000); });
    out("paste_after_stall_ms", later.longestMs);
    out("paste_after_extra_peak_ratio", static_cast<double>(statusKb("VmHWM") - before) / textKb);
    StallWatch undo;
    out("paste_undo_ms", undo.run([&] { w.view->undo(); }));
    out("paste_undo_stall_ms", undo.longestMs);
    out("paste_undone_lines", static_cast<double>(w.form1->pageLines().count()));
    return 0;
}

int deleteAll(const char* file)
{
    Window w;
    w.open(file);
    const double fileKb = static_cast<double>(w.form1->pageLines().textSize()) / 1024.0;
    const std::size_t lines = w.form1->pageLines().count();
    const long before = statusKb("VmRSS");
    w.view->selectAll();
    QCoreApplication::processEvents();
    StallWatch del;
    long long paints = w.view->paintCount();
    const double delMs = del.run([&] { sendKey(w.view, Qt::Key_Delete, Qt::NoModifier); });
    waitPainted(w.view, paints);
    out("delete_ms", delMs);
    out("delete_stall_ms", del.longestMs);
    out("deleted_lines_left", static_cast<double>(w.form1->pageLines().count()));
    runLoopFor(200);
    // The undo, and what it leaves for the next passes of the event loop (the recovery copy).
    StallWatch undo;
    paints = w.view->paintCount();
    const double undoMs = undo.run([&] { w.view->undo(); });
    waitPainted(w.view, paints);
    StallWatch later;
    later.run([&] { runLoopFor(1000); });
    out("delete_undo_after_stall_ms", later.longestMs);
    out("delete_undo_ms", undoMs);
    out("delete_undo_stall_ms", undo.longestMs);
    out("undone_lines_ok", w.form1->pageLines().count() == lines ? 1 : 0);
    runLoopFor(300);
    const long after = statusKb("VmRSS");
    out("rss_before_mb", static_cast<double>(before) / 1024.0);
    out("rss_after_undo_mb", static_cast<double>(after) / 1024.0);
    out("rss_after_undo_per_page", static_cast<double>(after) / fileKb);
    out("rss_after_against_before", static_cast<double>(after) / static_cast<double>(before));
    return 0;
}

int keys(const char* file)
{
    Window w;
    w.open(file);
    PageLines& page = w.form1->pageLines();
    std::size_t longest = 0;
    for (std::size_t i = 0; i < page.count(); ++i)
        if (page.pieceSize(i) > page.pieceSize(longest))
            longest = i;
    w.view->setPosition(longest, 0);
    runLoopFor(100);
    // Each key is followed by a pause as a typist's, and counted with all the work it leaves for
    // later (the colours read on, the widest line measured, the recovery copy): the CPU time of
    // every thread of the process from the key until the pause ends.
    double total = 0, most = 0, wall = 0;
    const int n = 40;
    for (int i = 0; i < n; ++i) {
        const long long before = w.view->paintCount();
        const double c0 = cpuMs();
        const long long t0 = monotonicNs();
        sendKey(w.view, Qt::Key_unknown, Qt::NoModifier, QString(QChar(char16_t(u'\u0430' + i % 32))));
        waitPainted(w.view, before);
        wall += msSince(t0);
        runLoopFor(250);
        const double c = cpuMs() - c0;
        total += c;
        most = std::max(most, c);
    }
    out("key_cpu_ms", total / n);
    out("key_cpu_max_ms", most);
    out("key_painted_ms", wall / n);
    return 0;
}

int jump(const char* file)
{
    Window w;
    w.open(file);
    double painted = 0, settled = 0;
    const int n = 5;
    for (int i = 0; i < n; ++i) {
        sendKey(w.view, Qt::Key_Home, Qt::ControlModifier);
        waitUntil([&] { return !w.view->highlightReading(); }, 60000);
        runLoopFor(50);
        const long long before = w.view->paintCount();
        const long long t0 = monotonicNs();
        sendKey(w.view, Qt::Key_End, Qt::ControlModifier);
        waitPainted(w.view, before);
        painted += msSince(t0);
        while (w.view->highlightReading() && msSince(t0) < 60000)
            QCoreApplication::processEvents();
        settled += msSince(t0);
        if (i == 0)
            out("jump_colours_first_ms", msSince(t0));
    }
    out("jump_painted_ms", painted / n);
    out("jump_colours_ms", settled / n);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc > 3)
        return make(argv[2], argv[3]);
    QApplication app(argc, argv);
    if (mode == "paste" && argc > 2)
        return paste(std::atof(argv[2]));
    if (mode == "delete" && argc > 2)
        return deleteAll(argv[2]);
    if (mode == "keys" && argc > 2)
        return keys(argv[2]);
    if (mode == "jump" && argc > 2)
        return jump(argv[2]);
    std::fprintf(stderr, "usage: slow_paths make SHAPE FILE | paste MB | delete FILE | keys FILE | jump FILE\n");
    return 2;
}
