// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace in the real editor window, timed as the user meets them, printed as
// "name value" lines for bench/find.sh:
//
//   find_driver page FILE       the 1M-line page: a word's matches counted (the case ignored and
//                               kept), a regular expression's, the first match near the end from
//                               the top until shown, keystrokes in the find field until painted
//   find_driver longline FILE   one long line: a match near its end from the top until shown
//   find_driver replace FILE    replace all, timed with the memory it took, and its undo
//
// Each search starts with the last key of the pattern typed into the find field, and is timed
// until what it finds is on screen: the match selected and painted, or the count in the bar.

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "Measures.h"
#include "StartupProbe.h"
#include "app/Startup.h"
#include "editor/CodeView.h"
#include "editor/EditorWindow.h"
#include "editor/FindBar.h"
#include "widgets/Seams.h"

using namespace zentiro;
using zentiro::bench::monotonicNs;
using zentiro::bench::statusKb;
using zentiro::bench::msSince;
using zentiro::bench::out;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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

void key(QWidget* w, int k, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

class Window {
public:
    explicit Window(const QString& file)
    {
        program_ = createWindows();
        form_ = &program_->editor();
        form_->show();
        bench::waitShown(form_);
        chosen_.path = file;
        setFileDialogs(&chosen_);
        form_->openPage();
        form_->setMixedMode();
        QCoreApplication::processEvents();
        view()->widestLine();
        view()->setFocus();
        form_->showFindBar();
        QCoreApplication::processEvents();
    }
    ~Window() { setFileDialogs(nullptr); }

    CodeView* view() const { return form_->codeView(); }
    FindBar* bar() const { return form_->findBar(); }
    QLineEdit* field() const { return form_->findChild<QLineEdit*>(QStringLiteral("FindText")); }
    QString status() const { return form_->findChild<QLabel*>(QStringLiteral("FindStatus"))->text(); }
    PageLines& page() const { return form_->pageLines(); }
    void setOption(const char* name, bool on)
    {
        auto* box = form_->findChild<QCheckBox*>(QString::fromLatin1(name));
        if (box->isChecked() != on)
            box->click();
        bar()->waitForSearch();
    }
    // The pattern but its last character in the field, the cursor at the page's top; then the
    // last key, timed until the count is in the bar and the screen painted.
    double countAfterLastKey(const QString& pattern)
    {
        prepare(pattern);
        const long long t0 = monotonicNs();
        key(field(), Qt::Key_unknown, pattern.right(1));
        bar()->waitForSearch();
        view()->viewport()->repaint();
        return msSince(t0);
    }
    // The same, timed until the first match is selected (the cursor at its end) and painted.
    double matchAfterLastKey(const QString& pattern, PagePlace end)
    {
        prepare(pattern);
        const long long t0 = monotonicNs();
        key(field(), Qt::Key_unknown, pattern.right(1));
        while (view()->position() != end && msSince(t0) < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        view()->viewport()->repaint();
        const double ms = msSince(t0);
        bar()->waitForSearch();
        return ms;
    }
    void prepare(const QString& pattern)
    {
        bar()->waitForSearch();
        view()->setPosition(0, 0);
        field()->setFocus();
        field()->setText(pattern.left(pattern.size() - 1));
        bar()->waitForSearch();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<Program> program_;
    EditorWindow* form_ = nullptr;
    ChosenFile chosen_;
};

// Puts a word into a line near the end of the page, where nothing else names it.
std::size_t plantNeedle(PageLines& page, std::size_t fromEnd, std::size_t column)
{
    const std::size_t line = page.count() > fromEnd ? page.count() - fromEnd : 0;
    page.replaceText({line, column}, {line, column}, {"needle"});
    return line;
}

int pageRows(const QString& file)
{
    Window w(file);
    std::vector<double> count, countCase, regex, near;
    for (int i = 0; i < 5; ++i) {
        w.setOption("RegularExpression", false);
        w.setOption("MatchCase", false);
        count.push_back(w.countAfterLastKey(QStringLiteral("Main")));
        w.setOption("MatchCase", true);
        countCase.push_back(w.countAfterLastKey(QStringLiteral("Main")));
        w.setOption("MatchCase", false);
        w.setOption("RegularExpression", true);
        regex.push_back(w.countAfterLastKey(QStringLiteral("Ma[a-z]+ page")));
    }
    out("count_ms", median(count));
    out("count_case_ms", median(countCase));
    out("regex_ms", median(regex));
    out("count_matches", w.status().section(QLatin1Char(' '), 2, 2).toDouble());
    w.setOption("RegularExpression", false);
    const std::size_t line = plantNeedle(w.page(), 1000, 10);
    for (int i = 0; i < 5; ++i)
        near.push_back(w.matchAfterLastKey(QStringLiteral("needle"), {line, 16}));
    out("first_near_end_ms", median(near));

    // Keystrokes in the find field, each until the code view has painted its marks: the search
    // each one starts goes on on the worker, and the next key stops it.
    w.prepare(QStringLiteral("Mai"));
    double total = 0, longest = 0;
    const int keys = 200;
    for (int i = 0; i < keys; ++i) {
        const long long before = w.view()->paintCount();
        const long long t0 = monotonicNs();
        if (i % 2 == 0)
            key(w.field(), Qt::Key_unknown, QStringLiteral("n"));
        else
            key(w.field(), Qt::Key_Backspace);
        while (w.view()->paintCount() == before && msSince(t0) < 5000)
            QCoreApplication::processEvents();
        const double ms = msSince(t0);
        total += ms;
        if (ms > longest)
            std::fprintf(stderr, "keystroke %d: %.3f ms\n", i, ms);
        longest = std::max(longest, ms);
    }
    out("find_keystroke_ms", total / keys);
    out("find_keystroke_max_ms", longest);
    return 0;
}

int longLineRows(const QString& file)
{
    Window w(file);
    const std::size_t size = w.page().pieceSize(0);
    plantNeedle(w.page(), 1, size - 1000);
    std::vector<double> near;
    for (int i = 0; i < 5; ++i)
        near.push_back(w.matchAfterLastKey(QStringLiteral("needle"), {0, size - 1000 + 6}));
    out("long_line_near_end_ms", median(near));
    return 0;
}

int replaceRows(const QString& file)
{
    struct stat st {};
    if (stat(file.toLocal8Bit().constData(), &st) != 0)
        return 1;
    Window w(file);
    w.form_->showReplaceBar();
    w.prepare(QStringLiteral("Main"));
    key(w.field(), Qt::Key_unknown, QStringLiteral("n"));
    w.bar()->waitForSearch();
    w.form_->findChild<QLineEdit*>(QStringLiteral("ReplaceText"))->setText(QStringLiteral("Home"));
    const std::size_t steps = w.page().history().undoSteps();
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKb("VmRSS");
    const long long t0 = monotonicNs();
    w.form_->findChild<QPushButton*>(QStringLiteral("ReplaceAll"))->click();
    w.view()->viewport()->repaint();
    out("replace_all_ms", msSince(t0));
    out("replace_extra_peak_ratio", static_cast<double>(statusKb("VmHWM") - before) * 1024.0 / static_cast<double>(st.st_size));
    out("replaced", w.status().section(QLatin1Char(' '), 1, 1).toDouble());
    out("replace_undo_steps", static_cast<double>(w.page().history().undoSteps() - steps));
    const long long t1 = monotonicNs();
    w.view()->undo();
    w.view()->viewport()->repaint();
    out("replace_undo_ms", msSince(t1));
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const std::string mode = argc > 2 ? argv[1] : "";
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (mode == "page")
        return pageRows(file);
    if (mode == "longline")
        return longLineRows(file);
    if (mode == "replace")
        return replaceRows(file);
    std::fprintf(stderr, "usage: find_driver page|longline|replace FILE\n");
    return 2;
}
