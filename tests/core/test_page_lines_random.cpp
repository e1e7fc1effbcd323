// Long random runs of every page-lines operation, checked step by step against a reference that
// works on nothing but the plain page text (its lines found by splitting at CR LF), and against a
// listener that rebuilds the pieces from the change notifications alone, as the code view does.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/page/PageLines.h"

using zentiro::PageLines;

namespace {

// The page text and each operation applied to it as a string.
class ReferencePage {
public:
    const std::string& text() const { return text_; }

    std::vector<std::string> pieces() const
    {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = text_.find("\r\n", start);
            if (at == std::string::npos)
                break;
            out.push_back(text_.substr(start, at - start));
            start = at + 2;
        }
        out.push_back(text_.substr(start));
        return out;
    }

    std::size_t count() const
    {
        const auto p = pieces();
        return p.size() - (p.back().empty() ? 1 : 0);
    }

    bool openEnd() const { return !pieces().back().empty(); }

    std::string readLine(std::size_t i) const { return i < count() ? pieces()[i] : std::string(); }

    void appendLine(const std::string& s)
    {
        if (openEnd())
            text_ += "\r\n" + breaksAsLoaded(s);
        else
            text_ += breaksAsLoaded(s) + "\r\n";
    }

    void emptyLine(long long index, std::size_t cursorPiece)
    {
        if (index < -1)
            return;
        const std::size_t i = index == -1 ? cursorPiece : static_cast<std::size_t>(index);
        if (i >= count())
            return;
        const auto [start, end] = span(i);
        text_.erase(start, end - start);
    }

    void deleteLine(std::size_t i)
    {
        if (i >= count())
            return;
        auto [start, end] = span(i);
        if (text_.compare(end, 2, "\r\n") == 0)
            end += 2;
        text_.erase(start, end - start);
    }

    void clear() { text_.clear(); }

    void purge()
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

    void load(std::string_view bytes)
    {
        text_.clear();
        for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
            if (bytes[i] == '\r') {
                text_ += "\r\n";
                if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    ++i;
            } else if (bytes[i] == '\n') {
                text_ += "\r\n";
            } else {
                text_ += bytes[i];
            }
        }
    }

    void replacePieces(std::size_t first, std::size_t removed, std::vector<std::string> with)
    {
        std::vector<std::string> p = pieces();
        first = std::min(first, p.size());
        removed = std::min(removed, p.size() - first);
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(first),
                p.begin() + static_cast<std::ptrdiff_t>(first + removed));
        for (std::string& piece : with)
            piece = breaksAsLoaded(piece);
        p.insert(p.begin() + static_cast<std::ptrdiff_t>(first), with.begin(), with.end());
        text_.clear();
        for (std::size_t k = 0; k < p.size(); ++k)
            text_ += (k ? "\r\n" : "") + p[k];
    }

private:
    // A text's breaks as loading finds them (CR LF, a lone CR, a lone LF), each made CR LF.
    static std::string breaksAsLoaded(const std::string& s)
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

    // Byte offsets of line i's characters.
    std::pair<std::size_t, std::size_t> span(std::size_t i) const
    {
        std::size_t start = 0;
        for (std::size_t k = 0; k < i; ++k)
            start = text_.find("\r\n", start) + 2;
        const std::size_t end = text_.find("\r\n", start);
        return {start, end == std::string::npos ? text_.size() : end};
    }

    std::string text_;
};

// Keeps its own copy of the pieces, changed only through the notifications.
struct Mirror : PageLines::Listener {
    explicit Mirror(const PageLines& m) : model(m), pieces(m.pieces()) {}

    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override
    {
        ASSERT_LE(first + removed, pieces.size());
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                     pieces.begin() + static_cast<std::ptrdiff_t>(first + removed));
        ASSERT_LE(first + inserted, model.pieceCount());
        for (std::size_t k = 0; k < inserted; ++k)
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(first + k), std::string(model.piece(first + k)));
    }

    const PageLines& model;
    std::vector<std::string> pieces;
};

class Generator {
public:
    explicit Generator(std::uint32_t seed) : rng_(seed) {}

    std::size_t below(std::size_t n) { return n ? rng_() % n : 0; }
    bool chance(unsigned percent) { return below(100) < percent; }

    // Bytes that matter to the page text: breaks in every form, zero, high bytes, blanks.
    std::string bytes(std::size_t maxLength, bool withZero)
    {
        static constexpr std::string_view kAlphabet = "ab<>/ \r\n\r\n\x98\xFF\xC0";
        std::string s;
        const std::size_t length = below(maxLength + 1);
        for (std::size_t i = 0; i < length; ++i) {
            if (withZero && chance(3))
                s += '\0';
            else if (chance(8))
                s += "\r\n";
            else
                s += kAlphabet[below(kAlphabet.size())];
        }
        return s;
    }

