// SPDX-License-Identifier: GPL-3.0-or-later
// Why a read or a write of a page file failed: the cause of each system error at each step, and
// each cause a user meets made for real (a missing folder, rights taken away, a full or read-only
// file system, names the file system refuses, a missing file, a folder, a pipe, a file too large
// for the memory left) and told by the read or the write that failed.

#include "PageFileTest.h"

#include <cerrno>
#include <sys/mount.h>

#include "core/files/FileProblems.h"

namespace {

// A table of pairs without any file involved. The step matters as much as the error: ENOENT means
// a missing file when opening it, but a missing folder when reaching the folder.
TEST(FileProblems, TheCauseOfEachSystemErrorAtEachStep)
{
    struct Case {
        FileStep step;
        int error;
        FileCause cause;
    };
    // Pairs that make no sense together, such as ENOSPC while reading, are Unknown rather than
    // given the cause the error has at another step.
    const Case cases[] = {
        {FileStep::OpenToRead, ENOENT, FileCause::FileMissing},
        {FileStep::OpenToWrite, ENOENT, FileCause::FileMissing},
        {FileStep::ReachFolder, ENOENT, FileCause::FolderMissing},
        {FileStep::CreateInFolder, ENOENT, FileCause::FolderMissing},  // removed after it was opened
        {FileStep::ReachFolder, ENOTDIR, FileCause::FolderMissing},    // a file where a folder should be
        {FileStep::OpenToRead, EISDIR, FileCause::IsFolder},
        {FileStep::ReachFolder, EISDIR, FileCause::IsFolder},
        {FileStep::ReachFolder, EACCES, FileCause::FolderClosed},
        {FileStep::OpenToRead, EACCES, FileCause::NoReadRight},
        {FileStep::Read, EPERM, FileCause::NoReadRight},
        {FileStep::CreateInFolder, EACCES, FileCause::FolderReadOnly},
        {FileStep::CreateInFolder, EPERM, FileCause::FolderReadOnly},   // an immutable folder
        {FileStep::CreateInFolder, EROFS, FileCause::FolderReadOnly},
        {FileStep::OpenToWrite, EACCES, FileCause::FileReadOnly},
        {FileStep::OpenToWrite, EPERM, FileCause::FileReadOnly},        // an immutable file
        {FileStep::OpenToWrite, EROFS, FileCause::FileReadOnly},
        {FileStep::Write, EROFS, FileCause::FileReadOnly},
        {FileStep::Write, ENOSPC, FileCause::DiskFull},
        {FileStep::Write, EDQUOT, FileCause::DiskFull},
        {FileStep::CreateInFolder, ENOSPC, FileCause::DiskFull},
        {FileStep::Read, ENOSPC, FileCause::Unknown},
        {FileStep::CreateInFolder, ENAMETOOLONG, FileCause::NameRefused},
        {FileStep::ReachFolder, ENAMETOOLONG, FileCause::NameRefused},
        {FileStep::CreateInFolder, EILSEQ, FileCause::NameRefused},     // a name not in the file system's encoding
        {FileStep::CreateInFolder, EINVAL, FileCause::NameRefused},     // a character FAT or NTFS refuses
        {FileStep::Write, EINVAL, FileCause::Unknown},
        {FileStep::ReachFolder, ELOOP, FileCause::LinkLoop},
        {FileStep::OpenToRead, ELOOP, FileCause::LinkLoop},
        {FileStep::OpenToWrite, ENXIO, FileCause::NotRegularFile},      // a pipe nobody reads
        {FileStep::OpenToRead, ENODEV, FileCause::NotRegularFile},
        {FileStep::Read, ENOMEM, FileCause::TooLarge},
        {FileStep::OpenToRead, EFBIG, FileCause::TooLarge},
        {FileStep::OpenToRead, EOVERFLOW, FileCause::TooLarge},
        {FileStep::Write, EFBIG, FileCause::Unknown},
        {FileStep::Write, EIO, FileCause::Unknown},
        {FileStep::Read, EIO, FileCause::Unknown},
        {FileStep::OpenToWrite, ETXTBSY, FileCause::Unknown},
    };
    for (const Case& c : cases) {
        // Names the failing row by its error and step, since the rows carry no name of their own.
        SCOPED_TRACE(systemErrorName(c.error) + " at step " + std::to_string(static_cast<int>(c.step)));
        EXPECT_EQ(fileCause(c.step, c.error), c.cause);
        // The problem keeps the system error beside the cause, also when the cause is Unknown; the
        // memory figures stay at their defaults.
        EXPECT_EQ(fileProblem(c.step, c.error), (FileProblem{c.cause, c.error}));
    }
}

TEST(FileProblems, SystemErrorNames)
{
    EXPECT_EQ(systemErrorName(EIO), "EIO");
    EXPECT_EQ(systemErrorName(ENOSPC), "ENOSPC");
    // A number that is no system error is given back as its digits.
    EXPECT_EQ(systemErrorName(99999), "99999");
}

// ---- each cause made for real ------------------------------------------------------------------

constexpr uid_t kNobody = 65534;
// run() gives the test's folders to this user and group, and its child process takes both on.
constexpr gid_t kNogroup = 65534;

enum class Operation { Read, Write };

// A fault: how it is made in the test's folder (the reason it cannot be made here, or empty),
// the file then read or written, and what the failure reports.
struct Fault {
    const char* name;
    Operation operation;
    // Called in the test itself before the operation, with the rights of whoever runs the tests,
    // also for rows that then operate as another user.
    std::function<std::string(PageFileTest& test, const fs::path& dir)> make;
    std::string file;  // in the test's folder
    FileError error;
    // The memory figures in it are compared only for rows that run in the test's own process.
    FileProblem problem;
    bool asUser = false;  // run as a user other than root, whom rights do not stop
};

// A small file system of its own mounted on a folder for as long as the object lives; root only.
struct SmallFileSystem {
    fs::path where;
    bool mounted = false;
    // Has to be spelled out, because declaring the copy constructor, even as deleted, takes away
    // the implicit default one.
    SmallFileSystem() = default;
    // A copy would unmount the same folder a second time when it is destroyed.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    ~SmallFileSystem()
    {
        // Runs only after a successful mount, so a skipped test unmounts nothing. MNT_DETACH takes
        // the file system out of the tree at once, even if something in it is still open.
        if (mounted)
            ::umount2(where.c_str(), MNT_DETACH);
    }
    // Gives back an empty string when mounted and otherwise the reason to skip the test. `size` is
    // handed to tmpfs as its mount option, for example "size=64k".
    std::string mount(const fs::path& folder, const char* size)
    {
        if (::geteuid() != 0)
            return "mounting a file system needs root";
        fs::create_directories(folder);
        where = folder;
        mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size) == 0;
        return mounted ? "" : "tmpfs could not be mounted here";
    }
    // Changes the mounted file system in place, so files put there before stay visible. It needs a
    // mount first, as `where` is set only then.
    bool readOnly() const { return ::mount("tmpfs", where.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
};

class FileProblemsMadeForReal : public PageFileTest, public testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        fs_.reset();
        PageFileTest::TearDown();
    }

