#pragma once

#include <optional>
#include <span>

// What the game does with its command line before any window is made: --help and
// --version answer and end the run, anything else it does not know is refused, and a
// missing X display is reported plainly rather than left to the window library.
// Returns the exit status when the run should end here, or nothing to play.
std::optional<int> handleCommandLine(std::span<char* const> arguments);
