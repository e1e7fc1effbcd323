// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A deliberately plain model of the page, for the differential tests and the fuzz targets to hold
// the real page lines against: nothing but the page text, with lines found by searching for CR LF
// each time, and a history that keeps a full copy of the page text for every step. Slow on
// purpose; it is meant to be obviously right, not fast.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentiro::reference {

// A file's bytes as the page text: cut at the first zero byte, every CR LF, lone CR and lone LF
// one CR LF.
inline std::string loadedText(std::string_view file)
{
    std::string out;
    for (std::size_t i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c == '\0')
            break;
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < file.size() && file[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// A text's breaks as loading finds them (CR LF, a lone CR, a lone LF), each made CR LF; nothing is
// cut. What appending or replacing a text adds to the page text.
inline std::string breaksAsLoaded(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            out += "\r\n";
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The stretches between the CR LF breaks of a text: k breaks, k + 1 pieces.
inline std::vector<std::string> pieces(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find("\r\n", start);
        if (at == std::string_view::npos)
            break;
        out.emplace_back(text.substr(start, at - start));
        start = at + 2;
    }
    out.emplace_back(text.substr(start));
    return out;
}

inline std::string join(const std::vector<std::string>& parts)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? "\r\n" : "") + parts[i];
    return out;
}

// The page text and each operation of the page lines applied to it as a string. Every change
// tells whether the page lines report it as a change (and so make a step of the history).
struct Page {
    std::string text;

    bool closedEnd() const { return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0; }
    bool openEnd() const { return !text.empty() && !closedEnd(); }

    std::size_t breaks() const
    {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
            ++n;
        return n;
    }
    std::size_t pieceCount() const { return breaks() + 1; }
    std::size_t count() const { return breaks() + (openEnd() ? 1 : 0); }

    // Where piece i starts in the text and where its characters end (i < pieceCount()).
    std::size_t pieceStart(std::size_t i) const
    {
        std::size_t at = 0;
        for (std::size_t k = 0; k < i; ++k)
            at = text.find("\r\n", at) + 2;
        return at;
    }
    std::size_t pieceEnd(std::size_t i) const
    {
        const std::size_t end = text.find("\r\n", pieceStart(i));
        return end == std::string::npos ? text.size() : end;
    }
    std::string piece(std::size_t i) const
    {
        const std::size_t start = pieceStart(i);
        return text.substr(start, pieceEnd(i) - start);
    }

    std::string readLine(std::size_t i) const { return i < count() ? piece(i) : std::string(); }

    bool appendLine(std::string_view s)
    {
        if (openEnd()) {
            text += "\r\n";
            text += breaksAsLoaded(s);
        } else {
            text += breaksAsLoaded(s);
            text += "\r\n";
        }
        return true;
    }

    // index -1 stands for the line with the cursor, which is in piece `cursorPiece`.
    bool emptyLine(long long index, std::size_t cursorPiece)
    {
        if (index < -1)
            return false;
        const std::size_t i = index == -1 ? cursorPiece : static_cast<std::size_t>(index);
        if (i >= count() || readLine(i).empty())
            return false;
        const std::size_t start = pieceStart(i);
        text.erase(start, pieceEnd(i) - start);
        return true;
    }

    bool deleteLine(std::size_t i)
    {
        if (i >= count())
            return false;
        const std::size_t start = pieceStart(i);
        const std::size_t end = pieceEnd(i);
        text.erase(start, end - start + (end < text.size() ? 2 : 0));
        return true;
    }

    void clear() { text.clear(); }

    bool purgeEmptyLines()
    {
        bool any = false;
        for (std::size_t i = count(); i-- > 0;)
            if (readLine(i).empty())
                any = deleteLine(i) || any;
        return any;
    }

    void emptyClosingLines()
    {
        for (std::size_t i = count(); i-- > 0;)
            if (readLine(i) == "</HTML>")
                emptyLine(static_cast<long long>(i), 0);
    }

