// SPDX-License-Identifier: GPL-3.0-or-later
// Page files that are no regular files, files too large for memory, links that loop, owners kept,
// in-place writes that fail, crashes during a save and the sync of the folder.

#include "PageFileTest.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/xattr.h>

#include "core/files/SaveCopies.h"

// While set, the fsyncs of this file (device, inode) fail once `g_syncsLeft` of them went through.
std::optional<std::pair<dev_t, ino_t>> g_unsyncable;
int g_syncsLeft = 0;

// Every fsync of this test program is seen here first: the file (device, inode) it synced, in
// order, while a test records them.
extern "C" int fsync(int fd)
{
    struct stat st {};
    if ((g_synced || g_unsyncable) && ::fstat(fd, &st) == 0) {
        if (g_synced)
            g_synced->emplace_back(st.st_dev, st.st_ino);
        if (g_unsyncable == std::make_pair(st.st_dev, st.st_ino) && g_syncsLeft-- <= 0) {
            errno = EIO;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

// And every fsetxattr: one of the attribute named here is refused, as one the user has no right
// to set would be.
const char* g_refusedAttribute = nullptr;
extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags)
{
    if (g_refusedAttribute && std::strcmp(name, g_refusedAttribute) == 0) {
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsetxattr, fd, name, value, size, flags));
}

TEST_F(PageFileTest, OnlyARegularFileIsOpened)
{
    ASSERT_EQ(::mkfifo(path("pipe.htm").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir_ / "zero.htm");
    const std::string cases[] = {path("pipe.htm"), "/dev/zero",      "/dev/urandom",
                                 "/dev/null",      path("zero.htm"), dir_.string()};
    for (const std::string& p : cases) {
        SCOPED_TRACE(p);
        // In a child process with a bound, so that a hang or a read without end fails the row.
        const int status = inChild([&] {
            if (!kSanitized) {
                const rlimit limit{std::size_t(4) << 30, std::size_t(4) << 30};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            const BufferResult page = readPageBuffer(p);
            const ReadResult file = readPageFile(p);
            return page.error == FileError::CannotOpen && file.error == FileError::CannotOpen ? 0 : 1;
        });
        EXPECT_TRUE(exitedWith(status, 0)) << status;
    }
}

TEST_F(PageFileTest, OnlyARegularFileIsWritten)
{
    ASSERT_EQ(::mkfifo(path("pipe.htm").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir_ / "null.htm");
    fs::create_symlink(dir_ / "pipe.htm", dir_ / "to-pipe.htm");
    const std::string cases[] = {path("pipe.htm"), path("to-pipe.htm"), "/dev/null", path("null.htm")};
    for (const std::string& p : cases) {
        SCOPED_TRACE(p);
        const int status = inChild([&] {
            PageLines page;
            page.appendLine("<HTML>");
            return writePageFile(p, page) == FileError::CannotCreate ? 0 : 1;
        });
        EXPECT_TRUE(exitedWith(status, 0)) << status;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(path("pipe.htm").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(fs::is_symlink(dir_ / "null.htm"));
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"pipe.htm", "null.htm", "to-pipe.htm"}));
}

// ---- a file too large for memory ---------------------------------------------------------------

TEST_F(PageFileTest, AFileTooLargeForTheMemoryLeftIsNotOpened)
{
    constexpr std::size_t MiB = std::size_t(1) << 20;
    const std::string text = [] {
        std::string t;
        while (t.size() < MiB)
            t += "<P>a line of about forty bytes of text</P>\r\n";
        return t.substr(0, MiB);
    }();
    put(path("text.htm"), text);
    put(path("crs.htm"), std::string(MiB, '\r'));
    ASSERT_EQ(::truncate(path("text.htm").c_str(), MiB), 0);
    {
        std::ofstream sparse(path("sparse.htm"));
    }
    ASSERT_EQ(::truncate(path("sparse.htm").c_str(), std::int64_t(40) << 30), 0);  // 40 GiB of nothing

    struct Case {
        const char* file;
        std::size_t available;
        FileError error;
    };
    const Case cases[] = {
        {"text.htm", MiB + MiB / 2, FileError::CannotOpen},  // the text fits, its lines do not
        {"text.htm", 3 * MiB, FileError::None},
        {"crs.htm", 8 * MiB, FileError::CannotOpen},  // a million lines of nothing
        {"crs.htm", 64 * MiB, FileError::None},
        {"sparse.htm", std::size_t(8) << 30, FileError::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + std::to_string(c.available >> 20) + " MiB");
        setAvailableMemoryForTesting(c.available);
        const BufferResult r = readPageBuffer(path(c.file));
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(readPageFile(path(c.file)).error, c.error);
        if (c.error != FileError::None) {
            EXPECT_EQ(r.bytes.size(), 0u);
        }
    }
}

TEST_F(PageFileTest, AFileTooLargeForTheProcessLimitFailsTheOpenOnly)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers reserve address space beyond any limit set here";
    {
        std::ofstream sparse(path("sparse.htm"));
        std::ofstream crs(path("crs.htm"), std::ios::binary);
        const std::string block(std::size_t(1) << 20, '\r');
        for (int i = 0; i < 64; ++i)
            crs << block;  // 64 Mi lone CRs: 64 Mi lines
    }
    ASSERT_EQ(::truncate(path("sparse.htm").c_str(), std::int64_t(40) << 30), 0);
    for (const char* name : {"sparse.htm", "crs.htm"}) {
        SCOPED_TRACE(name);
        const std::string file = path(name);
        // Under an address-space limit of 1 GiB beyond what the process has, as `ulimit -v` sets.
        const int status = inChild(
            [&] {
                std::ifstream statm("/proc/self/statm");
                std::size_t pages = 0;
                statm >> pages;
                const rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
                const rlimit as{limit, limit};
                if (::setrlimit(RLIMIT_AS, &as) != 0)
                    return 3;
                BufferResult r = readPageBuffer(file);
                if (r.error != FileError::None)
                    return 1;
                PageLines page;
                page.setText(std::move(r.bytes));
                return 2;
            },
            60);
        EXPECT_TRUE(exitedWith(status, 1)) << "status " << status;
    }
}

// ---- links ----------------------------------------------------------------------------------

TEST_F(PageFileTest, ALoopOfLinksIsNotReplaced)
{
    fs::create_symlink("b.htm", dir_ / "a.htm");
    fs::create_symlink("a.htm", dir_ / "b.htm");
    fs::create_symlink("self.htm", dir_ / "self.htm");
    // A chain of dangling links longer than the system follows.
    for (int i = 0; i < 50; ++i)
        fs::create_symlink("chain" + std::to_string(i + 1) + ".htm", dir_ / ("chain" + std::to_string(i) + ".htm"));
    const std::set<std::string> before = namesIn(dir_);
    for (const char* name : {"a.htm", "b.htm", "self.htm", "chain0.htm"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(writePageFile(path(name), "<HTML>\r\n"), FileError::CannotCreate);
    }
    EXPECT_EQ(namesIn(dir_), before);
    EXPECT_EQ(fs::read_symlink(dir_ / "a.htm"), "b.htm");
    EXPECT_EQ(fs::read_symlink(dir_ / "b.htm"), "a.htm");
    EXPECT_EQ(fs::read_symlink(dir_ / "self.htm"), "self.htm");
    EXPECT_TRUE(fs::is_symlink(dir_ / "chain0.htm"));
}

// ---- owner, group and mode of a replaced file --------------------------------------------------

TEST_F(PageFileTest, AReplacedFileKeepsItsOwnerGroupAndModeWhenNotRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setting up a file of another group needs root";
    constexpr uid_t nobody = 65534;
    constexpr gid_t nogroup = 65534, daemon = 1;  // nobody is no member of daemon
    fs::create_directory(dir_ / "site");
    put(path("site/page.htm"), "old page");
    ASSERT_EQ(::chown(dir_.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chown(path("site").c_str(), nobody, nogroup), 0);
    ASSERT_EQ(::chown(path("site/page.htm").c_str(), nobody, daemon), 0);
    ASSERT_EQ(::chmod(path("site/page.htm").c_str(), 0640), 0);
    ASSERT_EQ(::chown(state_.c_str(), nobody, nogroup), 0);  // where nobody's save keeps its copy
    const std::string file = path("site/page.htm");
    const int status = inChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0)
            return 3;
        PageLines page;
        page.appendLine("<HTML>");
        page.appendLine("<P>new</P>");
        return writePageFile(file, page) == FileError::None ? 0 : 1;
    });
    EXPECT_TRUE(exitedWith(status, 0)) << status;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, daemon);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(get(file), "<HTML>\r\n<P>new</P>\r\n");
    EXPECT_EQ(namesIn(dir_ / "site"), (std::set<std::string>{"page.htm"}));
}

