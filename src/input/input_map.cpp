#include "input/input_map.hpp"

#include <SFML/Window/Joystick.hpp>
#include <cmath>

std::optional<Action> actionForKey(const sf::Event::KeyPressed& key) {
    using Key = sf::Keyboard::Key;
    if (key.code == Key::F11 || (key.code == Key::Enter && key.alt)) {
        return Action::TOGGLE_FULLSCREEN;
    }
    if (key.control) {
        return key.code == Key::Q ? std::optional(Action::QUIT) : std::nullopt;
    }
    // Alt and the system key belong to the desktop's own shortcuts.
    if (key.alt || key.system) {
        return std::nullopt;
    }
    switch (key.code) {
    case Key::Up:
        return Action::UP;
    case Key::Down:
        return Action::DOWN;
    case Key::Left:
        return Action::LEFT;
    case Key::Right:
        return Action::RIGHT;
    case Key::Tab:
        return key.shift ? Action::PREVIOUS : Action::NEXT;
    case Key::PageUp:
        return Action::PAGE_UP;
    case Key::PageDown:
        return Action::PAGE_DOWN;
    case Key::Home:
        return Action::HOME;
    case Key::End:
        return Action::END;
    case Key::Enter:
    case Key::Space:
        return Action::ACCEPT;
    case Key::Escape:
        return Action::BACK;
    case Key::M:
        return Action::TOGGLE_MUTE;
    case Key::N: // beside M
        return Action::TOGGLE_EFFECTS;
    case Key::Hyphen:
    case Key::Subtract:
        return Action::VOLUME_DOWN;
    case Key::Equal: // '+' shares its key with '=' on most layouts
    case Key::Add:
        return Action::VOLUME_UP;
    default:
        return std::nullopt;
    }
}

namespace {

// The hat reports up as -100 on Linux, like the sticks, and as +100 on Windows.
#ifdef _WIN32
constexpr float hat_down = -1.f;
#else
constexpr float hat_down = 1.f;
#endif

// Sony's pads get their own button names in the hints.
constexpr unsigned int sony_vendor = 0x054C;

// The direction a pad points in: the hat first, else the left stick beyond its dead zone;
// of two axes the one pushed further.
std::optional<Action> direction(float hat_x, float hat_y, float stick_x, float stick_y) {
    float x = hat_x;
    float y = hat_y * hat_down;
    if (std::abs(x) <= InputMap::dead_zone && std::abs(y) <= InputMap::dead_zone) {
        x = stick_x;
        y = stick_y;
    }
    if (std::abs(x) <= InputMap::dead_zone && std::abs(y) <= InputMap::dead_zone) {
        return std::nullopt;
    }
    if (std::abs(x) > std::abs(y)) {
        return x > 0 ? Action::RIGHT : Action::LEFT;
    }
    return y > 0 ? Action::DOWN : Action::UP;
}

} // namespace

std::vector<InputMap::Mapped> InputMap::map(const sf::Event& event, Clock::time_point now) {
    if (const auto* key = event.getIf<sf::Event::KeyPressed>()) {
        // On some layouts '+' sits on a key without a code of its own; its text tells.
        unknown_key = key->code == sf::Keyboard::Key::Unknown;
        if (const auto action = actionForKey(*key)) {
            return {{*action, Prompts::KEYS}};
        }
        return {};
    }
    if (const auto* text = event.getIf<sf::Event::TextEntered>(); text && unknown_key) {
        unknown_key = false;
        if (text->unicode == '+' || text->unicode == '-') {
            return {{text->unicode == '+' ? Action::VOLUME_UP : Action::VOLUME_DOWN,
                     Prompts::KEYS}};
        }
        return {};
    }
    if (const auto* connected = event.getIf<sf::Event::JoystickConnected>()) {
        Pad& pad = pads[connected->joystickId];
        pad = Pad{};
        if (sf::Joystick::getIdentification(connected->joystickId).vendorId == sony_vendor) {
            pad.prompts = Prompts::PAD_PLAYSTATION;
        }
        return {};
    }
    if (const auto* disconnected = event.getIf<sf::Event::JoystickDisconnected>()) {
        // Whatever it held is let go.
        pads.erase(disconnected->joystickId);
        return {};
    }
    if (const auto* button = event.getIf<sf::Event::JoystickButtonPressed>()) {
        const Pad& pad = pads[button->joystickId];
        // South accepts, east backs out, whatever the pad prints on them.
        if (button->button == 0) {
            return {{Action::ACCEPT, pad.prompts}};
        }
        if (button->button == 1) {
            return {{Action::BACK, pad.prompts}};
        }
        return {};
    }
    if (const auto* moved = event.getIf<sf::Event::JoystickMoved>()) {
        Pad& pad = pads[moved->joystickId];
        switch (moved->axis) {
        case sf::Joystick::Axis::X:
            pad.stick_x = moved->position;
            break;
        case sf::Joystick::Axis::Y:
            pad.stick_y = moved->position;
            break;
        case sf::Joystick::Axis::PovX:
            pad.hat_x = moved->position;
            break;
        case sf::Joystick::Axis::PovY:
            pad.hat_y = moved->position;
            break;
        case sf::Joystick::Axis::V:
            pad.scroll = moved->position;
            return {};
        default:
            return {};
        }
        const std::optional<Action> now_held =
                direction(pad.hat_x, pad.hat_y, pad.stick_x, pad.stick_y);
        if (now_held == pad.held) {
            return {};
        }
        pad.held = now_held;
        if (!now_held) {
            return {};
        }
        pad.next_repeat = now + first_repeat;
        return {{*now_held, pad.prompts}};
    }
    return {};
}

std::vector<InputMap::Mapped> InputMap::repeats(Clock::time_point now) {
    std::vector<Mapped> due;
    for (auto& [id, pad] : pads) {
        if (pad.held && now >= pad.next_repeat) {
            due.push_back({*pad.held, pad.prompts});
            // After a stall, one repeat and then the steady rate again, not a burst.
            pad.next_repeat += repeat_every;
            if (pad.next_repeat <= now) {
                pad.next_repeat = now + repeat_every;
            }
        }
    }
    return due;
}

std::optional<InputMap::Clock::time_point> InputMap::nextRepeat() const {
    std::optional<Clock::time_point> next;
    for (const auto& [id, pad] : pads) {
        if (pad.held && (!next || pad.next_repeat < *next)) {
            next = pad.next_repeat;
        }
    }
    return next;
}

float InputMap::feedScroll() const {
    float pixels = 0;
    for (const auto& [id, pad] : pads) {
        // Beyond a small dead zone, faster the further the stick is pushed.
        constexpr float rest = 20.f;
        const float beyond = std::abs(pad.scroll) - rest;
        if (beyond > 0) {
            pixels += std::copysign(scroll_per_update * beyond / (100.f - rest), pad.scroll);
        }
    }
    return pixels;
}
