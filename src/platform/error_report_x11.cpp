// Start-up errors on a Linux desktop: standard error, and a dialog when the game was started
// from the desktop menu, whose output nobody reads. The dialog tools are used only when the
// desktop has one; the game does not depend on any of them.
#include "platform/error_report.hpp"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// The desktop entry starts the game as "fitcheck --from-menu", which sets this; a launcher
// of the player's own may set it itself.
bool startedFromMenu() {
    const char* const value = std::getenv("FITCHECK_FROM_MENU");
    return value != nullptr && std::string_view(value) == "1";
}

// Runs a program found on PATH and waits for it. Its exit status, or -1 when it cannot be
// started or was killed.
int run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void showDialog(const std::string& text) {
    // zenity and kdialog end with 0 on OK and 1 when the dialog was closed otherwise; other
    // statuses mean that it could not be shown, so the next tool is tried.
    const std::vector<std::vector<std::string>> tools = {
            {"zenity", "--error", "--title=Fit Check", "--no-markup", "--text=" + text},
            {"kdialog", "--title", "Fit Check", "--error", text},
            {"notify-send", "--urgency=critical", "--app-name=Fit Check", "Fit Check", text},
    };
    // Without a display only a notification can still reach the desktop.
    const bool display =
            std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    for (const auto& tool : tools) {
        if (!display && tool[0] != "notify-send") {
            continue;
        }
        const int status = run(tool);
        if (status == 0 || (status == 1 && tool[0] != "notify-send")) {
            return;
        }
    }
}

} // namespace

void reportError(std::string_view line, std::string_view details) {
    std::cerr << line << '\n' << std::flush;
    if (!startedFromMenu()) {
        return;
    }
    std::string text(details);
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    showDialog(text + std::string(line));
}

void markStartedFromMenu() {
    // The environment carries it, as it does for a launcher that sets it, and so to the
    // dialog tools' children too.
    setenv("FITCHECK_FROM_MENU", "1", 1);
}

std::string_view damagedFileAdvice() {
    return "a file of the game is missing or damaged: unpack or install the game again";
}

} // namespace platform
