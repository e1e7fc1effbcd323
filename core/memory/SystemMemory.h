// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much more memory this process can have, so that a page too large for it is refused before
// anything is read instead of ending the program halfway through.

#include <cstddef>
#include <optional>
#include <string>

namespace zentiro {

// The bytes the process may still allocate: the least of what the machine has free (memory and
// swap), what the address-space and data limits leave, and what the memory limits of its control
// group leave. SIZE_MAX where nothing says.
std::size_t availableMemory();

// The same bounds apart, for work whose needs differ among them (the web engine reserves
// gigabytes of address space that it never fills): the address space left under RLIMIT_AS, the
// data left under RLIMIT_DATA (which counts threads' stacks), and the memory the machine and the
// control group have free. Each SIZE_MAX where nothing says.
struct MemoryLeft {
    std::size_t addressSpace;
    std::size_t data;
    std::size_t free;
};
MemoryLeft memoryLeft();

// What the memory limits of the process's control group and of the groups above it leave (cgroup
// v2, or the v1 memory controller), as the files under `root` tell: "/" for this machine's own,
// a folder laid out like it for tests. A group's usage counts the file cache it holds, which the
// kernel takes back before it refuses the group memory: the cache it can drop at once (its
// inactive file pages) is not counted as used. SIZE_MAX where no group sets a limit.
std::size_t groupMemoryLeft(const std::string& root);

// For tests: a fixed figure in place of the machine's, for each of the bounds (nullopt: the
// machine's again).
void setAvailableMemoryForTesting(std::optional<std::size_t> bytes);

}  // namespace zentiro
