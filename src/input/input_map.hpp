#pragma once

#include "input/action.hpp"

#include <SFML/Window/Event.hpp>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

// The one place where keys and pads become the game's actions. Keys repeat as the desktop
// repeats them; a pad's direction, held, repeats after a pause at a steady rate.
class InputMap {
public:
    using Clock = std::chrono::steady_clock;
    // A stick counts as pushed beyond half its range.
    static constexpr float dead_zone = 50.f;
    static constexpr Clock::duration first_repeat = std::chrono::milliseconds(400);
    static constexpr Clock::duration repeat_every = std::chrono::milliseconds(120);
    // The right stick, fully pushed, moves the feed this far per update.
    static constexpr float scroll_per_update = 30.f;

    struct Mapped {
        Action action;
        Prompts prompts; // the buttons that the hints should name after it
    };

    // The actions that one event asks for, in order (none for most events).
    std::vector<Mapped> map(const sf::Event& event, Clock::time_point now);
    // The repeats of held pad directions that are due at `now`.
    std::vector<Mapped> repeats(Clock::time_point now);
    // When the next repeat of a held pad direction is due; none while nothing is held.
    std::optional<Clock::time_point> nextRepeat() const;
    // How far the right sticks ask the feed to move in one update, in feed pixels (down > 0).
    float feedScroll() const;

private:
    struct Pad {
        float stick_x = 0, stick_y = 0, hat_x = 0, hat_y = 0, scroll = 0;
        std::optional<Action> held;
        Clock::time_point next_repeat;
        Prompts prompts = Prompts::PAD_XBOX;
    };
    std::map<unsigned int, Pad> pads;
    bool unknown_key = false;
};

// The action a key press asks for, if any.
std::optional<Action> actionForKey(const sf::Event::KeyPressed& key);