    // What the operation reports, run here or, for a row that needs a user other than root while
    // the test runs as root, in a child process as nobody.
    std::pair<FileError, FileProblem> run(const Fault& fault)
    {
        const std::string file = path(fault.file);
        // One body for both ways of running, so a row tests the same call whether it runs in this
        // process or in the child.
        const auto operate = [&]() -> std::pair<FileError, FileProblem> {
            if (fault.operation == Operation::Read) {
                const BufferResult read = readPageBuffer(file);
                return {read.error, read.problem};
            }
            // Stays at its defaults if the write succeeds, because writePageFile fills it only on
            // failure.
            FileProblem problem;
            const FileError error = writePageFile(file, std::string_view("<HTML>\r\n"), &problem);
            return {error, problem};
        };
        // A test started by an ordinary user is already stopped by rights, so only root needs the
        // detour through a child.
        if (!fault.asUser || ::geteuid() != 0)
            return operate();
        // Only the two folders change hands, not what lies in them. A file or folder the fault
        // made as root stays root's, and the child meets the rights for others: none to write at
        // 0444 or 0555.
        EXPECT_EQ(::chown(dir_.c_str(), kNobody, kNogroup), 0);
        EXPECT_EQ(::chown(state_.c_str(), kNobody, kNogroup), 0);
        // The child works on its own copy of memory, so its result has to come back through a
        // pipe.
        int channel[2];
        EXPECT_EQ(::pipe(channel), 0);
        const int status = inChild([&] {
            // The order counts: once setuid has given up root, the process may no longer change
            // its groups. The value 3 tells a failure here apart from 4, a result that could not
            // be sent.
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0)
                return 3;
            const std::pair<FileError, FileProblem> got = operate();
            // Three ints are far below what a pipe takes in one piece, so they arrive whole or not
            // at all.
            const int told[3] = {static_cast<int>(got.first), static_cast<int>(got.second.cause),
                                 got.second.systemError};
            return ::write(channel[1], told, sizeof told) == sizeof told ? 0 : 4;
        });
        ::close(channel[1]);
        int told[3] = {-1, -1, -1};
        EXPECT_TRUE(exitedWith(status, 0)) << status;
        // The parent's own write end is closed by now, so if the child sent nothing this read
        // meets the end of the pipe instead of waiting for ever.
        EXPECT_EQ(::read(channel[0], told, sizeof told), static_cast<ssize_t>(sizeof told));
        ::close(channel[0]);
        // Only these three values crossed the pipe; the memory figures of the problem are left at
        // their defaults.
        return {static_cast<FileError>(told[0]), FileProblem{static_cast<FileCause>(told[1]), told[2]}};
    }

    std::unique_ptr<SmallFileSystem> fs_ = std::make_unique<SmallFileSystem>();
};

