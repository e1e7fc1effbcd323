// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which characters the search takes as one when the case does not matter, and which make words.
// The core knows no Unicode database: the cases are those of the scripts a page of this program is
// written in (Latin with its European letters, Greek, Cyrillic with its letters of other
// languages), which is what a search that ignores the case must fold; every other character is its
// own fold.

namespace zentiro {

// The lower-case letter of a capital, the character itself otherwise; the final sigma folds to
// sigma, the dotted capital I to i.
char32_t foldCase(char32_t code);

// Letters, digits and the underscore of any script: what a whole-word search keeps together.
bool isWordCharacter(char32_t code);

}  // namespace zentiro
