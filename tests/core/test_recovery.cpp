// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy of a page: its records read back to the page as it was, a write cut short at
// any byte leaves the state before it, bad copies are refused whole, and the journal that writes
// them keeps up with the page, costs what a change inserts, and hands its copy over intact.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/recovery/DroppedPages.h"
#include "core/files/PageFileReading.h"
#include "core/page/PageLines.h"
#include "core/recovery/RecoveryCopy.h"
#include "core/recovery/RecoveryJournal.h"

namespace fs = std::filesystem;
using namespace zentiro;

namespace {

const PageFacts kFacts{"/home/user/Странички/page.htm", "page.htm", "windows-1251", 2};

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        top_ = fs::temp_directory_path() / ("zentiro-recovery-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(top_);
        fs::create_directories(top_ / "recovery");
        fs::create_directories(top_ / "dropped");
    }
    void TearDown() override { fs::remove_all(top_); }
    std::string recovery() const { return (top_ / "recovery").string(); }
    std::string dropped() const { return (top_ / "dropped").string(); }
    fs::path top_;
};

// One random change of the page, of the kinds the editor makes.
void randomChange(PageLines& page, std::mt19937& random)
{
    auto pick = [&](std::size_t n) { return n == 0 ? std::size_t(0) : std::size_t(random() % n); };
    static const char* texts[] = {"", "<HTML>", "Привет", "a", "<Br>", "x y z", "\xff\xfe"};
    switch (random() % 9) {
    case 0:
        page.appendLine(texts[pick(7)]);
        break;
    case 1: {
        const std::size_t line = pick(page.pieceCount());
        const std::size_t column = pick(page.pieceSize(line) + 1);
        page.replaceText({line, column}, {line, column}, {std::string(1, char('a' + pick(26)))}, true);
        break;
    }
    case 2: {
        const std::size_t line = pick(page.pieceCount());
        const std::size_t from = pick(page.pieceSize(line) + 1);
        const std::size_t to = from + pick(page.pieceSize(line) - from + 1);
        page.replaceText({line, from}, {line, to}, {"q", "rs"});
        break;
    }
    case 3:
        page.emptyLine(static_cast<long long>(pick(page.count() + 1)));
        break;
    case 4:
        page.deleteLine(pick(page.count() + 1));
        break;
    case 5:
        page.purgeEmptyLines();
        break;
    case 6:
        page.undo();
        break;
    case 7:
        page.redo();
        break;
    case 8: {
        const std::size_t first = pick(page.pieceCount());
        page.replacePieces(first, pick(3), {"one", "two"});
        break;
    }
    }
}

TEST_F(RecoveryTest, TheCopyFollowsEveryKindOfChange)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        PageLines page;
        page.setText("<HTML>\r\nline\r\n");
        RecoveryJournal journal(page, recovery());
        for (int step = 0; step < 300; ++step) {
            randomChange(page, random);
            PageFacts facts = kFacts;
            facts.mode = step % 3;
            journal.update(true, facts);
            if (step % 25 == 0 || step == 299) {
                journal.waitWritten();
                const RecoveredPage back = readRecoveryFile(journal.copyPath());
                ASSERT_EQ(back.status, RecoveryStatus::Ok) << step;
                ASSERT_EQ(back.text, page.text()) << step;
                ASSERT_EQ(back.facts, facts);
            }
        }
        journal.update(false, kFacts);
        journal.waitWritten();
        EXPECT_FALSE(fs::exists(journal.copyPath()));
    }
}

