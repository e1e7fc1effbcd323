// SPDX-License-Identifier: GPL-3.0-or-later
// Kills the program with SIGKILL at random moments while random edits and dialogs change its
// page, and checks that the next start brings the page back byte for byte as it stood at some
// moment of the last second before the kill (or nothing, where the page had no unsaved changes
// then), never-saved pages included.
//
//   tst_recovery_kills [TRIALS]   TRIALS kills (5 by default; tools/kill_recovery.sh runs 200),
//                                 then the built program itself once, which must load the page
//   tst_recovery_kills --child SEED FD   one run: the windows made as the program makes them,
//                                 the abandoned page loaded as at start, then random changes,
//                                 each state written to FD as "S <monotonic ns> <hash> <unsaved>"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "FakeSeams.h"
#include "GuiTestUtil.h"
#include "app/Startup.h"
#include "core/recovery/RecoveryCopy.h"
#include "core/files/StateFolder.h"
#include "editor/CodeView.h"
#include "editor/EditorWindow.h"

namespace {

long long now()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

std::string hashOf(const std::string& text)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ULL;
    char out[40];
    std::snprintf(out, sizeof out, "%016llx-%zu", static_cast<unsigned long long>(h), text.size());
    return out;
}

// --- The child: the program's windows and random changes --------------------------------------

int child(unsigned seed, int fd)
{
    int argc = 1;
    char name[] = "tst_recovery_kills";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    FakeSeams seams;
    std::unique_ptr<zentiro::Program> program = zentiro::createWindows();
    zentiro::EditorWindow& editor = program->editor();
    editor.show();
    auto say = [fd](const std::string& line) {
        const std::string l = line + "\n";
        [[maybe_unused]] const ssize_t n = ::write(fd, l.data(), l.size());
    };
    editor.recoverAbandonedPages(true);
    const bool recovered = editor.statePanelText() == QStringLiteral("Страничка восстановлена.");
    say("R " + (recovered ? hashOf(editor.pageLines().text()) : std::string("-")));
    auto state = [&] {
        say("S " + std::to_string(now()) + " " + hashOf(editor.pageLines().text()) + " " +
            (editor.hasUnsavedChanges() ? "1" : "0"));
    };
    if (!recovered)
        editor.newPage();
    editor.setMixedMode();
    state();
    std::mt19937 random(seed);
    const QString file = QDir::current().filePath(QStringLiteral("page-%1.htm").arg(seed));
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        zentiro::CodeView* view = editor.codeView();
        switch (random() % 12) {
        case 0:
        case 1: {
            QDialog* dialog = gui::dialogNumbered(&editor, 2);  // a text line
            dialog->show();
            dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("строка %1").arg(random() % 1000));
            gui::click(gui::okOf(dialog));
            break;
        }
        case 2:
            QTest::keyClick(view, Qt::Key_Return);
            break;
        case 3:
            QTest::keyClick(view, Qt::Key_Backspace);
            break;
        case 4:
            QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
            break;
        case 5:
            QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
            break;
        case 6:
            if (random() % 8 == 0)
                editor.newPage();
            else
                QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
            break;
        case 7:
            if (random() % 6 == 0) {
                seams.dialogs.choose(file);
                editor.savePage();
            }
            break;
        default:
            QTest::keyClick(view, static_cast<char>('a' + random() % 26));
            break;
        }
        editor.setMixedMode();
        QCoreApplication::processEvents();
        state();
        step.setInterval(static_cast<int>(5 + random() % 60));
    });
    editor.codeView()->setFocus();
    step.start(10);
    return app.exec();
}

// --- The parent: kills, restarts, checks -------------------------------------------------------

struct State {
    long long time;
    std::string hash;
    bool unsaved;
};

struct Run {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;
    std::string recovered;  // the child's "R" line
    std::vector<State> states;
};

void readLines(Run& run, int timeoutMs)
{
    pollfd p{run.fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return;
    char buffer[65536];
    const ssize_t n = ::read(run.fd, buffer, sizeof buffer);
    if (n <= 0)
        return;
    run.pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = run.pending.find('\n')) != std::string::npos;) {
        const std::string line = run.pending.substr(0, end);
        run.pending.erase(0, end + 1);
        if (line.rfind("R ", 0) == 0) {
            run.recovered = line.substr(2);
        } else if (line.rfind("S ", 0) == 0) {
            char hash[64];
            long long t = 0;
            int unsaved = 0;
            if (std::sscanf(line.c_str(), "S %lld %63s %d", &t, hash, &unsaved) == 3)
                run.states.push_back({t, hash, unsaved != 0});
        }
    }
}

