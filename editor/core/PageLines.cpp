#include "editor/core/PageLines.h"

#include <algorithm>
#include <cstring>

namespace zentiro {

namespace {
const std::string kEmpty;
}

PageLines::PageLines() : pieces_(1) {}

std::size_t PageLines::count() const
{
    return pieces_.size() - (pieces_.back().empty() ? 1 : 0);
}

bool PageLines::openEnd() const
{
    return !pieces_.back().empty();
}

std::string PageLines::readLine(std::size_t index) const
{
    return index < count() ? pieces_[index] : std::string();
}

const std::string& PageLines::line(std::size_t index) const
{
    return index < count() ? pieces_[index] : kEmpty;
}

void PageLines::appendLine(std::string_view text)
{
    // A text that holds CR LF itself is several lines of the page text, so it takes several pieces;
    // otherwise count() and the code view's blocks would disagree with text().
    std::vector<std::string> parts = splitAtBreaks(text);
    const std::size_t last = pieces_.size() - 1;
    const std::size_t added = parts.size();
    if (pieces_[last].empty()) {
        // Closed end (or no lines): the text takes the empty last piece, and its CR LF opens a new one.
        pieces_[last] = std::move(parts[0]);
        pieces_.insert(pieces_.end(), std::make_move_iterator(parts.begin() + 1),
                       std::make_move_iterator(parts.end()));
        pieces_.emplace_back();
        notify(last, 1, added + 1);
    } else {
        // Open end: CR LF, then the text. An empty text only closes the end.
        pieces_.insert(pieces_.end(), std::make_move_iterator(parts.begin()),
                       std::make_move_iterator(parts.end()));
        notify(last + 1, 0, added);
    }
}

void PageLines::emptyLine(long long index, std::size_t cursorPiece)
{
    std::size_t i;
    if (index >= 0) {
        i = static_cast<std::size_t>(index);
    } else if (index == -1) {
        i = cursorPiece;
    } else {
        return;  // below -1: nothing to empty
    }
    if (i >= count() || pieces_[i].empty())
        return;
    pieces_[i].clear();
    notify(i, 1, 1);
}

void PageLines::deleteLine(std::size_t index)
{
    if (index >= count())
        return;
    if (index + 1 < pieces_.size()) {
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(index));
        notify(index, 1, 0);
    } else {
        // The last line at an open end: what remains ends with a line break.
        pieces_[index].clear();
        notify(index, 1, 1);
    }
}

void PageLines::clear()
{
    if (pieces_.size() == 1 && pieces_[0].empty())
        return;
    const std::size_t old = pieces_.size();
    pieces_.assign(1, std::string());
    notify(0, old, 1);
}

void PageLines::purgeEmptyLines()
{
    // Deleting the empty lines from the last to the first keeps every other line in order and the
    // end as it was; done in one pass, with the changes reported as runs of removed pieces.
    const std::size_t lines = count();
    std::size_t write = 0;
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // (position after compaction, length)
    for (std::size_t read = 0; read < lines; ++read) {
        if (pieces_[read].empty()) {
            if (!runs.empty() && runs.back().first == write)
                ++runs.back().second;
            else
                runs.emplace_back(write, 1);
            continue;
        }
        if (write != read)
            pieces_[write] = std::move(pieces_[read]);
        ++write;
    }
    if (runs.empty())
        return;
    if (write != lines) {
        for (std::size_t read = lines; read < pieces_.size(); ++read)
            pieces_[write + (read - lines)] = std::move(pieces_[read]);
        pieces_.resize(write + (pieces_.size() - lines));
    }
    for (const auto& [at, length] : runs)
        notify(at, length, 0);
}

std::string PageLines::text() const
{
    std::string out;
    out.reserve(textSize());
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (i)
            out += "\r\n";
        out += pieces_[i];
    }
    return out;
}

std::size_t PageLines::textSize() const
{
    std::size_t size = 2 * (pieces_.size() - 1);
    for (const auto& p : pieces_)
        size += p.size();
    return size;
}

std::vector<std::string> PageLines::splitPieces(std::string_view bytes)
{
    const char* zero = static_cast<const char*>(std::memchr(bytes.data(), 0, bytes.size()));
    if (zero)
        bytes = bytes.substr(0, static_cast<std::size_t>(zero - bytes.data()));
    std::vector<std::string> pieces;
    std::size_t start = 0;
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        pieces.emplace_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    pieces.emplace_back(bytes.substr(start));
    return pieces;
}

std::vector<std::string> PageLines::splitAtBreaks(std::string_view bytes)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string_view::npos; start = at + 2)
        pieces.emplace_back(bytes.substr(start, at - start));
    pieces.emplace_back(bytes.substr(start));
    return pieces;
}

void PageLines::setText(std::string_view bytes)
{
    std::vector<std::string> pieces = splitPieces(bytes);
    const std::size_t old = pieces_.size();
    pieces_ = std::move(pieces);
    notify(0, old, pieces_.size());
}

void PageLines::replacePieces(std::size_t first, std::size_t removed,
                              std::vector<std::string> replacement)
{
    first = std::min(first, pieces_.size());
    removed = std::min(removed, pieces_.size() - first);
    // A replacement piece holding CR LF (a paste, say) is several pieces of the page text.
    if (std::any_of(replacement.begin(), replacement.end(),
                    [](const std::string& p) { return p.find("\r\n") != std::string::npos; })) {
        std::vector<std::string> split;
        for (const std::string& p : replacement)
            for (std::string& part : splitAtBreaks(p))
                split.push_back(std::move(part));
        replacement = std::move(split);
    }
    if (removed == pieces_.size() && replacement.empty())
        replacement.emplace_back();
    const std::size_t inserted = replacement.size();
    const auto at = pieces_.begin() + static_cast<std::ptrdiff_t>(first);
    const std::size_t common = std::min(removed, inserted);
    std::move(replacement.begin(), replacement.begin() + static_cast<std::ptrdiff_t>(common), at);
    if (inserted > removed) {
        pieces_.insert(at + static_cast<std::ptrdiff_t>(common),
                       std::make_move_iterator(replacement.begin() + static_cast<std::ptrdiff_t>(common)),
                       std::make_move_iterator(replacement.end()));
    } else if (removed > inserted) {
        pieces_.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(removed));
    }
    notify(first, removed, inserted);
}

void PageLines::addListener(Listener* listener)
{
    listeners_.push_back(listener);
}

void PageLines::removeListener(Listener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void PageLines::notify(std::size_t first, std::size_t removed, std::size_t inserted)
{
    for (Listener* l : listeners_)
        l->piecesReplaced(first, removed, inserted);
}

void emptyClosingLines(PageLines& lines)
{
    for (std::size_t i = lines.count(); i-- > 0;)
        if (lines.line(i) == "</HTML>")
            lines.emptyLine(static_cast<long long>(i));
}

}  // namespace zentiro
