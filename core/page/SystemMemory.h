// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much more memory this process can have, so that a page too large for it is refused before
// anything is read instead of ending the program halfway through.

#include <cstddef>
#include <optional>

namespace zentiro {

// The bytes the process may still allocate: the least of what the machine has free (memory and
// swap), what the address-space and data limits leave, and what the memory limits of its control
// group leave. SIZE_MAX where nothing says.
std::size_t availableMemory();

// For tests: a fixed figure in place of the machine's (nullopt: the machine's again).
void setAvailableMemoryForTesting(std::optional<std::size_t> bytes);

}  // namespace zentiro
