// SPDX-License-Identifier: GPL-3.0-or-later
// Telling the page lines' listeners of each change, or holding the changes back while a
// OneChange lives and telling them as one.

#include <algorithm>

#include "core/page/PageLines.h"

namespace zentiro {

void PageLines::addListener(Listener* listener)
{
    listeners_.push_back(listener);
}

void PageLines::removeListener(Listener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void PageLines::notify(std::size_t first, std::size_t removed, std::size_t inserted)
{
    if (captured_) {
        captured_ = false;
        recordCaptured(first, removed, inserted);
    }
    tellListeners(first, removed, inserted);
}

void PageLines::tellListeners(std::size_t first, std::size_t removed, std::size_t inserted)
{
    if (heldDepth_ == 0) {
        for (Listener* l : listeners_)
            l->piecesReplaced(first, removed, inserted);
        return;
    }
    if (!held_) {
        held_ = true;
        heldFirst_ = first;
        heldRemoved_ = removed;
        heldInserted_ = inserted;
        return;
    }
    // The held stretch and this change together: from the first line either touched to the
    // furthest line either reached, that end taken back through the held change to the lines as
    // they were, and forward through this one to the lines as they are now.
    const std::size_t heldEnd = heldFirst_ + heldInserted_;
    const std::size_t start = std::min(heldFirst_, first);
    const std::size_t end = std::max(heldEnd, first + removed);
    const std::size_t oldEnd = end - heldEnd + heldFirst_ + heldRemoved_;
    const std::size_t newEnd = end - removed + inserted;
    heldFirst_ = start;
    heldRemoved_ = oldEnd - start;
    heldInserted_ = newEnd - start;
}

void PageLines::releaseHeld()
{
    if (--heldDepth_ > 0 || !held_)
        return;
    held_ = false;
    for (Listener* l : listeners_)
        l->piecesReplaced(heldFirst_, heldRemoved_, heldInserted_);
}

void PageLines::notifyEdit(std::size_t piece, InPiece edit)
{
    if (captured_) {
        captured_ = false;
        recordCaptured(piece, 1, 1);
    }
    if (heldDepth_ > 0) {
        tellListeners(piece, 1, 1);
        return;
    }
    for (Listener* l : listeners_)
        l->pieceEdited(piece, edit.at, edit.removed, edit.inserted);
}

}  // namespace zentiro
