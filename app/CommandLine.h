// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line: `zentiro [FILE]` opens FILE as Файл → Открыть does; `--help` and `--version`
// print their text and end the program before any window is made (and without needing a display).
// After `--` every argument is a file name, even one that Qt would take as its own option.

#include <QByteArray>
#include <QString>
#include <vector>

class QCoreApplication;

namespace zentiro {

// The program's arguments parted between Qt and the program. Qt takes its own options (-reverse,
// -style NAME ...) out of whatever array the application object is made with, `--` or not; so
// the arguments after the first `--` are kept out of Qt's array, and only the program sees them.
struct ProgramArguments {
    // What the application object is made with: the program's name and the arguments before
    // `--`, then a null pointer. The application object keeps a reference to both, moves the
    // arguments it does not take to the front and lowers the count.
    int countForQt = 0;
    std::vector<char*> forQt;
    // The arguments after `--`, byte for byte.
    std::vector<QByteArray> fileNames;
};
ProgramArguments splitProgramArguments(int argc, char* argv[]);

// The program's version, as its status bar shows it.
QString programVersion();

// True when the arguments ask only for a printed answer (--help, --version): the caller then runs
// answerWithoutWindows instead of making the application with its windows.
bool asksOnlyForText(int argc, char* argv[]);

// Prints the help or the version and returns the exit code. Makes its own application object.
int answerWithoutWindows(int argc, char* argv[]);

// The page the program was started with, empty for none: a name left in Qt's part of the
// arguments once the application object has taken its options, or one after `--`. Its bytes are
// kept as FileNames.h keeps a name; relative to the current directory at start, returned absolute.
// A wrong command line prints why and ends the program.
QString pageFromCommandLine(const QCoreApplication& app, const ProgramArguments& arguments);

}  // namespace zentiro