// ---- extended attributes, ACLs and other names of a replaced file ------------------------------

namespace {

// An access ACL as the system keeps it in system.posix_acl_access, what `setfacl -m u:nobody:rw`
// makes of a file of mode 0640: a version, then (tag, permissions, id) for the owner (rw), nobody
// (rw), the group (r), the mask (rw) and the others (nothing).
std::string aclGivingNobodyReadAndWrite()
{
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const std::uint32_t version = 2;
    const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 6, 65534}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}};
    std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
    acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return acl;
}

// The value of a file's extended attribute, or "(none)".
std::string attribute(const std::string& file, const char* name)
{
    char value[256];
    const ssize_t n = ::getxattr(file.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

ino_t inodeOf(const std::string& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST_F(PageFileTest, AReplacedFileKeepsItsExtendedAttributesAndItsAcl)
{
    fs::create_directory(dir_ / "site");
    const std::string file = path("site/page.htm");
    const std::string acl = aclGivingNobodyReadAndWrite();
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        put(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        ASSERT_EQ(::setxattr(file.c_str(), "user.note", "kept", 4, 0), 0);
        if (::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
            GTEST_SKIP() << "this file system keeps no ACLs";
        const mode_t mode = modeOf(file);  // the mask is the group's part now: 0660
        const ino_t before = inodeOf(file);
        setNamedTemporaryFilesForTesting(named);
        EXPECT_EQ(writePageFile(file, "<HTML>\r\n"), FileError::None);
        EXPECT_EQ(get(file), "<HTML>\r\n");
        EXPECT_NE(inodeOf(file), before);  // a new file took the old one's place
        EXPECT_EQ(attribute(file, "user.note"), "kept");
        EXPECT_TRUE(attribute(file, "system.posix_acl_access") == acl);
        EXPECT_EQ(modeOf(file), mode);
        EXPECT_EQ(namesIn(dir_ / "site"), (std::set<std::string>{"page.htm"}));
    }
    // An attribute that cannot be set on a new file: the old one is written in place, and keeps it.
    g_refusedAttribute = "user.note";
    const ino_t before = inodeOf(file);
    EXPECT_EQ(writePageFile(file, "<HTML>\r\n<Br>\r\n"), FileError::None);
    g_refusedAttribute = nullptr;
    EXPECT_EQ(get(file), "<HTML>\r\n<Br>\r\n");
    EXPECT_EQ(inodeOf(file), before);
    EXPECT_EQ(attribute(file, "user.note"), "kept");
    EXPECT_EQ(namesIn(dir_ / "site"), (std::set<std::string>{"page.htm"}));
    EXPECT_EQ(savesLeft(), std::set<std::string>{});
    // A file without an ACL gets none from the folder's default ACL, which a new file would inherit.
    put(path("site/plain.htm"), "old");
    ASSERT_EQ(::chmod(path("site/plain.htm").c_str(), 0644), 0);
    ASSERT_EQ(::setxattr(path("site").c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
    for (bool named : {false, true}) {
        setNamedTemporaryFilesForTesting(named);
        EXPECT_EQ(writePageFile(path("site/plain.htm"), "new"), FileError::None);
        EXPECT_EQ(attribute(path("site/plain.htm"), "system.posix_acl_access"), "(none)");
        EXPECT_EQ(modeOf(path("site/plain.htm")), 0644u);
    }
}

TEST_F(PageFileTest, AFileWithOtherNamesKeepsThemAll)
{
    fs::create_directory(dir_ / "site");
    fs::create_directory(dir_ / "elsewhere");
    const std::string file = path("site/page.htm");
    const std::string names[] = {file, path("site/copy.htm"), path("elsewhere/page.htm")};
    const std::string old = "<HTML>\r\n<P>old</P>\r\n";
    const std::string page = "<HTML>\r\n<P>the new page</P>\r\n";
    put(file, old);
    fs::create_hard_link(file, names[1]);
    fs::create_hard_link(file, names[2]);
    const ino_t inode = inodeOf(file);
    for (bool named : {false, true}) {
        setNamedTemporaryFilesForTesting(named);
        EXPECT_EQ(writePageFile(file, page), FileError::None);
        for (const std::string& name : names) {
            EXPECT_EQ(get(name), page) << name;
            EXPECT_EQ(inodeOf(name), inode) << name;
        }
        put(file, old);
    }
    EXPECT_EQ(fs::hard_link_count(file), 3u);
    EXPECT_EQ(namesIn(dir_ / "site"), (std::set<std::string>{"page.htm", "copy.htm"}));
    EXPECT_EQ(savesLeft(), std::set<std::string>{});
    // Written in place, it is as safe as any save in place: cut off, it gets the old page back.
    setNamedTemporaryFilesForTesting(false);
    ASSERT_TRUE(killed(inChild([&] {
        setCrashAfterForTesting(12);
        writePageFile(names[2], page);
        return 0;
    })));
    EXPECT_EQ(putBackInterruptedSaves(), std::vector<std::string>{names[2]});
    for (const std::string& name : names)
        EXPECT_EQ(get(name), old) << name;
}

// ---- saving never destroys the old page --------------------------------------------------------

TEST_F(PageFileTest, AFailedWriteInPlaceLeavesTheOldBytes)
{
    // A writable file in a folder that takes no new file: written in place.
    fs::create_directory(dir_ / "locked");
    const std::string file = path("locked/page.htm");
    const std::string old = "<HTML>\r\n<P>the old page, every byte of it</P>\r\n";
    auto lock = [&](bool on) { return lockFolder(dir_ / "locked", on); };
    for (const std::string& page : {std::string("<HTML>\r\n<P>new</P>\r\n"), old + old + "<Br>\r\n"}) {
        for (std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{9}, old.size(), page.size() - 1}) {
            if (after >= page.size())
                continue;
            SCOPED_TRACE(std::to_string(page.size()) + " bytes failing after " + std::to_string(after));
            ASSERT_TRUE(lock(false));
            put(file, old);
            ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
            if (!lock(true))
                GTEST_SKIP() << "the folder cannot be locked here";
            setWriteFailureAfterForTesting(after);
            EXPECT_EQ(writePageFile(file, page), FileError::StreamWriteError);
            setWriteFailureAfterForTesting(std::nullopt);
            EXPECT_EQ(get(file), old);
            EXPECT_EQ(modeOf(file), 0640u);
            EXPECT_EQ(namesIn(dir_ / "locked"), (std::set<std::string>{"page.htm"}));
            EXPECT_EQ(savesLeft(), std::set<std::string>{});  // the copy of the old bytes is gone
        }
        // And without a failure the page is written, shorter or longer than the old one.
        EXPECT_EQ(writePageFile(file, page), FileError::None);
        EXPECT_EQ(get(file), page);
        EXPECT_EQ(namesIn(dir_ / "locked"), (std::set<std::string>{"page.htm"}));
        ASSERT_TRUE(lock(false));
    }
}

// ---- a save in place cut off ---------------------------------------------------------------

TEST_F(PageFileTest, ASaveInPlaceCutOffLeavesTheOldPageForTheNextStart)
{
    fs::create_directory(dir_ / "locked");
    const std::string file = path("locked/page.htm");
    const std::string old = "<HTML>\r\n<P>the old page, every byte of it</P>\r\n";
    const std::string longer = old + "<P>and a good deal more than the old page held</P>\r\n";
    const std::string shorter = "<HTML>\r\n<P>new</P>\r\n";
    struct Case {
        const std::string* page;
        std::size_t crashAfter;
    };
    const Case cases[] = {{&longer, 0},  {&longer, 1},  {&longer, old.size()},         {&longer, longer.size() - 1},
                          {&shorter, 0}, {&shorter, 9}, {&shorter, shorter.size() - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page->size()) + " bytes, killed after " + std::to_string(c.crashAfter));
        ASSERT_TRUE(lockFolder(dir_ / "locked", false));
        put(file, old);
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        if (!lockFolder(dir_ / "locked", true))
            GTEST_SKIP() << "the folder cannot be locked here";
        const int status = inChild([&] {
            setCrashAfterForTesting(c.crashAfter);
            writePageFile(file, *c.page);
            return 0;
        });
        ASSERT_TRUE(killed(status)) << status;
        // Cut off: the old bytes wait with their record.
        EXPECT_EQ(savesLeft().size(), 2u);
        EXPECT_EQ(putBackInterruptedSaves(), std::vector<std::string>{file});
        EXPECT_EQ(get(file), old);
        EXPECT_EQ(modeOf(file), 0640u);
        EXPECT_EQ(savesLeft(), std::set<std::string>{});
        EXPECT_EQ(namesIn(dir_ / "locked"), (std::set<std::string>{"page.htm"}));
        EXPECT_EQ(putBackInterruptedSaves(), std::vector<std::string>{});
    }
    // The next save in place goes through, and leaves nothing in the state folder.
    EXPECT_EQ(writePageFile(file, shorter), FileError::None);
    EXPECT_EQ(get(file), shorter);
    EXPECT_EQ(savesLeft(), std::set<std::string>{});
}

TEST_F(PageFileTest, APutBackCutOffIsDoneAgainAtTheNextStart)
{
    fs::create_directory(dir_ / "locked");
    const std::string file = path("locked/page.htm");
    const std::string old(100000, 'o');
    put(file, old);
    if (!lockFolder(dir_ / "locked", true))
        GTEST_SKIP() << "the folder cannot be locked here";
    ASSERT_TRUE(killed(inChild([&] {
        setCrashAfterForTesting(50000);
        writePageFile(file, std::string(120000, 'n'));
        return 0;
    })));
    // A second save in place of the same file settles the first before it copies the old bytes:
    // cut off in turn, it leaves the old page, not the mixture, to be put back.
    const int second = inChild([&] {
        setCrashAfterForTesting(10);
        return static_cast<int>(writePageFile(file, std::string(90000, 'm')));
    });
    ASSERT_TRUE(killed(second)) << second;
    EXPECT_TRUE(get(file) != old);
    EXPECT_EQ(savesLeft().size(), 2u);
    // A put-back killed before it is done keeps the record and the copy (the file holds ten bytes
    // of the last page, five of them put back).
    ASSERT_TRUE(killed(inChild([&] {
        setPutBackCrashAfterForTesting(5);
        putBackInterruptedSaves();
        return 0;
    })));
    EXPECT_EQ(savesLeft().size(), 2u);
    EXPECT_EQ(get(file).substr(0, 11), "ooooommmmmo");
    EXPECT_EQ(putBackInterruptedSaves(), std::vector<std::string>{file});
    EXPECT_TRUE(get(file) == old);
    EXPECT_EQ(savesLeft(), std::set<std::string>{});
}

TEST_F(PageFileTest, OnlyTheSavesWhoseProcessIsGoneAreSettled)
{
    fs::create_directory(dir_ / "site");
    const std::string file = path("site/page.htm");
    const std::string old = "<HTML>\r\n<P>old</P>\r\n";
    const std::string page = "<HTML>\r\n<P>the new page</P>\r\n";
    // Cuts off a save in place of the file (written in place as in a locked folder).
    auto cutOff = [&] {
        ASSERT_TRUE(lockFolder(dir_ / "site", false));
        put(file, old);
        ASSERT_TRUE(lockFolder(dir_ / "site", true));
        ASSERT_TRUE(killed(inChild([&] {
            setCrashAfterForTesting(5);
            writePageFile(file, page);
            return 0;
        })));
        ASSERT_TRUE(lockFolder(dir_ / "site", false));
        ASSERT_EQ(savesLeft().size(), 2u);
    };
    if (!lockFolder(dir_ / "site", true))
        GTEST_SKIP() << "the folder cannot be locked here";

    // The path names another file now: its copy is of no use, and goes; the file stays.
    cutOff();
    put(path("site/other.htm"), "another file");
    fs::rename(path("site/other.htm"), file);
    EXPECT_EQ(putBackInterruptedSaves(), std::vector<std::string>{});
    EXPECT_EQ(get(file), "another file");
    EXPECT_EQ(savesLeft(), std::set<std::string>{});

    // The file cannot be reached now: the copy waits for a start that finds it again.
    cutOff();
    fs::rename(dir_ / "site", dir_ / "away");
    EXPECT_EQ(putBackInterruptedSaves(), std::vector<std::string>{});
    EXPECT_EQ(savesLeft().size(), 2u);
    fs::rename(dir_ / "away", dir_ / "site");
    EXPECT_EQ(putBackInterruptedSaves(), std::vector<std::string>{file});
    EXPECT_EQ(get(file), old);

    // A save still running holds its copy: another process puts nothing back meanwhile.
    put(file, old);
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        SaveCopy running;
        ASSERT_EQ(running.make(fd, file), FileError::None);
        ASSERT_EQ(::pwrite(fd, "new", 3, 0), 3);
        EXPECT_TRUE(exitedWith(inChild([] { return putBackInterruptedSaves().empty() ? 0 : 1; }), 0));
        EXPECT_EQ(savesLeft().size(), 2u);
        EXPECT_EQ(get(file).substr(0, 3), "new");
        EXPECT_TRUE(running.discard());
    }
    ::close(fd);
    EXPECT_EQ(savesLeft(), std::set<std::string>{});
    // What a save leaves before its record is written (killed while it copied) is only removed.
    put(savesFolder() / "1-abcdef.old", "part of a copy");
    put(savesFolder() / "1-abcdef.tmp", "zentiro save 1\n");
    put(savesFolder() / "2-abcdef.save", "a record without its copy");
    EXPECT_EQ(putBackInterruptedSaves(), std::vector<std::string>{});
    EXPECT_EQ(savesLeft(), std::set<std::string>{});
}

TEST_F(PageFileTest, ASaveInPlaceWithNoRoomForTheCopyIsRefused)
{
    fs::create_directory(dir_ / "locked");
    const std::string file = path("locked/page.htm");
    const std::string old(200000, 'o');
    put(file, old);
    if (!lockFolder(dir_ / "locked", true))
        GTEST_SKIP() << "the folder cannot be locked here";
    // No state folder to be had: a file stands where it would be.
    put(path("plain"), "x");
    ::setenv("XDG_STATE_HOME", path("plain/state").c_str(), 1);
    EXPECT_EQ(writePageFile(file, "<HTML>\r\n"), FileError::CannotCreate);
    EXPECT_TRUE(get(file) == old);
    ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
    // A state folder on a full disk.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    fs::create_directories(savesFolder());
    ASSERT_EQ(::mount("tmpfs", savesFolder().c_str(), "tmpfs", 0, "size=64k,mode=0700"), 0);
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{savesFolder()};
    EXPECT_EQ(writePageFile(file, "<HTML>\r\n"), FileError::StreamWriteError);
    EXPECT_TRUE(get(file) == old);
    EXPECT_EQ(savesLeft(), std::set<std::string>{});
}

TEST_F(PageFileTest, TheCopyOfASaveInPlaceMayBeOnAnotherFileSystem)
{
    // The state folder on a file system of its own: the old bytes go through a buffer there and
    // back, where the kernel copies only within one file system.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    fs::create_directory(dir_ / "locked");
    const std::string file = path("locked/page.htm");
    std::string old(3 << 20, 'o');  // more than one buffer
    old[old.size() / 2] = 'x';
    put(file, old);
    if (!lockFolder(dir_ / "locked", true))
        GTEST_SKIP() << "the folder cannot be locked here";
    fs::create_directories(savesFolder());
    ASSERT_EQ(::mount("tmpfs", savesFolder().c_str(), "tmpfs", 0, "size=8m,mode=0700"), 0);
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{savesFolder()};
    ASSERT_TRUE(killed(inChild([&] {
        setCrashAfterForTesting(1000);
        writePageFile(file, std::string(4 << 20, 'n'));
        return 0;
    })));
    EXPECT_EQ(putBackInterruptedSaves(), std::vector<std::string>{file});
    EXPECT_TRUE(get(file) == old);
    EXPECT_EQ(writePageFile(file, "<HTML>\r\n"), FileError::None);
    EXPECT_EQ(get(file), "<HTML>\r\n");
    EXPECT_EQ(savesLeft(), std::set<std::string>{});
}

// Saves in place killed at random moments, as many as ZENTIRO_KILLS says (tools/kill_saves.sh asks
// for hundreds), of pages of ZENTIRO_KILL_MIB megabytes: each leaves the old page or the new one
// once the interrupted saves are put back, and nothing else in the page's folder or the state folder.
TEST_F(PageFileTest, SavesInPlaceKilledAtRandomMomentsLeaveTheOldPageOrTheNew)
{
    const char* kills = std::getenv("ZENTIRO_KILLS");
    const char* mib = std::getenv("ZENTIRO_KILL_MIB");
    const int rounds = kills ? std::atoi(kills) : 12;
    const std::size_t size = (mib ? std::strtoul(mib, nullptr, 10) : 4) << 20;
    fs::create_directory(dir_ / "locked");
    const std::string file = path("locked/page.htm");
    std::string old(size * 3 / 4, '\0'), page(size, '\0');
    for (std::size_t i = 0; i < page.size(); ++i) {
        page[i] = static_cast<char>('a' + i % 23);
        if (i < old.size())
            old[i] = static_cast<char>('A' + i % 19);
    }
    put(file, old);
    if (!lockFolder(dir_ / "locked", true))
        GTEST_SKIP() << "the folder cannot be locked here";
    auto save = [&] { return writePageFile(file, page) == FileError::None ? 0 : 1; };
    // How long a whole save takes; the kills fall anywhere in it and a little after.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(exitedWith(inChild(save, 600), 0));
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    int oldLeft = 0, newLeft = 0;
    for (int round = 0; round < rounds; ++round) {
        put(file, old);
        const auto delay = std::chrono::microseconds(random() % (whole.count() * 5 / 4 + 1));
        SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us of " + std::to_string(whole.count()));
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(save());
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        putBackInterruptedSaves();
        const std::string left = get(file);
        ASSERT_TRUE(left == old || left == page) << "a file of " << left.size() << " bytes, neither page";
        (left == old ? oldLeft : newLeft)++;
        ASSERT_EQ(savesLeft(), std::set<std::string>{});
        ASSERT_EQ(namesIn(dir_ / "locked"), (std::set<std::string>{"page.htm"}));
    }
    std::printf("%d kills of a save of %.1f ms: the old page left %d times, the new one %d times\n", rounds,
                static_cast<double>(whole.count()) / 1000, oldLeft, newLeft);
}

TEST_F(PageFileTest, NoTemporaryFileOutlivesACrash)
{
    PageLines page = manyLines(20000, false);
    const std::string old = "<HTML>\r\n<P>old</P>\r\n";
    for (bool named : {false, true}) {
        for (bool replacing : {true, false}) {
            SCOPED_TRACE(std::string(named ? "named" : "unnamed") + (replacing ? " replacement" : " new file"));
            fs::remove_all(dir_ / "site");
            fs::create_directory(dir_ / "site");
            const std::string file = path("site/page.htm");
            if (replacing)
                put(file, old);
            const int status = inChild([&] {
                setNamedTemporaryFilesForTesting(named);
                setCrashAfterForTesting(page.textSize() / 2);
                writePageFile(file, page);
                return 0;
            });
            ASSERT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            std::set<std::string> left = namesIn(dir_ / "site");
            if (replacing) {
                EXPECT_EQ(get(file), old);
                left.erase("page.htm");
            }
            if (!named) {
                EXPECT_TRUE(left.empty());  // nothing was ever named
                continue;
            }
            // A named one is left by the crash; the next save in the folder removes it once it
            // is a minute old.
            ASSERT_EQ(left.size(), 1u);
            const fs::path leftover = dir_ / "site" / *left.begin();
            EXPECT_EQ(left.begin()->rfind(".zentiro-", 0), 0u);
            setNamedTemporaryFilesForTesting(true);
            ASSERT_EQ(writePageFile(path("site/other.htm"), "x"), FileError::None);
            EXPECT_TRUE(fs::exists(leftover));  // too fresh: a save might still be writing it
            fs::last_write_time(leftover, fs::last_write_time(leftover) - std::chrono::minutes(2));
            ASSERT_EQ(writePageFile(path("site/other.htm"), "y"), FileError::None);
            EXPECT_FALSE(fs::exists(leftover));
            setNamedTemporaryFilesForTesting(false);
        }
    }
}

TEST_F(PageFileTest, OnlyStaleTemporaryFilesOfOursAreRemoved)
{
    fs::create_directory(dir_ / "site");
    const std::string alive = ".zentiro-" + std::to_string(::getpid()) + "-abcdef";  // a save still running
    const std::string gone = ".zentiro-999999999-abcdef";                            // no such process
    const std::string older = ".zentiro-AbCdEf";                                     // an earlier version's
    const std::string fresh = ".zentiro-GhIjKl";
    const std::string theirs = ".zentiro-notes.txt";
    for (const std::string& name : {alive, gone, older, fresh, theirs})
        put(path("site/" + name), "bytes");
    for (const std::string& name : {alive, gone, older, theirs})
        fs::last_write_time(dir_ / "site" / name, fs::last_write_time(dir_ / "site" / name) - std::chrono::minutes(5));
    for (bool named : {false, true}) {
        setNamedTemporaryFilesForTesting(named);
        ASSERT_EQ(writePageFile(path("site/page.htm"), "page"), FileError::None);
    }
    EXPECT_EQ(namesIn(dir_ / "site"), (std::set<std::string>{"page.htm", alive, fresh, theirs}));
}

TEST_F(PageFileTest, TheFolderIsSyncedAfterTheFileIsInPlace)
{
    fs::create_directory(dir_ / "site");
    put(path("site/page.htm"), "old");
    struct stat folder {};
    ASSERT_EQ(::stat(path("site").c_str(), &folder), 0);
    for (bool named : {false, true}) {
        for (const char* name : {"page.htm", "new.htm"}) {
            SCOPED_TRACE(std::string(name) + (named ? ", named" : ", unnamed"));
            setNamedTemporaryFilesForTesting(named);
            std::vector<std::pair<dev_t, ino_t>> synced;
            g_synced = &synced;
            EXPECT_EQ(writePageFile(path(std::string("site/") + name), "<HTML>\r\n"), FileError::None);
            g_synced = nullptr;
            struct stat file {};
            ASSERT_EQ(::stat(path(std::string("site/") + name).c_str(), &file), 0);
            const auto fileAt = std::find(synced.begin(), synced.end(), std::make_pair(file.st_dev, file.st_ino));
            const auto folderAt = std::find(synced.begin(), synced.end(), std::make_pair(folder.st_dev, folder.st_ino));
            ASSERT_NE(fileAt, synced.end());
            ASSERT_NE(folderAt, synced.end());
            EXPECT_LT(fileAt, folderAt);
        }
    }
}

TEST_F(PageFileTest, AFolderThatCannotBeSyncedFailsNoSave)
{
    // The new file is in the old one's place, only the folder is not synced: the page is written,
    // and the error says no more than that a power cut may undo it.
    fs::create_directory(dir_ / "site");
    for (bool named : {false, true}) {
        for (const char* name : {"page.htm", "new.htm"}) {
            SCOPED_TRACE(std::string(name) + (named ? ", named" : ", unnamed"));
            const std::string file = path(std::string("site/") + name);
            put(path("site/page.htm"), "old");
            fs::remove(path("site/new.htm"));
            setNamedTemporaryFilesForTesting(named);
            setFolderSyncFailureForTesting(true);
            EXPECT_EQ(writePageFile(file, "<HTML>\r\n"), FileError::FolderNotSynced);
            setFolderSyncFailureForTesting(false);
            EXPECT_EQ(get(file), "<HTML>\r\n");
        }
    }
    EXPECT_EQ(namesIn(dir_ / "site"), (std::set<std::string>{"page.htm", "new.htm"}));
    EXPECT_EQ(fileErrorMessage(FileError::FolderNotSynced, path("site/page.htm")), "Stream write error");

    // In place, the state folder not synced once the copy of the old bytes is removed: the page
    // is on disk, but a power cut might bring back the record and the next start the old page.
    fs::create_directory(dir_ / "locked");
    const std::string file = path("locked/page.htm");
    put(file, "old");
    if (!lockFolder(dir_ / "locked", true))
        GTEST_SKIP() << "the folder cannot be locked here";
    fs::create_directories(savesFolder());
    struct stat saves {};
    ASSERT_EQ(::stat(savesFolder().c_str(), &saves), 0);
    g_unsyncable = std::make_pair(saves.st_dev, saves.st_ino);
    g_syncsLeft = 1;  // the sync that makes the record safe goes through
    EXPECT_EQ(writePageFile(file, "<HTML>\r\n"), FileError::FolderNotSynced);
    g_unsyncable.reset();
    EXPECT_EQ(get(file), "<HTML>\r\n");
    EXPECT_EQ(savesLeft(), std::set<std::string>{});
}

// ---- writing from the page's own storage -------------------------------------------------------

TEST_F(PageFileTest, APageIsWrittenFromItsPieces)
{
    // More pieces than one system call takes, empty ones among them, both ends.
    for (const bool openEnd : {false, true}) {
        for (const std::size_t lines : {std::size_t{0}, std::size_t{1}, std::size_t{1023}, std::size_t{5000}}) {
            SCOPED_TRACE(std::to_string(lines) + (openEnd ? " lines, open end" : " lines"));
            const PageLines page = manyLines(lines, openEnd);
            const std::string text = page.text();
            ASSERT_EQ(writePageFile(path("page.htm"), page), FileError::None);
            EXPECT_EQ(get(path("page.htm")), text);
            // A failure anywhere, inside a line or between the CR and the LF, leaves the file.
            for (std::size_t after : {std::size_t{0}, text.size() / 3, text.size() > 9 ? std::size_t{9} : 0})
                if (after < text.size())
                    expectAFailedWriteKeepsTheOldFile(page, after);
        }
    }
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"page.htm", "old.htm"}));
}

