// Start-up errors in a browser: standard error, whose lines starting with "fitcheck:" the page
// shows the player (packaging/web/index.html). The library's own lines have gone to the
// browser's console already.
#include "platform/error_report.hpp"

#include <iostream>

namespace platform {

void reportError(std::string_view line, std::string_view) {
    std::cerr << line << '\n' << std::flush;
}

} // namespace platform
