// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recovery/RecoveryJournal.h"

#include "core/files/FilePaths.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentiro {

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool syncData(int fd)
{
    return syncFile(fd, true);
}

// A change whose bytes are more than this and more than half the page is kept as a new snapshot.
constexpr std::size_t kLargeChange = std::size_t(1) << 20;
// The records may grow to twice the snapshot and this much more before a new snapshot is made.
constexpr std::size_t kRecordsSlack = std::size_t(4) << 20;
// After a failed write, a new copy is tried again after this long at the soonest.
constexpr std::chrono::seconds kRetryAfter{5};

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                        static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                        static_cast<long long>(st.st_mtim.tv_nsec)};
}

RecoveryJournal::RecoveryJournal(PageLines& page, std::string folder)
    : page_(page), folder_(std::move(folder)), id_(processFileName("")),
      copyPath_(folder_.empty() ? std::string() : folder_ + "/" + id_ + ".page")
{
    if (folder_.empty())
        return;
    page_.addListener(this);
    writer_ = std::thread([this] { run(); });
}

RecoveryJournal::~RecoveryJournal()
{
    if (folder_.empty())
        return;
    page_.removeListener(this);
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        urgent_ = true;
    }
    wake_.notify_all();
    writer_.join();
    if (copyFd_ >= 0)
        ::close(copyFd_);
    if (lockFd_ >= 0) {
        ::unlink((folder_ + "/" + id_ + ".lock").c_str());
        ::close(lockFd_);
    }
}

bool RecoveryJournal::failing() const
{
    const std::lock_guard lock(mutex_);
    return failing_;
}

std::size_t RecoveryJournal::bytesWritten() const
{
    const std::lock_guard lock(mutex_);
    return bytesWritten_;
}

void RecoveryJournal::setBase(Base base, const std::string& path, const FileIdentity& identity)
{
    base_ = base;
    basePath_ = path;
    baseIdentity_ = identity;
    sinceBase_ = base != Base::Page;
    snapshotDue_ = false;
    records_.clear();
}

// The changes are kept while a copy is kept, and from a base file on (the copy, when one is
// needed, is that file and these changes); a change too large to keep, or one that cannot be
// copied, is left to a snapshot of the page.
void RecoveryJournal::piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted)
{
    if ((!kept_ && !sinceBase_) || snapshotDue_)
        return;
    // Counted only as far as the answer needs.
    const std::size_t large = std::max(kLargeChange, page_.textSize() / 2);
    std::size_t bytes = 0;
    for (std::size_t i = first; i < first + inserted && bytes <= large; ++i)
        bytes += page_.pieceSize(i);
    if (bytes > large) {
        snapshotDue_ = true;
        records_.clear();
        return;
    }
    try {
        records_.piecesReplaced(page_, first, removed, inserted);
    } catch (const std::bad_alloc&) {
        snapshotDue_ = true;
        records_.clear();
    }
}

void RecoveryJournal::pieceEdited(std::size_t piece, std::size_t at, std::size_t removed, std::size_t inserted)
{
    if ((!kept_ && !sinceBase_) || snapshotDue_)
        return;
    try {
        records_.pieceEdited(page_, piece, at, removed, inserted);
    } catch (const std::bad_alloc&) {
        snapshotDue_ = true;
        records_.clear();
    }
}