// For faults that consist of something not being there, or of the name alone. The empty result
// means there is no reason to skip.
std::string nothing(PageFileTest&, const fs::path&)
{
    return {};
}

// Built afresh on each call. The position in the list is the test parameter, so the order decides
// the number in each test's name.
std::vector<Fault> faults()
{
    // Gives back a maker that runs later, so it captures name and mode by value. The mode is set
    // with chmod after creating, where the umask cannot change it.
    const auto folder = [](const char* name, mode_t mode) {
        return [=](PageFileTest&, const fs::path& dir) {
            fs::create_directory(dir / name);
            ::chmod((dir / name).c_str(), mode);
            return std::string();
        };
    };
    // The stream is a temporary that closes at the end of its statement, so the content is on the
    // file before its rights are taken away.
    const auto file = [](const char* name, mode_t mode) {
        return [=](PageFileTest&, const fs::path& dir) {
            std::ofstream(dir / name) << "<HTML>\r\n";
            ::chmod((dir / name).c_str(), mode);
            return std::string();
        };
    };
    // Nobody opens the other end. The rows expect system error 0: the cause is told from the kind
    // of file, not from a failed call.
    const auto pipe = [](PageFileTest&, const fs::path& dir) {
        return ::mkfifo((dir / "pipe.htm").c_str(), 0644) == 0 ? "" : "no named pipe here";
    };
    // With ".htm" the name has 304 bytes, more than the 255 that Linux file systems commonly take
    // for one name.
    const std::string longName(300, 'x');
    return {
        {"the folder «Странички» missing", Operation::Write, nothing, "Странички/Begin.Htm", FileError::CannotCreate,
         {FileCause::FolderMissing, ENOENT}},
        {"a folder on the way is a file", Operation::Write, file("plain", 0644), "plain/page.htm",
         FileError::CannotCreate, {FileCause::FolderMissing, ENOTDIR}},
        {"a missing file", Operation::Read, nothing, "нет-такого.htm", FileError::CannotOpen,
         {FileCause::FileMissing, ENOENT}},
        {"a missing folder, read", Operation::Read, nothing, "nowhere/page.htm", FileError::CannotOpen,
         {FileCause::FolderMissing, ENOENT}},
        {"a folder, read", Operation::Read, folder("dir.htm", 0755), "dir.htm", FileError::CannotOpen,
         {FileCause::IsFolder, 0}},
        {"a folder, written", Operation::Write, folder("dir.htm", 0755), "dir.htm", FileError::CannotCreate,
         {FileCause::IsFolder, 0}},
        {"a named pipe, read", Operation::Read, pipe, "pipe.htm", FileError::CannotOpen,
         {FileCause::NotRegularFile, 0}},
        {"a named pipe, written", Operation::Write, pipe, "pipe.htm", FileError::CannotCreate,
         {FileCause::NotRegularFile, 0}},
        {"chmod 0555 on the folder, a new file", Operation::Write, folder("locked", 0555), "locked/page.htm",
         FileError::CannotCreate, {FileCause::FolderReadOnly, EACCES}, true},
        {"chmod 0444 on the file", Operation::Write, file("page.htm", 0444), "page.htm", FileError::CannotCreate,
         {FileCause::FileReadOnly, EACCES}, true},
        {"chmod 0000 on the file, read", Operation::Read, file("page.htm", 0), "page.htm", FileError::CannotOpen,
         {FileCause::NoReadRight, EACCES}, true},
        {"chmod 0000 on its folder, read", Operation::Read,
         [](PageFileTest&, const fs::path& dir) {
             // The file goes in before the folder is closed: without root it could not be created
             // there afterwards.
             fs::create_directory(dir / "closed");
             std::ofstream(dir / "closed" / "page.htm") << "<HTML>\r\n";
             ::chmod((dir / "closed").c_str(), 0);
             return std::string();
         },
         "closed/page.htm", FileError::CannotOpen, {FileCause::FolderClosed, EACCES}, true},
        {"chmod 0000 on its folder, written", Operation::Write, folder("closed", 0), "closed/page.htm",
         FileError::CannotCreate, {FileCause::FolderClosed, EACCES}, true},
        {"a name longer than the file system takes", Operation::Write, nothing, longName + ".htm",
         FileError::CannotCreate, {FileCause::NameRefused, ENAMETOOLONG}},
        {"a name longer than the file system takes, read", Operation::Read, nothing, longName + ".htm",
         FileError::CannotOpen, {FileCause::NameRefused, ENAMETOOLONG}},
        {"a zero character in the name", Operation::Write, nothing, std::string("page\0.htm", 9),
         FileError::CannotCreate, {FileCause::NameRefused, EINVAL}},
        {"links round in a circle", Operation::Write,
         [](PageFileTest&, const fs::path& dir) {
             // Each link's target is relative to the folder the link is in, so a.htm leads to
             // b.htm and back, and following them ends in ELOOP.
             fs::create_symlink("b.htm", dir / "a.htm");
             fs::create_symlink("a.htm", dir / "b.htm");
             return std::string();
         },
         "a.htm", FileError::CannotCreate, {FileCause::LinkLoop, ELOOP}},
        {"a file too large for the memory left", Operation::Read,
         [](PageFileTest&, const fs::path& dir) {
             // The file needs 4000 bytes plus kLineIndexBytes while 1000 are said to be available.
             // The read gives up with both figures in the problem and no system error.
             std::ofstream(dir / "large.htm") << std::string(4000, 'x');
             setAvailableMemoryForTesting(1000);
             return std::string();
         },
         "large.htm", FileError::CannotOpen, {FileCause::TooLarge, 0, 4000 + kLineIndexBytes, 1000}},
    };
}

