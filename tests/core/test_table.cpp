// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/elements/Table.h"
#include "core/text/Cp1251.h"

using namespace zentiro;

namespace {

// Windows-1251 gives each Cyrillic letter one byte, so the lengths in the tests below count
// letters and bytes alike: "Привет" adds 6.
std::string w(std::u16string_view s)
{
    return encodeCp1251(s);
}

// The lengths are written out by hand as a second check beside the text, in bytes without any line
// ending. The size assertion comes before the loop because lengths is indexed by the position in
// lines; it leaves only this helper, not the calling test.
void expectLines(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
                 const std::vector<std::size_t>& lengths)
{
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(lines.size(), lengths.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), lengths[i]) << "line " << i;
}

TEST(Table, TextOnlyWithTwoExtraCells)
{
    TableInputs in;
    in.alignment = Alignment::Center;
    in.width = 50;
    in.picturePath = "";
    in.cellText = w(u"Привет");
    in.colour = "Red";
    in.textSize = 3;
    in.extraCellText = "abc";
    // The counters are pending cells, then pending rows. With no rows pending, each of the two
    // cells gets its own line. The first line is the run of breaks, an empty string here because
    // blankLines was left at its default.
    expectLines(tableOutput(in, {2, 0}),
                {"", "<Table Border Align=Center Width=50>",
                 w(u"<Tr><Th> <Font Color=\"Red\"> <Size=\"3\"> Привет </Font> </Tr></Th>"),
                 "<Td> <Font Color=\"Red\"> <Size=\"3\"> abc </Font> </Td>",
                 "<Td> <Font Color=\"Red\"> <Size=\"3\"> abc </Font> </Td>"},
                {0, 36, 64, 52, 52});
}

TEST(Table, BothTextFirstWithOneExtraRow)
{
    TableInputs in;
    in.width = 100;
    in.cellText = w(u"Фото");
    in.picturePath = "pic.jpg";
    in.order = TableOrder::TextFirst;
    in.colour = "Blue";
    in.textSize = 2;
    in.extraRowText = "low";
    in.blankLines = 2;
    // With TextFirst the picture follows the text inside the same Font element. Two blank lines
    // give three break tags, 3 * 4 = 12 bytes.
    expectLines(tableOutput(in, {0, 1}),
                {"<Br><Br><Br>", "<Table Border Align=Left Width=100>",
                 w(u"<Tr><Th> <Font Color=\"Blue\"> <Size=\"2\"> Фото <Img Src=\"pic.jpg\"> </Font> </Tr></Th>"),
                 "<Tr><Td> <Font Color=\"Blue\"> <Size=\"2\"> low </Font> </Td></Tr>"},
                {12, 35, 83, 62});
}

TEST(Table, BothPictureFirstWithCellsAndRowsPending)
{
    TableInputs in;
    in.alignment = Alignment::Right;
    in.width = 300;
    in.cellText = w(u"Фото");
    in.picturePath = "pic.jpg";
    in.order = TableOrder::PictureFirst;
    in.colour = "Green";
    in.textSize = 4;
    in.extraCellText = "a";
    in.extraRowText = "b";
    in.blankLines = 1;
    // With PictureFirst the picture stands before the Font tag and the first row has no Size tag,
    // while the extra lines still carry it. Rows are pending too, so the two pending cells give a
    // single cell line, but both rows are written.
    expectLines(tableOutput(in, {2, 2}),
                {"<Br><Br>", "<Table Border Align=Right Width=300>",
                 w(u"<Tr><Th> <Img Src=\"pic.jpg\"><Font Color=\"Green\"> Фото </Font> </Tr></Th>"),
                 "<Td> <Font Color=\"Green\"> <Size=\"4\"> a </Font> </Td>",
                 "<Tr><Td> <Font Color=\"Green\"> <Size=\"4\"> b </Font> </Td></Tr>",
                 "<Tr><Td> <Font Color=\"Green\"> <Size=\"4\"> b </Font> </Td></Tr>"},
                {8, 36, 72, 52, 61, 61});
}

