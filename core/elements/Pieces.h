// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pieces that several element dialogs put into their lines: the colour names of the colour combo
// boxes, the alignment trio as a heading prefix or a bare word, the bold and italic openers and
// closers, the direction of a moving element and the run of line breaks before an element.

#include <cstdint>
#include <string>
#include <vector>

namespace zentiro {

// The 19 colour names of the colour combo boxes, in their drop-down order.
const std::vector<std::string>& colourNames();

// Where a line or a picture stands: left, centre or right.
enum class Alignment { Left, Center, Right };
// The whole heading opener, ending in one blank: "<H1 Align=Left> " and so on.
std::string alignmentPrefix(Alignment alignment);
// The bare word that a dialog's own literal surrounds: "Left", "Center", "Right".
std::string alignmentWord(Alignment alignment);

// The direction of a moving line or picture, named by where it starts.
enum class Direction { LeftToRight, RightToLeft };
// The marquee's direction word names where the element moves to: left to right gives "Right".
std::string directionWord(Direction direction);

// The opener of a moving element's marquee: "<Marquee Direction=Right>" for left to right.
std::string marqueeOpener(Direction direction);

// The movement radios of the link dialogs: two directions, or standing still.
enum class Movement { LeftToRight, RightToLeft, StandStill };
// The marquee around a moving link: its opener and "</Marquee>"; both empty for standing still.
struct Marquee {
    std::string open, close;
};
Marquee linkMarquee(Movement movement);

// The run of "<Br>" tags before an element. Counted: count + 1 tags for a count of 0 or more.
// Value-tested: count + 1 tags for a count of 1 or more. Otherwise the run is empty.
enum class RunVariant { Counted, ValueTested };
// The run grows by four bytes per count: callers check blankLineCountAllowed first.
std::string lineBreakRun(std::int64_t count, RunVariant variant);

// A blank-line count typed past the spin edit's limits, or into one without limits, would let
// the run grow without bound; the dialogs refuse counts above this one.
constexpr std::int64_t kBlankLineLimit = 10000;
bool blankLineCountAllowed(std::int64_t count);

// The openers stand before the text (bold, then italic), the closers after it (bold, then italic).
struct Emphasis {
    std::string boldOpen, boldClose, italicOpen, italicClose;
};
// Text line: "<Strong>", " </Strong>", "<Em> ", " </Em>"; empty when unchecked.
Emphasis textLineEmphasis(bool bold, bool italic);
// Running line: "<Strong>", "</Strong>", "<Em>", "</Em>"; empty when unchecked.
Emphasis runningLineEmphasis(bool bold, bool italic);
// Hypertext: as the running line, but one blank for each piece whose box is unchecked.
Emphasis hypertextEmphasis(bool bold, bool italic);

}  // namespace zentiro
