// Errors in a browser: standard error, whose lines starting with "fitcheck:" the page shows
// the player (packaging/web/index.html). The library's lines, which name the file that
// failed, have gone to the browser's console already; they are said again for the page.
#include "platform/error_report.hpp"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

namespace platform {

namespace {
// One of the library's lines as a player of the page reads it: the file by its place on the
// page, not by the game's folder inside it; nothing of the page's file system (its absolute
// paths, and the "Reason: Success" of a file that is not there at all).
std::optional<std::string> forThePage(std::string_view said) {
    said.remove_prefix(std::min(said.size(), said.find_first_not_of(' ')));
    if (said.empty() || said.starts_with("Absolute path:") || said == "Reason: Success") {
        return std::nullopt;
    }
    constexpr std::string_view provided = "Provided path: ";
    if (said.starts_with(provided)) {
        std::string_view file = said.substr(provided.size());
        while (file.starts_with("../")) {
            file.remove_prefix(3);
        }
        return "The file: " + std::string(file);
    }
    return std::string(said);
}
} // namespace

void reportError(std::string_view line, std::string_view details) {
    std::cerr << line << '\n';
    while (!details.empty()) {
        const std::size_t end = details.find('\n');
        if (const std::optional<std::string> said = forThePage(details.substr(0, end))) {
            std::cerr << "fitcheck:   " << *said << '\n';
        }
        details.remove_prefix(end == std::string_view::npos ? details.size() : end + 1);
    }
    std::cerr << std::flush;
}

std::string_view damagedFileAdvice() {
    return "the game's files on this page are incomplete or damaged: put the whole zip there "
           "again";
}

// Its error box shows whenever nobody reads standard error, however it was started.
void markStartedFromMenu() {}

} // namespace platform
