// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/memory/SystemMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace zentiro {

namespace {

std::optional<std::size_t> g_available;

constexpr std::size_t kUnknown = SIZE_MAX;

std::size_t minus(std::size_t limit, std::size_t used)
{
    return limit > used ? limit - used : 0;
}

// MemAvailable and SwapFree from /proc/meminfo, in bytes.
std::size_t machineFree()
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    std::size_t kb = 0;
    std::size_t total = 0;
    bool found = false;
    while (in >> key >> kb) {
        if (key == "MemAvailable:" || key == "SwapFree:") {
            total += kb * 1024;
            found = true;
        }
        in.ignore(64, '\n');
    }
    return found ? total : kUnknown;
}

// What the address-space (RLIMIT_AS) and data (RLIMIT_DATA) limits leave, into `left`.
void processLimitsLeave(MemoryLeft& left)
{
    std::size_t pages = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
    std::ifstream statm("/proc/self/statm");
    if (!(statm >> pages >> resident >> shared >> text >> lib >> data))
        return;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        left.addressSpace = minus(static_cast<std::size_t>(limit.rlim_cur), pages * page);
    if (::getrlimit(RLIMIT_DATA, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        left.data = minus(static_cast<std::size_t>(limit.rlim_cur), data * page);
}

std::size_t numberIn(const std::string& file)
{
    std::ifstream in(file);
    std::string text;
    if (!(in >> text) || text == "max")
        return kUnknown;
    return static_cast<std::size_t>(std::strtoull(text.c_str(), nullptr, 10));
}

// The value of `key` in a file of "key value" lines (memory.stat); 0 where it is not there.
std::size_t statIn(const std::string& file, const std::string& key)
{
    std::ifstream in(file);
    std::string name;
    std::size_t value = 0;
    while (in >> name >> value) {
        if (name == key)
            return value;
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

}  // namespace

// What the memory limit leaves over the usage in the process's control group and the groups above
// it: memory.max and memory.current under cgroup v2, memory.limit_in_bytes and
// memory.usage_in_bytes under the v1 memory controller. The usage less the group's inactive file
// cache (inactive_file of memory.stat under v2, total_inactive_file under v1, both counting the
// groups below): a group that has read gigabytes of files holds them as cache until it needs the
// memory, and refusing a page for that cache would refuse it for nothing.
std::size_t groupMemoryLeft(const std::string& root)
{
    const std::filesystem::path base(root);
    std::ifstream in(base / "proc/self/cgroup");
    std::string line;
    std::string group, top, limitFile, usageFile, cacheKey;
    while (std::getline(in, line)) {
        if (line.rfind("0::", 0) == 0 && top.empty()) {
            group = line.substr(3);
            top = (base / "sys/fs/cgroup").string();
            limitFile = "/memory.max";
            usageFile = "/memory.current";
            cacheKey = "inactive_file";
        } else if (const auto at = line.find(":memory:"); at != std::string::npos) {
            group = line.substr(at + 8);
            top = (base / "sys/fs/cgroup/memory").string();
            limitFile = "/memory.limit_in_bytes";
            usageFile = "/memory.usage_in_bytes";
            cacheKey = "total_inactive_file";
        }
    }
    if (group.empty() || group[0] != '/')
        return kUnknown;
    std::size_t left = kUnknown;
    for (;;) {
        const std::string folder = top + (group == "/" ? std::string() : group);
        const std::size_t limit = numberIn(folder + limitFile);
        if (limit != kUnknown) {
            const std::size_t usage = numberIn(folder + usageFile);
            const std::size_t used = usage == kUnknown ? 0 : minus(usage, statIn(folder + "/memory.stat", cacheKey));
            left = std::min(left, minus(limit, used));
        }
        if (group == "/")
            break;
        const auto slash = group.rfind('/');
        group = slash == 0 ? std::string("/") : group.substr(0, slash);
    }
    return left;
}

MemoryLeft memoryLeft()
{
    if (g_available)
        return {*g_available, *g_available, *g_available};
    MemoryLeft left{kUnknown, kUnknown, std::min(machineFree(), groupMemoryLeft("/"))};
    processLimitsLeave(left);
    return left;
}

std::size_t availableMemory()
{
    const MemoryLeft left = memoryLeft();
    return std::min({left.addressSpace, left.data, left.free});
}

void setAvailableMemoryForTesting(std::optional<std::size_t> bytes)
{
    g_available = bytes;
}

}  // namespace zentiro
