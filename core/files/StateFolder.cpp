// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/files/StateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentiro {

namespace {

// Makes the folder where it is missing (mode 0700); true when a folder stands there then.
bool madeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return {};
}

}  // namespace

std::string stateFolder(std::string_view name)
{
    // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
    std::string base;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
        // Made with the folders above it where they are missing, for the user alone.
        base = xdg;
        for (std::size_t slash = base.find('/', 1); slash != std::string::npos; slash = base.find('/', slash + 1))
            madeFolder(base.substr(0, slash));
        if (!madeFolder(base))
            return {};
    } else {
        const std::string home = homeFolder();
        if (home.empty())
            return {};
        // ~/.local and ~/.local/state are made as the base directory rules ask, for the user alone.
        base = home + "/.local";
        if (!madeFolder(base))
            return {};
        base += "/state";
        if (!madeFolder(base))
            return {};
    }
    std::string folder = base + "/zentiro";
    if (!madeFolder(folder))
        return {};
    if (!name.empty()) {
        folder += '/';
        folder += name;
        if (!madeFolder(folder))
            return {};
    }
    return folder;
}

}  // namespace zentiro
