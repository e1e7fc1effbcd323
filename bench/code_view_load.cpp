// How long a million-line page takes to show in the code view, with the lazy HTML colours, without
// colours, and with an eager QSyntaxHighlighter over the same tokens for comparison.
//
//   cmake -S . -B build-bench -DZENTIRO_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target code_view_load
//   QT_QPA_PLATFORM=offscreen build-bench/bench/code_view_load [lines]
//
// "ready" is the page set into the model, the view updated and its first screen painted.

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <cstdio>
#include <memory>
#include <string>

#include "editor/CodeHighlighter.h"
#include "editor/CodeView.h"
#include "editor/core/Cp1251.h"
#include "editor/core/HtmlTokens.h"
#include "editor/core/PageLines.h"

using namespace zentiro;

namespace {

// Lines like the dialogs write, about 50 bytes each.
std::string makePage(int lines)
{
    const std::string samples[] = {
        "<Font Size=\"3\"> <Font Color=\"Red\"> <H1 Align=Left>",
        encodeCp1251(u"Привет, мир &#26085; &amp; всё </H1></Font></Font>"),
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

// What a plain QSyntaxHighlighter would do with the same tokens: every block, at once.
class EagerHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override
    {
        const int prev = previousBlockState();
        spans_.clear();
        const HtmlState end = htmlTokens(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()), static_cast<std::size_t>(text.size())),
            prev < 0 ? HtmlState::Text : static_cast<HtmlState>(prev), &spans_);
        for (const HtmlSpan& s : spans_) {
            QTextCharFormat f;
            f.setForeground(CodeHighlighter::colour(s.kind, false));
            setFormat(static_cast<int>(s.start), static_cast<int>(s.length), f);
        }
        setCurrentBlockState(static_cast<int>(end));
    }

private:
    std::vector<HtmlSpan> spans_;
};

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

void run(const char* name, const std::string& bytes, int mode)
{
    PageLines page;
    auto view = std::make_unique<CodeView>(page);
    view->resize(800, 600);
    view->setHighlighting(mode == 0);
    std::unique_ptr<EagerHighlighter> eager;
    if (mode == 2)
        eager = std::make_unique<EagerHighlighter>(view->document());
    view->show();
    QApplication::processEvents();

    QElapsedTimer t;
    t.start();
    page.setText(bytes);
    const double model = ms(t);
    view->viewport()->repaint();
    QApplication::processEvents();
    const double ready = ms(t);

    // Jump to the end: the lines above are read in slices while the program waits.
    t.restart();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    view->viewport()->repaint();
    const double jump = ms(t);
    while (view->highlighter() && view->highlighter()->reading())
        QApplication::processEvents();
    QApplication::processEvents();
    const double settled = ms(t);

    // One append at the end (on screen) and one typed character in the middle of the page.
    t.restart();
    page.appendLine("<Br>");
    view->viewport()->repaint();
    const double append = ms(t);
    QTextCursor c(view->document()->findBlockByNumber(view->document()->blockCount() / 2));
    view->setTextCursor(c);
    t.restart();
    view->textCursor().insertText(QStringLiteral("x"));
    view->viewport()->repaint();
    const double typed = ms(t);

    std::printf("%-22s set into model %8.1f ms   ready %8.1f ms   jump to end %6.1f ms (settled %6.1f)   "
                "append %5.2f ms   typed char %5.2f ms\n",
                name, model, ready, jump, settled, append, typed);
    std::fflush(stdout);
    eager.reset();
    view.reset();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::string bytes = makePage(lines);
    std::printf("%d lines, %.1f MB\n", lines, static_cast<double>(bytes.size()) / 1e6);
    run("without colours", bytes, 1);
    run("lazy colours", bytes, 0);
    run("QSyntaxHighlighter", bytes, 2);
    return 0;
}
