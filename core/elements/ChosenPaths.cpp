// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/ChosenPaths.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "core/text/Charset.h"
#include "core/preview/PreviewScope.h"

namespace zentiro {

namespace {

// Converts in two directions between files on disk and the references written into a page.
// Outward, chosenReference resolves the links in both folders and hands over to relativeReference,
// which splits the paths into parts, drops the shared ones and escapes the rest; lettersFor
// supplies the choice for letters beyond ASCII. Inward, referencedFile strips a field's text down
// to a path, decodes it and joins it to the page's folder. Paths go through lexicallyCleanPath
// before they are split or compared, so the helpers here can expect a clean absolute path.
std::vector<std::string_view> partsOf(const std::string& cleanPath)
{
    // The views point into the caller's string, which must outlive them.
    std::vector<std::string_view> parts;
    const std::string_view path(cleanPath);
    // Skips the leading "/", so the root folder has no parts.
    std::size_t at = 1;
    while (at < path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos)
            end = path.size();
        parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

std::string parentOf(const std::string& cleanPath)
{
    const auto slash = cleanPath.rfind('/');
    // A file directly under the root has its only slash at 0, where cutting would leave an empty
    // text.
    return slash == 0 || slash == std::string::npos ? std::string("/") : cleanPath.substr(0, slash);
}

// The length of the UTF-8 sequence that starts at `at`, or 0 where the bytes there are not one.
std::size_t utf8Length(std::string_view s, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off by the end of the text is refused before
    // its missing bytes are read.
    if (at + length > s.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    // Only the second byte has a narrowed range; later ones may be any continuation byte.
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

bool escapedInReferences(unsigned char c)
{
    switch (c) {
    case '%':
    case '#':
    case '?':
    case '\\':
    case '"':
    case '&':
        return true;
    default:
        // Control characters and DEL. Bytes from 0x80 up give false here; appendEscaped deals with
        // them before asking.
        return c < 0x20 || c == 0x7F;
    }
}

void appendEscaped(std::string& out, std::string_view name, Letters letters)
{
    static const char hex[] = "0123456789ABCDEF";
    std::size_t at = 0;
    while (at < name.size()) {
        const auto c = static_cast<unsigned char>(name[at]);
        if (c >= 0x80) {
            // With Letters::Escaped the length is 0, so each byte of a letter is encoded by
            // itself: C3 A9 becomes "%C3%A9". A byte that starts no valid sequence takes the same
            // way, and reading resumes at the next byte.
            if (const std::size_t length = letters == Letters::AsTheyAre ? utf8Length(name, at) : 0) {
                out.append(name.substr(at, length));
                at += length;
                continue;
            }
        } else if (!escapedInReferences(c)) {
            out += static_cast<char>(c);
            ++at;
            continue;
        }
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 0xF];
        ++at;
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A "%" without two hexadecimal digits after it is kept as it is, so "100%" stays
        // unchanged.
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            // Decoded characters are not looked at again: "%2541" gives "%41", not "A".
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool isAsciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The scheme the reference starts with, in small letters, or empty where it has none.
std::string schemeOf(std::string_view reference)
{
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (reference.empty() || !isLetter(reference[0]))
        return {};
    for (std::size_t i = 1; i < reference.size(); ++i) {
        const char c = reference[i];
        if (c == ':') {
            std::string scheme(reference.substr(0, i));
            for (char& s : scheme)
                if (s >= 'A' && s <= 'Z')
                    s = static_cast<char>(s - 'A' + 'a');
            return scheme;
        }
        // A character no scheme may hold ends the search, so the colon in "pics/a:b.png" does not
        // make a scheme.
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

std::string resolved(const std::string& path)
{
    char out[PATH_MAX];
    // Where realpath fails, for instance on a folder that does not exist, the path is used as
    // given.
    return ::realpath(path.c_str(), out) ? std::string(out) : path;
}

}  // namespace

std::string pageFolderOf(std::string_view pageFile, std::string_view currentFolder)
{
    if (pageFile.empty())
        return lexicallyCleanPath(currentFolder);
    if (pageFile[0] == '/')
        return parentOf(lexicallyCleanPath(pageFile));
    return parentOf(lexicallyCleanPath(std::string(currentFolder) + "/" + std::string(pageFile)));
}

Letters lettersFor(std::string_view firstBytes)
{
    return declaredCharset(firstBytes).empty() ? Letters::Escaped : Letters::AsTheyAre;
}

std::string relativeReference(std::string_view fromFolder, std::string_view toFile, Letters letters)
{
    const std::string from = lexicallyCleanPath(fromFolder);
    const std::string to = lexicallyCleanPath(toFile);
    const std::vector<std::string_view> fromParts = partsOf(from);
    const std::vector<std::string_view> toParts = partsOf(to);
    std::size_t common = 0;
    // Whole parts are compared, so "/home/a" and "/home/ab" share only "home". From "/home/a/site"
    // to "/home/a/pics/x.png" two parts are shared, giving "../pics/x.png".
    while (common < fromParts.size() && common < toParts.size() && fromParts[common] == toParts[common])
        ++common;
    std::string out;
    for (std::size_t i = common; i < fromParts.size(); ++i)
        out += "../";
    for (std::size_t i = common; i < toParts.size(); ++i) {
        if (i > common)
            out += '/';
        appendEscaped(out, toParts[i], letters);
    }
    // Both paths are the same, and an empty reference would not name the folder.
    if (out.empty())
        return ".";
    // Happens when the target is a folder above the start, which leaves only "../" steps.
    if (out.back() == '/')
        out.pop_back();
    return out;
}

std::string chosenReference(const std::string& pageFolder, const std::string& file, Letters letters)
{
    const std::string clean = lexicallyCleanPath(file);
    const std::string folder = resolved(parentOf(clean));
    const std::string name = clean.substr(clean.rfind('/') + 1);
    // The root is replaced by an empty text so that joining does not produce "//name".
    return relativeReference(resolved(pageFolder), (folder == "/" ? std::string() : folder) + "/" + name, letters);
}

std::optional<std::string> referencedFile(std::string_view pageFolder, std::string_view reference)
{
    while (!reference.empty() && isAsciiBlank(reference.front()))
        reference.remove_prefix(1);
    while (!reference.empty() && isAsciiBlank(reference.back()))
        reference.remove_suffix(1);
    if (reference.empty())
        return std::nullopt;
    std::string text(reference);
    // Done before percent-decoding, so a "%5C" in a name still ends up as a real backslash.
    for (char& c : text)
        if (c == '\\')
            c = '/';
    const std::string scheme = schemeOf(text);
    if (!scheme.empty()) {
        if (scheme != "file")
            return std::nullopt;
        text.erase(0, scheme.size() + 1);
        if (text.compare(0, 2, "//") == 0) {
            const std::size_t pathStart = text.find('/', 2);
            const std::string host = text.substr(2, pathStart == std::string::npos ? std::string::npos : pathStart - 2);
            if (!host.empty() && host != "localhost")
                return std::nullopt;
            text = pathStart == std::string::npos ? std::string("/") : text.substr(pathStart);
        }
        // "file:pic.png" is taken from the root, not from the page's folder.
        if (text.empty() || text[0] != '/')
            text.insert(0, "/");
    } else if (text.compare(0, 2, "//") == 0) {
        return std::nullopt;  // an address on another host
    }
    // The cut must precede decoding, otherwise a "%23" in a file name would be taken for a
    // fragment. A text such as "#top" has nothing left and names no file.
    text = percentDecoded(text.substr(0, text.find_first_of("?#")));
    if (text.empty())
        return std::nullopt;
    if (text[0] != '/')
        text = std::string(pageFolder) + "/" + text;
    return lexicallyCleanPath(text);
}

}  // namespace zentiro
