// SPDX-License-Identifier: GPL-3.0-or-later
// The code view on pages of one shape each, to compare what a long line costs against a short
// one: a keystroke in the middle of the line and at its end (each one painted), a paint of the
// whole screen, Ctrl+End (the key and its paint), the CPU the blinking cursor takes while the
// program is idle with the focus in the view, and the resident memory after typing, Ctrl+End and
// a save, against the size of the file.
//
//   cmake -S . -B build-bench -DZENTIRO_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target line_length
//   QT_QPA_PLATFORM=offscreen build-bench/bench/line_length SHAPE [seconds of idle] [keystrokes]
//
// SHAPE is one of
//   short    one line of 100 bytes of markup
//   long     one line of 50 MB of the same markup, no line break in it
//   long8    the same 50 MB line in UTF-8 with Cyrillic text (the page declares its charset)
//   dense    1,000,000 lines of 200 bytes of dense markup
//   closing  1,000,000 lines of "</HTML>", emptied by the closing-line scan as an open does
// One shape per run, so that the peak memory is the shape's own. Times are medians in
// microseconds; "idle" is the share of a core over the idle seconds (default 5).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "core/text/PageCodec.h"
#include "core/files/PageFileReading.h"
#include "core/files/PageFileWriting.h"
#include "core/page/PageLines.h"
#include "StartupProbe.h"
#include "editor/CodeView.h"

using namespace zentiro;
using zentiro::bench::statusKb;

namespace {

// Markup as the dialogs write it, with a comment, character references and a quoted value.
const char* const kMarkup[] = {
    "<Font Size=\"3\"> <Font Color=\"Red\"> <H1 Align=Left>Heading</H1></Font></Font> ",
    "<A Href=\"index.htm\"> Main page of the site </A><Br> &amp; &#26085; ",
    "<HR Color=\"Black\" Size=0 Width=0 </HR> <Br><Br> ",
    "<!-- a note that the page keeps for its writer --> ",
    "<Img Src=\"C:\\Pictures\\photo.gif\" Width=100 Height=80> text between the tags ",
};
const char* const kCyrillic[] = {
    "<H1 Align=Left>Главная страница сайта</H1> ",
    "<A Href=\"index.htm\"> На главную страницу </A><Br> &amp; ",
    "<p>Съешь же ещё этих мягких булок</p> ",
    "<!-- заметка для автора страницы --> ",
};

std::string markup(std::size_t bytes, bool cyrillic)
{
    std::string out;
    out.reserve(bytes + 200);
    for (std::size_t i = 0; out.size() < bytes; ++i)
        out += cyrillic ? kCyrillic[i % 4] : kMarkup[i % 5];
    out.resize(bytes);
    if (cyrillic)  // never end inside a character
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80)
            out.pop_back();
    if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0)
        out.pop_back();
    return out;
}

std::string makePage(const std::string& shape)
{
    if (shape == "short")
        return markup(100, false) + "\r\n";
    if (shape == "long")
        return markup(50'000'000, false) + "\r\n";
    if (shape == "long8")
        return "<meta charset=\"utf-8\">" + markup(50'000'000, true) + "\r\n";
    std::string page;
    if (shape == "dense") {
        page.reserve(202'000'000);
        const std::string line = markup(200, false);
        for (int i = 0; i < 1'000'000; ++i)
            page += line + "\r\n";
    } else if (shape == "closing") {
        page.reserve(9'000'000);
        for (int i = 0; i < 1'000'000; ++i)
            page += "</HTML>\r\n";
    }
    return page;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void press(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
}

// Microseconds of `step` followed by the event loop's pass that paints it, median of `n`.
template <typename Step>
double timed(int n, Step&& step)
{
    std::vector<double> times;
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        t.start();
        step(i);
        QApplication::processEvents();
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e3);
    }
    return median(times);
}

