// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's folder in the user's state folder: $XDG_STATE_HOME/zentiro, or
// ~/.local/state/zentiro where that is not set. It holds what keeps the user's work safe between
// runs (the recovery copies of unsaved pages, the pages dropped lately, the old bytes of a file
// being written in place), never a file next to the user's own. The folders are the user's alone
// (mode 0700), their files too (0600).

#include <string>
#include <string_view>

namespace zentiro {

// The folder `name` inside the program's state folder (the state folder itself for an empty
// name), made with mode 0700 where it is missing. Empty when there is no such folder to be had:
// no home, a state folder that cannot be made, or a name in its place that is no folder.
std::string stateFolder(std::string_view name = {});

}  // namespace zentiro