// A power cut keeps whatever prefix of the last write reached the disk, or zeros in its place: the
// copy reads as it was before that write, and as after it once it is whole.
TEST_F(RecoveryTest, AWriteCutAtAnyByteLeavesTheStateBeforeIt)
{
    PageLines page;
    page.setText("<HTML>\r\n<Br>\r\n");
    RecoveryRecords records;
    struct Listener : PageLines::Listener {
        RecoveryRecords* records;
        PageLines* page;
        void piecesReplaced(std::size_t f, std::size_t r, std::size_t i) override { records->piecesReplaced(*page, f, r, i); }
        void pieceEdited(std::size_t p, std::size_t a, std::size_t r, std::size_t i) override
        {
            records->pieceEdited(*page, p, a, r, i);
        }
    } listener;
    listener.records = &records;
    listener.page = &page;
    records.header();
    records.facts(kFacts);
    records.snapshot(page);
    records.commit();
    page.addListener(&listener);
    page.appendLine("<Font Color=\"red\">");
    records.commit();
    const std::string before = page.text();
    std::string first = records.take();
    // The last write: a typed character, a new line, a fact changed, in one batch.
    page.replaceText({1, 4}, {1, 4}, {"!"}, true);
    page.appendLine("Текст");
    PageFacts facts = kFacts;
    facts.mode = 1;
    records.facts(facts);
    records.commit();
    page.removeListener(&listener);
    std::string last = records.take();
    std::string whole = first + last;
    sealRecords(whole);
    for (std::size_t cut = first.size(); cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const bool all = cut == whole.size();
        const RecoveredPage shorter = readRecoveryCopy(std::string_view(whole).substr(0, cut));
        ASSERT_EQ(shorter.status, RecoveryStatus::Ok);
        EXPECT_EQ(shorter.text, all ? page.text() : before);
        EXPECT_EQ(shorter.facts.mode, all ? 1u : kFacts.mode);
        std::string zeros = whole;
        std::fill(zeros.begin() + static_cast<std::ptrdiff_t>(cut), zeros.end(), '\0');
        EXPECT_EQ(readRecoveryCopy(zeros).text, all ? page.text() : before);
    }
}

TEST_F(RecoveryTest, BadCopiesAreRefusedWhole)
{
    PageLines page;
    page.setText("<HTML>\r\n");
    RecoveryRecords records;
    records.header();
    records.facts(kFacts);
    records.snapshot(page);
    records.commit();
    std::string good = records.take();
    sealRecords(good);
    ASSERT_EQ(readRecoveryCopy(good).status, RecoveryStatus::Ok);

    std::string newer = good;
    newer[13] = 2;  // the format's version
    sealRecords(newer);
    std::string flipped = good;
    flipped[good.size() - 20] ^= 0x40;  // a byte of the snapshot, its sum not mended
    std::string noFacts;
    {
        RecoveryRecords r;
        r.header();
        r.snapshot(page);
        r.commit();
        noFacts = r.take();
        sealRecords(noFacts);
    }
    std::string badIndex = good;
    {
        RecoveryRecords r;
        r.piecesReplaced(page, 0, 0, 1);
        std::string extra = r.take();
        extra[13] = 9;  // pieces replaced from the tenth on: the page has two
        r.commit();
        extra += r.take();
        sealRecords(extra);
        badIndex += extra;
    }
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const struct {
        const char* what;
        std::string bytes;
        RecoveryStatus status;
    } rows[] = {
        {"empty", "", RecoveryStatus::Corrupt},
        {"header cut short", good.substr(0, 10), RecoveryStatus::Corrupt},
        {"no commit", good.substr(0, good.size() - 13), RecoveryStatus::Corrupt},
        {"a newer format", newer, RecoveryStatus::NewerFormat},
        {"a byte changed", flipped, RecoveryStatus::Corrupt},
        {"no facts", noFacts, RecoveryStatus::Corrupt},
        {"a change past the page", badIndex, RecoveryStatus::Corrupt},
        {"noise", noise, RecoveryStatus::Corrupt},
        {"noise after a good copy", good + noise, RecoveryStatus::Ok},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const RecoveredPage back = readRecoveryCopy(row.bytes);
        EXPECT_EQ(back.status, row.status);
        if (back.status != RecoveryStatus::Ok) {
            EXPECT_EQ(back.text, "");
        }
    }
    EXPECT_EQ(readRecoveryFile((top_ / "missing").string()).status, RecoveryStatus::Unreadable);
}