TEST_F(PageFileTest, ALargePageOfShortAndLongLinesIsWrittenWhole)
{
    // Megabytes of short lines around lines longer than any buffer the writer gathers in: every
    // byte reaches the file in order, and a failure at any point, across the first megabyte too,
    // leaves the old file.
    PageLines page;
    for (int i = 0; i < 200000; ++i) {
        page.appendLine(i % 9 == 4 ? std::string() : "<P>" + std::to_string(i) + "</P>");
        if (i == 70000 || i == 70001 || i == 150000)
            page.appendLine(std::string((std::size_t(3) << 20) / 2 + static_cast<std::size_t>(i % 7), 'x'));
    }
    const std::string text = page.text();
    ASSERT_GT(text.size(), std::size_t(5) << 20);
    ASSERT_EQ(writePageFile(path("page.htm"), page), FileError::None);
    EXPECT_TRUE(get(path("page.htm")) == text);
    constexpr std::size_t MiB = std::size_t(1) << 20;
    for (std::size_t after : {MiB - 1, MiB, MiB + 1, text.size() / 3, text.size() / 2, text.size() - 1})
        expectAFailedWriteKeepsTheOldFile(page, after);
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"page.htm", "old.htm"}));
}

TEST_F(PageFileTest, ALineBeingTypedInIsWrittenWithoutItsGap)
{
    // A long line typed in holds its bytes in two parts, before and after the gap it is typed
    // in: they reach the file as one line, whether the line fits in what is left of the buffer
    // the writer gathers in or runs across its end, the CR LF too.
    constexpr std::size_t MiB = std::size_t(1) << 20;
    for (const std::size_t before : {std::size_t{0}, MiB - 5000, MiB - 3, MiB - 1}) {
        SCOPED_TRACE(before);
        PageLines page;
        std::string lead;
        if (before > 0)
            lead = std::string(before - 2, 'a');
        std::string line(9000, 'x');
        for (std::size_t i = 0; i < line.size(); i += 11)
            line[i] = char('A' + i % 26);
        page.setText(lead + (before > 0 ? "\r\n" : "") + line + "\r\nlast");
        const std::size_t at = before > 0 ? 1 : 0;
        page.replaceText({at, 4000}, {at, 4000}, {"typed"}, true);
        ASSERT_FALSE(page.pieceParts(at).back.empty());
        const std::string text = page.text();
        ASSERT_EQ(writePageFile(path("page.htm"), page), FileError::None);
        EXPECT_TRUE(get(path("page.htm")) == text);
        expectAFailedWriteKeepsTheOldFile(page, before + 4002);
    }
}
