#pragma once

#include <string_view>

// Where a player learns why the game (or the Windows launcher) cannot start: one file per
// platform (error_report_x11.cpp, error_report_windows.cpp). Free of SFML, so the launcher
// uses it too.
namespace platform {

// Writes `line` (one line, without its newline) to standard error. Where nobody reads
// standard error, also shows `details` (what came before, such as the library's own lines
// naming a file; may be empty) followed by `line` in a window titled "Fit Check":
//  - Windows: a message box when standard error is not a console, a file or a pipe, as for
//    a program started by a double-click. It returns once the player has closed it.
//  - Linux: with zenity, kdialog or notify-send, whichever is there first, when the game was
//    started from the desktop menu (its entry passes --from-menu; FITCHECK_FROM_MENU=1 in the
//    environment says the same).
void reportError(std::string_view line, std::string_view details = {});

// The game was started from the desktop menu (--from-menu): reportError shows its dialog.
void markStartedFromMenu();

// What to do about a missing or damaged file of the game, in the platform's own words: on a
// desktop the game is unpacked or installed again, on a web page its zip put there again.
std::string_view damagedFileAdvice();

} // namespace platform
