#pragma once
// A deliberately plain model of the page, for the fuzz targets to hold the real page lines
// against: nothing but the page text, with lines found by searching for CR LF each time.
// Slow on purpose; it is meant to be obviously right, not fast.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zentiro::fuzzref {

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
    std::size_t count() const { return breaks() + (openEnd() ? 1 : 0); }

    // Where line i starts in the text and where its characters end (i < count).
    std::size_t lineStart(std::size_t i) const
    {
        std::size_t at = 0;
        for (std::size_t k = 0; k < i; ++k)
            at = text.find("\r\n", at) + 2;
        return at;
    }
    std::size_t lineEnd(std::size_t i) const
    {
        const std::size_t end = text.find("\r\n", lineStart(i));
        return end == std::string::npos ? text.size() : end;
    }

    std::string readLine(std::size_t i) const
    {
        if (i >= count())
            return {};
        const std::size_t start = lineStart(i);
        return text.substr(start, lineEnd(i) - start);
    }

    void appendLine(std::string_view s)
    {
        if (openEnd()) {
            text += "\r\n";
            text += breaksAsLoaded(s);
        } else {
            text += breaksAsLoaded(s);
            text += "\r\n";
        }
    }

    // index -1 stands for the line with the cursor, which is in piece `cursorPiece`.
    void emptyLine(long long index, std::size_t cursorPiece)
    {
        if (index < -1)
            return;
        const std::size_t i = index == -1 ? cursorPiece : static_cast<std::size_t>(index);
        if (i >= count())
            return;
        const std::size_t start = lineStart(i);
        text.erase(start, lineEnd(i) - start);
    }

    void deleteLine(std::size_t i)
    {
        if (i >= count())
            return;
        const std::size_t start = lineStart(i);
        const std::size_t end = lineEnd(i);
        text.erase(start, end - start + (end < text.size() ? 2 : 0));
    }

    void clear() { text.clear(); }

    void purgeEmptyLines()
    {
        for (std::size_t i = count(); i-- > 0;)
            if (readLine(i).empty())
                deleteLine(i);
    }

    void emptyClosingLines()
    {
        for (std::size_t i = count(); i-- > 0;)
            if (readLine(i) == "</HTML>")
                emptyLine(static_cast<long long>(i), 0);
    }

    void setText(std::string_view file) { text = loadedText(file); }

    void replacePieces(std::size_t first, std::size_t removed, const std::vector<std::string>& with)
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
    }
};

}  // namespace zentiro::fuzzref
