// Drives the real editor window (with its dialogs, made as the program makes them) and
// prints figures as "name value" lines for bench.sh. Runs on any Qt platform: offscreen, or xcb
// under xvfb-run.
//
//   gui_driver startup RUNS MINIMAL   start-up to the window shown, ours and the minimal Qt program
//                                     (path MINIMAL) started alternately RUNS times each; medians
//   gui_driver idle SECONDS           CPU time over SECONDS of idling with a page open (getrusage)
//   gui_driver large FILE             "Открыть" of FILE until the page is shown and takes typing;
//                                     resident memory against the file size
//   gui_driver ops LINES [REPEATS] [utf-8]
//                                     one append (model and view) and one typed character in the
//                                     middle of a page of LINES lines, averaged; with utf-8 a
//                                     UTF-8 page of Cyrillic text and Cyrillic letters typed
//   gui_driver startup-child          one start-up, reported to the parent (used by "startup")

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "StartupProbe.h"
#include "editor/CodeView.h"
#include "widgets/Seams.h"
#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "core/page/PageCodec.h"

extern char** environ;

using namespace zentiro;
using zentiro::bench::monotonicNs;
using zentiro::bench::statusKb;

namespace {

void out(const char* name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

double msSince(long long t0)
{
    return static_cast<double>(monotonicNs() - t0) / 1e6;
}

// Lets the event loop run for a while, as it does while the user does nothing.
void runLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
           + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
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

// Lines of Cyrillic text in UTF-8, each a little over 50 bytes.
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
    // As app/main.cpp does it.
    prepareApplication();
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

int idle(int seconds)
{
    std::unique_ptr<Program> program = showWindows();
    EditorWindow* form1 = &program->editor();
    form1->newPage();
    for (int i = 0; i < 50; ++i)
        form1->pageLines().appendLine("<Br>");
    runLoopFor(1000);  // start-up work and the first paints are done
    const double before = cpuSeconds();
    const long long t0 = monotonicNs();
    runLoopFor(seconds * 1000);
    const double wall = msSince(t0) / 1000.0;
    const double used = cpuSeconds() - before;
    out("idle_cpu_s", used);
    out("idle_cpu_percent", 100.0 * used / wall);
    return 0;
}

int large(const QString& file)
{
    struct stat st {};
    if (stat(file.toLocal8Bit().constData(), &st) != 0)
        return 1;
    std::unique_ptr<Program> program = showWindows();
    EditorWindow* form1 = &program->editor();
    runLoopFor(200);
    const long baseKb = statusKb("VmRSS");
    ChosenFile chosen;
    chosen.path = file;
    setFileDialogs(&chosen);
    CodeView* view = form1->codeView();

    const long long t0 = monotonicNs();
    form1->openPage();
    const double command = msSince(t0);
    QCoreApplication::processEvents();  // the first screen is painted
    const double shown = msSince(t0);
    form1->setMixedMode();  // mixed mode: the code view takes typing
    typeChar(view, QLatin1Char('x'));
    QCoreApplication::processEvents();
    const double ready = msSince(t0);
    setFileDialogs(nullptr);
    const bool typed = form1->pageLines().line(0).rfind("x", 0) == 0;

    out("large_file_mb", static_cast<double>(st.st_size) / 1e6);
    out("large_lines", static_cast<double>(form1->pageLines().count()));
    out("large_open_command_ms", command);
    out("large_first_screen_ms", shown);
    out("large_ready_ms", ready);
    out("large_typed_ok", typed ? 1 : 0);
    const double mb = static_cast<double>(st.st_size) / 1024.0;
    out("large_rss_kb", statusKb("VmRSS"));
    out("large_hwm_kb", statusKb("VmHWM"));
    out("large_base_rss_kb", baseKb);
    out("large_rss_ratio", static_cast<double>(statusKb("VmRSS")) / mb);
    out("large_hwm_ratio", static_cast<double>(statusKb("VmHWM")) / mb);

    // Jump to the end and wait until the colours are read there too (the user can type all along).
    const long long t1 = monotonicNs();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    out("large_jump_end_ms", msSince(t1));
    while (view->highlightReading())
        QCoreApplication::processEvents();
    out("large_settled_ms", msSince(t0));
    out("large_settled_hwm_ratio", static_cast<double>(statusKb("VmHWM")) / mb);
    return 0;
}

int ops(std::size_t lines, int repeats, bool utf8)
{
    std::unique_ptr<Program> program = showWindows();
    EditorWindow* form1 = &program->editor();
    form1->newPage();
    PageLines& page = form1->pageLines();
    if (utf8)
        page.setCodec(utf8Codec());
    page.setText(utf8 ? makeUtf8Page(lines) : makePage(lines));
    form1->setMixedMode();
    CodeView* view = form1->codeView();
    QCoreApplication::processEvents();
    runLoopFor(100);

    // Appends at the end, where the user watches the page grow.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    long long t0 = monotonicNs();
    for (int i = 0; i < repeats; ++i) {
        page.appendLine("<Br>");
        QCoreApplication::processEvents();
    }
    const double append = msSince(t0) * 1000.0 / repeats;

    // Typing in the middle of the page.
    const std::size_t before = page.line(page.count() / 2).size();
    view->setPosition(page.count() / 2, before);
    view->centerCursor();
    QCoreApplication::processEvents();
    t0 = monotonicNs();
    for (int i = 0; i < repeats; ++i) {
        typeChar(view, utf8 ? QChar(u'а' + i % 32) : QLatin1Char('a' + i % 26));
        QCoreApplication::processEvents();
    }
    const double typed = msSince(t0) * 1000.0 / repeats;
    const std::string& middle = page.line(page.count() / 2);
    const bool arrived = middle.size() == before + (utf8 ? 2 : 1) * static_cast<std::size_t>(repeats);

    out("ops_lines", static_cast<double>(lines));
    out("append_us", append);
    out("typed_us", typed);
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

    prepareApplication();
    QApplication app(argc, argv);
    if (mode == "idle")
        return idle(argc > 2 ? std::atoi(argv[2]) : 10);
    if (mode == "large" && argc > 2)
        return large(QString::fromLocal8Bit(argv[2]));
    if (mode == "ops" && argc > 2)
        return ops(static_cast<std::size_t>(std::atoll(argv[2])), argc > 3 ? std::atoi(argv[3]) : 200,
                   argc > 4 && std::strcmp(argv[4], "utf-8") == 0);
    std::fprintf(stderr, "usage: gui_driver startup RUNS MINIMAL | idle SECONDS | large FILE | ops LINES [REPEATS [utf-8]]\n");
    return 2;
}
