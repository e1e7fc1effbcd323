// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real editor window (with its dialogs, made as the program makes them) and
// prints figures as "name value" lines for bench.sh. Runs on any Qt platform: offscreen, or xcb
// under Xvfb.
//
//   gui_driver startup RUNS MINIMAL   start-up to the window shown, ours and the minimal Qt program
//                                     (path MINIMAL) started alternately RUNS times each; medians
//   gui_driver startup-child          one start-up, reported to the parent (used by "startup")
//   gui_driver open-child FILE        starts as the program does and opens FILE ("Открыть", the
//                                     file dialog answered at once) once its window is up; for
//                                     map_watch --busy, which watches it from outside until settled
//   gui_driver idle-child [FILE]      starts as the program does, shows every window once, opens
//                                     FILE (else a new page of 50 lines), puts the focus in the code
//                                     view and lets the cursor blink; then writes the file named by
//                                     ZENTIRO_BENCH_READY (for map_watch --wait-file) and idles
//   gui_driver shape FILE SAVED [cold|open]  one page shape, in-process: "Открыть" until the first
//                                     screen (the page cache dropped first with "cold", as root;
//                                     "cold" and "open" end there),
//                                     a paint of the unchanged screen (drawing alone) and a page
//                                     down with its paint (laying out), a keystroke at a line's
//                                     start and end, Ctrl+End (each with its median, 99th
//                                     percentile and worst beside the average),
//                                     "Сохранить" to SAVED, a copy of the whole page; the longest
//                                     stretch the window could not paint during the save and the
//                                     copy; peak memory against the file size. In a UTF-8 page
//                                     the letters typed are Cyrillic (two bytes each)
//   gui_driver ops LINES [REPEATS [utf-8]]
//                                     one append (model and view) and one typed character in the
//                                     middle of a page of LINES lines, averaged, and the tails of
//                                     each (append_*_ms, typed_*_ms); with utf-8 a
//                                     UTF-8 page of Cyrillic text and Cyrillic letters typed
//   gui_driver preview WARM FILE      the page FILE in the browser tab ("Прогнать страничку"), timed
//                                     until loaded and laid out, after a first preview of WARM
//   gui_driver live FILE SECONDS [keys]  the window beside the editor ("Просмотр рядом") on FILE:
//                                     keystrokes at the end of the last line with it closed and
//                                     open, each until painted; the time from a keystroke until the
//                                     window shows it, after a pause and while a key is typed every
//                                     50 ms for SECONDS; the versions it loads a second meanwhile;
//                                     the processor time of the program and the engine's processes
//                                     over 10 s with the page unchanged; the engine's processes open
//                                     and once it has closed. With "keys", the keystrokes alone
//                                     and the engine's processes.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <type_traits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "PreviewProbe.h"
#include "Measures.h"
#include "StartupProbe.h"
#include "app/Startup.h"
#include "core/text/PageCodec.h"
#include "editor/CodeView.h"
#include "editor/EditorWindow.h"
#include "editor/LivePreview.h"
#include "editor/PreviewPane.h"
#include "widgets/Seams.h"

extern char** environ;

using namespace zentiro;
using zentiro::bench::monotonicNs;
using zentiro::bench::statusKb;
using zentiro::bench::msSince;
using zentiro::bench::out;
using zentiro::bench::StallWatch;

