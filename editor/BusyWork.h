// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Long work of a command (writing a large page file, copying a large selection) done on a worker
// thread while the windows keep painting. The command still returns only once the work is done;
// what it runs meanwhile is the event loop without the user's input (keys and mouse wait until
// the work is done), so the page cannot change under the work; a close of the window or the end
// of the program meanwhile still waits for the work. Work that is done within a moment runs no
// event loop at all; longer work shows the busy cursor.

#include <functional>
#include <optional>
#include <utility>

namespace zentiro {

void runWhilePainting(const std::function<void()>& work);

// The same for work with a result.
template <typename Work>
auto whilePainting(Work&& work) -> decltype(work())
{
    std::optional<decltype(work())> result;
    runWhilePainting([&] { result.emplace(work()); });
    return std::move(*result);
}

}  // namespace zentiro
