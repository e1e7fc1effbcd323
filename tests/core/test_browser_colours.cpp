// SPDX-License-Identifier: GPL-3.0-or-later
// What a browser paints for a colour text, and whether the text names a colour.

#include <gtest/gtest.h>

#include <string>

#include "core/elements/BrowserColours.h"
#include "core/elements/Pieces.h"

using namespace zentiro;

namespace {

// Checks two separate answers about a colour text: what a browser paints for it, and whether it
// names a colour at all. Expected colours are packed as 0xRRGGBB numbers, which rgb cuts into
// three bytes by shifting and narrowing. The table compares painted colours through hexColour, so
// a mismatch is printed as readable hex, and a test of its own holds that function to fixed texts.
// The names offered in the lists go through the same lookup.
constexpr Rgb rgb(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

TEST(BrowserColours, PaintedAndKnown)
{
    struct Case {
        std::u16string_view text;
        std::optional<Rgb> painted;
        bool known;
    };
    // Unknown texts are worked out digit by digit. In "Sky Blue" whatever is not a hex digit
    // becomes 0, giving 0000B00E; padded to 9 it splits into 000, 0B0 and 0E0, and dropping the
    // shared leading zero leaves 00, B0, E0. "#1234567" splits into 123, 456, 700, and the first
    // two digits of each part stay.
    const Case cases[] = {
        {u"Black", rgb(0x000000), true},
        {u"red", rgb(0xFF0000), true},
        {u"SKYBLUE", rgb(0x87CEEB), true},
        {u"Teal", rgb(0x008080), true},
        {u"rebeccapurple", rgb(0x663399), true},
        {u"LightGoldenrodYellow", rgb(0xFAFAD2), true},
        {u"grey", rgb(0x808080), true},
        {u"  Navy\t", rgb(0x000080), true},
        {u"#F00", rgb(0xFF0000), true},
        {u"#abc", rgb(0xAABBCC), true},
        {u"#87CEEB", rgb(0x87CEEB), true},
        {u"#00ff7f", rgb(0x00FF7F), true},
        {u" #123456 ", rgb(0x123456), true},
        // Texts that name no colour still paint one, by the old rules of HTML.
        {u"FF0000", rgb(0xFF0000), false},
        {u"#FF00", rgb(0xFF0000), false},
        {u"#abz", rgb(0x0A0B00), false},
        {u"#1234567", rgb(0x124570), false},
        {u"Braun", rgb(0xB0A000), false},
        {u"MoneyGreen", rgb(0x0000E0), false},
        {u"Sky Blue", rgb(0x00B0E0), false},
        {u"голубой", rgb(0x000000), false},
        {u"ЖЁЛТЫЙ", rgb(0x000000), false},
        {u"😀", rgb(0x000000), false},
        {u"chucknorris", rgb(0xC00000), false},
        {u"   ", rgb(0x000000), false},
        {u"Black Black", rgb(0xB000AC), false},
        // Nothing is painted for these.
        {u"", std::nullopt, false},
        {u"transparent", std::nullopt, false},
        {u" Transparent ", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const BrowserColour got = browserColour(c.text);
        const std::string shown(c.text.begin(), c.text.end());
        EXPECT_EQ(got.known, c.known) << shown;
        // Must stop the test on a mismatch, since the painted value is dereferenced below.
        ASSERT_EQ(got.painted.has_value(), c.painted.has_value()) << shown;
        if (c.painted) {
            EXPECT_EQ(hexColour(*got.painted), hexColour(*c.painted)) << shown;
        }
    }
}

// The names the colour lists offer: all but two are names browsers know.
TEST(BrowserColours, TheListsNames)
{
    for (const std::string& name : colourNames()) {
        const std::u16string text(name.begin(), name.end());
        // The two exceptions are unknown but still painted: the table above has them as B0A000 and
        // 0000E0.
        EXPECT_EQ(browserColour(text).known, name != "Braun" && name != "MoneyGreen") << name;
        EXPECT_TRUE(browserColour(text).painted.has_value()) << name;
    }
}

TEST(BrowserColours, HexColours)
{
    EXPECT_EQ(hexColour(rgb(0x000000)), "#000000");
    EXPECT_EQ(hexColour(rgb(0x87CEEB)), "#87CEEB");
    EXPECT_EQ(hexColour(rgb(0xFFFFFF)), "#FFFFFF");
}

}  // namespace