Run startChild(const char* self, unsigned seed)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        std::abort();
    Run run;
    run.pid = ::fork();
    if (run.pid == 0) {
        ::close(pipeFds[0]);
        const std::string s = std::to_string(seed), f = std::to_string(pipeFds[1]);
        ::execl(self, self, "--child", s.c_str(), f.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    run.fd = pipeFds[0];
    return run;
}

// What the next start may bring back after a kill at `kill`: the page of any state that stood
// during the last second before it ("-" for a state without unsaved changes: no copy).
std::vector<std::string> allowed(const std::vector<State>& states, long long kill)
{
    std::vector<std::string> out;
    const long long from = kill - 1000000000LL;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const bool stoodThen = states[i].time <= kill && (i + 1 == states.size() || states[i + 1].time >= from);
        if (stoodThen)
            out.push_back(states[i].unsaved ? states[i].hash : std::string("-"));
    }
    return out;
}

bool contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

// The built program's own copy once it has loaded the page: its recovery folder's copy that
// holds a lock (it runs), read as the next start would read it.
std::string programsCopy(const std::string& recovery, pid_t pid)
{
    const std::string prefix = std::to_string(pid) + "-";
    for (int tries = 0; tries < 100; ++tries) {
        if (DIR* dir = ::opendir(recovery.c_str())) {
            std::string found;
            while (const dirent* e = ::readdir(dir)) {
                const std::string name = e->d_name;
                if (name.rfind(prefix, 0) == 0 && name.size() > 5 && name.substr(name.size() - 5) == ".page")
                    found = recovery + "/" + name;
            }
            ::closedir(dir);
            if (!found.empty()) {
                const zentiro::RecoveredPage copy = zentiro::readRecoveryFile(found);
                if (copy.status == zentiro::RecoveryStatus::Ok)
                    return hashOf(copy.text);
            }
        }
        ::usleep(50000);
    }
    return "-";
}

int parent(const char* self, int trials)
{
    char folder[] = "/tmp/zentiro-kills-XXXXXX";
    if (!::mkdtemp(folder))
        return 2;
    ::setenv("XDG_STATE_HOME", (std::string(folder) + "/state").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (::chdir(folder) != 0)
        return 2;
    std::mt19937 random(std::random_device{}());
    std::vector<State> last;
    long long lastKill = 0;
    int failures = 0;
    for (int trial = 0; trial <= trials; ++trial) {
        Run run = startChild(self, static_cast<unsigned>(random()));
        const long long started = now();
        while (run.recovered.empty() && now() - started < 30000000000LL)
            readLines(run, 100);
        if (trial > 0) {
            const std::vector<std::string> may = allowed(last, lastKill);
            if (!contains(may, run.recovered)) {
                ++failures;
                std::printf("trial %d: the start brought back %s; allowed:", trial, run.recovered.c_str());
                for (const std::string& m : may)
                    std::printf(" %s", m.c_str());
                std::printf("\n");
            }
        }
        if (trial == trials) {
            ::kill(run.pid, SIGTERM);
            ::waitpid(run.pid, nullptr, 0);
            break;
        }
        const long long killAt = now() + (200 + static_cast<long long>(random() % 1800)) * 1000000LL;
        while (now() < killAt)
            readLines(run, static_cast<int>(std::max<long long>(1, (killAt - now()) / 1000000)));
        ::kill(run.pid, SIGKILL);
        lastKill = now();
        int status = 0;
        ::waitpid(run.pid, &status, 0);
        for (int i = 0; i < 20; ++i)
            readLines(run, 0);
        ::close(run.fd);
        last = run.states;
        std::printf("trial %d: killed after %zu states\n", trial + 1, last.size());
        std::fflush(stdout);
    }
#ifdef ZENTIRO_BINARY
    // The program as a user starts it loads the page that the last kill left.
    {
        Run run = startChild(self, 1);  // one more child's page to kill
        const long long started = now();
        while (run.states.size() < 20 && now() - started < 30000000000LL)
            readLines(run, 100);
        ::kill(run.pid, SIGKILL);
        lastKill = now();
        ::waitpid(run.pid, nullptr, 0);
        for (int i = 0; i < 20; ++i)
            readLines(run, 0);
        ::close(run.fd);
        const pid_t program = ::fork();
        if (program == 0) {
            ::execl(ZENTIRO_BINARY, ZENTIRO_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const std::string loaded = programsCopy(zentiro::stateFolder("recovery"), program);
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        const std::vector<std::string> may = allowed(run.states, lastKill);
        if (!contains(may, loaded)) {
            ++failures;
            std::printf("the program loaded %s\n", loaded.c_str());
        }
    }
#endif
    std::string cleanup = std::string("rm -rf ") + folder;
    [[maybe_unused]] const int removed = std::system(cleanup.c_str());
    std::printf("%d kills, %d pages not brought back as they were\n", trials, failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return child(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)), std::atoi(argv[3]));
    // Started again from another folder: by its full path.
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 2;
    self[n] = '\0';
    return parent(self, argc > 1 ? std::atoi(argv[1]) : 5);
}
