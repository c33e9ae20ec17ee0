/*
 * Settles how a run starts: the menu flag is taken off first, then help, version or a refusal ends
 * the run, and only a bare command goes on to the display check.
 */
#include "command_line.hpp"

#include "platform/error_report.hpp"
#include "platform/platform.hpp"
#include "version.hpp"

#include <iostream>
#include <string_view>

namespace {

constexpr std::string_view usage = R"(Usage: fitcheck [--help | --version]

Fit Check, a dress-up game. Scroll the feed on your phone to find the look that is
trending, pick shoes, pants and a shirt in the wardrobe, and press Ready. Played with
the mouse, the keys or a pad; M for the music, N for the sound effects, - and + for the
volume; F11 or Alt+Enter for fullscreen, Escape to leave it; close the window to quit.

Options:
  --help       show this help and exit
  --version    show the version and exit
  --from-menu  as the desktop menu starts it: a start-up error also shows in a dialog
)";

} // namespace

std::optional<int> handleCommandLine(std::span<char* const> arguments) {
    // Counts only as the sole argument; beside another, it is refused below as unknown.
    if (arguments.size() == 2 && std::string_view(arguments[1]) == "--from-menu") {
        platform::markStartedFromMenu();
        arguments = arguments.first(1);
    }
    if (arguments.size() > 1) {
        const std::string_view first = arguments[1];
        if (arguments.size() == 2 && first == "--help") {
            std::cout << usage;
            return 0;
        }
        if (arguments.size() == 2 && first == "--version") {
            std::cout << "fitcheck " << fitcheck_version << '\n';
            return 0;
        }
        // Name the first argument that is not understood where it stands.
        const std::string_view odd =
                (first == "--help" || first == "--version") ? arguments[2] : first;
        // A leading --help or --version gets here only with three or more entries, so arguments[2]
        // exists: "--help foo" names foo.
        std::cerr << "fitcheck: unknown argument \"" << odd << "\" (try 'fitcheck --help')\n";
        return 2;
    }
    // Comes last so that help and version also work without a display; status 1 here, 2 for bad
    // usage.
    if (!platform::displayAnswers()) {
        return 1;
    }
    return std::nullopt;
}