// A keystroke in a line of 50 MB costs the copy the record of one character, not the line.
TEST_F(RecoveryTest, AKeystrokeInALongLineWritesWhatItTyped)
{
    PageLines page;
    page.setText("<HTML>\r\n" + std::string(std::size_t(50) << 20, 'y') + "\r\n");
    RecoveryJournal journal(page, recovery());
    page.replaceText({1, 10}, {1, 10}, {"a"}, true);
    journal.update(true, kFacts);
    journal.waitWritten();
    const std::size_t afterSnapshot = journal.bytesWritten();
    EXPECT_GT(afterSnapshot, std::size_t(50) << 20);
    for (int i = 0; i < 100; ++i) {
        page.replaceText({1, std::size_t(11 + i)}, {1, std::size_t(11 + i)}, {"b"}, true);
        journal.update(true, kFacts);
    }
    journal.waitWritten();
    const std::size_t perKey = (journal.bytesWritten() - afterSnapshot) / 100;
    EXPECT_LT(perKey, 64u);
    EXPECT_EQ(readRecoveryFile(journal.copyPath()).text, page.text());
}

// A large page's snapshot is written from its pieces as they stood, while the page goes on
// changing: each copy reads back as the page stood when it was brought up to date, and the
// page's thread copies none of it.
TEST_F(RecoveryTest, ALargePageIsSnapshottedAsItStoodWhileItChanges)
{
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += "<A Href=\"index.htm\"> Main page of the site </A>" + std::to_string(i) + "\r\n";
    text += std::string(std::size_t(3) << 20, 'y') + "\r\n";
    PageLines page;
    page.setText(text);
    RecoveryJournal journal(page, recovery());
    page.replaceText({40000, 10}, {40000, 10}, {"a"}, true);  // the long line is being typed in
    std::mt19937 random(5);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Most of the page out and back: a change too large for a record, so a new snapshot.
        page.replaceText({1, 0}, {page.pieceCount() - 1, 0}, {""});
        journal.update(true, kFacts);
        ASSERT_TRUE(page.undo());
        journal.update(true, kFacts);
        const std::string stood = page.text();
        // Changes right away, while the writer may still be writing the snapshot.
        for (int i = 0; i < 50; ++i)
            randomChange(page, random);
        page.replaceText({40000, 20}, {40000, 20}, {"b"}, true);
        journal.waitWritten();
        EXPECT_EQ(readRecoveryFile(journal.copyPath()).text, stood);
        journal.update(true, kFacts);
        journal.waitWritten();
        EXPECT_EQ(readRecoveryFile(journal.copyPath()).text, page.text());
    }
}

// The records grow to twice the snapshot at most before a new snapshot replaces them.
TEST_F(RecoveryTest, TheCopyStaysWithinTwiceThePage)
{
    PageLines page;
    page.setText("<HTML>\r\n");
    RecoveryJournal journal(page, recovery());
    for (int i = 0; i < 20000; ++i) {
        page.appendLine(std::string(300, 'x'));
        page.deleteLine(1);
        journal.update(true, kFacts);
    }
    journal.waitWritten();
    EXPECT_LT(fs::file_size(journal.copyPath()), 2 * page.textSize() + (std::size_t(5) << 20));
    EXPECT_EQ(readRecoveryFile(journal.copyPath()).text, page.text());
}

TEST_F(RecoveryTest, AMovedCopyIsWholeWhereItGoes)
{
    PageLines page;
    page.setText("<HTML>\r\n");
    RecoveryJournal journal(page, recovery());
    page.appendLine("one");
    journal.update(true, kFacts);
    page.appendLine("two");  // not yet handed over: the move brings it
    const std::string to = newDroppedPath(dropped());
    ASSERT_TRUE(journal.moveTo(to, true, kFacts));
    EXPECT_FALSE(fs::exists(journal.copyPath()));
    EXPECT_EQ(readRecoveryFile(to).text, page.text());
    // The page goes on: a new copy of its own.
    page.appendLine("three");
    journal.update(true, kFacts);
    journal.waitWritten();
    EXPECT_EQ(readRecoveryFile(journal.copyPath()).text, page.text());
    EXPECT_EQ(readRecoveryFile(to).text, "<HTML>\r\none\r\ntwo\r\n");
}

