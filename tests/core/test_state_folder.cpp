// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "core/files/StateFolder.h"

namespace fs = std::filesystem;
using zentiro::stateFolder;

namespace {

// Points XDG_STATE_HOME and HOME at folders of the test's own, and puts them back afterwards.
class StateFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folders.
        // Tests of one process share the name, so leftovers are removed first.
        top_ = fs::temp_directory_path() / ("zentiro-state-" + std::to_string(::getpid()));
        fs::remove_all(top_);
        fs::create_directories(top_ / "home");
        // Both values are read before HOME is changed, since TearDown puts back what was saved
        // here. XDG_STATE_HOME keeps its outside value, so each test sets or unsets it before
        // calling stateFolder.
        keep("XDG_STATE_HOME", savedXdg_, hadXdg_);
        keep("HOME", savedHome_, hadHome_);
        ::setenv("HOME", (top_ / "home").c_str(), 1);
    }
    void TearDown() override
    {
        restore("XDG_STATE_HOME", savedXdg_, hadXdg_);
        restore("HOME", savedHome_, hadHome_);
        fs::remove_all(top_);
    }
    static mode_t modeOf(const fs::path& p)
    {
        struct stat st {};
        ::stat(p.c_str(), &st);
        // The mask drops the file type and keeps the permission, set-id and sticky bits. The
        // zeroed struct makes a failed stat read as 0, which cannot pass for 0700.
        return st.st_mode & 07777;
    }
    fs::path top_;

private:
    static void keep(const char* name, std::string& value, bool& had)
    {
        const char* v = std::getenv(name);
        // An unset variable and an empty one both leave value empty, so this flag tells restore
        // whether to set or to remove.
        had = v != nullptr;
        value = v ? v : "";
    }
    static void restore(const char* name, const std::string& value, bool had)
    {
        if (had)
            ::setenv(name, value.c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::string savedXdg_, savedHome_;
    bool hadXdg_ = false, hadHome_ = false;
};

TEST_F(StateFolderTest, MadeUnderXdgStateHomeForTheUserAlone)
{
    ::setenv("XDG_STATE_HOME", (top_ / "state").c_str(), 1);
    const std::string folder = stateFolder("recovery");
    EXPECT_EQ(folder, (top_ / "state" / "zentiro" / "recovery").string());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(top_ / "state" / "zentiro"), 0700u);
    EXPECT_EQ(stateFolder(), (top_ / "state" / "zentiro").string());
    // The folders above a state folder not yet made are made too.
    ::setenv("XDG_STATE_HOME", (top_ / "deep" / "er" / "state").c_str(), 1);
    EXPECT_EQ(stateFolder(), (top_ / "deep" / "er" / "state" / "zentiro").string());
}

TEST_F(StateFolderTest, HomeLocalStateWhereXdgIsUnsetOrRelative)
{
    // Both passes expect the same path under the test's HOME; the second finds the folder already
    // made by the first.
    for (const char* xdg : {static_cast<const char*>(nullptr), "relative/state"}) {
        if (xdg)
            ::setenv("XDG_STATE_HOME", xdg, 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(stateFolder("dropped"), (top_ / "home" / ".local" / "state" / "zentiro" / "dropped").string());
    }
}

TEST_F(StateFolderTest, EmptyWhereNoFolderCanStand)
{
    // A file where the program's folder would be.
    fs::create_directories(top_ / "state");
    { std::FILE* f = std::fopen((top_ / "state" / "zentiro").c_str(), "w"); std::fclose(f); }
    ::setenv("XDG_STATE_HOME", (top_ / "state").c_str(), 1);
    // The plain file holds the name zentiro, so neither that folder nor one below it can be made.
    EXPECT_EQ(stateFolder(), "");
    EXPECT_EQ(stateFolder("recovery"), "");
}

}  // namespace
