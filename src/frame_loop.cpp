#include "frame_loop.hpp"

#include "input/input_map.hpp"
#include "input/touch_pointer.hpp"
#include "window_fit.hpp"

#include <SFML/System/Sleep.hpp>
#include <algorithm>
#include <iostream>
#include <utility>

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

// A rest lasts the platform's longest, or until a held pad direction repeats; never zero,
// which would wait for an event however long it takes.
sf::Time restLength(const InputMap& input, InputMap::Clock::time_point now) {
    const sf::Time longest = platform::longestRest();
    const std::optional<InputMap::Clock::time_point> repeat = input.nextRepeat();
    if (!repeat) {
        return longest;
    }
    const auto until = std::chrono::duration_cast<std::chrono::microseconds>(*repeat - now);
    return std::clamp(sf::microseconds(until.count()), sf::milliseconds(1), longest);
}

} // namespace

int runFrameLoop(sf::RenderWindow& window, Game& game, platform::WindowLink& link,
                 KeptSettings kept, const std::function<int(std::string_view)>& failed) {
    FixedStep clock;
    InputMap input;
    TouchPointer touch;
    sf::Vector2u fitted_size;
    bool dirty = true;
    bool first_frame = true;
    bool handed_back = false;
    // The window's own keys here; the rest go to the game. False when the player quits.
    const auto act = [&](const InputMap::Mapped& mapped) {
        switch (mapped.action) {
        case Action::QUIT:
            return false;
        case Action::TOGGLE_FULLSCREEN:
            link.setFullscreen(!link.isFullscreen());
            break;
        case Action::BACK:
            // Escape puts away what is out first; with nothing to put away it leaves fullscreen.
            if (!game.handleAction(mapped.action, mapped.prompts) && link.isFullscreen()) {
                link.setFullscreen(false);
            }
            break;
        default:
            game.handleAction(mapped.action, mapped.prompts);
            break;
        }
        return true;
    };
    // One event to the window's keys and the game. False when the player quits.
    const auto handle = [&](const sf::Event& event) {
        for (const InputMap::Mapped& mapped : input.map(event, FixedStep::Clock::now())) {
            if (!act(mapped)) {
                return false;
            }
        }
        if (event.is<sf::Event::MouseMoved>()) {
            game.hidePrompts();
        }
        // A press on the black bars beside the scene hits nothing.
        if (const auto* pressed = event.getIf<sf::Event::MouseButtonPressed>();
            pressed && !window.getViewport(window.getView()).contains(pressed->position)) {
            return true;
        }
        return game.handleEvent(event);
    };
    // A failure while the game plays (a picture that turns out broken) ends it through
    // `failed`. Waiting, drawing and sleeping stay outside the try: in a browser they hand the
    // page its turn by unwinding the stack, which a try around them would break.
    const auto pass = [&](std::optional<sf::Event> event, int& updates) -> std::optional<int> {
        bool events = false;
        for (; event; event = window.pollEvent()) {
            events = true;
            for (const sf::Event& meant : touch.events(*event)) {
                if (!handle(meant)) {
                    window.close();
                    return 0;
                }
            }
        }
        for (const InputMap::Mapped& mapped : input.repeats(FixedStep::Clock::now())) {
            events = true;
            act(mapped);
        }
        // Whatever changed them, keys or the window manager, the choices are kept at once.
        if (const Settings now{link.isFullscreen(), game.muted(), game.volume(),
                               game.effectsMuted()};
            kept.file && now != kept.saved) {
            saveSettings(*kept.file, now, std::cerr);
            kept.saved = now;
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
        if (game.load()) {
            dirty = true;
        }
        if (!handed_back && game.loaded()) {
            handed_back = true;
            // What decoding freed, given back to the system once.
            platform::handBackFreedMemory();
        }
        const float pad_scroll = input.feedScroll();
        updates = clock.advance(FixedStep::Clock::now(), game.moving() || pad_scroll != 0.f);
        for (int i = 0; i < updates; ++i) {
            if (pad_scroll != 0.f) {
                game.scrollFeed(pad_scroll);
            }
            game.update();
        }
        return std::nullopt;
    };
    while (window.isOpen()) {
        // Resting waits for the next event, or a while: a picture the loader decodes
        // meanwhile is seen at the next look.
        const bool resting =
                !dirty && !game.moving() && input.feedScroll() == 0.f && !game.loadingDue();
        std::optional<sf::Event> event =
                resting ? window.waitEvent(restLength(input, FixedStep::Clock::now()))
                        : window.pollEvent();
        int updates = 0;
        try {
            if (const std::optional<int> status = pass(std::move(event), updates)) {
                return *status;
            }
        } catch (const std::exception& error) {
            return failed(error.what());
        }
        const auto now = FixedStep::Clock::now();
        if (updates > 0 || dirty) {
            game.draw();
            dirty = false;
            // The game's time starts once its first frame is on screen: that frame carries
            // the renderer's one-off costs (a software renderer makes its shaders on first
            // use), and the opening's first moments would otherwise pass before it shows.
            if (first_frame && game.current()) {
                first_frame = false;
                clock.stop();
            }
        } else if (game.moving() || input.feedScroll() != 0.f) {
            sf::sleep(sf::microseconds(static_cast<std::int64_t>(
                    std::chrono::duration_cast<std::chrono::microseconds>(clock.untilNext(now))
                            .count())));
        }
    }
    return 0;
}