// A program killed with its page unsaved leaves its copy; the next start takes it, but never the
// copy of a program that still runs.
TEST_F(RecoveryTest, AbandonedCopiesAreTakenAndLiveOnesAreNot)
{
    PageLines mine;
    mine.setText("<HTML>\r\n");
    RecoveryJournal live(mine, recovery());
    mine.appendLine("still being edited");
    live.update(true, kFacts);
    live.waitWritten();

    const pid_t child = ::fork();
    if (child == 0) {
        PageLines page;
        page.setText("<HTML>\r\n");
        auto* journal = new RecoveryJournal(page, recovery());
        page.appendLine("typed before the kill");
        journal->update(true, kFacts);
        journal->waitWritten();
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::vector<std::string> taken = takeAbandonedCopies(recovery(), dropped());
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(readRecoveryFile(taken[0]).text, "<HTML>\r\ntyped before the kill\r\n");
    EXPECT_TRUE(fs::exists(live.copyPath()));
    EXPECT_EQ(droppedPages(dropped()), taken);
    // Nothing of the killed program is left in the recovery folder.
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(recovery()))
        left += entry.path().string().find(std::to_string(child) + "-") != std::string::npos;
    EXPECT_EQ(left, 0u);
    EXPECT_TRUE(takeAbandonedCopies(recovery(), dropped()).empty());
}

TEST_F(RecoveryTest, DroppedPagesKeepToTheirLimits)
{
    PageLines page;
    page.setText("<HTML>\r\n");
    for (std::size_t i = 0; i < kDroppedCount + 3; ++i) {
        page.appendLine(std::to_string(i));
        ASSERT_TRUE(keepDroppedPage(dropped(), page, kFacts));
    }
    std::vector<std::string> pages = droppedPages(dropped());
    ASSERT_EQ(pages.size(), kDroppedCount);
    EXPECT_EQ(readRecoveryFile(pages.back()).text, page.text());  // the newest

    // Too old, and too large together: the newest stays whatever its size.
    fs::last_write_time(pages.front(), fs::file_time_type::clock::now() - std::chrono::hours(24 * 31));
    pruneDroppedPages(dropped());
    EXPECT_EQ(droppedPages(dropped()).size(), kDroppedCount - 1);
    pruneDroppedPages(dropped(), {kDroppedCount, 3600, 1});
    EXPECT_EQ(droppedPages(dropped()), std::vector<std::string>{pages.back()});

    // A start page kept from its bytes reads back as those bytes.
    ASSERT_TRUE(keepDroppedText(dropped(), "<HTML>\r\nстарт\r\n</HTML>\r\n", kFacts));
    EXPECT_EQ(readRecoveryFile(droppedPages(dropped()).back()).text, "<HTML>\r\nстарт\r\n</HTML>\r\n");
}

// A folder that takes no file (here a file stands where it should be, which holds for root too):
// no copy, and the journal says so; the page is not disturbed.
TEST_F(RecoveryTest, AFolderThatTakesNothingTurnsTheCopyOff)
{
    FILE* f = std::fopen((top_ / "file").c_str(), "w");
    std::fclose(f);
    PageLines page;
    page.setText("<HTML>\r\n");
    RecoveryJournal journal(page, (top_ / "file").string());
    page.appendLine("x");
    journal.update(true, kFacts);
    journal.waitWritten();
    EXPECT_TRUE(journal.failing());
    EXPECT_EQ(page.text(), "<HTML>\r\nx\r\n");
    EXPECT_FALSE(journal.moveTo(newDroppedPath(dropped()), true, kFacts));
    EXPECT_TRUE(droppedPages(dropped()).empty());
}

}  // namespace