    void setText(std::string_view file) { text = loadedText(file); }

    bool replacePieces(std::size_t first, std::size_t removed, const std::vector<std::string>& with)
    {
        std::vector<std::string> parts = pieces(text);
        if (first > parts.size())
            first = parts.size();
        if (removed > parts.size() - first)
            removed = parts.size() - first;
        std::vector<std::string> result(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(first));
        for (const std::string& piece : with)
            result.push_back(breaksAsLoaded(piece));
        result.insert(result.end(), parts.begin() + static_cast<std::ptrdiff_t>(first + removed), parts.end());
        // Joining and splitting again turns a replacement holding breaks into several pieces.
        text = join(result);
        return removed > 0 || !with.empty();
    }

    // A place (piece, byte) brought inside the page, and its offset in the text.
    std::pair<std::size_t, std::size_t> clamped(std::size_t line, std::size_t column) const
    {
        line = std::min(line, pieceCount() - 1);
        return {line, std::min(column, pieceEnd(line) - pieceStart(line))};
    }
    std::size_t offset(std::pair<std::size_t, std::size_t> place) const
    {
        return pieceStart(place.first) + place.second;
    }

    // The code view's edit: the text between two places becomes the lines, joined by breaks.
    // Returns where the new text ends, as the text then reads.
    std::pair<std::size_t, std::size_t> replaceText(std::pair<std::size_t, std::size_t> from,
                                                    std::pair<std::size_t, std::size_t> to,
                                                    const std::vector<std::string>& lines, bool* changed)
    {
        from = clamped(from.first, from.second);
        to = clamped(to.first, to.second);
        if (to < from)
            std::swap(from, to);
        // A CR or an LF in the text is a line break, as loading reads it.
        const std::string inserted = lines.empty() ? std::string() : breaksAsLoaded(join(lines));
        *changed = !(from == to && inserted.empty());
        const std::size_t start = offset(from);
        text.replace(start, offset(to) - start, inserted);
        // The end of the inserted text, found by counting the breaks before it.
        const std::size_t endAt = start + inserted.size();
        std::size_t line = 0, lineStart = 0;
        for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos && at + 2 <= endAt; at += 2) {
            ++line;
            lineStart = at + 2;
        }
        return {line, endAt - lineStart};
    }
};

// The history as full copies of the page text: each undo step keeps the text before it, each
// redo step the text after it. Typed characters on from the end of the last typed ones join their
// step; a step beyond the limit drops the oldest.
struct History {
    std::vector<std::string> undo;
    std::vector<std::string> redo;
    std::size_t limit = 10000;
    std::optional<std::pair<std::size_t, std::size_t>> typedEnd;  // where the typing step ends
    bool dropped = false;                                         // whether a step was dropped since the last clear

    // A step done: `before` is the page text before it.
    void step(const std::string& before)
    {
        redo.clear();
        undo.push_back(before);
        while (undo.size() > limit) {
            undo.erase(undo.begin());
            dropped = true;
        }
        typedEnd.reset();
    }

    // A typed character at `at`, its text ending at `end`.
    void typed(const std::string& before, std::pair<std::size_t, std::size_t> at,
               std::pair<std::size_t, std::size_t> end)
    {
        if (!(typedEnd && *typedEnd == at))
            step(before);
        typedEnd = end;
    }

    // Undo and redo change the text when there is a step; false when there is none.
    bool takeBack(std::string& text)
    {
        if (undo.empty())
            return false;
        typedEnd.reset();
        redo.push_back(text);
        text = undo.back();
        undo.pop_back();
        return true;
    }
    bool doAgain(std::string& text)
    {
        if (redo.empty())
            return false;
        typedEnd.reset();
        undo.push_back(text);
        text = redo.back();
        redo.pop_back();
        return true;
    }

    void clear()
    {
        undo.clear();
        redo.clear();
        typedEnd.reset();
        dropped = false;
    }
};

}  // namespace zentiro::reference
