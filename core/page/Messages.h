#pragma once
// Texts the editor window shows about itself: the application's title and error messages.

#include <string>
#include <string_view>

namespace zentiro {

// The name of the program's file up to its first full stop, every letter after the first in
// lower case ("zentiro" for "zentiro", "Zentiro" for "ZENTIRO.EXE").
std::string applicationTitle(std::string_view programFileName);

// A failed file operation's message as the error box shows it: a full stop is appended when the
// last character sorts after the full stop in the code page (a letter, a digit).
std::u16string withFullStop(std::u16string_view message);

}  // namespace zentiro