namespace {

using zentiro::RecoveryJournal;

// A page opened from a file, as the editor opens one: its copy starts from the file, checked to
// be the one that was read, and the page's thread copies none of it.
class OpenedPageTest : public RecoveryTest {
protected:
    void open(PageLines& page, const std::string& bytes)
    {
        file_ = (top_ / "page.htm").string();
        FILE* f = std::fopen(file_.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        BufferResult read = readPageBuffer(file_);
        setOpenedText(page, std::move(read.bytes), &read.census);
    }
    std::string file_;
};

TEST_F(OpenedPageTest, TheCopyStartsFromTheFileAsOpened)
{
    PageLines page;
    // Closing lines that the open empties, a lone CR, bytes after a zero byte that it drops.
    open(page, std::string("<HTML>\r\n</HTML>\r\nline\rnext\r\n</HTML>\r\nend", 39) + std::string("\0tail", 5));
    RecoveryJournal journal(page, recovery());
    journal.setBase(RecoveryJournal::Base::OpenedFile, file_, *fileIdentity(file_));
    page.replaceText({2, 4}, {2, 4}, {"!"}, true);
    page.appendLine("added");
    journal.update(true, kFacts);
    journal.waitWritten();
    EXPECT_FALSE(journal.failing());
    const RecoveredPage back = readRecoveryFile(journal.copyPath());
    ASSERT_EQ(back.status, RecoveryStatus::Ok);
    EXPECT_EQ(back.text, page.text());
    // Undone to the page as opened: no copy; changed again: the file and the change once more.
    page.undo();
    page.undo();
    journal.update(false, kFacts);
    page.emptyLine(0);
    journal.update(true, kFacts);
    journal.waitWritten();
    EXPECT_EQ(readRecoveryFile(journal.copyPath()).text, page.text());
}

TEST_F(OpenedPageTest, AFileWrittenMeanwhileGivesWayToASnapshotOfThePage)
{
    PageLines page;
    open(page, "<HTML>\r\nfirst\r\n");
    RecoveryJournal journal(page, recovery());
    journal.setBase(RecoveryJournal::Base::OpenedFile, file_, *fileIdentity(file_));
    FILE* f = std::fopen(file_.c_str(), "ab");  // another program writes the file
    std::fputs("someone else's line\r\n", f);
    std::fclose(f);
    page.appendLine("mine");
    journal.update(true, kFacts);
    journal.waitWritten();
    EXPECT_FALSE(journal.failing());
    journal.update(true, kFacts);  // the editor's next look, a second after the change at the latest
    journal.waitWritten();
    const RecoveredPage back = readRecoveryFile(journal.copyPath());
    ASSERT_EQ(back.status, RecoveryStatus::Ok);
    EXPECT_EQ(back.text, "<HTML>\r\nfirst\r\nmine\r\n");
}

TEST_F(OpenedPageTest, AKeystrokeInALongOpenedLineCostsThePageNothing)
{
    PageLines page;
    open(page, "<HTML>\r\n" + std::string(std::size_t(50) << 20, 'y') + "\r\n");
    RecoveryJournal journal(page, recovery());
    journal.setBase(RecoveryJournal::Base::OpenedFile, file_, *fileIdentity(file_));
    page.replaceText({1, 10}, {1, 10}, {"a"}, true);
    journal.update(true, kFacts);
    journal.waitWritten();
    const std::size_t start = journal.bytesWritten();
    for (int i = 0; i < 100; ++i) {
        page.replaceText({1, std::size_t(11 + i)}, {1, std::size_t(11 + i)}, {"b"}, true);
        journal.update(true, kFacts);
    }
    journal.waitWritten();
    EXPECT_LT((journal.bytesWritten() - start) / 100, 64u);
    EXPECT_EQ(readRecoveryFile(journal.copyPath()).text, page.text());
}

}  // namespace
