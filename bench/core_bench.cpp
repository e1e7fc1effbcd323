// SPDX-License-Identifier: GPL-3.0-or-later
// The page lines and page files at 1,000 and 1,000,000 lines (50 bytes a line with its CR LF, so
// the large page is 50 MB): splitting the bytes, loading a file into the model with the
// closing-line scan, the scan alone, the empty-line purge, one append, the undo and redo of an
// append, the page text, its marking for the live preview and saving; and a typed character in a
// line of 100 bytes and of 50 MB.
//
//   core_bench [--benchmark_filter=...]        the page file is made in a temporary folder;
//   ZENTIRO_BENCH_PAGE=file core_bench         or taken from there (used for the 1M-line figures).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "core/preview/ElementSources.h"
#include "core/files/PageFileReading.h"
#include "core/files/PageFileWriting.h"
#include "core/page/PageLines.h"

using namespace zentiro;

namespace {

// Lines like the element dialogs write, each cut or padded to 48 bytes; the page opens with
// "<HTML>" and ends with the closing line, as a finished page does.
std::string makePage(std::size_t lines, std::size_t emptyEvery = 0)
{
    static const char* const samples[] = {
        "<Font Size=\"3\"> <Font Color=\"Red\"> <H1 Align=Left>",
        "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0 &#26085; &amp; </H1></Font></Font>",
        "<HR Color=\"Black\" Size=0 Width=0 </HR> <Br><Br>",
        "<A Href=\"index.htm\"> Main page of the site </A><Br>",
        "<Body BgColor=\"Silver\"> <Marquee Direction=Left>",
        "<Img Src=\"C:\\Pictures\\photo.gif\" Width=100 Height=80>",
    };
    std::string page;
    page.reserve(lines * 50);
    for (std::size_t i = 0; i < lines; ++i) {
        std::string line;
        if (i == 0)
            line = "<HTML>";
        else if (i + 1 == lines)
            line = "</HTML>";
        else if (!(emptyEvery && i % emptyEvery == 0))
            line = std::string(samples[i % 6]).substr(0, 48);
        if (!line.empty())
            line.resize(48, ' ');
        page += line;
        page += "\r\n";
    }
    return page;
}

const std::string& page(std::size_t lines)
{
    static std::map<std::size_t, std::string> pages;
    auto it = pages.find(lines);
    if (it == pages.end())
        it = pages.emplace(lines, makePage(lines)).first;
    return it->second;
}

std::filesystem::path tempFolder()
{
    static const std::filesystem::path folder = [] {
        std::string t = (std::filesystem::temp_directory_path() / "zentiro-bench-XXXXXX").string();
        if (!::mkdtemp(t.data()))
            std::abort();
        return std::filesystem::path(t);
    }();
    return folder;
}

// The page file on disk: the one bench.sh made for the large page, or one written here.
std::string pageFile(std::size_t lines)
{
    if (lines == 1000000)
        if (const char* given = std::getenv("ZENTIRO_BENCH_PAGE"))
            return given;
    const std::string path = (tempFolder() / ("page" + std::to_string(lines) + ".htm")).string();
    if (!std::filesystem::exists(path) && writePageFile(path, page(lines)) != FileError::None)
        std::abort();
    return path;
}

std::size_t lines(const benchmark::State& state)
{
    return static_cast<std::size_t>(state.range(0));
}

void setBytes(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Split(benchmark::State& state)
{
    const std::string& bytes = page(lines(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(PageLines::splitPieces(bytes));
    setBytes(state, bytes.size());
}

// What "Открыть" does to the model: read the file, make it the page lines, empty the closing lines.
void BM_OpenFile(benchmark::State& state)
{
    const std::string path = pageFile(lines(state));
    PageLines p;
    std::size_t size = 0;
    for (auto _ : state) {
        BufferResult file = readPageBuffer(path);
        size = file.bytes.size();
        setOpenedText(p, std::move(file.bytes), &file.census);
        benchmark::DoNotOptimize(p.count());
    }
    setBytes(state, size);
}

void BM_ReadFile(benchmark::State& state)
{
    const std::string path = pageFile(lines(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(readPageFile(path));
}

void BM_SetText(benchmark::State& state)
{
    const std::string& bytes = page(lines(state));
    PageLines p;
    for (auto _ : state) {
        p.setText(bytes);
        benchmark::DoNotOptimize(p.count());
    }
    setBytes(state, bytes.size());
}

void BM_ClosingScan(benchmark::State& state)
{
    PageLines p;
    p.setText(page(lines(state)));
    for (auto _ : state) {
        emptyClosingLines(p);
        benchmark::DoNotOptimize(p.count());
    }
}

// A page with every tenth line empty, purged; the page is laid anew outside the timing.
void BM_Purge(benchmark::State& state)
{
    const std::string bytes = makePage(lines(state), 10);
    PageLines p;
    for (auto _ : state) {
        state.PauseTiming();
        p.setText(bytes);
        state.ResumeTiming();
        p.purgeEmptyLines();
        benchmark::DoNotOptimize(p.count());
    }
}

// One append to a page of the given size (the page grows by the iterations, a few percent at most).
void BM_Append(benchmark::State& state)
{
    PageLines p;
    p.setText(page(lines(state)));
    for (auto _ : state)
        p.appendLine("<Br>");
    benchmark::DoNotOptimize(p.count());
}

// Undo and redo of one append on a page of the given size, each timed alone: a batch of appends is
// made (or undone) outside the timing, then taken back (or done again) one by one.
constexpr int kHistoryBatch = 1000;

template <bool Redo>
void undoOrRedoAppends(benchmark::State& state)
{
    PageLines p;
    p.setText(page(lines(state)));
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (int i = 0; i < kHistoryBatch; ++i)
            p.appendLine("<Br>");
        if (Redo)
            while (p.undo()) {}
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kHistoryBatch; ++i)
            benchmark::DoNotOptimize(Redo ? p.redo() : p.undo());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count() / kHistoryBatch);
        if (Redo)
            while (p.undo()) {}
    }
    benchmark::DoNotOptimize(p.count());
}

void BM_UndoAppend(benchmark::State& state)
{
    undoOrRedoAppends<false>(state);
}

void BM_RedoAppend(benchmark::State& state)
{
    undoOrRedoAppends<true>(state);
}

// One typed character in the middle of a page that is one line of the given length, typed on
// from the last one so that the history keeps one step; the step holds the typed bytes only.
void BM_TypeInLine(benchmark::State& state)
{
    PageLines p;
    p.setText(std::string(static_cast<std::size_t>(state.range(0)), 'a'));
    PagePlace at{0, static_cast<std::size_t>(state.range(1) ? state.range(0) : state.range(0) / 2)};
    const std::vector<std::string> typed{"x"};
    for (auto _ : state)
        at = p.replaceText(at, at, typed, true);
    state.SetLabel("history " + std::to_string(p.history().memory()) + " bytes");
}

void BM_Text(benchmark::State& state)
{
    PageLines p;
    p.setText(page(lines(state)));
    for (auto _ : state)
        benchmark::DoNotOptimize(p.text());
    setBytes(state, p.textSize());
}

// The live preview's snapshot: the page's text with every start tag marked with its place.
void BM_MarkElementSources(benchmark::State& state)
{
    PageLines p;
    p.setText(page(lines(state)));
    const std::string text = p.text();
    for (auto _ : state)
        benchmark::DoNotOptimize(markElementSources(text));
    setBytes(state, text.size());
}

// "Сохранить" after the purge: the page written from its pieces to a file, flushed to disk and put
// in place.
void BM_Save(benchmark::State& state)
{
    PageLines p;
    p.setText(page(lines(state)));
    const std::string path = (tempFolder() / ("saved" + std::to_string(lines(state)) + ".htm")).string();
    for (auto _ : state) {
        if (writePageFile(path, p) != FileError::None)
            state.SkipWithError("the page could not be written");
    }
    setBytes(state, p.textSize());
}

#define SIZES Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Split)->SIZES;
BENCHMARK(BM_ReadFile)->SIZES;
BENCHMARK(BM_SetText)->SIZES;
BENCHMARK(BM_OpenFile)->SIZES;
BENCHMARK(BM_ClosingScan)->SIZES;
BENCHMARK(BM_Purge)->SIZES;
BENCHMARK(BM_Append)->Arg(1000)->Arg(1000000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_UndoAppend)->Arg(1000)->Arg(1000000)->UseManualTime()->Iterations(300)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RedoAppend)->Arg(1000)->Arg(1000000)->UseManualTime()->Iterations(300)->Unit(benchmark::kNanosecond);
// {line length, at its end (1) or in its middle (0)}
BENCHMARK(BM_TypeInLine)
    ->Args({100, 0})
    ->Args({50000000, 0})
    ->Args({100, 1})
    ->Args({50000000, 1})
    ->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Text)->SIZES;
BENCHMARK(BM_MarkElementSources)->SIZES;
BENCHMARK(BM_Save)->SIZES;

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(tempFolder(), ignored);
    return 0;
}
