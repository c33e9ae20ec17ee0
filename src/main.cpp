#include "command_line.hpp"
#include "game.hpp"

#include <SFML/Graphics.hpp>
#include <cpplocate/cpplocate.h>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    if (const auto status = handleCommandLine({argv, static_cast<std::size_t>(argc)})) {
        return *status;
    }
    try {
        // Asset paths are relative to the executable, wherever the game is started from.
        const std::string path = cpplocate::getModulePath();
        std::filesystem::current_path(path);

        sf::RenderWindow window(sf::VideoMode({1920, 1080}, 32), "SFML works!", sf::Style::Default,
                                sf::State::Windowed);
        window.setPosition({500, 200});

        Game game(window);
        while (window.isOpen()) {
            while (const std::optional event = window.pollEvent()) {
                if (!game.handleEvent(*event)) {
                    window.close();
                    return 0;
                }
            }
            game.frame();
        }
    } catch (const std::exception& error) {
        // A missing or broken picture or tune: SFML has said which file; add what failed.
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
