// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/BrowserColours.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zentiro {

namespace {

// Turns the text of a colour attribute into the colour a browser paints. browserColour trims the
// text and tries the readings in a fixed order: no colour, a name from the sorted table, "#RGB",
// and last the old rules in legacyColour, which accept any text. "#RRGGBB" takes that last path
// too, because the old rules return its digits unchanged. hexColour goes the other way, from a
// colour to text. The functions share nothing but the constant table.
struct NamedColour {
    // Small ASCII letters only, since the lookup compares it with a word already lowered.
    std::string_view name;
    // Packed as 0xRRGGBB, the layout fromValue takes apart.
    std::uint32_t rgb;
};

// The colour names browsers know, in alphabetical order, with their colours.
constexpr NamedColour kNamedColours[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

Rgb fromValue(std::uint32_t rgb)
{
    // Each cast keeps the low eight bits: 0xFF7F50 shifted by 16 is 0xFF, shifted by 8 is 0xFF7F
    // and keeps 0x7F, and unshifted keeps 0x50.
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

bool isAsciiBlank(char16_t c)
{
    // The blanks HTML strips; a no-break space is not among them and stays part of the text.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    // Negative, so that callers can tell a foreign character from the digit 0.
    return -1;
}

// The text in small ASCII letters, or empty when it holds anything but ASCII letters.
std::string lowerAsciiWord(std::u16string_view text)
{
    std::string word;
    for (char16_t c : text) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        // One foreign character rejects the whole text, so "red1" and "#fff" are never looked up
        // as names. It also means the cast to char below loses nothing.
        if (c < u'a' || c > u'z')
            return {};
        word += static_cast<char>(c);
    }
    return word;
}

std::optional<Rgb> namedColour(std::u16string_view text)
{
    const std::string word = lowerAsciiWord(text);
    // Empty stands both for an empty text and for one that is no plain word.
    if (word.empty())
        return std::nullopt;
    const auto* end = std::end(kNamedColours);
    // The binary search needs the table sorted by name; an entry out of order could make itself or
    // others unfindable.
    const auto* at = std::lower_bound(std::begin(kNamedColours), end, word,
                                      [](const NamedColour& c, const std::string& w) { return c.name < w; });
    // The search yields the first name not less than the word, so "blu" lands on "blue" and must
    // still be compared. A word after "yellowgreen" lands on the end, which must not be
    // dereferenced.
    if (at == end || at->name != word)
        return std::nullopt;
    return fromValue(at->rgb);
}

bool allHex(std::u16string_view digits)
{
    // True for no digits at all; the callers check the length first.
    return std::all_of(digits.begin(), digits.end(), [](char16_t c) { return hexValue(c) >= 0; });
}

// The old rules for any other text: every character that is no hexadecimal digit counts as "0"
// (one beyond the 16-bit range as "00"), the digits are split into three equal parts, and the
// first two digits that matter in each part give its component.
Rgb legacyColour(std::u16string_view text)
{
    std::u16string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A valid surrogate pair is one character beyond the 16-bit range and takes two places. A
        // lone surrogate goes through the other branch and becomes a single "0" later.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            digits += u"00";
            ++i;
        } else {
            digits += c;
        }
    }
    // The cut comes before "#" is removed, so a leading "#" uses up one of the 128 places.
    if (digits.size() > 128)
        digits.resize(128);
    // Only the first "#" is dropped; a later one becomes "0" like any other foreign character.
    if (!digits.empty() && digits[0] == u'#')
        digits.erase(0, 1);
    for (char16_t& c : digits)
        if (hexValue(c) < 0)
            c = u'0';
    // Padding goes on the right and yields at least three digits, so each part below has one or
    // more. "Braun" becomes "B0a00", is padded to "B0a000" and splits into B0, a0 and 00.
    while (digits.empty() || digits.size() % 3 != 0)
        digits += u'0';
    std::size_t length = digits.size() / 3;
    std::array<std::u16string, 3> parts{digits.substr(0, length), digits.substr(length, length),
                                        digits.substr(2 * length, length)};
    // Of long parts only the last eight digits count.
    if (length > 8) {
        for (auto& part : parts)
            part.erase(0, length - 8);
        length = 8;
    }
    // Leading zeros go only while all three parts have one, which keeps the parts in proportion:
    // "000100020003" splits into 0001, 0002 and 0003 and shrinks to 01, 02 and 03. Two digits are
    // left in each part.
    while (length > 2 && parts[0][0] == u'0' && parts[1][0] == u'0' && parts[2][0] == u'0') {
        for (auto& part : parts)
            part.erase(0, 1);
        --length;
    }
    const auto component = [](const std::u16string& part) {
        int value = 0;
        // A part of one digit gives just its value, so "abc" without "#" paints 0A, 0B, 0C. The
        // digits are all hexadecimal by now, so hexValue cannot return -1 here.
        for (std::size_t i = 0; i < std::min<std::size_t>(part.size(), 2); ++i)
            value = value * 16 + hexValue(part[i]);
        return static_cast<std::uint8_t>(value);
    };
    return {component(parts[0]), component(parts[1]), component(parts[2])};
}

}  // namespace

BrowserColour browserColour(std::u16string_view text)
{
    // Tested before trimming on purpose: a text of blanks alone passes here, reaches legacyColour
    // as an empty text and paints black.
    if (text.empty())
        return {};
    while (!text.empty() && isAsciiBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiBlank(text.back()))
        text.remove_suffix(1);
    // Must come before the old rules, which would make a colour of this word too.
    if (lowerAsciiWord(text) == "transparent")
        return {};
    if (const std::optional<Rgb> named = namedColour(text))
        return {named, true};
    // The short form needs its own branch, because the old rules would read "#abc" as 0A, 0B, 0C
    // instead of AA, BB, CC.
    if (text.size() == 4 && text[0] == u'#' && allHex(text.substr(1))) {
        // Times 17 doubles a hexadecimal digit: A is 10, and 170 is 0xAA.
        const auto twice = [&](std::size_t i) { return static_cast<std::uint8_t>(hexValue(text[i]) * 17); };
        return {Rgb{twice(1), twice(2), twice(3)}, true};
    }
    // Decides only whether the text counts as known, not the colour: "FF0000" without "#" paints
    // the same red but is reported as unknown.
    const bool sixDigits = text.size() == 7 && text[0] == u'#' && allHex(text.substr(1));
    return {legacyColour(text), sixDigits};
}

std::string hexColour(Rgb colour)
{
    // Seven characters and the terminating zero; a component of eight bits never needs more than
    // two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

}  // namespace zentiro