void RecoveryJournal::start(const PageFacts& facts)
{
    bool lost = false;
    {
        const std::lock_guard lock(mutex_);
        std::swap(lost, baseLost_);
    }
    if (sinceBase_ && !snapshotDue_ && !lost) {
        // The base file and the changes since: the writer copies the file.
        Task task = Task::of(Task::Kind::Start);
        task.base = base_;
        task.path = basePath_;
        task.identity = baseIdentity_;
        RecoveryRecords head;
        head.header();
        head.facts(facts);
        task.bytes = head.take();
        records_.commit();
        task.tail = records_.take();
        kept_ = true;
        sinceBase_ = false;
        facts_ = facts;
        snapshotBytes_ = baseIdentity_.size + task.bytes.size();
        copyBytes_ = snapshotBytes_ + task.tail.size();
        hand(std::move(task));
        return;
    }
    records_.clear();
    snapshotDue_ = false;
    sinceBase_ = false;
    RecoveryRecords snapshot;
    Task task;
    try {
        snapshot.header();
        snapshot.facts(facts);
        if (page_.textSize() < kLargeChange) {
            snapshot.snapshot(page_);
            snapshot.commit();
        } else {
            // A large page is not copied here: the writer writes its pieces as they now stand.
            task.frozen = page_.freeze();
            RecoveryRecords tail;
            tail.commit();
            task.tail = tail.take();
        }
    } catch (const std::bad_alloc&) {
        // No memory for a copy of the page: none is kept until there is.
        {
            const std::lock_guard lock(mutex_);
            failing_ = true;
        }
        lastFailure_ = std::chrono::steady_clock::now();
        if (kept_)
            hand(Task::of(Task::Kind::Remove));
        kept_ = false;
        return;
    }
    kept_ = true;
    facts_ = facts;
    snapshotBytes_ = copyBytes_ = snapshot.size() + (task.frozen.storage ? page_.textSize() + task.tail.size() : 0);
    task.kind = Task::Kind::Start;
    task.bytes = snapshot.take();
    hand(std::move(task));
}

void RecoveryJournal::update(bool unsaved, const PageFacts& facts)
{
    if (folder_.empty())
        return;
    if (!unsaved) {
        // Back where the base stood (saved, or undone to it): no copy, and no changes since.
        if (kept_)
            hand(Task::of(Task::Kind::Remove));
        kept_ = false;
        records_.clear();
        snapshotDue_ = false;
        sinceBase_ = base_ != Base::Page;
        return;
    }
    if (failing()) {
        // The copy on disk may lack a batch: only a new snapshot makes it whole again.
        if (std::chrono::steady_clock::now() - lastFailure_ < kRetryAfter && lastFailure_.time_since_epoch().count())
            return;
        lastFailure_ = std::chrono::steady_clock::now();
        {
            const std::lock_guard lock(mutex_);
            failing_ = false;
        }
        start(facts);
        return;
    }
    bool lost = false;
    {
        const std::lock_guard lock(mutex_);
        lost = baseLost_;
    }
    if (!kept_ || snapshotDue_ || lost || copyBytes_ + records_.size() > 2 * snapshotBytes_ + kRecordsSlack) {
        start(facts);
        return;
    }
    try {
        if (facts != facts_) {
            records_.facts(facts);
            facts_ = facts;
        }
        if (!records_.uncommitted())
            return;
        records_.commit();
        copyBytes_ += records_.size();
        hand(Task::of(Task::Kind::Append, records_.take()));
    } catch (const std::bad_alloc&) {
        // The records found no memory: the next look makes a snapshot instead.
        records_.clear();
        snapshotDue_ = true;
    }
}

bool RecoveryJournal::moveTo(const std::string& path, bool unsaved, const PageFacts& facts)
{
    if (folder_.empty())
        return false;
    update(unsaved, facts);
    if (!kept_)
        return false;
    {
        const std::lock_guard lock(mutex_);
        moved_ = false;
    }
    hand(Task::of(Task::Kind::Move, {}, path));
    kept_ = false;
    waitWritten();
    const std::lock_guard lock(mutex_);
    return moved_;
}

void RecoveryJournal::hand(Task task)
{
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ++handed_;
    }
    wake_.notify_all();
}

void RecoveryJournal::waitWritten()
{
    if (folder_.empty())
        return;
    std::unique_lock lock(mutex_);
    urgent_ = true;
    wake_.notify_all();
    const std::size_t target = handed_;
    written_.wait(lock, [&] { return done_ >= target; });
}

