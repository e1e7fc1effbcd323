// SPDX-License-Identifier: GPL-3.0-or-later
// The spin-edit value rules against a reader written independently with std::from_chars (and
// strtoll for the decimal form), and the contracts of stepping and of leaving the edit: the
// result is the plain decimal form of the clamped number, nothing wraps or overflows, and a text
// inside the limits is kept byte for byte.

#include "core/elements/SpinValue.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void fail(const char* what, std::string_view text)
{
    std::string shown;
    for (unsigned char c : text) {
        char buf[8];
        std::snprintf(buf, sizeof buf, c >= 32 && c < 127 ? "%c" : "\\x%02X", c);
        shown += buf;
    }
    std::fprintf(stderr, "fuzz_spin: %s (text \"%s\")\n", what, shown.c_str());
    std::abort();
}

bool isDigit(char c, int base)
{
    if (c >= '0' && c <= '9')
        return true;
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// Blanks, a sign, then decimal digits or "$", "x", "0x" (any case) and hexadecimal digits, and
// nothing else; the signed number must fit 32 bits.
std::optional<std::int32_t> slowParse(std::string_view text)
{
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return std::nullopt;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view rest = text.substr(i);
    int base = 10;
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        rest.remove_prefix(2);
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        base = 16;
        rest.remove_prefix(1);
    }
    // from_chars would take a sign of its own; the digits must start at once.
    if (rest.empty() || !isDigit(rest[0], base))
        return std::nullopt;
    std::int64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, base);
    if (ec == std::errc::result_out_of_range)
        return std::nullopt;  // beyond 64 bits, so beyond 32 as well
    if (ec != std::errc() || end != rest.data() + rest.size())
        return std::nullopt;
    const std::int64_t v = negative ? -magnitude : magnitude;
    if (v < kMin32 || v > kMax32)
        return std::nullopt;

    if (base == 10) {
        // A second opinion on the decimal form, from the C library.
        const std::string c = (negative ? "-" : "") + std::string(rest);
        errno = 0;
        char* cend = nullptr;
        const long long w = std::strtoll(c.c_str(), &cend, 10);
        if (errno != 0 || *cend != '\0' || w != v)
            fail("from_chars and strtoll disagree", text);
    }
    return static_cast<std::int32_t>(v);
}

std::string decimal(std::int64_t v)
{
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

std::int64_t expectedClamp(std::int64_t v, std::int32_t min, std::int32_t max)
{
    if (min != max)
        v = v < min ? min : (v > max ? max : v);
    return v < kMin32 ? kMin32 : (v > kMax32 ? kMax32 : v);
}

std::int32_t someLimit(FuzzedDataProvider& in)
{
    static constexpr std::int32_t kLimits[] = {
        0, 1, 12, 72, 1000000, -1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    if (in.ConsumeBool())
        return kLimits[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kLimits) - 1)];
    return in.ConsumeIntegral<std::int32_t>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    std::int32_t min = someLimit(in);
    std::int32_t max = someLimit(in);
    if (min > max)
        std::swap(min, max);
    const int delta = in.ConsumeBool() ? (in.ConsumeBool() ? 1 : -1) : in.ConsumeIntegral<int>();
    const std::int64_t setTo = in.ConsumeIntegral<std::int64_t>();
    const std::string text = in.ConsumeRemainingBytesAsString();
    namespace spin = zentiro::spin;

    const std::optional<std::int32_t> read = spin::parse(text);
    if (read != slowParse(text))
        fail("parse differs from the slow reader", text);
    const std::int32_t value = spin::value(text, min, max);
    if (value != read.value_or(min))
        fail("value is not the number read, or MinValue", text);

    // Setting: the clamped number in plain decimal, which reads back as that number.
    const std::string set = spin::textAfterSet(setTo, min, max);
    if (set != decimal(expectedClamp(setTo, min, max)))
        fail("textAfterSet is not the clamped number", text);
    if (spin::parse(set) != expectedClamp(setTo, min, max))
        fail("the text after a set does not read back", set);
    if (spin::format(value) != decimal(value))
        fail("format is not plain decimal", text);

    // One step from the value as read, saturating at the ends of the 32-bit range.
    const std::string stepped = spin::textAfterStep(text, delta, min, max);
    const std::int64_t steppedTo = expectedClamp(static_cast<std::int64_t>(value) + delta, min, max);
    if (stepped != decimal(steppedTo))
        fail("textAfterStep is not the clamped value plus the step", text);
    if (min != max && (steppedTo < min || steppedTo > max))
        fail("a step left the limits", text);

    // Leaving: replaced only when the value lies outside the limits, else kept byte for byte.
    const std::string left = spin::textAfterLeave(text, min, max);
    const bool outside = min != max && (value < min || value > max);
    if (outside ? left != decimal(expectedClamp(value, min, max)) : left != text)
        fail("textAfterLeave broke its contract", text);
    if (spin::textAfterLeave(left, min, max) != left)
        fail("leaving twice changes the text again", text);

    // Typing: digits, the signs and the decimal separator only.
    if (text.size() >= 8) {
        const char32_t ch = static_cast<unsigned char>(text[0]) | static_cast<unsigned char>(text[1]) << 8 |
                            static_cast<unsigned char>(text[2]) << 16;
        const char32_t sep = static_cast<unsigned char>(text[4]) | static_cast<unsigned char>(text[5]) << 8;
        const bool expected = (ch >= U'0' && ch <= U'9') || ch == U'+' || ch == U'-' || ch == sep;
        if (spin::acceptsTypedCharacter(ch, sep) != expected)
            fail("acceptsTypedCharacter lets in the wrong characters", text);
    }
    return 0;
}
