#include "core/elements/Pieces.h"

namespace zentiro {

const std::vector<std::string>& colourNames()
{
    static const std::vector<std::string> names{
        "Black", "Aqua", "White",   "Purple", "Fuchsia", "Olive",  "Maroon", "Green", "MoneyGreen", "Lime",
        "Navy",  "Blue", "SkyBlue", "Teal",   "Red",     "Yellow", "Gray",   "Braun", "Silver"};
    return names;
}

std::string alignmentWord(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center:
        return "Center";
    case Alignment::Right:
        return "Right";
    case Alignment::Left:
        break;
    }
    return "Left";
}

std::string alignmentPrefix(Alignment alignment)
{
    return "<H1 Align=" + alignmentWord(alignment) + "> ";
}

std::string directionWord(Direction direction)
{
    return direction == Direction::RightToLeft ? "Left" : "Right";
}

std::string lineBreakRun(std::int64_t count, RunVariant variant)
{
    const std::int64_t lowest = variant == RunVariant::Counted ? 0 : 1;
    if (count < lowest)
        return {};
    static const std::string tag = "<Br>";
    std::string run;
    run.reserve(static_cast<std::size_t>(count + 1) * tag.size());
    for (std::int64_t i = 0; i <= count; ++i)
        run += tag;
    return run;
}

bool blankLineCountAllowed(std::int64_t count)
{
    return count <= kBlankLineLimit;
}

Emphasis textLineEmphasis(bool bold, bool italic)
{
    Emphasis e;
    if (bold) {
        e.boldOpen = "<Strong>";
        e.boldClose = " </Strong>";
    }
    if (italic) {
        e.italicOpen = "<Em> ";
        e.italicClose = " </Em>";
    }
    return e;
}

Emphasis runningLineEmphasis(bool bold, bool italic)
{
    Emphasis e;
    if (bold) {
        e.boldOpen = "<Strong>";
        e.boldClose = "</Strong>";
    }
    if (italic) {
        e.italicOpen = "<Em>";
        e.italicClose = "</Em>";
    }
    return e;
}

Emphasis hypertextEmphasis(bool bold, bool italic)
{
    Emphasis e = runningLineEmphasis(bold, italic);
    if (!bold)
        e.boldOpen = e.boldClose = " ";
    if (!italic)
        e.italicOpen = e.italicClose = " ";
    return e;
}

}  // namespace zentiro