// The writer: takes the tasks as they come, writes at once, syncs at most every kSyncSpacing
// (at once when asked to wait), and sleeps while there is nothing to do.
void RecoveryJournal::run()
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastSync{};
    bool unsynced = false;
    std::size_t performed = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!tasks_.empty()) {
            std::deque<Task> batch;
            batch.swap(tasks_);
            lock.unlock();
            for (Task& task : batch)
                perform(task, unsynced);
            lock.lock();
            performed += batch.size();
            if (!unsynced) {
                done_ = performed;
                written_.notify_all();
            }
            continue;
        }
        if (unsynced) {
            const Clock::time_point due = lastSync + kSyncSpacing;
            if (!urgent_ && Clock::now() < due) {
                wake_.wait_until(lock, due, [&] { return !tasks_.empty() || urgent_; });
                continue;
            }
            lock.unlock();
            const bool synced = syncData(copyFd_);
            lastSync = Clock::now();
            lock.lock();
            if (!synced)
                failing_ = true;
            unsynced = false;
            done_ = performed;
            written_.notify_all();
            continue;
        }
        urgent_ = false;
        if (stop_)
            break;
        wake_.wait(lock, [&] { return !tasks_.empty() || stop_ || urgent_; });
    }
}

bool RecoveryJournal::writeAll(int fd, std::string_view bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(copyEnd_ + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    copyEnd_ += bytes.size();
    const std::lock_guard lock(mutex_);
    bytesWritten_ += bytes.size();
    return true;
}

bool RecoveryJournal::writeStart(int fd, Task& task)
{
    sealRecords(task.bytes);
    if (!writeAll(fd, task.bytes))
        return false;
    if (task.base == Base::Page) {
        if (!task.frozen.storage)
            return true;
        const bool ok = writeFrozenRecord(fd, task.frozen);
        task.frozen = {};  // what of it the page no longer views is freed now
        sealRecords(task.tail);
        return ok && writeAll(fd, task.tail);
    }
    if (!copyFileRecord(fd, task)) {
        const std::lock_guard lock(mutex_);
        baseLost_ = true;
        return false;
    }
    sealRecords(task.tail);
    return writeAll(fd, task.tail);
}

// The snapshot record of a page opened or saved: the file's bytes, copied while they are checked
// to be those of the file as the page's thread read or wrote it.
bool RecoveryJournal::copyFileRecord(int fd, const Task& task)
{
    const int in = ::open(task.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0)
        return false;
    auto same = [&] {
        struct stat st {};
        return ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) &&
               FileIdentity{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                            static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                            static_cast<long long>(st.st_mtim.tv_nsec)} == task.identity;
    };
    if (!same()) {
        ::close(in);
        return false;
    }
    const std::size_t size = task.identity.size;
    const std::size_t head = copyEnd_;
    std::string record = recordHead(task.base == Base::OpenedFile ? 'O' : 'S', size);
    copyEnd_ += record.size();
    std::string buffer(std::min<std::size_t>(size, std::size_t(1) << 20), '\0');
    std::uint32_t crc = recordSum(record[12]);
    bool ok = true;
    for (std::size_t done = 0; ok && done < size;) {
        const ssize_t n = ::pread(in, buffer.data(), std::min(buffer.size(), size - done), static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (!ok)
            break;
        const std::string_view part(buffer.data(), static_cast<std::size_t>(n));
        crc = continueSum(crc, part);
        ok = writeAll(fd, part);
        done += static_cast<std::size_t>(n);
    }
    ok = ok && same();
    ::close(in);
    if (!ok)
        return false;
    setRecordSum(record, crc);
    for (std::size_t done = 0; done < record.size();) {
        const ssize_t n = ::pwrite(fd, record.data() + done, record.size() - done, static_cast<off_t>(head + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The snapshot record of a large page: its pieces joined by line breaks, gathered a megabyte at a
// time; the sum is taken in a first pass, so that the head is written in its place at once.
bool RecoveryJournal::writeFrozenRecord(int fd, const PageLines::Frozen& frozen)
{
    static constexpr std::string_view kBreak = "\r\n";
    std::size_t size = 0;
    std::string record = recordHead('S', 0);
    std::uint32_t crc = recordSum(record[12]);
    for (std::size_t i = 0; i < frozen.pieces.size(); ++i) {
        if (i > 0) {
            crc = continueSum(crc, kBreak);
            size += kBreak.size();
        }
        crc = continueSum(crc, frozen.pieces[i]);
        size += frozen.pieces[i].size();
    }
    record = recordHead('S', size);
    setRecordSum(record, crc);
    if (!writeAll(fd, record))
        return false;
    std::string buffer;
    buffer.reserve(std::size_t(1) << 20);
    for (std::size_t i = 0; i < frozen.pieces.size(); ++i) {
        if (i > 0)
            buffer += kBreak;
        const std::string_view piece = frozen.pieces[i];
        if (buffer.size() + piece.size() > buffer.capacity()) {
            if (!writeAll(fd, buffer))
                return false;
            buffer.clear();
        }
        if (piece.size() >= buffer.capacity()) {
            if (!writeAll(fd, piece))
                return false;
        } else {
            buffer += piece;
        }
    }
    return writeAll(fd, buffer);
}

void RecoveryJournal::closeCopy()
{
    if (copyFd_ >= 0)
        ::close(copyFd_);
    copyFd_ = -1;
    copyEnd_ = 0;
}

void RecoveryJournal::startCopy(Task& task, bool& unsynced)
{
    if (lockFd_ < 0) {
        // Held while the program runs: a copy with a free lock was left behind.
        lockFd_ = ::open((folder_ + "/" + id_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd_ >= 0)
            ::flock(lockFd_, LOCK_EX | LOCK_NB);
    }
    // The new copy is written whole beside the old one and renamed over it: a crash leaves
    // the one or the other.
    closeCopy();
    const std::string fresh = copyPath_ + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const std::lock_guard lock(mutex_);
        failing_ = true;
        return;
    }
    const bool ok = writeStart(fd, task) && syncData(fd) && ::rename(fresh.c_str(), copyPath_.c_str()) == 0 &&
                    syncFolder(folder_);
    if (!ok) {
        ::close(fd);
        ::unlink(fresh.c_str());
        copyEnd_ = 0;
        const std::lock_guard lock(mutex_);
        // A base file written meanwhile is no failure: the next update snapshots the page.
        failing_ = failing_ || !baseLost_;
        return;
    }
    copyFd_ = fd;
    unsynced = false;
}

void RecoveryJournal::perform(Task& task, bool& unsynced)
{
    auto fail = [this] {
        const std::lock_guard lock(mutex_);
        failing_ = true;
    };
    switch (task.kind) {
    case Task::Kind::Start:
        startCopy(task, unsynced);
        return;
    case Task::Kind::Append:
        if (copyFd_ < 0)
            return;  // the copy failed to start: a new snapshot comes next
        sealRecords(task.bytes);
        if (!writeAll(copyFd_, task.bytes)) {
            // Whatever part of it reached the file fails its sum: the copy reads as it was.
            closeCopy();
            fail();
            return;
        }
        unsynced = true;
        return;
    case Task::Kind::Remove:
        closeCopy();
        ::unlink(copyPath_.c_str());
        unsynced = false;
        return;
    case Task::Kind::Move: {
        bool ok = copyFd_ >= 0 && syncData(copyFd_);
        closeCopy();
        unsynced = false;
        ok = ok && ::rename(copyPath_.c_str(), task.to.c_str()) == 0;
        ok = ok && syncFolder(folderOf(task.to)) && syncFolder(folder_);
        const std::lock_guard lock(mutex_);
        moved_ = ok;
        return;
    }
    }
}

}  // namespace zentiro
