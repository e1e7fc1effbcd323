// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which place of the page made each element that the browser builds from it. The live preview
// is served the page's text with every start tag marked by where it stands, as an attribute
// written right after the tag's name:
//
//     <Img Src="sun.png">   on line 7, at byte 4   becomes   <Img data-zentiro-source="7,4" Src="sun.png">
//
// The browser keeps the attribute on the element the tag makes, and on every copy it makes of it
// (an unclosed <Font> that the parser opens again in the next paragraph is such a copy: it is
// still the line that <Font> was written on); an element a script makes has none, and stands for
// the nearest marked one around it.
//
// The page is read as a browser reads it: tags inside a comment, a script, a style, a title, a
// text area and the other elements whose content is text are no tags and are left as they are,
// quotes are honoured in attribute values, and "<" that opens no tag is text. Nothing else of
// the page changes: the marks are plain ASCII, so the text stays in the page's charset.

#include <optional>
#include <string>
#include <string_view>

#include "core/page/PagePlace.h"

namespace zentiro {

class PageLines;

inline constexpr std::string_view kSourceAttribute = "data-zentiro-source";

// The page's text in its file form (PageLines::text(): lines joined by CR LF, which no line holds),
// each start tag marked with its line and the byte of its "<" in that line. It reads a copy of
// the text, so that a large page is marked on another thread while the user types on.
std::string markElementSources(std::string_view text);

// The place a mark's value names ("7,4"); nothing for a value that names none.
std::optional<PagePlace> readSourceMark(std::string_view value);

// Where the start tag whose "<" stands at `start` ends: just past its ">", or the page's end for
// a tag that never closes; nothing when no start tag begins there (the page has changed since).
std::optional<PagePlace> startTagEnd(const PageLines& page, PagePlace start);

}  // namespace zentiro
