#include "command_line.hpp"
#include "frame_loop.hpp"
#include "game.hpp"
#include "platform/platform.hpp"
#include "settings.hpp"
#include "startup_error.hpp"
#include "window_fit.hpp"

#include <SFML/Graphics.hpp>
#include <cpplocate/cpplocate.h>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

// The open window and the game in it, ready for the frame loop.
struct Session {
    std::optional<sf::RenderWindow> window;
    std::optional<platform::WindowLink> link;
    KeptSettings kept;
    std::optional<Game> game;
};

// Opens the window and makes the game; nothing when it cannot start, and the player has been
// told why.
std::unique_ptr<Session> start(startup::LibraryLog& library_log) {
    try {
        // Asset paths are relative to the executable, wherever the game is started from.
        const std::string path = cpplocate::getModulePath();
        std::filesystem::current_path(path);
        platform::prepareSound();
        // The opening's pictures decode while the window opens, and where OpenGL's start
        // mostly waits, while it starts too. Without OpenGL the player is told so, and the
        // worker stops with the first frame's few pictures at most. The library's lines are
        // held until the window draws: without OpenGL they would only bury the game's line.
        library_log.hold();
        const AssetLoader::Mode mode = platform::hasThreads() ? AssetLoader::Mode::worker_thread
                                                              : AssetLoader::Mode::between_frames;
        std::unique_ptr<AssetLoader> loading;
        if (platform::openGLStartWaits()) {
            loading = Game::startLoading(mode, platform::pictureDecoder());
        }
        std::optional<sf::Context> probe;
        if (!startup::openGLAnswers(probe)) {
            return nullptr;
        }
        if (!loading) {
            loading = Game::startLoading(mode, platform::pictureDecoder());
        }
        AssetLoader::trace("OpenGL answered");
        // At its usual size and place where the screen has room for it, else as large as
        // the screen allows, centred; the scene is fitted into whatever size it gets.
        const WindowPlace place = fitWindow(platform::workArea(), platform::frameExtents());
        auto session = std::make_unique<Session>();
        sf::RenderWindow& window =
                session->window.emplace(sf::VideoMode(place.size, 32), "SFML works!",
                                        sf::Style::Default, sf::State::Windowed);
        if (!startup::drawingWorks(window, library_log)) {
            return nullptr;
        }
        AssetLoader::trace("window open");
        probe.reset(); // the window's context keeps the library's shared one now
        // The probe's own context freed memory that nothing takes again: 4 to 5 MiB.
        platform::handBackFreedMemory();
        window.setPosition(place.position);
        window.setVerticalSyncEnabled(true);
        platform::WindowLink& link = session->link.emplace(window);

        // The player's choices of the last game: fullscreen on the monitor the window
        // opened on, and the music as they left it.
        const std::optional<std::filesystem::path> settings_file = settingsPath();
        const Settings settings =
                settings_file ? loadSettings(*settings_file, std::cerr) : Settings{};
        if (settings.fullscreen) {
            link.setFullscreen(true);
        }
        session->kept = {settings_file, settings};
        Game& game = session->game.emplace(window, std::move(loading));
        game.setVolume(settings.volume, settings.muted);
        game.setEffectsMuted(settings.effects_muted);
        AssetLoader::trace("game made");
        return session;
    } catch (const std::exception& error) {
        // A missing or broken picture or tune: SFML has said which file; add what failed.
        startup::failed(error.what(), library_log);
        return nullptr;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    AssetLoader::trace("started"); // the trace's times count from here
    platform::prepareMemory();
    if (const auto status = handleCommandLine({argv, static_cast<std::size_t>(argc)})) {
        return *status;
    }
    // What the library says goes on to standard error; a start-up failure quotes it too.
    startup::LibraryLog library_log;
    const std::unique_ptr<Session> session = start(library_log);
    if (!session) {
        return 1;
    }
    return runFrameLoop(*session->window, *session->game, *session->link, session->kept,
                        [&](std::string_view what) { return startup::failed(what, library_log); });
}
