// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clusters of a page line: what a reader takes for one character. A letter with its
// combining marks («и» and U+0306 for «й»), an emoji joined to others by zero-width joiners or
// with a skin-tone modifier, a flag of two regional indicators and a character with a variation
// selector each are one cluster, by the extended grapheme cluster rules of Unicode as ICU applies
// them. The code view draws, steps over and deletes clusters; the bytes stay as they were typed
// or read, never normalised.
//
// A cluster takes the columns of its first character (LineCharacters.h), two for a flag and for
// a character shown as emoji by U+FE0F; a tab is a cluster alone and reaches the next tab stop,
// and so is a byte that is no character of the charset. The columns a line's characters take one
// by one (columnsTo) are never fewer than its clusters take.
//
// Most text has no character that joins its neighbour: there a cluster is a character, and that
// is known from the two characters around each boundary. ICU's break iterator is asked only about
// the stretches where a mark, a joiner, a regional indicator or a Hangul jamo stands.

#include <cstddef>
#include <string_view>

#include "core/text/LineCharacters.h"
#include "core/text/PageCodec.h"

namespace zentiro {

// A cluster longer than this many bytes is cut there (no written text has such, and a stream of
// thousands of marks is still stepped through a piece at a time).
inline constexpr std::size_t kMaxClusterBytes = 1024;

struct PageCluster {
    std::size_t length = 1;  // its bytes
    PageCharacter first;     // its first character
    std::size_t columns = 1;  // the columns it takes; a tab reaches the next tab stop instead
    bool operator==(const PageCluster&) const = default;
};

// The column after a cluster that starts in column `column`.
inline std::size_t columnAfter(std::size_t column, const PageCluster& cluster)
{
    return cluster.first.code == '\t' ? nextTabStop(column) : column + cluster.columns;
}

// The cluster that starts at byte `pos` of `s` (a cluster's start, pos < s.size()); it ends at
// the end of `s` at the latest.
PageCluster clusterAt(const PageCodec& codec, std::string_view s, std::size_t pos);

// Whether a cluster surely starts at byte `pos` of `s` (a character's start): at either end, and
// where the characters on its two sides are not joined by any rule. Where this is false, a cluster
// may still start there.
bool surelyStartsCluster(const PageCodec& codec, std::string_view s, std::size_t pos);

// Whether every character of `s` is a cluster of its own, so that characters may be counted for
// clusters (false where it cannot tell at once).
bool plainClusters(const PageCodec& codec, std::string_view s);

// Whether a cluster (its bytes) is shown as an emoji: a character drawn so by default, one made so
// by U+FE0F, a flag, or a sequence joined by zero-width joiners or with a skin-tone modifier.
bool shownAsEmoji(const PageCodec& codec, std::string_view cluster);

// The columns of the clusters from byte `from` up to byte `end` (both cluster starts, or the end).
std::size_t clusterColumnsTo(const PageCodec& codec, std::string_view line, std::size_t end, std::size_t from = 0);

}  // namespace zentiro
