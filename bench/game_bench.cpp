// The game itself, timed: the same window and the same Game (scenes, switching, frame
// pass) as the real entry point, with a clock around each pass of the frame loop.
// The scenes are left through their real buttons: a left press and release at a point
// of the button picture handed over as the game's own event handling would get them.
//
// Extra arguments: --click-dressing X,Y (a solid point of the get-dressed button) and
// --click-ending X,Y (a solid point of the ready button, clear of every other button
// and of the phone); bench_driver works them out from the pictures. In the wardrobe the
// phone is taken out before the ready button is clicked.

#include "bench_common.hpp"
#include "game.hpp"
#include "platform/platform.hpp"

#include <SFML/Window/Context.hpp>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

sf::Vector2i parsePoint(const char* text) {
    int x = 0;
    int y = 0;
    if (std::sscanf(text, "%d,%d", &x, &y) != 2) {
        std::fprintf(stderr, "bad point: %s\n", text);
        std::exit(2);
    }
    return {x, y};
}

void click(Game& game, sf::Vector2i position) {
    game.handleEvent(sf::Event::MouseMoved{position});
    game.handleEvent(sf::Event::MouseButtonPressed{sf::Mouse::Button::Left, position});
    game.handleEvent(sf::Event::MouseButtonReleased{sf::Mouse::Button::Left, position});
}

} // namespace

int main(int argc, char** argv) {
    // Take out our own arguments; the rest are the common ones.
    sf::Vector2i to_dressing{-1, -1};
    sf::Vector2i to_ending{-1, -1};
    std::vector<char*> common{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--click-dressing" && i + 1 < argc) {
            to_dressing = parsePoint(argv[++i]);
        } else if (arg == "--click-ending" && i + 1 < argc) {
            to_ending = parsePoint(argv[++i]);
        } else {
            common.push_back(argv[i]);
        }
    }
    const bench::Options options = bench::parse(static_cast<int>(common.size()), common.data());
    bench::Recorder recorder(options);

    platform::prepareMemory();
    bench::enterOwnDirectory();
    // As the entry point does on Linux: OpenGL answers on a context of its own, then the
    // opening's pictures decode while the window opens; freed memory is given back as there.
    std::optional<sf::Context> probe(std::in_place);
    std::unique_ptr<AssetLoader> loading = Game::startLoading();
    sf::RenderWindow window;
    bench::openWindow(window);
    probe.reset();
    platform::handBackFreedMemory();
    Game game(window, std::move(loading));
    bool handed_back = false;

    // One pass of the entry point's frame loop.
    const auto pass = [&] {
        while (const std::optional event = window.pollEvent()) {
            if (!game.handleEvent(*event)) {
                std::exit(0);
            }
        }
        game.frame();
        if (!handed_back && game.loaded()) {
            handed_back = true;
            platform::handBackFreedMemory();
        }
    };
    const auto update = [&] {
        game.current()->update();
    };
    pass();
    recorder.firstFrame();
    if (options.hold) {
        for (;;) {
            pass();
        }
    }

    const int swing = bench::swingFrames(options);
    recorder.run("swing", 0, pass, update, swing);
    recorder.run("opening", std::max(options.warmup, 60 - 1 - swing), pass, update);
    click(game, to_dressing);
    // A wardrobe still loading is switched to once it is ready.
    for (int i = 0; i < 600 && !game.scene(1); ++i) {
        pass();
    }
    if (game.current() != game.scene(1)) {
        std::fprintf(
                stderr,
                "game_bench: the get-dressed click at %d,%d did not reach the dressing scene\n",
                to_dressing.x, to_dressing.y);
        return 1;
    }
    recorder.run("dressing", options.warmup, pass, update);
    // The parked phone is taken out by a click inside its hit box (1400, 420, 360 by 610),
    // where no button lies.
    click(game, {1580, 725});
    recorder.run("phone", std::max(options.warmup, 45), pass, update);
    click(game, to_ending);
    // The ending chosen is loaded then, and switched to once it is in.
    for (int i = 0; i < 600 && game.current() != game.scene(2); ++i) {
        pass();
    }
    if (game.current() != game.scene(2)) {
        std::fprintf(stderr, "game_bench: the ready click at %d,%d did not reach the ending\n",
                     to_ending.x, to_ending.y);
        return 1;
    }
    recorder.run("ending", options.warmup, pass, update);
    recorder.finish(bench::rendererName());
    return 0;
}