namespace {

// Lets the event loop run for a while, as it does while the user does nothing.
void runLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The open dialog answered at once with the given file.
struct ChosenFile : FileDialogs {
    QString path;
    std::optional<QString> choose(QWidget*, FileDialogKind, const QString&, const QList<QPair<QString, QString>>&,
                                  FileDialogState& state) override
    {
        state.fileName = path;
        return path;
    }
};

std::string makePage(std::size_t lines)
{
    std::string page = "<HTML>\r\n";
    page.reserve(lines * 50);
    const char* const samples[] = {
        "<Font Size=\"3\"> <Font Color=\"Red\"> <H1 Align=Left>",
        "<HR Color=\"Black\" Size=0 Width=0 </HR> <Br><Br>   ",
        "<A Href=\"index.htm\"> Main page of the site </A><Br>",
    };
    for (std::size_t i = 1; i < lines; ++i) {
        page.append(samples[i % 3], 48);
        page += "\r\n";
    }
    return page;
}

// Lines of Cyrillic text in UTF-8, 40 to 64 bytes each, declared so in the first.
std::string makeUtf8Page(std::size_t lines)
{
    std::string page = "<meta charset=\"utf-8\">\r\n";
    page.reserve(lines * 60);
    const char* const samples[] = {
        "<H1 Align=Left>\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xBD\xD0\xB0\xD1\x8F \xD1\x81\xD1\x82\xD1\x80\xD0\xB0"
        "\xD0\xBD\xD0\xB8\xD1\x86\xD0\xB0</H1>",  // Главная страница
        "<A Href=\"index.htm\"> \xD0\x9D\xD0\xB0 \xD0\xB3\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xBD\xD1\x83\xD1\x8E </A><Br>",
        "<p>\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB5\xD1\x89\xD1\x91 \xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE"
        "\xD0\xBA</p>",  // Съешь ещё булок
    };
    for (std::size_t i = 1; i < lines; ++i) {
        page += samples[i % 3];
        page += "\r\n";
    }
    return page;
}

// The i-th letter typed: Latin, or Cyrillic (а ... я).
QChar typedLetter(int i, bool cyrillic)
{
    return cyrillic ? QChar(char16_t(u'\u0430' + i % 32)) : QLatin1Char(char('a' + i % 26));
}

std::unique_ptr<Program> showWindows()
{
    std::unique_ptr<Program> program = createWindows();
    program->editor().show();
    bench::waitShown(&program->editor());
    return program;
}

void typeChar(QWidget* view, QChar ch)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &release);
}

int startupChild()
{
    int argc = 1;
    char name[] = "zentiro";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(EditorWindow::applicationTitle());
    Program program;
    program.createDialogsAfterFirstFrame();
    program.editor().show();
    if (!bench::reportStartupIfTimed(&program.editor()))
        return app.exec();
    return 0;
}

// One timed start of `program`; fills ms, peak kB and whether the web engine was loaded.
bool timeStart(const std::string& program, const std::vector<std::string>& args, double& ms, long& hwm, int& web)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ZENTIRO_T0_NS=", 14) != 0)
            envStrings.emplace_back(*e);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const long long t0 = monotonicNs();
    envStrings.push_back("ZENTIRO_T0_NS=" + std::to_string(t0));
    std::vector<char*> envp;
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return false;
    }
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return std::sscanf(text.c_str(), "startup_ms %lf hwm_kb %ld webengine %d", &ms, &hwm, &web) == 3;
}

// `dd` copying FILE to a new file with a sync, as the shell would run it: milliseconds from its
// spawn until it ended, or -1.
double timedDd(const std::string& from, const std::string& to)
{
    const std::string in = "if=" + from, out = "of=" + to;
    const char* argv[] = {"dd", in.c_str(), out.c_str(), "bs=1M", "conv=fsync", "status=none", nullptr};
    const long long t0 = monotonicNs();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "dd", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = msSince(t0);
    ::unlink(to.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int startup(int runs, const std::string& minimal)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    self[n] = 0;
    std::vector<double> ours, theirs, oursKb, theirsKb;
    int web = 0;
    for (int i = 0; i < runs; ++i) {
        double ms = 0;
        long kb = 0;
        int w = 0;
        if (timeStart(self, {"startup-child"}, ms, kb, w)) {
            ours.push_back(ms);
            oursKb.push_back(static_cast<double>(kb));
            web = std::max(web, w);
        }
        if (timeStart(minimal, {}, ms, kb, w)) {
            theirs.push_back(ms);
            theirsKb.push_back(static_cast<double>(kb));
        }
    }
    if (ours.empty() || theirs.empty())
        return 1;
    out("startup_ms", median(ours));
    out("startup_minimal_ms", median(theirs));
    out("startup_hwm_kb", median(oursKb));
    out("startup_minimal_hwm_kb", median(theirsKb));
    out("startup_webengine_loaded", web);
    return 0;
}

// The program as app/main.cpp starts it, with the open dialog answered by `chosen`.
struct AsProgram {
    AsProgram(int& argc, char** argv) : app(argc, argv)
    {
        QApplication::setApplicationName(EditorWindow::applicationTitle());
        setFileDialogs(&chosen);
        program.createDialogsAfterFirstFrame();
        program.editor().show();
    }
    ~AsProgram() { setFileDialogs(nullptr); }
    QApplication app;
    ChosenFile chosen;
    Program program;
};

void sendKey(QWidget* view, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &release);
}