// The rows that need a file system of their own, which only root can mount.
struct MountedFault {
    const char* name;
    const char* size;
    // False means the fault cannot be made on this system, and the test is then skipped.
    std::function<bool(SmallFileSystem& fs, const fs::path& folder)> make;  // after the mount
    std::string file;  // in the mounted folder
    FileError error;
    FileProblem problem;
};

std::vector<MountedFault> mountedFaults()
{
    // Writes until the file system takes no more. The flush after each block sends it out at once,
    // so the failure shows in the loop's condition instead of staying in the stream's buffer.
    const auto fill = [](SmallFileSystem&, const fs::path& folder) {
        std::ofstream out(folder / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {}
        return true;
    };
    return {
        {"a full tmpfs, a new file", "size=64k", fill, "page.htm", FileError::StreamWriteError,
         {FileCause::DiskFull, ENOSPC}},
        {"a full tmpfs, the file there", "size=64k",
         [fill](SmallFileSystem& fs, const fs::path& folder) {
             // Put there before the filler, since afterwards there is no room left for it. This
             // row has the write meet an existing file on a full disk.
             std::ofstream(folder / "page.htm") << "old";
             return fill(fs, folder);
         },
         "page.htm", FileError::StreamWriteError, {FileCause::DiskFull, ENOSPC}},
        {"a read-only file system, a new file", "size=1m",
         [](SmallFileSystem& fs, const fs::path&) { return fs.readOnly(); }, "page.htm", FileError::CannotCreate,
         {FileCause::FolderReadOnly, EROFS}},
        {"a read-only file system, the file there", "size=1m",
         [](SmallFileSystem& fs, const fs::path& folder) {
             // The file must exist before the remount, and its stream must be closed: Linux
             // refuses to make a file system read-only while a file on it is open for writing.
             std::ofstream(folder / "page.htm") << "old";
             return fs.readOnly();
         },
         "page.htm", FileError::CannotCreate, {FileCause::FileReadOnly, EROFS}},
        {"an immutable file", "size=1m",
         [](SmallFileSystem&, const fs::path& folder) {
             std::ofstream(folder / "page.htm") << "old";
             // An immutable file refuses root as well, with EPERM instead of the EROFS of a
             // read-only file system. Where the flag cannot be set the row is skipped.
             return setImmutable(folder / "page.htm", true);
         },
         "page.htm", FileError::CannotCreate, {FileCause::FileReadOnly, EPERM}},
    };
}

TEST_P(FileProblemsMadeForReal, EachFaultTellsItsCause)
{
    // A copy, not a reference: the vector is a temporary and is gone at the end of this statement.
    const Fault fault = faults().at(static_cast<std::size_t>(GetParam()));
    SCOPED_TRACE(fault.name);
    if (const std::string skip = fault.make(*this, dir_); !skip.empty())
        GTEST_SKIP() << skip;
    const auto [error, problem] = run(fault);
    EXPECT_EQ(error, fault.error);
    EXPECT_EQ(problem.cause, fault.problem.cause);
    EXPECT_EQ(problem.systemError, fault.problem.systemError) << systemErrorName(problem.systemError);
    // The same condition as in run(), turned round: a result that came from the child carries no
    // memory figures to compare.
    if (!fault.asUser || ::geteuid() != 0) {
        EXPECT_EQ(problem.needed, fault.problem.needed);
        EXPECT_EQ(problem.available, fault.problem.available);
    }
}

// The list is built here only to count and name its rows; no fault is made until its test runs.
INSTANTIATE_TEST_SUITE_P(Faults, FileProblemsMadeForReal, testing::Range(0, static_cast<int>(faults().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name;
                             for (char c : std::string(faults().at(static_cast<std::size_t>(info.param)).name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             // The row's number keeps names apart that become equal once other
                             // characters are underscores. Row 9, for example, is
                             // "9_chmod_0444_on_the_file".
                             return std::to_string(info.param) + "_" + name;
                         });

class FileProblemsOnAFileSystemOfItsOwn : public PageFileTest, public testing::WithParamInterface<int> {};

TEST_P(FileProblemsOnAFileSystemOfItsOwn, EachFaultTellsItsCause)
{
    const MountedFault fault = mountedFaults().at(static_cast<std::size_t>(GetParam()));
    SCOPED_TRACE(fault.name);
    // Lives in the test's body, so it is unmounted before the fixture's TearDown. The variable
    // does not hide the namespace in fs::path below, because a name before "::" is looked up
    // without regard to variables.
    SmallFileSystem fs;
    const fs::path folder = dir_ / "disk";
    if (const std::string skip = fs.mount(folder, fault.size); !skip.empty())
        GTEST_SKIP() << skip;
    if (!fault.make(fs, folder))
        GTEST_SKIP() << "this file system cannot be made so";
    FileProblem problem;
    // The same page is written in each row; on the read-only rows and the immutable one its size
    // plays no part, as the file cannot even be created or opened.
    const std::string page(200000, 'x');  // more than a 64 KiB file system holds
    EXPECT_EQ(writePageFile((folder / fault.file).string(), page, &problem), fault.error);
    // Compares the whole problem, memory figures included, as the write ran in this process.
    EXPECT_EQ(problem, fault.problem) << systemErrorName(problem.systemError);
    // Takes the flag off again so that the file can be removed. The result is ignored, since other
    // rows never set it and may have no such file.
    setImmutable(folder / fault.file, false);
}

INSTANTIATE_TEST_SUITE_P(Faults, FileProblemsOnAFileSystemOfItsOwn,
                         testing::Range(0, static_cast<int>(mountedFaults().size())));

// A write that succeeds tells no problem, and leaves the one given alone.
TEST_F(PageFileTest, ASucceededWriteTellsNoProblem)
{
    // Starts with a cause that this write could not produce, so any change to it would show.
    FileProblem problem{FileCause::LinkLoop, ELOOP};
    EXPECT_EQ(writePageFile(path("page.htm"), std::string_view("<HTML>\r\n"), &problem), FileError::None);
    EXPECT_EQ(problem, (FileProblem{FileCause::LinkLoop, ELOOP}));
    const BufferResult read = readPageBuffer(path("page.htm"));
    EXPECT_EQ(read.error, FileError::None);
    // The read gives its problem in its own result, which holds nothing but defaults after a
    // success.
    EXPECT_EQ(read.problem, FileProblem{});
}

}  // namespace