void settle(CodeView& view)
{
    while (view.highlightReading())
        QApplication::processEvents();
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string shape = argc > 1 ? argv[1] : "short";
    const double idleSeconds = argc > 2 ? std::atof(argv[2]) : 5;
    const int n = argc > 3 ? std::atoi(argv[3]) : 200;

    PageLines page;
    if (shape == "long8")
        page.setCodec(utf8Codec());
    CodeView view(page);
    view.resize(800, 600);
    view.setReadOnly(false);
    view.show();
    view.activateWindow();
    view.setFocus();
    QApplication::processEvents();

    const long rssBefore = statusKb("VmRSS");
    // Opened as the program opens a file: read into page memory, the closing-line scan.
    const QString path = QDir::temp().filePath(QStringLiteral("zentiro-line-length-%1.htm").arg(getpid()));
    std::size_t fileBytes = 0;
    {
        const std::string bytes = makePage(shape);
        fileBytes = bytes.size();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
            return 1;
    }
    QElapsedTimer t;
    t.start();
    BufferResult read = readPageBuffer(path.toStdString());
    setOpenedText(page, std::move(read.bytes), &read.census);
    view.viewport()->repaint();
    const double open = static_cast<double>(t.nsecsElapsed()) / 1e6;
    const long rssOpen = statusKb("VmRSS");
    const long peakOpen = statusKb("VmHWM");

    // Ctrl+End at once after the open, the states of the page not read yet: the key and its
    // paint, then until the colours are read.
    t.start();
    press(&view, Qt::Key_End, Qt::ControlModifier);
    view.viewport()->repaint();
    const double firstEnd = static_cast<double>(t.nsecsElapsed()) / 1e3;
    settle(view);
    const double firstEndSettled = static_cast<double>(t.nsecsElapsed()) / 1e3;
    press(&view, Qt::Key_Home, Qt::ControlModifier);
    settle(view);

    // The cursor in the middle of the page's middle line, and that part on screen.
    const std::size_t line = page.count() / 2;
    const std::size_t middle = page.pieceSize(line) / 2;
    view.setPosition(line, middle);
    view.centerCursor();
    settle(view);

    const double paint = timed(n, [&](int) { view.viewport()->repaint(); });
    const double typedMiddle =
        timed(n, [&](int i) { press(&view, Qt::Key_unknown, {}, QString(QChar('a' + i % 26))); });
    const double typedBack = timed(n, [&](int) { press(&view, Qt::Key_Backspace, {}); });
    settle(view);
    view.setPosition(line, page.pieceSize(line));
    settle(view);
    const double typedEnd = timed(n, [&](int i) { press(&view, Qt::Key_unknown, {}, QString(QChar('a' + i % 26))); });
    settle(view);
    const long rssTyped = statusKb("VmRSS");
    const long peakTyped = statusKb("VmHWM");

    // Ctrl+End from the page's start: the key and the paint it causes (the reading of the
    // highlight states that may go on afterwards while the program waits is not counted), then
    // until everything settled.
    std::vector<double> ends, endsSettled;
    for (int i = 0; i < 20; ++i) {
        press(&view, Qt::Key_Home, Qt::ControlModifier);
        settle(view);
        t.start();
        press(&view, Qt::Key_End, Qt::ControlModifier);
        view.viewport()->repaint();
        ends.push_back(static_cast<double>(t.nsecsElapsed()) / 1e3);
        settle(view);
        endsSettled.push_back(static_cast<double>(t.nsecsElapsed()) / 1e3);
    }
    const long rssEnd = statusKb("VmRSS");
    const long peakEnd = statusKb("VmHWM");

    t.start();
    const FileError saved = writePageFile(path.toStdString(), page);
    const double save = static_cast<double>(t.nsecsElapsed()) / 1e3;
    QFile::remove(path);
    const long rssSaved = statusKb("VmRSS");

    // Idle with the focus in the view: only the cursor's blinking wakes the program.
    const long long paintsBefore = view.paintCount();
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(idleSeconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double idle = (cpuSeconds() - cpu0) / (static_cast<double>(wall.elapsed()) / 1000) * 100;
    const long long blinkPaints = view.paintCount() - paintsBefore;

    const double file = static_cast<double>(fileBytes);
    auto ratio = [&](long kb) { return static_cast<double>(kb) * 1024 / file; };
    std::printf(
        "%-8s file %.1f MB  open+paint %.1f ms  RSS %.1f MB (%.2f x)  first ctrl+end %.1f us (settled %.1f us)\n",
        shape.c_str(), file / 1e6, open, rssOpen / 1024.0, ratio(rssOpen), firstEnd, firstEndSettled);
    std::printf(
        "%-8s paint %.1f us  key mid %.1f us  backspace %.1f us  key end %.1f us  ctrl+end %.1f us "
        "(settled %.1f us)  save %.1f us%s\n",
        shape.c_str(), paint, typedMiddle, typedBack, typedEnd, median(ends), median(endsSettled), save,
        saved == FileError::None ? "" : " (FAILED)");
    std::printf("%-8s idle %.4f %% of a core (%lld paints, blinking %s)\n", shape.c_str(), idle, blinkPaints,
                view.cursorBlinking() ? "yes" : "no");
    std::printf(
        "%-8s RSS before the page %.1f MB; peak after the open %.1f MB, after typing %.1f MB, after ctrl+end %.1f MB\n",
        shape.c_str(), rssBefore / 1024.0, peakOpen / 1024.0, peakTyped / 1024.0, peakEnd / 1024.0);
    std::printf(
        "%-8s RSS typed %.1f MB (%.2f x)  after ctrl+end %.1f MB (%.2f x)  after save %.1f MB (%.2f x)  "
        "peak %.1f MB (%.2f x)\n",
        shape.c_str(), rssTyped / 1024.0, ratio(rssTyped), rssEnd / 1024.0, ratio(rssEnd), rssSaved / 1024.0,
        ratio(rssSaved), statusKb("VmHWM") / 1024.0, ratio(statusKb("VmHWM")));
    return 0;
}