// Runs the event loop until the code view has painted again (at most `ms`).
void waitPainted(CodeView* view, long long paintsBefore, int ms = 60000)
{
    const long long t0 = monotonicNs();
    // The paint is due at once: handled without waiting, so that the time is not rounded up.
    while (view->paintCount() == paintsBefore && msSince(t0) < ms)
        QCoreApplication::processEvents();
}

// Runs the event loop, as it runs while the user waits, until `done` holds (at most `ms`).
template <typename Done>
void waitUntil(Done&& done, int ms)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets the colour reading run to its end (at most `ms`).
void waitColoursRead(CodeView* view, int ms = 120000)
{
    waitUntil([view] { return !view->highlightReading(); }, ms);
}

// Puts the focus into the code view, in an active window, so that its cursor blinks.
void focusCodeView(EditorWindow* editor)
{
    editor->activateWindow();
    editor->raise();
    waitUntil([editor] { return editor->isActiveWindow(); }, 2000);
    editor->codeView()->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

// Resets the peak resident memory (VmHWM) to the memory resident now.
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The times of `step`, repeated for about `budgetMs` (3 to 200 times): their average, median,
// 99th percentile and the worst, since a user feels the worst key, not the average one.
struct Times {
    double mean = 0, median = 0, p99 = 0, max = 0;
};

Times tailsOf(std::vector<double> v)
{
    Times t;
    if (v.empty())
        return t;
    std::sort(v.begin(), v.end());
    double total = 0;
    for (double x : v)
        total += x;
    t.mean = total / static_cast<double>(v.size());
    // Nearest rank: of 200 times the 99th percentile is the 198th.
    const auto rank = [&](double p) {
        const auto r = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size()) + 0.999999);
        return v[std::clamp<std::size_t>(r, 1, v.size()) - 1];
    };
    t.median = rank(50);
    t.p99 = rank(99);
    t.max = v.back();
    return t;
}

template <typename Step>
Times timed(int budgetMs, Step&& step)
{
    std::vector<double> times;
    double total = 0;
    while (times.size() < 3 || (times.size() < 200 && total < budgetMs)) {
        const int n = static_cast<int>(times.size());
        const long long t0 = monotonicNs();
        double ms;
        if constexpr (std::is_same_v<decltype(step(n)), double>) {
            ms = step(n);  // the step times itself
        } else {
            step(n);
            ms = msSince(t0);
        }
        total += ms;
        times.push_back(ms);
    }
    return tailsOf(std::move(times));
}

// NAME_ms (the average, as before), NAME_median_ms, NAME_p99_ms and NAME_max_ms.
void outTimes(const std::string& name, const Times& t)
{
    out((name + "_ms").c_str(), t.mean);
    out((name + "_median_ms").c_str(), t.median);
    out((name + "_p99_ms").c_str(), t.p99);
    out((name + "_max_ms").c_str(), t.max);
}

int openChild(int argc, char** argv)
{
    int n = 1;
    AsProgram p(n, argv);
    p.chosen.path = QString::fromLocal8Bit(argv[argc - 1]);
    // "Открыть" once the window is up, as a user's first command.
    QTimer::singleShot(0, &p.program.editor(), [&p] { p.program.editor().openPage(); });
    return p.app.exec();
}

