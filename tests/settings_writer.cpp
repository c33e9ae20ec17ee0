// Saves two different settings into the file named on its command line, one after the
// other, for ever: the settings test kills it at random moments and then reads the file.
#include "settings.hpp"

#include <iostream>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: settings_writer FILE\n";
        return 2;
    }
    const Settings first{.fullscreen = true, .muted = false, .volume = 4};
    const Settings second{.fullscreen = false, .muted = true, .volume = 16};
    for (bool odd = false;; odd = !odd) {
        if (!saveSettings(argv[1], odd ? second : first, std::cerr)) {
            return 1;
        }
    }
}