    std::string lineText()
    {
        switch (below(10)) {
        case 0:
        case 1: return "";
        case 2: return "</HTML>";
        case 3: return "<HTML>";
        case 4: return bytes(6, true);  // may hold CR LF, lone CR or LF, zero bytes
        default: return bytes(5, false);
        }
    }

    // Mostly a valid index, sometimes just past the end, now and then far past it.
    std::size_t index(std::size_t count)
    {
        if (chance(3))
            return SIZE_MAX - below(2);
        return below(count + 3);
    }

private:
    std::mt19937 rng_;
};

std::string shown(std::string_view s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c >= 0x7F)
            out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
        else
            out += static_cast<char>(c);
    }
    return out;
}

void runSequence(std::uint32_t seed, int steps)
{
    Generator gen(seed);
    PageLines model;
    ReferencePage ref;
    Mirror mirror(model);
    model.addListener(&mirror);

    for (int step = 0; step < steps; ++step) {
        std::string op;
        const std::size_t count = ref.count();
        const std::size_t roll = gen.below(100);
        if (roll < 28) {
            const std::string s = gen.lineText();
            op = "appendLine(" + shown(s) + ")";
            model.appendLine(s);
            ref.appendLine(s);
        } else if (roll < 40) {
            const long long i = static_cast<long long>(gen.below(count + 3));
            op = "emptyLine(" + std::to_string(i) + ")";
            model.emptyLine(i);
            ref.emptyLine(i, 0);
        } else if (roll < 45) {
            const std::size_t cursor = gen.below(model.pieceCount() + 2);
            op = "emptyLine(-1, " + std::to_string(cursor) + ")";
            model.emptyLine(-1, cursor);
            ref.emptyLine(-1, cursor);
        } else if (roll < 47) {
            const long long i = -2 - static_cast<long long>(gen.below(5));
            op = "emptyLine(" + std::to_string(i) + ")";
            model.emptyLine(i, gen.below(model.pieceCount()));
            ref.emptyLine(i, 0);
        } else if (roll < 59) {
            const std::size_t i = gen.index(count);
            op = "deleteLine(" + std::to_string(i) + ")";
            model.deleteLine(i);
            ref.deleteLine(i);
        } else if (roll < 61 || count > 80) {
            op = "clear()";
            model.clear();
            ref.clear();
        } else if (roll < 66) {
            op = "purgeEmptyLines()";
            model.purgeEmptyLines();
            ref.purge();
        } else if (roll < 69) {
            op = "emptyClosingLines()";
            zentiro::emptyClosingLines(model);
            ref.emptyClosingLines();
        } else if (roll < 77) {
            const std::string bytes = gen.bytes(40, true);
            op = "setText(" + shown(bytes) + ")";
            model.setText(bytes);
            ref.load(bytes);
        } else {
            const std::size_t pieces = model.pieceCount();
            const std::size_t first = gen.chance(5) ? pieces + gen.below(3) : gen.below(pieces + 1);
            const std::size_t removed = gen.chance(5) ? SIZE_MAX : gen.below(4);
            std::vector<std::string> with(gen.below(4));
            for (std::string& s : with)
                s = gen.lineText();
            op = "replacePieces(" + std::to_string(first) + ", " + std::to_string(removed) + ", {";
            for (const std::string& s : with)
                op += "\"" + shown(s) + "\" ";
            op += "})";
            // The reference cannot leave a text without a piece, so an all-removing edit with
            // nothing put in gives the empty text in both.
            model.replacePieces(first, removed, with);
            ref.replacePieces(first, removed, with);
        }

        SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + op);
        ASSERT_EQ(model.text(), ref.text());
        ASSERT_EQ(model.textSize(), ref.text().size());
        ASSERT_EQ(model.count(), ref.count());
        ASSERT_EQ(model.openEnd(), ref.openEnd());
        ASSERT_EQ(model.pieces(), ref.pieces());
        for (std::size_t i = 0; i < model.count() + 2; ++i) {
            ASSERT_EQ(model.readLine(i), ref.readLine(i)) << "line " << i;
            ASSERT_EQ(model.line(i), ref.readLine(i)) << "line " << i;
        }
        ASSERT_EQ(mirror.pieces, model.pieces());
        ASSERT_FALSE(testing::Test::HasFatalFailure());
    }
    model.removeListener(&mirror);
}

}  // namespace

TEST(PageLinesRandom, AgreesWithThePageTextAndItsMirror)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 20240601u, 77u, 4242u}) {
        runSequence(seed, 5000);
        if (testing::Test::HasFatalFailure())
            return;
    }
}
