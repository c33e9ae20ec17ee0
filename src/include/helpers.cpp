/*
 * Moves values toward their targets in bounded steps, and relates pointer positions to pictures. A
 * TargetedValue changes its value only in update. Call setTarget first, since it drops the pending
 * callback and setTimer measures the distance to the new target.
 */
#include "helpers.hpp"

#include <algorithm>
#include <cmath>

TargetedValue::TargetedValue(float initial) : value(initial), target(initial), speed(1.0f) {}

void TargetedValue::update() {
    float step = target - value;
    // Clamped in both directions, so a value never overshoots: from 0 to 10 at speed 3 it goes 3,
    // 6, 9, 10.
    step = std::max(step, -speed);
    step = std::min(step, speed);
    value += step;

    if (static_cast<double>(std::abs(target - value)) < 1e-6) {
        value = target;
        if (callback_opt) {
            // Run a copy: the callback may set a new callback or target on this value.
            const callback_type callback = *callback_opt;
            callback();
            callback_opt.reset();
        }
    }
}

void TargetedValue::setTarget(float new_target) {
    target = new_target;
    callback_opt.reset();
}

void TargetedValue::setSpeed(float new_speed) {
    speed = new_speed;
}

void TargetedValue::setTimer(float time) {
    // `time` counts updates and must be above 0: going from 2 to 12 in 20 updates gives a speed of
    // 0.5.
    speed = std::abs(target - value) / time;
}

float TargetedValue::getValue() const {
    return value;
}

float TargetedValue::getTarget() const {
    return target;
}

bool TargetedValue::moving() const {
    return value != target || callback_opt.has_value();
}

void TargetedValue::setCallback(callback_type callback) {
    callback_opt = std::move(callback);
}

bool isOpaque(sf::Vector2u pos, sf::Image& image) {
    return pos.x > 0 && pos.y > 0 && pos.x < image.getSize().x && pos.y < image.getSize().y &&
           image.getPixel(pos).a > 128;
}

sf::Event mappedThroughView(sf::Event event, const sf::RenderWindow& window) {
    const auto map = [&window](sf::Vector2i& position) {
        const sf::Vector2f coords = window.mapPixelToCoords(position);
        // Floor, because a cast alone rounds toward zero: -0.4 must become -1, outside the
        // picture, not 0.
        position = {static_cast<int>(std::floor(coords.x)), static_cast<int>(std::floor(coords.y))};
    };
    if (auto* pressed = event.getIf<sf::Event::MouseButtonPressed>()) {
        map(pressed->position);
    } else if (auto* released = event.getIf<sf::Event::MouseButtonReleased>()) {
        map(released->position);
    } else if (auto* moved = event.getIf<sf::Event::MouseMoved>()) {
        map(moved->position);
    }
    return event;
}
