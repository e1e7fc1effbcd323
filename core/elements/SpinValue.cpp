// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/SpinValue.h"

#include <limits>

namespace zentiro::spin {

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Gives -1 both for a character that is no digit and for a digit too large for the base: 'a'
// counts as 10, which base 16 takes and base 10 turns into -1.
int digitValue(char c, int base)
{
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < base ? d : -1;
}

bool startsWithHexPrefix(std::string_view s, std::size_t& prefixLength)
{
    if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
        prefixLength = 1;
        return true;
    }
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        prefixLength = 2;
        return true;
    }
    return false;
}

}  // namespace

std::optional<std::int32_t> parse(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The prefix is looked for after the sign, so "-$10" reads as -16.
    int base = 10;
    std::size_t prefixLength = 0;
    if (startsWithHexPrefix(text.substr(i), prefixLength)) {
        base = 16;
        i += prefixLength;
    }
    // A sign or a prefix with no digits behind it, such as "-" or "0x", stops here, as does an
    // empty text.
    if (i >= text.size())
        return std::nullopt;

    // The magnitude may reach 2^31 for the most negative number; anything beyond is unreadable.
    const std::int64_t limit = negative ? -kInt32Min : kInt32Max;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            return std::nullopt;
        magnitude = magnitude * base + d;
        // Testing after each digit keeps the 64-bit product from overflowing, however long the
        // text is.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t value(std::string_view text, std::int32_t min, std::int32_t /*max*/)
{
    return parse(text).value_or(min);
}

bool noLimits(std::int32_t min, std::int32_t max)
{
    return min == max;
}

std::int32_t clamp(std::int64_t v, std::int32_t min, std::int32_t max)
{
    if (!noLimits(min, max)) {
        if (v < min)
            return min;
        if (v > max)
            return max;
    }
    // This matters when there are no limits; otherwise the number already lies between two 32-bit
    // values.
    if (v < kInt32Min)
        return static_cast<std::int32_t>(kInt32Min);
    if (v > kInt32Max)
        return static_cast<std::int32_t>(kInt32Max);
    return static_cast<std::int32_t>(v);
}

std::string format(std::int32_t v)
{
    return std::to_string(v);
}

std::string textAfterSet(std::int64_t v, std::int32_t min, std::int32_t max)
{
    return format(clamp(v, min, max));
}

std::string textAfterStep(std::string_view text, int delta, std::int32_t min, std::int32_t max)
{
    // The sum is made in 64 bits, so 2147483647 plus 1 reaches clamp as 2147483648 and is cut back
    // there.
    return textAfterSet(static_cast<std::int64_t>(value(text, min, max)) + delta, min, max);
}

std::string textAfterLeave(std::string_view text, std::int32_t min, std::int32_t max)
{
    const std::int32_t v = value(text, min, max);
    // With limits 0 and 12, "15" becomes "12", while "007" stays as typed because 7 is inside.
    if (!noLimits(min, max) && (v < min || v > max))
        return textAfterSet(v, min, max);
    return std::string(text);
}

bool acceptsTypedCharacter(char32_t ch, char32_t decimalSeparator)
{
    // Characters are judged one at a time, so "1+" can be typed although parse rejects it.
    return (ch >= U'0' && ch <= U'9') || ch == U'+' || ch == U'-' || ch == decimalSeparator;
}

}  // namespace zentiro::spin