TEST(Table, StartState)
{
    TableInputs in;
    in.picturePath = w(u"...\\Странички\\Picture\\Мини фото 1.Jpg");
    // The untouched inputs supply left alignment, width 1 and no text. A picture alone gets no
    // Font or Size tag.
    expectLines(tableOutput(in, {}),
                {"", "<Table Border Align=Left Width=1>",
                 w(u"<Tr><Th> <Img Src=\"...\\Странички\\Picture\\Мини фото 1.Jpg\"> </Tr></Th>")},
                {0, 33, 69});
}

// The extra lines after a first row, by pending counters.
TEST(Table, ExtraCellsAndRowsByPendingCounters)
{
    struct Case {
        std::int32_t cells, rows;
        int cellLines, rowLines;
    };
    // With no rows pending, a positive cell count gives that many lines: {3, 0} gives three. Once
    // rows are pending, any cell count other than zero gives just one: {3, 2} gives one cell line
    // and two row lines, and even {-1, 2} gives one cell line.
    const Case cases[] = {
        {0, 0, 0, 0},
        {1, 0, 1, 0},
        {3, 0, 3, 0},
        {0, 1, 0, 1},
        {0, 2, 0, 2},
        {1, 1, 1, 1},
        {3, 2, 1, 2},
        {2, 2, 1, 2},
        {1, 3, 1, 3},
        // Never made by the add-cell button; a negative count writes nothing of its kind.
        {-1, 0, 0, 0},
        {0, -1, 0, 0},
        {2, -1, 2, 0},
        {-1, 2, 1, 2},
    };
    TableInputs in;
    in.cellText = "t";
    in.extraCellText = "x";
    in.extraRowText = "y";
    const std::string cell = "<Td> <Font Color=\"Black\"> <Size=\"1\"> x </Font> </Td>";
    const std::string row = "<Tr><Td> <Font Color=\"Black\"> <Size=\"1\"> y </Font> </Td></Tr>";
    for (const Case& c : cases) {
        std::vector<std::string> expected{"", "<Table Border Align=Left Width=1>",
                                          "<Tr><Th> <Font Color=\"Black\"> <Size=\"1\"> t </Font> </Tr></Th>"};
        // Cell lines come before row lines, so the order of these two inserts matters to the
        // comparison.
        expected.insert(expected.end(), c.cellLines, cell);
        expected.insert(expected.end(), c.rowLines, row);
        EXPECT_EQ(tableOutput(in, {c.cells, c.rows}), expected) << "A=" << c.cells << " R=" << c.rows;
    }
}

TEST(Table, NoFirstRowMeansRunAndTableLineOnly)
{
    TableInputs in;
    in.extraCellText = "x";
    in.extraRowText = "y";
    in.blankLines = 3;
    // Without text or picture there is no first row, and then the counters have no effect,
    // whatever their values. The run is still written, with four tags for three blank lines.
    for (const TableCounters& counters :
         {TableCounters{0, 0}, TableCounters{3, 0}, TableCounters{3, 2}, TableCounters{0, 2}})
        EXPECT_EQ(tableOutput(in, counters),
                  (std::vector<std::string>{"<Br><Br><Br><Br>", "<Table Border Align=Left Width=1>"}));
}

TEST(Table, FirstRowVariants)
{
    struct Case {
        std::string text, path;
        TableOrder order;
        std::string row;
    };
    // A single space counts as text, and shows as three spaces because the row puts one on each
    // side of it. The order matters only where text and picture are both given; a picture alone
    // gives the same kind of row under TextFirst.
    const Case cases[] = {
        {" ", "", TableOrder::PictureFirst, "<Tr><Th> <Font Color=\"Black\"> <Size=\"1\">   </Font> </Tr></Th>"},
        {"", "p", TableOrder::TextFirst, "<Tr><Th> <Img Src=\"p\"> </Tr></Th>"},
        {"t", "p", TableOrder::TextFirst,
         "<Tr><Th> <Font Color=\"Black\"> <Size=\"1\"> t <Img Src=\"p\"> </Font> </Tr></Th>"},
        {"t", "p", TableOrder::PictureFirst, "<Tr><Th> <Img Src=\"p\"><Font Color=\"Black\"> t </Font> </Tr></Th>"},
    };
    for (const Case& c : cases) {
        TableInputs in;
        in.cellText = c.text;
        in.picturePath = c.path;
        in.order = c.order;
        // Index 2 is the first row, after the run and the table line. at() throws if that row was
        // left out, so the test fails instead of reading past the end.
        EXPECT_EQ(tableOutput(in, {}).at(2), c.row) << '"' << c.text << "\" \"" << c.path << '"';
    }
}

