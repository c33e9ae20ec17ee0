// The floor for the game's start-up: the same window, opened the same way, and a first frame
// of one colour (the driver's probe pixel's, so that it sees the frame come), with nothing
// decoded, loaded or played. Draws that frame again until it is ended.
//
//   floor --colour RRGGBB

#include "bench_common.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    unsigned long rgb = 0;
    if (argc != 3 || std::string(argv[1]) != "--colour") {
        std::fprintf(stderr, "usage: floor --colour RRGGBB\n");
        return 2;
    }
    rgb = std::strtoul(argv[2], nullptr, 16);
    const sf::Color colour(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                           static_cast<std::uint8_t>(rgb));
    sf::RenderWindow window;
    bench::openWindow(window);
    while (window.isOpen()) {
        while (const std::optional event = window.pollEvent()) {
            if (event->is<sf::Event::Closed>()) {
                window.close();
            }
        }
        window.clear(colour);
        window.display();
    }
    return 0;
}
