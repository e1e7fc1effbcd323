#pragma once
// The command line: `zentiro [FILE]` opens FILE as Файл → Открыть does; `--help` and `--version`
// print their text and end the program before any window is made (and without needing a display).

#include <QString>

class QCoreApplication;

namespace zentiro {

// The program's version, as its status bar shows it.
QString programVersion();

// True when the arguments ask only for a printed answer (--help, --version): the caller then runs
// answerWithoutWindows instead of making the application with its windows.
bool asksOnlyForText(int argc, char* argv[]);

// Prints the help or the version and returns the exit code. Makes its own application object.
int answerWithoutWindows(int argc, char* argv[]);

// The page the program was started with, empty for none; relative to the current directory at
// start, returned absolute. A wrong command line prints why and ends the program.
QString pageFromCommandLine(const QCoreApplication& app);

}  // namespace zentiro
