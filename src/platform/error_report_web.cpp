// Errors in a browser: standard error, whose lines starting with "fitcheck:" the page shows
// the player (packaging/web/index.html). The library's lines, which name the file that
// failed, have gone to the browser's console already; they are said again for the page.
#include "platform/error_report.hpp"

#include <iostream>

namespace platform {

void reportError(std::string_view line, std::string_view details) {
    std::cerr << line << '\n';
    while (!details.empty()) {
        const std::size_t end = details.find('\n');
        if (const std::string_view said = details.substr(0, end); !said.empty()) {
            std::cerr << "fitcheck:   " << said << '\n';
        }
        details.remove_prefix(end == std::string_view::npos ? details.size() : end + 1);
    }
    std::cerr << std::flush;
}

// Its error box shows whenever nobody reads standard error, however it was started.
void markStartedFromMenu() {}

} // namespace platform
