// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table dialog's output: a line-break run, the table line, a first row holding a text, a
// picture or both, and the extra cells and rows that the add-cell button has asked for; also the
// visibility poll of its groups and the add-cell button's counting.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/elements/Pieces.h"

namespace zentiro {

// Which comes first in a first row that holds both a text and a picture.
enum class TableOrder { TextFirst, PictureFirst };

struct TableInputs {
    Alignment alignment = Alignment::Left;
    std::int32_t width = 1;        // the table's width
    std::string cellText;          // the first cell's text
    std::string picturePath;       // the first cell's picture
    std::string colour = "Black";  // the cell text's colour, as typed or chosen
    std::int32_t textSize = 1;     // the cell text's font size
    TableOrder order = TableOrder::TextFirst;
    std::string extraCellText;    // the text of every extra cell
    std::string extraRowText;     // the text of every extra row
    std::int32_t blankLines = 0;  // blank lines before it; the caller checks blankLineCountAllowed
    bool operator==(const TableInputs&) const = default;
};

// The counts of extra cells and extra rows that the next OK appends, as the add-cell button left them.
struct TableCounters {
    std::int32_t pendingCells = 0;
    std::int32_t pendingRows = 0;
    bool operator==(const TableCounters&) const = default;
};

// The lines OK appends: the run (value-tested, a line of its own even when empty), the table
// line, then, unless the cell text and the picture path are both empty, the first row and the
// extra lines: all pending cells when no rows are pending, else one cell (when any is pending)
// and then every pending row. A negative count, which the add-cell button never produces, writes
// no line of its kind. No line closes the table.
std::vector<std::string> tableOutput(const TableInputs& in, const TableCounters& counters);

// What the visibility poll shows, from the cell text, the picture path and the two extra texts.
struct TableVisibility {
    bool order;          // the choice of order: both the cell text and the picture path are not empty
    bool addCell;        // the extra cells and rows: either of them is not empty
    bool colour;         // the text colour: the cell text is not empty
    bool size;           // the text size: the cell text is not empty
    bool addCellButton;  // the add-cell button: either extra text is not empty
    bool operator==(const TableVisibility&) const = default;
};
TableVisibility tableVisibility(std::string_view cellText, std::string_view picturePath, std::string_view extraCellText,
                                std::string_view extraRowText);

// A press of the add-cell button: each count goes up by one while its text is not empty and back
// to 0 while it is empty. Counts stop at the largest 32-bit number rather than wrap.
TableCounters tableAfterAddCell(std::string_view extraCellText, std::string_view extraRowText, TableCounters counters);

}  // namespace zentiro
