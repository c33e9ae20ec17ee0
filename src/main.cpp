#include "command_line.hpp"
#include "frame_loop.hpp"
#include "game.hpp"
#include "platform/platform.hpp"
#include "window_fit.hpp"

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
        // The opening's pictures decode while the window opens.
        std::unique_ptr<AssetLoader> loading = Game::startLoading();

        // At its usual size and place where the screen has room for it, else as large as
        // the screen allows, centred; the scene is fitted into whatever size it gets.
        const WindowPlace place = fitWindow(platform::workArea(), platform::frameExtents());
        sf::RenderWindow window(sf::VideoMode(place.size, 32), "SFML works!", sf::Style::Default,
                                sf::State::Windowed);
        window.setPosition(place.position);
        window.setVerticalSyncEnabled(true);
        platform::WindowLink link(window);

        Game game(window, std::move(loading));
        return runFrameLoop(window, game, link);
    } catch (const std::exception& error) {
        // A missing or broken picture or tune: SFML has said which file; add what failed.
        std::cerr << error.what() << '\n';
        return 1;
    }
}
