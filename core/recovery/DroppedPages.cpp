// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recovery/DroppedPages.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/FilePaths.h"
#include "core/page/PageLines.h"

namespace zentiro {

namespace {

// Keeps copies of pages in a folder, one sealed run of recovery records per file, and clears out
// the old ones. The two keeping functions differ only in how the snapshot is made; both go through
// keep(), which builds the records in memory, has writeWhole() put them on disk and then prunes.
// takeAbandonedCopies() fills the same folder by renaming files from the recovery folder instead
// of writing new ones. No index is kept: the file names carry the order, so listing, pruning and
// the returned paths all depend on names that sort by time.
constexpr std::string_view kPageSuffix = ".page";
constexpr std::string_view kLockSuffix = ".lock";

// The name must be longer than the ending, so a file called just ".page" does not match and the id
// cut from a matching name is never empty.
bool endsWith(std::string_view s, std::string_view end)
{
    return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

// The names come back sorted: droppedPages() takes its oldest-first order from this, and
// takeAbandonedCopies() runs a binary search over the list. A folder that cannot be opened reads
// as an empty one.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Writes the records whole under `path`: beside it first, then renamed.
bool writeWhole(const std::string& path, std::string records)
{
    sealRecords(records);
    const std::string fresh = path + ".new";
    // O_EXCL makes the open fail when the ".new" file already exists, so two writers cannot share
    // one. The name does not end in ".page", so droppedPages() does not list a half-written copy.
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < records.size();) {
        const ssize_t n = ::write(fd, records.data() + done, records.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // The bytes must reach the disk before the rename: otherwise a power cut could leave the final
    // name on a file without its contents.
    ok = ok && syncFile(fd);
    // close() stands first in the condition so that the descriptor is closed even when a write has
    // failed; its own error also counts as a failure.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(fresh.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(fresh.c_str());
        return false;
    }
    // The rename is an entry in the folder, so the folder is synced as well to make the new name
    // last.
    syncFolder(path.substr(0, path.rfind('/')));
    return true;
}

// `fill` adds only the snapshot. The order around it is what readRecoveryCopy() needs: the header
// first, facts and text before the commit, since records after the last commit are not applied.
template <typename Fill>
bool keep(const std::string& folder, const PageFacts& facts, Fill fill)
{
    if (folder.empty())
        return false;
    try {
        RecoveryRecords records;
        records.header();
        records.facts(facts);
        fill(records);
        records.commit();
        if (!writeWhole(newDroppedPath(folder), records.take()))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Pruning waits until the new copy stands under its name, so a failed write costs no older
    // page.
    pruneDroppedPages(folder);
    return true;
}

}  // namespace

std::vector<std::string> droppedPages(const std::string& folder)
{
    std::vector<std::string> pages;
    if (folder.empty())
        return pages;
    for (const std::string& name : namesIn(folder)) {
        if (endsWith(name, kPageSuffix))
            pages.push_back(folder + "/" + name);
    }
    return pages;
}

std::string newDroppedPath(const std::string& folder)
{
    // Nanoseconds since the epoch, 20 digits: the names sort as the times do.
    static std::mt19937 random{std::random_device{}()};
    // A count of 19 digits gets one leading zero. Without the padding, a longer number could sort
    // before a shorter one, as "10" does before "9". The process id and the random number keep
    // apart names made at the same instant.
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::string digits = std::to_string(now);
    digits.insert(0, digits.size() < 20 ? 20 - digits.size() : 0, '0');
    return folder + "/" + digits + "-" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000) +
           std::string(kPageSuffix);
}

void pruneDroppedPages(const std::string& folder, const DroppedLimits& limits)
{
    std::vector<std::string> pages = droppedPages(folder);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    std::size_t kept = 0;
    std::uint64_t bytes = 0;
    // Newest first: each is kept while the limits allow it.
    for (auto p = pages.rbegin(); p != pages.rend(); ++p) {
        // A file that cannot be examined is passed over and takes up none of the limits.
        struct stat st {};
        if (::stat(p->c_str(), &st) != 0)
            continue;
        const bool newest = kept == 0;
        // A page over the byte limit does not end the loop, so an older, smaller one may still
        // fit. With 512 MiB allowed and pages of 300, 300 and 100 MiB, newest first, the first is
        // kept, the second would make 600 and goes, and the third makes 400 and stays.
        const bool allowed = kept < limits.count && now - st.st_mtime <= limits.seconds &&
                             bytes + static_cast<std::uint64_t>(st.st_size) <= limits.bytes;
        if (newest || allowed) {
            ++kept;
            bytes += static_cast<std::uint64_t>(st.st_size);
        } else {
            ::unlink(p->c_str());
        }
    }
}

bool keepDroppedPage(const std::string& folder, const PageLines& page, const PageFacts& facts)
{
    return keep(folder, facts, [&](RecoveryRecords& r) { r.snapshot(page); });
}

bool keepDroppedText(const std::string& folder, std::string_view text, const PageFacts& facts)
{
    return keep(folder, facts, [&](RecoveryRecords& r) { r.snapshot(text); });
}

std::vector<std::string> takeAbandonedCopies(const std::string& recoveryFolder, const std::string& droppedFolder)
{
    std::vector<std::string> taken;
    if (recoveryFolder.empty() || droppedFolder.empty())
        return taken;
    const std::vector<std::string> names = namesIn(recoveryFolder);
    // Looks in the listing taken above, not on disk, so the files removed during the loop do not
    // change its answers.
    auto has = [&](const std::string& name) { return std::binary_search(names.begin(), names.end(), name); };
    for (const std::string& name : names) {
        const bool page = endsWith(name, kPageSuffix);
        const bool lock = endsWith(name, kLockSuffix);
        if (!page && !lock)
            continue;
        // The id is what "<id>.page", "<id>.lock" and "<id>.page.new" share. A pair is handled
        // once, under its lock's name; a page that has no lock file is taken directly.
        const std::string id = name.substr(0, name.size() - (page ? kPageSuffix : kLockSuffix).size());
        if (page && has(id + std::string(kLockSuffix)))
            continue;  // taken with its lock
        const std::string base = recoveryFolder + "/" + id;
        int fd = -1;
        if (lock) {
            fd = ::open((base + std::string(kLockSuffix)).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0)
                continue;
            // LOCK_NB returns at once instead of waiting for a running program to let go. Once
            // gained, the lock is held until the descriptor is closed at the end of the round, so
            // the copy is moved under it.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                continue;  // its program still runs
            }
        }
        // Its program is gone: the copy becomes a dropped page, and what it was writing goes.
        const std::string copy = base + std::string(kPageSuffix);
        struct stat st {};
        // A lock may stand without a copy; then only the leftovers are removed. Where the rename
        // fails the copy stays, and a later call finds it as a page without a lock.
        if (::stat(copy.c_str(), &st) == 0) {
            const std::string to = newDroppedPath(droppedFolder);
            if (::rename(copy.c_str(), to.c_str()) == 0)
                taken.push_back(to);
        }
        ::unlink((copy + ".new").c_str());
        if (fd >= 0) {
            ::unlink((base + std::string(kLockSuffix)).c_str());
            ::close(fd);
        }
    }
    if (!taken.empty()) {
        // Both folders changed: one gained the names, the other lost them.
        syncFolder(droppedFolder);
        syncFolder(recoveryFolder);
        std::sort(taken.begin(), taken.end());
        pruneDroppedPages(droppedFolder);
    }
    return taken;
}

}  // namespace zentiro
