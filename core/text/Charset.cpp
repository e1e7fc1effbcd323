// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/Charset.h"

#include <algorithm>
#include <optional>

namespace zentiro {

namespace {

// Finds the encoding a page declares in its own first bytes and turns any label for it into one
// canonical name. declaredCharset tests for a byte-order mark, then walks the markup with a single
// position that nextAttribute and metaCharset move forward, so each tag is read once. Labels found
// there go through canonicalCharsetName, which looks them up in kEncodings. A shared ranOut flag
// tells that the bytes ended inside a tag, and such a tag declares nothing. pageCharset puts the
// editor's default on top of that result.
struct Encoding {
    // The canonical name handed to callers. declaredCharset and pageCharset compare it literally
    // with "UTF-16BE", "UTF-16LE" and "x-user-defined", so those spellings must stay as they are
    // in the table.
    const char* name;
    // Must be in lower case without blanks around them: canonicalCharsetName lowers and trims the
    // label it is given, but not these.
    std::initializer_list<const char*> labels;
};

// The labels browsers accept for each encoding. The ISO-2022 family and HZ are left out on
// purpose: browsers decode those as a single replacement character, which would make a preview
// useless, so such a declaration counts as none.
const Encoding kEncodings[] = {
    {"UTF-8", {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"}},
    {"IBM866", {"866", "cp866", "csibm866", "ibm866"}},
    {"ISO-8859-2",
     {"csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2", "iso_8859-2:1987", "l2",
      "latin2"}},
    {"ISO-8859-3",
     {"csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3", "iso_8859-3:1988", "l3",
      "latin3"}},
    {"ISO-8859-4",
     {"csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4", "iso_8859-4:1988", "l4",
      "latin4"}},
    {"ISO-8859-5",
     {"csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595", "iso_8859-5",
      "iso_8859-5:1988"}},
    {"ISO-8859-6",
     {"arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114", "iso-8859-6", "iso-8859-6-e",
      "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596", "iso_8859-6", "iso_8859-6:1987"}},
    {"ISO-8859-7",
     {"csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126", "iso8859-7", "iso88597",
      "iso_8859-7", "iso_8859-7:1987", "sun_eu_greek"}},
    {"ISO-8859-8",
     {"csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e", "iso-ir-138", "iso8859-8", "iso88598",
      "iso_8859-8", "iso_8859-8:1988", "visual"}},
    {"ISO-8859-8-I", {"csiso88598i", "iso-8859-8-i", "logical"}},
    {"ISO-8859-10", {"csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6", "latin6"}},
    {"ISO-8859-13", {"iso-8859-13", "iso8859-13", "iso885913"}},
    {"ISO-8859-14", {"iso-8859-14", "iso8859-14", "iso885914"}},
    {"ISO-8859-15", {"csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9"}},
    {"ISO-8859-16", {"iso-8859-16"}},
    {"KOI8-R", {"cskoi8r", "koi", "koi8", "koi8-r", "koi8_r"}},
    {"KOI8-U", {"koi8-ru", "koi8-u"}},
    {"macintosh", {"csmacintosh", "mac", "macintosh", "x-mac-roman"}},
    {"windows-874", {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"}},
    {"windows-1250", {"cp1250", "windows-1250", "x-cp1250"}},
    {"windows-1251", {"cp1251", "windows-1251", "x-cp1251"}},
    {"windows-1252",
     {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1", "iso-ir-100", "iso8859-1",
      "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252", "x-cp1252"}},
    {"windows-1253", {"cp1253", "windows-1253", "x-cp1253"}},
    {"windows-1254",
     {"cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599", "iso_8859-9", "iso_8859-9:1989",
      "l5", "latin5", "windows-1254", "x-cp1254"}},
    {"windows-1255", {"cp1255", "windows-1255", "x-cp1255"}},
    {"windows-1256", {"cp1256", "windows-1256", "x-cp1256"}},
    {"windows-1257", {"cp1257", "windows-1257", "x-cp1257"}},
    {"windows-1258", {"cp1258", "windows-1258", "x-cp1258"}},
    {"x-mac-cyrillic", {"x-mac-cyrillic", "x-mac-ukrainian"}},
    {"GBK", {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk", "iso-ir-58", "x-gbk"}},
    {"gb18030", {"gb18030"}},
    {"Big5", {"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"}},
    {"EUC-JP", {"cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"}},
    {"Shift_JIS", {"csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j", "x-sjis"}},
    {"EUC-KR",
     {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987", "ks_c_5601-1989", "ksc5601",
      "ksc_5601", "windows-949"}},
    {"UTF-16BE", {"unicodefffe", "utf-16be"}},
    {"UTF-16LE", {"csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le"}},
    {"x-user-defined", {"x-user-defined"}},
};

// The five blanks of HTML. Unlike std::isspace it leaves out the vertical tab and does not depend
// on the locale.
bool isSpace(unsigned char c)
{
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}
bool isAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char lower(unsigned char c)
{
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
}

// Only the text is lowered, so `prefix` must be in lower case already; `pos` must not lie beyond
// the text, or the subtraction would wrap around.
bool startsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix)
{
    if (text.size() - pos < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(static_cast<unsigned char>(text[pos + i])) != prefix[i])
            return false;
    return true;
}

struct Attribute {
    std::string name, value;
};

// Reads one attribute of a tag at `pos` the way the HTML prescan does (names and values lowered).
// Returns nothing at the tag's end, and sets `ranOut` when the bytes end inside the tag.
std::optional<Attribute> nextAttribute(std::string_view s, std::size_t& pos, bool& ranOut)
{
    // Does not check the range, so each use below comes after a test of the position. The cast
    // keeps bytes from 0x80 up from turning negative.
    auto at = [&](std::size_t p) { return static_cast<unsigned char>(s[p]); };
    auto end = [&] {
        ranOut = true;
        return std::optional<Attribute>{};
    };
    while (pos < s.size() && (isSpace(at(pos)) || at(pos) == '/'))
        ++pos;
    if (pos >= s.size())
        return end();
    // The position stays on the ">", and the caller steps over it.
    if (at(pos) == '>')
        return std::nullopt;
    Attribute a;
    bool atEquals = false;  // the name ended at its "=" rather than at a blank
    for (;; ++pos) {
        if (pos >= s.size())
            return end();
        unsigned char c = at(pos);
        // A "=" with no name before it belongs to the name: "=a=b" gives the name "=a" and the
        // value "b".
        if (c == '=' && !a.name.empty()) {
            atEquals = true;
            break;
        }
        if (isSpace(c))
            break;
        // An attribute without a value, such as "async" in "<script async>". The "/" or ">" is
        // left for the next call, which skips the one and ends at the other.
        if (c == '/' || c == '>')
            return a;
        a.name += lower(c);
    }
    // Blanks may stand before the "=", as in "charset = utf-8". If something else follows them,
    // the attribute has no value and the position is already on the start of the next one.
    if (!atEquals) {
        while (pos < s.size() && isSpace(at(pos)))
            ++pos;
        if (pos >= s.size())
            return end();
        if (at(pos) != '=')
            return a;
    }
    ++pos;
    while (pos < s.size() && isSpace(at(pos)))
        ++pos;
    if (pos >= s.size())
        return end();
    // Inside quotes only the same quote ends the value, so a ">" or a blank there is part of it.
    if (at(pos) == '"' || at(pos) == '\'') {
        unsigned char quote = at(pos);
        for (++pos;; ++pos) {
            if (pos >= s.size())
                return end();
            if (at(pos) == quote) {
                ++pos;
                return a;
            }
            a.value += lower(at(pos));
        }
    }
    // "name=>" has an empty value, and the ">" still ends the tag at the next call.
    if (at(pos) == '>')
        return a;
    // An unquoted value runs to a blank or ">"; a "/" does not end it, so "charset=utf-8/>" gives
    // "utf-8/".
    for (;; ++pos) {
        if (pos >= s.size())
            return end();
        if (isSpace(at(pos)) || at(pos) == '>')
            return a;
        a.value += lower(at(pos));
    }
}

// The label after "charset=" in a Content-Type value such as "text/html; charset=koi8-r".
std::optional<std::string> charsetFromContent(std::string_view content)
{
    std::size_t pos = 0;
    for (;;) {
        // The search is for lower case only, which works because nextAttribute has lowered the
        // value. A "charset" with no "=" after it is passed over and the search goes on behind it.
        std::size_t found = content.find("charset", pos);
        if (found == std::string_view::npos)
            return std::nullopt;
        pos = found + 7;
        while (pos < content.size() && isSpace(static_cast<unsigned char>(content[pos])))
            ++pos;
        if (pos < content.size() && content[pos] == '=')
            break;
    }
    ++pos;
    while (pos < content.size() && isSpace(static_cast<unsigned char>(content[pos])))
        ++pos;
    if (pos >= content.size())
        return std::nullopt;
    // A quote that is never closed gives no label, rather than the rest of the text.
    if (content[pos] == '"' || content[pos] == '\'') {
        std::size_t close = content.find(content[pos], pos + 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        return std::string(content.substr(pos + 1, close - pos - 1));
    }
    // In "text/html; charset=koi8-r" the word is found at 11 and the "=" at 18, so the label runs
    // from 19 to 25, the end of the value.
    std::size_t stop = pos;
    while (stop < content.size() && !isSpace(static_cast<unsigned char>(content[stop])) && content[stop] != ';')
        ++stop;
    return std::string(content.substr(pos, stop - pos));
}

// The charset that the attributes of a meta tag declare, read from `pos` (just after "<meta") to
// the tag's end: a charset attribute, or a content attribute with "charset=" beside an http-equiv
// of content-type. Empty when the tag declares none that counts.
std::string metaCharset(std::string_view s, std::size_t& pos, bool& ranOut)
{
    // The names met so far, each between bars, so that a whole name is matched and not a part of
    // one. When an attribute is repeated, the first one counts.
    std::string seen = "|";
    bool gotPragma = false;
    enum { Unknown, Needed, NotNeeded } needPragma = Unknown;
    std::string charset;
    while (auto a = nextAttribute(s, pos, ranOut)) {
        if (seen.find("|" + a->name + "|") != std::string::npos)
            continue;
        seen += a->name + "|";
        if (a->name == "http-equiv") {
            if (a->value == "content-type")
                gotPragma = true;
        } else if (a->name == "content") {
            // A content attribute does not replace a charset already found, while a charset
            // attribute below replaces what content gave, even with an empty name when its label
            // is unknown.
            if (charset.empty()) {
                if (auto label = charsetFromContent(a->value)) {
                    charset = canonicalCharsetName(*label);
                    needPragma = Needed;
                }
            }
        } else if (a->name == "charset") {
            charset = canonicalCharsetName(a->value);
            needPragma = NotNeeded;
        }
    }
    // Decided only after the whole tag is read, because http-equiv may stand after content. A tag
    // cut off by the end of the bytes counts for nothing, whatever it has declared so far.
    if (ranOut || needPragma == Unknown || (needPragma == Needed && !gotPragma))
        return {};
    return charset;
}

}  // namespace

std::string canonicalCharsetName(std::string_view label)
{
    std::size_t first = 0, last = label.size();
    while (first < last && isSpace(static_cast<unsigned char>(label[first])))
        ++first;
    while (last > first && isSpace(static_cast<unsigned char>(label[last - 1])))
        --last;
    std::string key;
    for (std::size_t i = first; i < last; ++i)
        key += lower(static_cast<unsigned char>(label[i]));
    // `key` is a std::string, so the labels are compared by their text and not by their addresses.
    // For " Utf8" the key is "utf8" and the result "UTF-8".
    for (const Encoding& e : kEncodings)
        if (std::find(e.labels.begin(), e.labels.end(), key) != e.labels.end())
            return e.name;
    return {};
}

std::string declaredCharset(std::string_view bytes)
{
    // A byte-order mark wins over anything in the markup. Taking substr from 0 is fine for shorter
    // input, which then just does not match.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return "UTF-8";
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return "UTF-16BE";
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return "UTF-16LE";

    // Everything below sees only this stretch, so a tag or comment that crosses its end is treated
    // as unfinished.
    std::string_view s = bytes.substr(0, kCharsetPrescanBytes);
    auto at = [&](std::size_t p) { return static_cast<unsigned char>(s[p]); };
    std::size_t pos = 0;
    bool ranOut = false;
    while (pos < s.size() && !ranOut) {
        if (at(pos) != '<') {
            ++pos;
            continue;
        }
        // Must come before the general "<!" case below, which would end the comment at its first
        // ">" and read the tags inside it as markup.
        if (s.compare(pos, 4, "<!--") == 0) {
            // "<!-->" closes at once: the dashes of the opener count.
            std::size_t close = s.find("-->", pos + 2);
            if (close == std::string_view::npos)
                break;
            pos = close + 3;
        } else if (startsWithNoCase(s, pos, "<meta") && pos + 5 < s.size() &&
                   (isSpace(at(pos + 5)) || at(pos + 5) == '/')) {
            // The blank or slash required after "<meta" keeps out names such as "<metadata", which
            // are skipped as ordinary tags.
            pos += 5;
            const std::string charset = metaCharset(s, pos, ranOut);
            if (ranOut)
                break;
            // No charset, or an unknown label: the position is on the tag's ">", and the search
            // goes on to later meta tags.
            if (charset.empty()) {
                ++pos;
                continue;
            }
            // A page cannot declare UTF-16 in its own ASCII bytes; browsers read such pages as UTF-8.
            if (charset == "UTF-16BE" || charset == "UTF-16LE")
                return "UTF-8";
            if (charset == "x-user-defined")
                return "windows-1252";
            return charset;
        } else if ((pos + 1 < s.size() && isAsciiLetter(at(pos + 1))) ||
                   (pos + 2 < s.size() && at(pos + 1) == '/' && isAsciiLetter(at(pos + 2)))) {
            // The name of a start or end tag is passed first, so that it is not read as an
            // attribute.
            while (pos < s.size() && !isSpace(at(pos)) && at(pos) != '>')
                ++pos;
            // The attributes are read only to find the real end of the tag: in <a title="<meta
            // charset=utf-8>"> the quoted text is no declaration. If the bytes run out, ranOut
            // ends the outer loop.
            while (nextAttribute(s, pos, ranOut)) {}
            ++pos;
        } else if (pos + 1 < s.size() && (at(pos + 1) == '!' || at(pos + 1) == '/' || at(pos + 1) == '?')) {
            std::size_t close = s.find('>', pos);
            if (close == std::string_view::npos)
                break;
            pos = close + 1;
        } else {
            // A "<" that opens no markup, as in "a < b", is plain text.
            ++pos;
        }
    }
    return {};
}

std::string pageCharset(std::string_view firstBytes)
{
    // UTF-16 can come back here only from a byte-order mark, since declaredCharset turns a meta
    // tag that names it into UTF-8.
    std::string charset = declaredCharset(firstBytes);
    if (charset.empty() || charset == "UTF-16BE" || charset == "UTF-16LE")
        return "windows-1251";
    return charset;
}

}  // namespace zentiro
