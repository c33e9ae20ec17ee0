#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Event.hpp>
#include <functional>
#include <optional>

// Every click and arrival callback in the game takes nothing and returns nothing.
using callback_type = std::function<void()>;

// A float that walks toward its target by at most `speed` per update, snaps onto the
// target once it is within 1e-6, and then runs its pending callback once.
class TargetedValue {
public:
    TargetedValue(float initial);

    void update();
    void setTarget(float target);
    void setSpeed(float speed);
    // Speed that covers the distance left in `time` updates; call after setTarget.
    void setTimer(float time);
    float getValue() const;
    float getTarget() const;
    // Whether an update would change anything: still on its way, or a callback pending.
    bool moving() const;
    void setCallback(callback_type callback);

private:
    float value;
    float target;
    float speed;
    std::optional<callback_type> callback_opt;
};

template <typename T> sf::Vector2<T> operator/(sf::Vector2<T> a, sf::Vector2<T> b) {
    return {a.x / b.x, a.y / b.y};
}

// Whether the pixel at `pos` lies inside the image and is solid (alpha above 128).
// Row 0 and column 0 never count.
bool isOpaque(sf::Vector2u pos, sf::Image& image);

// A copy of `event` whose pointer position is mapped through the window's current view,
// so that a picture drawn at the window's origin is hit where it shows, also after a resize.
sf::Event mappedThroughView(sf::Event event, const sf::RenderWindow& window);