int idleChild(char** argv, const char* file)
{
    int n = 1;
    AsProgram p(n, argv);
    EditorWindow* editor = &p.program.editor();
    bench::waitShown(editor);
    waitUntil([editor] { return editor->dialogOf(QStringLiteral("N28")) != nullptr; }, 10000);
    // Every window once on screen, as a user who has opened each of them.
    for (QDialog* dialog : editor->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        dialog->show();
        bench::waitShown(dialog);
        dialog->hide();
    }
    if (file) {
        p.chosen.path = QString::fromLocal8Bit(file);
        editor->openPage();
    } else {
        editor->newPage();
        for (int i = 0; i < 50; ++i)
            editor->pageLines().appendLine("<Br>");
    }
    editor->setMixedMode();
    focusCodeView(editor);
    waitColoursRead(editor->codeView());
    runLoopFor(300);
    const bool blinking = editor->codeView()->cursorBlinking() && editor->codeView()->hasFocus();
    if (const char* ready = std::getenv("ZENTIRO_BENCH_READY"))
        std::ofstream(ready) << "blinking " << (blinking ? 1 : 0) << "\n";
    return p.app.exec();
}

int shape(const QString& file, const QString& saved, bool cold, bool openOnly)
{
    struct stat st {};
    if (stat(file.toLocal8Bit().constData(), &st) != 0)
        return 1;
    const double fileKb = static_cast<double>(st.st_size) / 1024.0;
    std::unique_ptr<Program> program = showWindows();
    EditorWindow* editor = &program->editor();
    CodeView* view = editor->codeView();
    runLoopFor(200);
    ChosenFile chosen;
    chosen.path = file;
    setFileDialogs(&chosen);
    const long baseKb = statusKb("VmRSS");

    if (cold) {
        ::sync();
        std::ofstream("/proc/sys/vm/drop_caches") << "3";
    }
    // "Открыть" until the first screen is painted.
    long long paints = view->paintCount();
    long long t0 = monotonicNs();
    editor->openPage();
    waitPainted(view, paints);
    out("open_first_screen_ms", msSince(t0));
    // The horizontal range of a large page is known right after its first screen.
    while (view->widestPending() && msSince(t0) < 60000)
        QCoreApplication::processEvents();
    out("open_range_known_ms", msSince(t0));
    if (cold || openOnly) {
        setFileDialogs(nullptr);
        return 0;
    }
    editor->setMixedMode();
    focusCodeView(editor);
    waitColoursRead(view);
    out("colours_read_ms", msSince(t0));
    out("focus_blinking", view->hasFocus() && view->cursorBlinking() ? 1 : 0);

    // A paint of the whole screen.
    // A paint of the whole screen, unchanged: the lines' layouts are kept from the paint before,
    // so this is the drawing alone.
    outTimes("paint", timed(1000, [&](int) { view->viewport()->repaint(); }));
    // A page down and its paint, a new screen of lines laid out each time (back to the top at
    // the end of the page).
    {
        QScrollBar* bar = view->verticalScrollBar();
        outTimes("paint_scroll", timed(1000, [&](int) {
            const int next = bar->value() + bar->pageStep();
            bar->setValue(next > bar->maximum() ? 0 : next);
            view->viewport()->repaint();
        }));
        bar->setValue(0);
        QCoreApplication::processEvents();
    }

    // Keystrokes at the start and at the end of the middle line, each one painted; in a UTF-8
    // page Cyrillic letters, each two bytes there.
    const std::size_t middle = editor->pageLines().count() / 2;
    const bool cyrillic = editor->pageLines().codec().kind() == PageCodec::Kind::Utf8;
    out("typed_cyrillic", cyrillic ? 1 : 0);
    auto keystrokes = [&](std::size_t column) {
        view->setPosition(middle, column);
        QCoreApplication::processEvents();
        return timed(1000, [&](int i) {
            const long long before = view->paintCount();
            typeChar(view, typedLetter(i, cyrillic));
            waitPainted(view, before, 5000);
        });
    };
    outTimes("keystroke", keystrokes(0));
    outTimes("keystroke_end", keystrokes(editor->pageLines().line(middle).size()));

    // Ctrl+End from the top, until painted there.
    outTimes("ctrl_end", timed(1000, [&](int) {
        sendKey(view, Qt::Key_Home, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const long long before = view->paintCount();
        const long long t = monotonicNs();
        sendKey(view, Qt::Key_End, Qt::ControlModifier);
        waitPainted(view, before, 5000);
        return msSince(t);
    }));
    long peakKb = statusKb("VmHWM");

    // A copy of the whole page; what the clipboard keeps of it is its own, and let go before the save.
    view->selectAll();
    QCoreApplication::processEvents();
    resetPeakMemory();
    long before = statusKb("VmRSS");
    StallWatch copyStall;
    const double copyMs = copyStall.run([&] { view->copy(); });
    out("copy_ms", copyMs);
    out("copy_extra_peak_ratio", static_cast<double>(statusKb("VmHWM") - before) / fileKb);
    out("copy_stall_ms", copyStall.longestMs);
    out("copy_busy_shown", copyStall.busyShown ? 1 : 0);
    QGuiApplication::clipboard()->clear();
    QCoreApplication::processEvents();

    // "Сохранить" (the save dialog answered at once), with the memory it takes beyond what is
    // resident before it.
    chosen.path = saved;
    resetPeakMemory();
    before = statusKb("VmRSS");
    StallWatch saveStall;
    const double saveMs = saveStall.run([&] { editor->savePage(); });
    const long saveHwm = statusKb("VmHWM");
    peakKb = std::max(peakKb, saveHwm);
    out("save_ms", saveMs);
    out("save_extra_peak_ratio", static_cast<double>(saveHwm - before) / fileKb);
    out("save_stall_ms", saveStall.longestMs);
    out("save_busy_shown", saveStall.busyShown ? 1 : 0);
    out("save_ok", QFile(saved).size() > 0 ? 1 : 0);
    // The same bytes copied by dd to a new file with a sync, right after the save: the yardstick
    // taken at the same moment, from the same state of the machine, as the save it is held to.
    out("dd_ms", timedDd(file.toStdString(), saved.toStdString() + ".dd"));
    // dd of an empty file the same way: its own start and sync, which the yardstick less this leaves out.
    std::string empty = saved.toStdString();
    empty += ".empty";
    std::string copied = saved.toStdString();
    copied += ".dd";
    std::ofstream{empty};
    out("dd_empty_ms", timedDd(empty, copied));
    ::unlink(empty.c_str());
    out("peak_kb", static_cast<double>(peakKb));
    out("base_kb", static_cast<double>(baseKb));
    out("peak_ratio", static_cast<double>(peakKb) / fileKb);
    // What the page takes: the peak beyond the program's own memory with no page open.
    out("peak_beyond_base_ratio", static_cast<double>(peakKb - baseKb) / fileKb);

    setFileDialogs(nullptr);
    return 0;
}

// Waits for the browser widget's loadFinished(bool); the widget's class is the web engine's, which
// this program does not link, so the signal is connected by its name.
class LoadWaiter : public QObject {
    Q_OBJECT
public:
    explicit LoadWaiter(QObject* view) { connect(view, SIGNAL(loadFinished(bool)), this, SLOT(finished(bool))); }
    bool wait(int ms)
    {
        if (!done_) {
            QTimer::singleShot(ms, &loop_, &QEventLoop::quit);
            loop_.exec();
        }
        return done_ && ok_;
    }
public Q_SLOTS:
    void finished(bool ok)
    {
        done_ = true;
        ok_ = ok;
        loop_.quit();
    }

private:
    QEventLoop loop_;
    bool done_ = false;
    bool ok_ = false;
};

int preview(const QString& warm, const QString& file)
{
    std::unique_ptr<Program> program = showWindows();
    EditorWindow* editor = &program->editor();
    ChosenFile chosen;
    setFileDialogs(&chosen);
    // The browser made and a small page shown: the engine's start is not counted.
    chosen.path = warm;
    editor->openPage();
    editor->runPage();
    if (!editor->browser())
        return 1;
    LoadWaiter first(editor->browser()->widget());
    if (!first.wait(60000))
        return 1;
    chosen.path = file;
    editor->openPage();
    const double cpuBefore = bench::descendantsCpuMs();
    const long long t0 = monotonicNs();
    const double startedAt = bench::wallClockMs();
    LoadWaiter loaded(editor->browser()->widget());
    editor->runPage();
    if (!loaded.wait(600000))
        return 1;
    const auto run = [&](const QString& script, std::function<void(const QVariant&)> done) {
        editor->browser()->runScript(script, std::move(done));
    };
    bench::waitLaidOut(run);
    out("preview_ms", msSince(t0));
    double sinceNavigation = -1;
    const double firstContent = bench::firstContentAtMs(run, &sinceNavigation);
    out("preview_first_content_ms", firstContent < 0 ? -1 : firstContent - startedAt);
    out("preview_first_content_since_navigation_ms", sinceNavigation);
    out("preview_engine_cpu_ms", bench::descendantsCpuMs() - cpuBefore);
    out("preview_renderer_hwm_kb", static_cast<double>(bench::descendantsHwmKb()));
    out("preview_hwm_kb", static_cast<double>(statusKb("VmHWM")));
    setFileDialogs(nullptr);
    return 0;
}

// Runs the event loop until the window beside the editor shows `changes` changes of the page (at
// most `ms`); whether it did.
bool waitShown(LivePreview* live, std::uint64_t changes, int ms = 120000)
{
    const long long t0 = monotonicNs();
    while (live->shownChanges() < changes) {
        const int left = ms - static_cast<int>(msSince(t0));
        if (left <= 0)
            return false;
        QEventLoop loop;
        QObject::connect(live, &LivePreview::pageShown, &loop, &QEventLoop::quit);
        QTimer::singleShot(left, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

int live(const QString& file, int typingSeconds, bool keysOnly)
{
    std::unique_ptr<Program> program = showWindows();
    EditorWindow* editor = &program->editor();
    ChosenFile chosen;
    chosen.path = file;
    setFileDialogs(&chosen);
    editor->openPage();
    setFileDialogs(nullptr);
    editor->setMixedMode();
    focusCodeView(editor);
    CodeView* view = editor->codeView();
    waitColoursRead(view);
    PageLines& page = editor->pageLines();
    // Typed at the end of the last line, where the text the page shows last grows.
    const std::size_t last = page.count() ? page.count() - 1 : 0;
    auto keystrokes = [&] {
        view->setPosition(last, page.line(last).size());
        QCoreApplication::processEvents();
        return timed(1000, [&](int i) {
            const long long before = view->paintCount();
            typeChar(view, typedLetter(i, false));
            waitPainted(view, before, 5000);
        });
    };
    keystrokes();  // once unmeasured: the first run of them finds the caches cold
    out("live_focus_blinking_closed", view->hasFocus() && view->cursorBlinking() ? 1 : 0);
    const Times closedKeys = keystrokes();
    out("live_keystroke_closed_ms", closedKeys.mean);
    out("live_keystroke_closed_max_ms", closedKeys.max);

    QAction* beside = editor->findChild<QAction*>(QStringLiteral("PreviewBeside"));
    const long long opened = monotonicNs();
    beside->trigger();
    LivePreview* window = editor->livePreview();
    if (!window || !window->browser() || !waitShown(window, window->changes()))
        return 1;
    out("live_first_shown_ms", msSince(opened));
    focusCodeView(editor);
    out("live_focus_blinking", view->hasFocus() && view->cursorBlinking() ? 1 : 0);
    const Times openKeys = keystrokes();
    out("live_keystroke_open_ms", openKeys.mean);
    out("live_keystroke_open_max_ms", openKeys.max);
    if (!waitShown(window, window->changes()))
        return 1;
    const bench::EngineProcesses open = bench::engineProcesses();
    out("live_engine_kb_open", static_cast<double>(open.residentKb));
    out("live_engine_processes_open", open.processes);
    // The process that runs the window's page, which closing the window is to end.
    qint64 pagePid = 0;
    for (QObject* child : window->browser()->widget()->findChildren<QObject*>())
        if (child->inherits("QWebEnginePage"))
            pagePid = child->property("renderProcessPid").toLongLong();

    if (!keysOnly) {
        // A keystroke after a pause, until the window shows it; the median and the longest of 15.
        std::vector<double> pauses;
        for (int r = 0; r < 15; ++r) {
            runLoopFor(300);
            const long long t0 = monotonicNs();
            typeChar(view, typedLetter(r, false));
            if (!waitShown(window, window->changes()))
                return 1;
            pauses.push_back(msSince(t0));
        }
        out("live_pause_ms", median(pauses));
        out("live_pause_max_ms", *std::max_element(pauses.begin(), pauses.end()));

        // A key every 50 ms for a while: how long each waited until a version holding it was
        // shown, and how many versions went to the engine meanwhile.
        struct Key {
            long long at;
            std::uint64_t changes;
        };
        std::vector<Key> keys;
        std::vector<double> waits;
        std::size_t shownKeys = 0;
        const auto connection = QObject::connect(window, &LivePreview::pageShown, [&](quint64 shown) {
            for (; shownKeys < keys.size() && keys[shownKeys].changes <= shown; ++shownKeys)
                waits.push_back(static_cast<double>(monotonicNs() - keys[shownKeys].at) / 1e6);
        });
        const std::uint64_t loadsBefore = window->loads();
        std::uint64_t loadsWhileTyping = 0;
        QEventLoop typing;
        QTimer typist;
        typist.setInterval(50);
        const long long started = monotonicNs();
        QObject::connect(&typist, &QTimer::timeout, [&] {
            if (msSince(started) >= typingSeconds * 1000.0) {
                typist.stop();
                loadsWhileTyping = window->loads() - loadsBefore;
                typing.quit();
                return;
            }
            typeChar(view, typedLetter(static_cast<int>(keys.size()), false));
            keys.push_back({monotonicNs(), window->changes()});
        });
        typist.start();
        typing.exec();
        if (!waitShown(window, window->changes()))
            return 1;
        QObject::disconnect(connection);
        out("live_typing_keys", static_cast<double>(keys.size()));
        out("live_typing_wait_median_ms", median(waits));
        out("live_typing_wait_max_ms", waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end()));
        out("live_loads_per_s", static_cast<double>(loadsWhileTyping) / typingSeconds);

        // The page unchanged, the window open, the cursor blinking in the code view. The engine goes
        // on working for a while after the typing (its collectors, once more some 15 s on): that is
        // counted first, for 30 s, and the idling after it.
        long long own0 = bench::ownCpuNs(), start = monotonicNs();
        bench::ThreadTimes engine0 = bench::engineThreadTimes();
        runLoopFor(30000);
        bench::ThreadTimes engine1 = bench::engineThreadTimes();
        out("live_settling_cpu_ms",
            static_cast<double>(bench::ownCpuNs() - own0 + bench::engineCpuNsBetween(engine0, engine1)) / 1e6);
        own0 = bench::ownCpuNs();
        start = monotonicNs();
        runLoopFor(10000);
        const double span = static_cast<double>(monotonicNs() - start);
        const double own = static_cast<double>(bench::ownCpuNs() - own0);
        const double engine = static_cast<double>(bench::engineCpuNsBetween(engine1, bench::engineThreadTimes()));
        out("live_idle_percent", 100.0 * (own + engine) / span);
        out("live_idle_own_percent", 100.0 * own / span);
        out("live_idle_engine_percent", 100.0 * engine / span);
    }

    window->close();
    runLoopFor(3000);
    focusCodeView(editor);
    const Times afterKeys = keystrokes();
    out("live_keystroke_closed_again_ms", afterKeys.mean);
    out("live_keystroke_closed_again_max_ms", afterKeys.max);
    const bench::EngineProcesses closed = bench::engineProcesses();
    out("live_engine_kb_closed", static_cast<double>(closed.residentKb));
    out("live_engine_processes_closed", closed.processes);
    struct stat gone {};
    out("live_page_process_ended",
        pagePid > 0 && ::stat(("/proc/" + std::to_string(pagePid)).c_str(), &gone) != 0 ? 1 : 0);
    return 0;
}

int ops(std::size_t lines, int repeats, bool utf8)
{
    std::unique_ptr<Program> program = showWindows();
    EditorWindow* editor = &program->editor();
    editor->newPage();
    PageLines& page = editor->pageLines();
    if (utf8)
        page.setCodec(utf8Codec());
    page.setText(utf8 ? makeUtf8Page(lines) : makePage(lines));
    editor->setMixedMode();
    CodeView* view = editor->codeView();
    QCoreApplication::processEvents();
    runLoopFor(100);

    // Appends at the end, where the user watches the page grow. The jump there has the view read
    // the colours of the lines down to it while the program waits (in slices, a hundred
    // milliseconds and more at 1M lines, none at 1K): that is let finish first, so that the
    // appends are timed alike at both sizes. The jump's own cost is the Ctrl+End rows'.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    waitColoursRead(view);
    std::vector<double> appends, typings;
    long long t0 = monotonicNs();
    for (int i = 0; i < repeats; ++i) {
        const long long a = monotonicNs();
        page.appendLine("<Br>");
        QCoreApplication::processEvents();
        appends.push_back(msSince(a));
    }
    const double append = msSince(t0) * 1000.0 / repeats;

    // Typing in the middle of the page.
    const std::size_t before = page.line(page.count() / 2).size();
    view->setPosition(page.count() / 2, before);
    view->centerCursor();
    QCoreApplication::processEvents();
    t0 = monotonicNs();
    for (int i = 0; i < repeats; ++i) {
        const long long a = monotonicNs();
        typeChar(view, typedLetter(i, utf8));
        QCoreApplication::processEvents();
        typings.push_back(msSince(a));
    }
    const double typed = msSince(t0) * 1000.0 / repeats;
    const std::string middle = page.line(page.count() / 2);
    const bool arrived = middle.size() == before + (utf8 ? 2 : 1) * static_cast<std::size_t>(repeats);

    out("ops_lines", static_cast<double>(lines));
    out("append_us", append);
    outTimes("append", tailsOf(appends));
    out("typed_us", typed);
    outTimes("typed", tailsOf(typings));
    out("typed_ok", arrived ? 1 : 0);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "startup-child")
        return startupChild();
    if (mode == "startup" && argc > 3)
        return startup(std::atoi(argv[2]), argv[3]);
    if (mode == "open-child" && argc > 2)
        return openChild(argc, argv);
    if (mode == "idle-child")
        return idleChild(argv, argc > 2 ? argv[2] : nullptr);

    QApplication app(argc, argv);
    if (mode == "shape" && argc > 3)
        return shape(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                     argc > 4 && std::strcmp(argv[4], "cold") == 0, argc > 4 && std::strcmp(argv[4], "open") == 0);
    if (mode == "ops" && argc > 2)
        return ops(static_cast<std::size_t>(std::atoll(argv[2])), argc > 3 ? std::atoi(argv[3]) : 200,
                   argc > 4 && std::strcmp(argv[4], "utf-8") == 0);
    if (mode == "preview" && argc > 3)
        return preview(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (mode == "live" && argc > 3)
        return live(QString::fromLocal8Bit(argv[2]), std::max(1, std::atoi(argv[3])),
                    argc > 4 && std::strcmp(argv[4], "keys") == 0);
    std::fprintf(stderr,
                 "usage: gui_driver startup RUNS MINIMAL | open-child FILE | idle-child [FILE] | "
                 "shape FILE SAVED [cold|open] | ops LINES [REPEATS [utf-8]] | preview WARM FILE | "
                 "live FILE SECONDS [keys]\n");
    return 2;
}

#include "gui_driver.moc"
