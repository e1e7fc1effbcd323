// SPDX-License-Identifier: GPL-3.0-or-later
// The code view with a large page: the page set into the model until its first screen is painted,
// the jump to the end, and the cost of one append and one typed character at a thousand and at a
// million lines, with the resident memory the page and the view take; a Windows-1251 page and a
// UTF-8 page of Cyrillic text.
//
//   cmake -S . -B build-bench -DZENTIRO_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target code_view_load
//   QT_QPA_PLATFORM=offscreen build-bench/bench/code_view_load [lines]
//
// "ready" is the page set into the model, the view told and its first screen painted.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "editor/CodeView.h"
#include "core/text/Cp1251.h"
#include "core/text/PageCodec.h"
#include "core/page/PageLines.h"

using namespace zentiro;

namespace {

// Lines like the dialogs write, about 50 bytes each (the Cyrillic one 62 in UTF-8).
std::string makePage(int lines, const PageCodec& codec)
{
    const std::string samples[] = {
        "<Font Size=\"3\"> <Font Color=\"Red\"> <H1 Align=Left>",
        codec.encode(u"Привет, мир 日 &amp; всё </H1></Font></Font>"),
        "<HR Color=\"Black\" Size=0 Width=0 </HR> <Br><Br>",
        "<A Href=\"index.htm\"> Main page of the site </A><Br>",
        "<!-- a note that the page keeps for its writer -->",
        "<Img Src=\"C:\\Pictures\\photo.gif\" Width=100 Height=80>",
    };
    std::string page;
    page.reserve(static_cast<std::size_t>(lines) * 54);
    for (int i = 0; i < lines; ++i) {
        page += samples[i % 6];
        page += "\r\n";
    }
    return page;
}

long statusKb(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':')
            kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

double ms(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

void typeChar(QWidget* w, QChar ch)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

void run(int lines, bool colours, int repeats, const PageCodec& codec = cp1251Codec())
{
    const long baseKb = statusKb("VmRSS");
    PageLines page;
    page.setCodec(codec);
    auto view = std::make_unique<CodeView>(page);
    view->resize(800, 600);
    view->setHighlighting(colours);
    view->setReadOnly(false);
    view->show();
    view->setFocus();
    QApplication::processEvents();

    std::size_t fileBytes = 0;
    double model = 0;
    double ready = 0;
    QElapsedTimer t;
    {
        const std::string bytes = makePage(lines, codec);
        fileBytes = bytes.size();
        t.start();
        page.setText(bytes);
        model = ms(t);
        view->viewport()->repaint();
        ready = ms(t);
    }
    QApplication::processEvents();
    const long rssKb = statusKb("VmRSS");

    // Jump to the end: the states above are read in slices while the program waits.
    t.restart();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    view->viewport()->repaint();
    const double jump = ms(t);
    while (view->highlightReading())
        QApplication::processEvents();
    const double settled = ms(t);

    // What the event loop costs with nothing to do, as the floor of the painted figures below.
    t.restart();
    for (int i = 0; i < repeats; ++i)
        QApplication::processEvents();
    const double idle = ms(t) * 1000 / repeats;
    // The append itself, model and view bookkeeping, with the end on screen but no paint between.
    t.restart();
    for (int i = 0; i < repeats; ++i)
        page.appendLine("<Br>");
    const double appendBare = ms(t) * 1000 / repeats;
    QApplication::processEvents();
    // Appends with the end on screen (each one painted) and with the top on screen (none painted).
    t.restart();
    for (int i = 0; i < repeats; ++i) {
        page.appendLine("<Br>");
        QApplication::processEvents();
    }
    const double appendShown = ms(t) * 1000 / repeats;
    view->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    const long long paintsBefore = view->paintCount();
    t.restart();
    for (int i = 0; i < repeats; ++i) {
        page.appendLine("<Br>");
        QApplication::processEvents();
    }
    const double appendHidden = ms(t) * 1000 / repeats;
    const long long paintsHidden = view->paintCount() - paintsBefore;

    // Typing in the middle of the page, each character painted.
    const std::size_t middle = page.count() / 2;
    view->setPosition(middle, page.line(middle).size());
    view->centerCursor();
    QApplication::processEvents();
    t.restart();
    const bool cyrillic = &codec != &cp1251Codec();
    for (int i = 0; i < repeats; ++i) {
        typeChar(view.get(), cyrillic ? QChar(u'а' + i % 32) : QLatin1Char('a' + i % 26));
        QApplication::processEvents();
    }
    const double typed = ms(t) * 1000 / repeats;
    t.restart();
    for (int i = 0; i < repeats; ++i)
        typeChar(view.get(), cyrillic ? QChar(u'а' + i % 32) : QLatin1Char('a' + i % 26));
    const double typedBare = ms(t) * 1000 / repeats;
    QApplication::processEvents();
    const bool arrived = page.line(middle).size() >= 2 * static_cast<std::size_t>(repeats);

    const double mb = static_cast<double>(fileBytes) / 1e6;
    std::printf(
        "%8d lines %6.1f MB %-12s %-8s model %7.1f ms  ready %7.1f ms  jump %6.1f ms (settled %6.1f)  "
        "idle loop %5.1f us  append %6.2f us, painted %7.1f us (off screen %7.1f us, %lld paints)  typed %6.2f us, "
        "painted %7.1f us%s  RSS %6.1f MB (%.2f x file, "
        "page and view %.2f x)\n",
        lines, mb, codec.name().c_str(), colours ? "colours" : "plain", model, ready, jump, settled, idle, appendBare,
        appendShown, appendHidden, paintsHidden, typedBare, typed, arrived ? "" : " (LOST)",
        static_cast<double>(rssKb) / 1024, static_cast<double>(rssKb) * 1024 / static_cast<double>(fileBytes),
        static_cast<double>(rssKb - baseKb) * 1024 / static_cast<double>(fileBytes));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    run(1000, true, 500);
    run(lines, true, 500);
    run(1000, false, 500);
    run(lines, false, 500);
    run(1000, true, 500, utf8Codec());
    run(lines, true, 500, utf8Codec());
    std::printf("peak RSS %.1f MB\n", static_cast<double>(statusKb("VmHWM")) / 1024);
    return 0;
}
