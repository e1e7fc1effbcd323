// SPDX-License-Identifier: GPL-3.0-or-later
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

std::string marqueeOpener(Direction direction)
{
    return "<Marquee Direction=" + directionWord(direction) + ">";
}

Marquee linkMarquee(Movement movement)
{
    if (movement == Movement::StandStill)
        return {};
    return {marqueeOpener(movement == Movement::LeftToRight ? Direction::LeftToRight : Direction::RightToLeft),
            "</Marquee>"};
}

std::string lineBreakRun(std::int64_t count, RunVariant variant)
{
    // A count of 0 gives one tag when Counted and none when ValueTested. Negative counts return
    // early for both, so the cast to size_t below never sees one.
    const std::int64_t lowest = variant == RunVariant::Counted ? 0 : 1;
    if (count < lowest)
        return {};
    static const std::string tag = "<Br>";
    std::string run;
    run.reserve(static_cast<std::size_t>(count + 1) * tag.size());
    // The bound is inclusive, which gives the extra tag: a count of 3 runs i from 0 to 3 and adds
    // four.
    for (std::int64_t i = 0; i <= count; ++i)
        run += tag;
    return run;
}

bool blankLineCountAllowed(std::int64_t count)
{
    // Only the top is checked; negative counts pass, and lineBreakRun makes them empty.
    return count <= kBlankLineLimit;
}

namespace {

// The tags of the checked styles; both pieces of an unchecked style are `unchecked`.
Emphasis chosenEmphasis(bool bold, bool italic, const Emphasis& tags, const std::string& unchecked = {})
{
    return {bold ? tags.boldOpen : unchecked, bold ? tags.boldClose : unchecked, italic ? tags.italicOpen : unchecked,
            italic ? tags.italicClose : unchecked};
}

// Filled during static initialisation, so another file's static initialiser must not rely on the
// functions that use it.
const Emphasis kBareEmphasisTags{"<Strong>", "</Strong>", "<Em>", "</Em>"};

}  // namespace

Emphasis textLineEmphasis(bool bold, bool italic)
{
    return chosenEmphasis(bold, italic, {"<Strong>", " </Strong>", "<Em> ", " </Em>"});
}

Emphasis runningLineEmphasis(bool bold, bool italic)
{
    return chosenEmphasis(bold, italic, kBareEmphasisTags);
}

Emphasis hypertextEmphasis(bool bold, bool italic)
{
    return chosenEmphasis(bold, italic, kBareEmphasisTags, " ");
}

}  // namespace zentiro
