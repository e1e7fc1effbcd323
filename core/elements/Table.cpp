// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/Table.h"

#include <algorithm>
#include <limits>

#include "core/elements/SpinValue.h"

namespace zentiro {

namespace {

// The colour and size opening of every text-bearing cell: "<Font Color="C"> <Size="S"> ".
std::string fontAndSize(const TableInputs& in, const std::string& size)
{
    return "<Font Color=\"" + in.colour + "\"> <Size=\"" + size + "\"> ";
}

// Expects a text, a picture or both; tableOutput returns before calling it when there is neither.
std::string firstRow(const TableInputs& in, const std::string& size)
{
    const bool hasText = !in.cellText.empty();
    const bool hasPicture = !in.picturePath.empty();
    if (hasText && !hasPicture)
        return "<Tr><Th> " + fontAndSize(in, size) + in.cellText + " </Font> </Tr></Th>";
    if (!hasText)
        return "<Tr><Th> <Img Src=\"" + in.picturePath + "\"> </Tr></Th>";
    if (in.order == TableOrder::PictureFirst)
        return "<Tr><Th> <Img Src=\"" + in.picturePath + "\"><Font Color=\"" + in.colour + "\"> " + in.cellText +
               " </Font> </Tr></Th>";
    return "<Tr><Th> " + fontAndSize(in, size) + in.cellText + " <Img Src=\"" + in.picturePath +
           "\"> </Font> </Tr></Th>";
}

}  // namespace

std::vector<std::string> tableOutput(const TableInputs& in, const TableCounters& counters)
{
    std::vector<std::string> lines;
    lines.push_back(lineBreakRun(in.blankLines, RunVariant::ValueTested));
    lines.push_back("<Table Border Align=" + alignmentWord(in.alignment) + " Width=" + spin::format(in.width) + ">");
    // Leaving here also passes over the pending cells and rows, whatever their counts.
    if (in.cellText.empty() && in.picturePath.empty())
        return lines;

    const std::string size = spin::format(in.textSize);
    lines.push_back(firstRow(in, size));

    // While rows are pending, one OK writes a single extra cell (if any is pending) and then the
    // rows. A negative count, which the add-cell button never makes, writes nothing of its kind.
    const std::int32_t rows = std::max<std::int32_t>(counters.pendingRows, 0);
    // With 3 cells and 2 rows pending, this gives one cell line followed by two row lines; with 3
    // cells and no rows, it gives three cell lines.
    const std::int32_t cellLines =
        rows > 0 ? (counters.pendingCells != 0 ? 1 : 0) : std::max<std::int32_t>(counters.pendingCells, 0);
    const std::string cellLine = "<Td> " + fontAndSize(in, size) + in.extraCellText + " </Font> </Td>";
    const std::string rowLine = "<Tr><Td> " + fontAndSize(in, size) + in.extraRowText + " </Font> </Td></Tr>";
    // The count must not be negative here, since the cast to an unsigned type would make it
    // enormous.
    lines.insert(lines.end(), static_cast<std::size_t>(cellLines), cellLine);
    lines.insert(lines.end(), static_cast<std::size_t>(rows), rowLine);
    return lines;
}

TableVisibility tableVisibility(std::string_view cellText, std::string_view picturePath, std::string_view extraCellText,
                                std::string_view extraRowText)
{
    const bool text = !cellText.empty();
    const bool picture = !picturePath.empty();
    // The values are matched to the struct's fields by position, so reordering the fields of
    // TableVisibility means reordering this list.
    return {text && picture, text || picture, text, text, !extraCellText.empty() || !extraRowText.empty()};
}

TableCounters tableAfterAddCell(std::string_view extraCellText, std::string_view extraRowText, TableCounters counters)
{
    const auto raised = [](std::int32_t n) { return n == std::numeric_limits<std::int32_t>::max() ? n : n + 1; };
    // Emptying a text does not clear its count by itself; the count drops to 0 at the next press.
    // Pressing with a cell text and no row text turns counts 2 and 5 into 3 and 0.
    counters.pendingCells = extraCellText.empty() ? 0 : raised(counters.pendingCells);
    counters.pendingRows = extraRowText.empty() ? 0 : raised(counters.pendingRows);
    return counters;
}

}  // namespace zentiro
