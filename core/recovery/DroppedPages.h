// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pages dropped lately, kept so that they can be brought back: a page with unsaved changes
// that an exit, a new page or an open dropped, the page of a program that ended without closing
// it (taken from the recovery folder at the next start), and the start page that finishing a
// page replaced. Each is a recovery copy (RecoveryCopy.h) named after the time it was dropped,
// so that the newest sorts last. At most kDroppedCount are kept, for kDroppedDays at most, and
// together at most kDroppedBytes; the newest is kept whatever its size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/recovery/RecoveryCopy.h"

namespace zentiro {

class PageLines;

inline constexpr std::size_t kDroppedCount = 10;
inline constexpr int kDroppedDays = 30;
inline constexpr std::uint64_t kDroppedBytes = std::uint64_t(512) << 20;

struct DroppedLimits {
    std::size_t count = kDroppedCount;
    std::int64_t seconds = std::int64_t(kDroppedDays) * 24 * 60 * 60;
    std::uint64_t bytes = kDroppedBytes;
};

// The copies in the folder, oldest first.
std::vector<std::string> droppedPages(const std::string& folder);
// A name for a page dropped now, in the folder.
std::string newDroppedPath(const std::string& folder);
// Removes what the limits no longer allow, oldest first; the newest stays.
void pruneDroppedPages(const std::string& folder, const DroppedLimits& limits = {});

// Writes a copy of the page, or of a file's bytes, into the folder as a page dropped now, whole
// or not at all; false when it could not be written.
bool keepDroppedPage(const std::string& folder, const PageLines& page, const PageFacts& facts);
bool keepDroppedText(const std::string& folder, std::string_view text, const PageFacts& facts);

// Moves the copies that programs left behind in the recovery folder (their lock free: they
// crashed, were killed, or the power went) into the dropped folder, and removes what else they
// left there; the copies' new paths, oldest first.
std::vector<std::string> takeAbandonedCopies(const std::string& recoveryFolder, const std::string& droppedFolder);

}  // namespace zentiro
