#include "frame_loop.hpp"

#include "window_fit.hpp"

#include <SFML/System/Sleep.hpp>
#include <algorithm>

int FixedStep::advance(Clock::time_point now, bool moving) {
    if (!moving) {
        resting = true;
        return 0;
    }
    if (resting) {
        resting = false;
        last = now;
        lag = {};
        return 0;
    }
    lag += std::min(now - last, longest_frame);
    last = now;
    const auto updates = lag / step;
    lag -= updates * step;
    return static_cast<int>(updates);
}

FixedStep::Clock::duration FixedStep::untilNext(Clock::time_point now) const {
    return std::max(Clock::duration{}, step - lag - (now - last));
}

namespace {

// How long a rest may last before the loop looks for an uncovered window again.
constexpr sf::Time rest_wait = sf::milliseconds(20);

bool togglesFullscreen(const sf::Event::KeyPressed& key) {
    return key.code == sf::Keyboard::Key::F11 || (key.code == sf::Keyboard::Key::Enter && key.alt);
}

} // namespace

int runFrameLoop(sf::RenderWindow& window, Game& game, platform::WindowLink& link) {
    FixedStep clock;
    sf::Vector2u fitted_size;
    bool dirty = true;
    while (window.isOpen()) {
        const bool resting = !dirty && !game.moving();
        std::optional<sf::Event> event = resting ? window.waitEvent(rest_wait) : window.pollEvent();
        bool events = false;
        for (; event; event = window.pollEvent()) {
            events = true;
            if (const auto* key = event->getIf<sf::Event::KeyPressed>()) {
                if (togglesFullscreen(*key)) {
                    link.setFullscreen(!link.isFullscreen());
                } else if (key->code == sf::Keyboard::Key::Escape && link.isFullscreen()) {
                    link.setFullscreen(false);
                }
            }
            // A press on the black bars beside the scene hits nothing.
            if (const auto* pressed = event->getIf<sf::Event::MouseButtonPressed>();
                pressed && !window.getViewport(window.getView()).contains(pressed->position)) {
                continue;
            }
            if (!game.handleEvent(*event)) {
                window.close();
                return 0;
            }
        }
        // What an event changes shows at once; while something moves, with the next update.
        if (events && !game.moving()) {
            dirty = true;
        }
        if (window.getSize() != fitted_size) {
            fitted_size = window.getSize();
            window.setView(sceneView(fitted_size));
            dirty = true;
        }
        if (link.takeExposed()) {
            dirty = true;
        }
        const auto now = FixedStep::Clock::now();
        const int updates = clock.advance(now, game.moving());
        for (int i = 0; i < updates; ++i) {
            game.update();
        }
        if (updates > 0 || dirty) {
            game.draw();
            dirty = false;
        } else if (game.moving()) {
            sf::sleep(sf::microseconds(static_cast<std::int64_t>(
                    std::chrono::duration_cast<std::chrono::microseconds>(clock.untilNext(now))
                            .count())));
        }
    }
    return 0;
}
