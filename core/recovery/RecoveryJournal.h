// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery copy of the page being edited, kept while it has unsaved changes: a snapshot of
// the page as it stood when it was last opened, saved or started, then each change the page lines
// report since, as
// records (RecoveryCopy.h) that a thread of its own writes and syncs. A change is on disk a
// fifth of a second after it is handed over at the latest (the syncs are spaced by that much);
// the page's thread only copies the changed bytes, so typing in a line of any length costs the
// copy what is typed. The snapshot of a page opened or saved is the copy of its file that the
// writer makes (checked to be the same file, unchanged), so that the first change of a large
// page costs the page's thread nothing either. When the records outgrow twice the snapshot, a
// new snapshot of the page replaces the file whole (written beside it and renamed over it).
//
// Each running program has its own copy, `<id>.page` in the recovery folder, and holds a lock on
// `<id>.lock` while it runs: a copy whose lock is free belongs to a program that ended without
// closing its page (a crash, a kill, a power cut), and the next start may take it.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/page/PageLines.h"
#include "core/recovery/RecoveryCopy.h"

namespace zentiro {

// A file as it stood when it was read or written: the same file, not written since.
struct FileIdentity {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file at `path` (followed through links); none for no regular file.
std::optional<FileIdentity> fileIdentity(const std::string& path);

class RecoveryJournal final : private PageLines::Listener {
public:
    // What the page stood as when it had no unsaved changes: a new page (or one brought back),
    // a file as an open reads it, or a file that holds the page text as it is (a save wrote it).
    enum class Base { Page, OpenedFile, SavedFile };

    // `folder`: the recovery folder; empty, and no copy is kept.
    RecoveryJournal(PageLines& page, std::string folder);
    // Waits for the writer. A copy still kept stays where it is, its lock released: the next
    // start takes it as a page left behind.
    ~RecoveryJournal() override;
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    // The page as it now stands is the one without unsaved changes, and where it came from.
    void setBase(Base base, const std::string& path = {}, const FileIdentity& identity = {});
    // Brings the copy up to the page as it now is: made or brought up to date while `unsaved`,
    // removed once it is not.
    void update(bool unsaved, const PageFacts& facts);
    // Brings the copy up to date and moves it to `path` (the page is being dropped), once it is
    // whole on disk there; false when no copy could be moved.
    bool moveTo(const std::string& path, bool unsaved, const PageFacts& facts);
    // Waits until everything handed over is written and synced.
    void waitWritten();

    // Whether copies are kept at all (a recovery folder was to be had).
    bool enabled() const { return !folder_.empty(); }
    // A write of the copy failed (a full disk, a folder that turned read-only): the page has
    // no up-to-date copy until a later write succeeds.
    bool failing() const;
    const std::string& copyPath() const { return copyPath_; }
    // What the writer has written in all, for the benchmarks.
    std::size_t bytesWritten() const;

    // How long the writer waits after one sync before the next.
    static constexpr std::chrono::milliseconds kSyncSpacing{200};

private:
    struct Task {
        enum class Kind { Start, Append, Remove, Move } kind;
        std::string bytes;  // Start, Append: the records, their sums not yet filled in
        std::string to;     // Move: where the copy goes
        // Start from a file: its snapshot record comes from the file, then `tail`.
        Base base = Base::Page;
        std::string path;
        FileIdentity identity;
        std::string tail;
        // Start from the page: its snapshot record, where it is large, written from the pieces
        // as they stood (the page's thread copies nothing), then `tail`.
        PageLines::Frozen frozen;
        static Task of(Kind kind, std::string bytes = {}, std::string to = {})
        {
            Task task;
            task.kind = kind;
            task.bytes = std::move(bytes);
            task.to = std::move(to);
            return task;
        }
    };

    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override;
    void pieceEdited(std::size_t piece, std::size_t at, std::size_t removed, std::size_t inserted) override;
    void start(const PageFacts& facts);
    void hand(Task task);
    void run();
    void perform(Task& task, bool& unsynced);
    // A fresh copy from the task's snapshot, in place of the one there was.
    void startCopy(Task& task, bool& unsynced);
    bool writeStart(int fd, Task& task);
    bool copyFileRecord(int fd, const Task& task);
    bool writeFrozenRecord(int fd, const PageLines::Frozen& frozen);
    bool writeAll(int fd, std::string_view bytes);
    void closeCopy();

    PageLines& page_;
    const std::string folder_;
    const std::string id_;
    const std::string copyPath_;

    // The page's thread.
    bool kept_ = false;          // a copy is kept (handed to the writer)
    bool snapshotDue_ = false;   // a change too large for a record, or one that could not be copied
    Base base_ = Base::Page;
    std::string basePath_;
    FileIdentity baseIdentity_;
    bool sinceBase_ = false;     // the records hold every change since the base file
    RecoveryRecords records_;    // the changes since the last hand-over
    PageFacts facts_;            // as the copy last has them
    std::size_t copyBytes_ = 0;  // the copy's size once everything handed over is written
    std::size_t snapshotBytes_ = 0;
    std::chrono::steady_clock::time_point lastFailure_{};

    // Shared with the writer.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<Task> tasks_;
    std::size_t handed_ = 0, done_ = 0;
    bool urgent_ = false, stop_ = false, failing_ = false, moved_ = false;
    bool baseLost_ = false;  // the base file changed before the writer copied it
    std::size_t bytesWritten_ = 0;

    // The writer's thread.
    int lockFd_ = -1;
    int copyFd_ = -1;
    std::size_t copyEnd_ = 0;

    std::thread writer_;
};

}  // namespace zentiro
