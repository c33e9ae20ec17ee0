// Saves two different settings into the file named on its command line, one after the
// other, for ever: the settings test kills it at random moments and then reads the file.
// Says "ready" on standard output after its first save (the slowest, the program's start
// done in it), so the kills land in the saves that follow.
#include "settings.hpp"

#include <iostream>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: settings_writer FILE\n";
        return 2;
    }
    const Settings first{.fullscreen = true, .muted = false, .volume = 4};
    const Settings second{.fullscreen = false, .muted = true, .volume = 16};
    for (long saves = 0;; ++saves) {
        if (!saveSettings(argv[1], saves % 2 ? second : first, std::cerr)) {
            return 1;
        }
        if (saves == 0) {
            std::cout << "ready" << std::endl;
        }
    }
}
