// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/elements/SpinValue.h"

using namespace zentiro;

namespace {

// Checks how the text of a number field is read, set, stepped, tidied on leaving and filtered
// while typing. Parsing takes the whole text or nothing, and the other operations build on that:
// reading and stepping put the lower limit in place of unreadable text, while leaving keeps such
// text as typed. Setting and stepping clamp to the limits and write plain decimal. Equal limits
// switch the clamp off and leave just the 32-bit range.
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

struct ParseCase {
    const char* text;
    // Empty for unreadable text, which keeps a failure apart from a genuine 0.
    std::optional<std::int32_t> expected;
};

class SpinParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SpinParse, ReadsTheWholeTextOrNothing)
{
    // The quotes in the message make blank and empty texts visible.
    EXPECT_EQ(spin::parse(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// The sign takes part in the range check: $80000000 is one too large, but with a minus it is
// exactly the lowest value. Leading blanks are skipped, whereas a leading tab, a trailing blank or
// a blank after the sign spoils the text.
INSTANTIATE_TEST_SUITE_P(
    Table, SpinParse,
    ::testing::Values(
        // Decimal, signs, leading blanks.
        ParseCase{"0", 0}, ParseCase{"15", 15}, ParseCase{"007", 7}, ParseCase{"+5", 5}, ParseCase{"+05", 5},
        ParseCase{"-1", -1}, ParseCase{"-0", 0}, ParseCase{"   42", 42}, ParseCase{"  -3", -3},
        // The 32-bit range, both ends, and one past each.
        ParseCase{"2147483647", kMax32}, ParseCase{"2147483648", std::nullopt}, ParseCase{"-2147483648", kMin32},
        ParseCase{"-2147483649", std::nullopt}, ParseCase{"99999999999999999999", std::nullopt},
        // Hexadecimal with each prefix, either case, with and without a sign.
        ParseCase{"$7FFFFFFF", kMax32}, ParseCase{"$80000000", std::nullopt}, ParseCase{"-$80000000", kMin32},
        ParseCase{"$ff", 255}, ParseCase{"$FF", 255}, ParseCase{"x1A", 26}, ParseCase{"X1a", 26}, ParseCase{"0x10", 16},
        ParseCase{"0X10", 16}, ParseCase{"-0x10", -16}, ParseCase{"+$10", 16}, ParseCase{" $C", 12},
        // Prefixes and signs with nothing after them.
        ParseCase{"0x", std::nullopt}, ParseCase{"$", std::nullopt}, ParseCase{"x", std::nullopt},
        ParseCase{"+", std::nullopt}, ParseCase{"-", std::nullopt}, ParseCase{"", std::nullopt},
        ParseCase{"   ", std::nullopt}, ParseCase{"--1", std::nullopt}, ParseCase{"+-1", std::nullopt},
        // Anything after the digits, or in between.
        ParseCase{"5 ", std::nullopt}, ParseCase{"1,5", std::nullopt}, ParseCase{"1.5", std::nullopt},
        ParseCase{"12a", std::nullopt}, ParseCase{"abc", std::nullopt}, ParseCase{"- 5", std::nullopt},
        ParseCase{"$G", std::nullopt}, ParseCase{"0x1G", std::nullopt}, ParseCase{"1e3", std::nullopt},
        ParseCase{"$-1", std::nullopt}, ParseCase{"00x1", std::nullopt}, ParseCase{"\t5", std::nullopt},
        ParseCase{"\xd0\x9f", std::nullopt}));

// A number past 32 bits is unreadable, not large, so "2147483648" in 0..12 gives 0. The readable
// "15" comes back as 15, above the limit: clamping is left to other operations.
TEST(SpinValue, UnreadableTextGivesTheLowerLimitAndReadingNeverClamps)
{
    EXPECT_EQ(spin::value("", 1, 72), 1);
    EXPECT_EQ(spin::value("-", 0, 12), 0);
    EXPECT_EQ(spin::value("1,5", 1, 72), 1);
    EXPECT_EQ(spin::value("2147483648", 0, 12), 0);
    EXPECT_EQ(spin::value("15", 0, 12), 15);
    EXPECT_EQ(spin::value("-1", 0, 12), -1);
    EXPECT_EQ(spin::value("100", 1, 72), 100);
}

struct SetCase {
    // Wider than the field's own range, so that rows can ask for values one past either 32-bit
    // end. The rows widen kMax32 and kMin32 before adding or subtracting, as the sum would
    // overflow in 32 bits.
    std::int64_t v;
    std::int32_t min, max;
    const char* text;
};

class SpinSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(SpinSet, ClampsUnlessTheLimitsAreEqualThenWritesPlainDecimal)
{
    const SetCase& c = GetParam();
    EXPECT_EQ(spin::textAfterSet(c.v, c.min, c.max), c.text) << c.v << " in " << c.min << ".." << c.max;
}

// With 3 as both limits the value 5 stays 5, so it is their being equal that lifts the clamp, not
// their being zero.
INSTANTIATE_TEST_SUITE_P(Table, SpinSet,
                         ::testing::Values(SetCase{1, 1, 72, "1"}, SetCase{0, 1, 72, "1"}, SetCase{100, 1, 72, "72"},
                                           SetCase{-5, 0, 12, "0"}, SetCase{20, 0, 12, "12"}, SetCase{7, 0, 12, "7"},
                                           // Equal limits: no clamp, only the 32-bit range.
                                           SetCase{-5, 0, 0, "-5"}, SetCase{123456, 0, 0, "123456"},
                                           SetCase{5, 3, 3, "5"}, SetCase{std::int64_t{kMax32} + 1, 0, 0, "2147483647"},
                                           SetCase{std::int64_t{kMin32} - 1, 0, 0, "-2147483648"},
                                           SetCase{2000000, 1, 1000000, "1000000"}));

struct StepCase {
    const char* text;
    int delta;
    std::int32_t min, max;
    const char* after;
};

class SpinStep : public ::testing::TestWithParam<StepCase> {};

// The text is read first, then the step is added, then the result is clamped and written afresh.
// "+05" and 1 give "6"; "100" less 1 is 99, which 1..72 turns into "72".
TEST_P(SpinStep, StepsFromTheValueAsReadAndSaturates)
{
    const StepCase& c = GetParam();
    EXPECT_EQ(spin::textAfterStep(c.text, c.delta, c.min, c.max), c.after)
        << '"' << c.text << "\" " << c.delta << " in " << c.min << ".." << c.max;
}

// With both limits 0, "abc" still starts from the lower limit, so one step up gives "1".
INSTANTIATE_TEST_SUITE_P(
    Table, SpinStep,
    ::testing::Values(StepCase{"1", 1, 1, 72, "2"}, StepCase{"1", -1, 1, 72, "1"}, StepCase{"72", 1, 1, 72, "72"},
                      StepCase{"+05", 1, 1, 72, "6"}, StepCase{"007", -1, 1, 72, "6"},
                      // Typed outside the limits: the step starts from the typed value, then clamps.
                      StepCase{"100", -1, 1, 72, "72"}, StepCase{"-7", 1, 0, 12, "0"},
                      // Unreadable texts count as the lower limit.
                      StepCase{"", 1, 1, 72, "2"}, StepCase{"-", -1, 0, 12, "0"}, StepCase{"abc", 1, 0, 0, "1"},
                      // No limits: past the 32-bit ends the value saturates.
                      StepCase{"2147483647", 1, 0, 0, "2147483647"}, StepCase{"-2147483648", -1, 0, 0, "-2147483648"},
                      StepCase{"$7FFFFFFF", 1, 0, 0, "2147483647"}, StepCase{"0", -1, 0, 0, "-1"}));

struct LeaveCase {
    const char* text;
    std::int32_t min, max;
    const char* after;
};

class SpinLeave : public ::testing::TestWithParam<LeaveCase> {};

// The text is rewritten when it is readable and out of range, and otherwise left alone to the
// character. "$FF" reads as 255 and becomes "72", while "007" is within 1..72 and keeps its zeros.
TEST_P(SpinLeave, ClampsOnlyAValueOutsideTheLimits)
{
    const LeaveCase& c = GetParam();
    EXPECT_EQ(spin::textAfterLeave(c.text, c.min, c.max), c.after)
        << '"' << c.text << "\" in " << c.min << ".." << c.max;
}

// "2147483648" stays although it looks far above 72: it cannot be read as a 32-bit number, so it
// counts as unreadable.
INSTANTIATE_TEST_SUITE_P(Table, SpinLeave,
                         ::testing::Values(LeaveCase{"99", 1, 72, "72"}, LeaveCase{"100", 1, 72, "72"},
                                           LeaveCase{"0", 1, 72, "1"}, LeaveCase{"20", 0, 12, "12"},
                                           LeaveCase{"-1", 0, 12, "0"}, LeaveCase{"$FF", 1, 72, "72"},
                                           // Inside the limits, or unreadable: kept exactly as typed.
                                           LeaveCase{"-", 1, 72, "-"}, LeaveCase{"007", 1, 72, "007"},
                                           LeaveCase{"+05", 1, 72, "+05"}, LeaveCase{"", 1, 72, ""},
                                           LeaveCase{"1,5", 1, 72, "1,5"}, LeaveCase{" 5", 1, 72, " 5"},
                                           LeaveCase{"2147483648", 1, 72, "2147483648"},
                                           // No limits: nothing lies outside them.
                                           LeaveCase{"-500", 0, 0, "-500"}, LeaveCase{"0099", 0, 0, "0099"}));

// The filter is narrower than the parser for blanks, $ and x, which parse() reads but typing
// refuses. It is also wider, since it admits the separator although "1,5" does not parse.
TEST(SpinValue, TypingLetsInOnlyDigitsSignsAndTheDecimalSeparator)
{
    for (char32_t ch : std::u32string_view(U"0123456789+-,"))
        EXPECT_TRUE(spin::acceptsTypedCharacter(ch, U',')) << static_cast<std::uint32_t>(ch);
    EXPECT_TRUE(spin::acceptsTypedCharacter(U'.', U'.'));
    // With a comma as separator the dot is refused. U+0661 and U+FF11 are digits in Unicode, so
    // the filter must compare with 0 to 9 and not ask for any digit.
    for (char32_t ch : {U'.', U' ', U'a', U'x', U'$', U'e', U'\r', U'\u0661', U'\u0417', U'\uFF11'})
        EXPECT_FALSE(spin::acceptsTypedCharacter(ch, U',')) << static_cast<std::uint32_t>(ch);
}

}  // namespace