TEST(Table, ExtraLinesCarryColourAndSizeInEveryVariant)
{
    TableInputs in;
    in.picturePath = "p";
    in.colour = "Navy";
    in.textSize = 7;
    in.extraCellText = "";  // counted by the button, then erased before OK
    const std::vector<std::string> lines = tableOutput(in, {1, 0});
    ASSERT_EQ(lines.size(), 4u);
    // An empty extra text still gets its line as long as its counter is pending; the two spaces
    // that would surround the text remain.
    EXPECT_EQ(lines[3], "<Td> <Font Color=\"Navy\"> <Size=\"7\">  </Font> </Td>");

    TableInputs start;
    start.cellText = "t";
    EXPECT_EQ(tableOutput(start, {1, 0}).back(), "<Td> <Font Color=\"Black\"> <Size=\"1\">  </Font> </Td>");
}

TEST(Table, RunIsValueTestedAndWidthIsDecimal)
{
    struct Case {
        std::int32_t blankLines, width;
        std::string run, table;
    };
    // A count above zero writes one tag more than the count, so 1 gives two, while zero and
    // negative counts give an empty run. The width is written as it stands, zero and minus sign
    // included.
    for (const Case& c : {Case{0, 1, "", "<Table Border Align=Left Width=1>"},
                          Case{1, 1000000, "<Br><Br>", "<Table Border Align=Left Width=1000000>"},
                          Case{3, 0, "<Br><Br><Br><Br>", "<Table Border Align=Left Width=0>"},
                          Case{-4, -7, "", "<Table Border Align=Left Width=-7>"}}) {
        TableInputs in;
        in.blankLines = c.blankLines;
        in.width = c.width;
        EXPECT_EQ(tableOutput(in, {}), (std::vector<std::string>{c.run, c.table}));
    }
}

TEST(Table, Visibility)
{
    struct Case {
        const char *text, *path, *extraCell, *extraRow;
        TableVisibility v;  // order, addCell, colour, size, addCellButton
    };
    // order needs both text and picture, addCell either of them, colour and size the text, and
    // addCellButton either extra text. Only emptiness counts: a single space is enough to show a
    // control.
    const Case cases[] = {
        {"", "", "", "", {false, false, false, false, false}},  {"", "p", "", "", {false, true, false, false, false}},
        {"t", "", "", "", {false, true, true, true, false}},    {"t", "p", "", "", {true, true, true, true, false}},
        {" ", " ", "x", "", {true, true, true, true, true}},    {"", "", "", "y", {false, false, false, false, true}},
        {"", "p", "x", "y", {false, true, false, false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tableVisibility(c.text, c.path, c.extraCell, c.extraRow), c.v)
            << '"' << c.text << "\" \"" << c.path << "\" \"" << c.extraCell << "\" \"" << c.extraRow << '"';
}

TEST(Table, AddCellPresses)
{
    struct Case {
        const char *extraCell, *extraRow;
        TableCounters before, after;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Each press adds one to the counter whose text is not empty and sets the other kind back to
    // zero: with only the cell text given, {2, 5} becomes {3, 0}. A counter at the largest value
    // stays there instead of overflowing.
    const Case cases[] = {
        {"x", "y", {0, 0}, {1, 1}},
        {"x", "y", {1, 1}, {2, 2}},
        {"x", "", {2, 5}, {3, 0}},
        {"", "y", {4, 1}, {0, 2}},
        {"", "", {3, 3}, {0, 0}},
        {" ", "", {0, 0}, {1, 0}},
        {"x", "y", {kMax, kMax}, {kMax, kMax}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tableAfterAddCell(c.extraCell, c.extraRow, c.before), c.after)
            << '"' << c.extraCell << "\" \"" << c.extraRow << "\" " << c.before.pendingCells << ','
            << c.before.pendingRows;
}

}  // namespace
