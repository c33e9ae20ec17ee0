#include "object.hpp"

namespace {
const sf::Color hover_tint(255, 251, 189, 255);
const sf::Color pressed_tint(226, 255, 189, 255);
} // namespace

Button::Button(callback_type callback, sf::Texture tex, std::optional<sf::IntRect> rect)
    : callback(std::move(callback)),
      rect(rect.value_or(sf::IntRect({0, 0}, sf::Vector2i(tex.getSize())))), tex(std::move(tex)),
      img(this->tex.copyToImage()), state(NORMAL) {}

Button::~Button() = default;

void Button::update() {}

void Button::draw(sf::RenderWindow& window) {
    sf::Sprite sprite(tex, rect);
    if (state == HOVER) {
        sprite.setColor(hover_tint);
    } else if (state == PRESSED) {
        sprite.setColor(pressed_tint);
    }
    window.draw(sprite);
}

bool Button::isOver(sf::Vector2i position) {
    const sf::Vector2i relative = position - rect.position;
    // A pointer left of or above the rectangle wraps to a huge coordinate and misses.
    return isOpaque({static_cast<unsigned>(relative.x), static_cast<unsigned>(relative.y)}, img);
}

void Button::handleEvent(sf::Event* event) {
    if (const auto* pressed = event->getIf<sf::Event::MouseButtonPressed>()) {
        if (pressed->button == sf::Mouse::Button::Left && isOver(pressed->position)) {
            state = PRESSED;
        }
    } else if (const auto* released = event->getIf<sf::Event::MouseButtonReleased>()) {
        if (released->button == sf::Mouse::Button::Left && isOver(released->position) &&
            state == PRESSED) {
            callback();
        }
        state = NORMAL;
    } else if (const auto* moved = event->getIf<sf::Event::MouseMoved>()) {
        const bool over = isOver(moved->position);
        if (over && state == NORMAL) {
            state = HOVER;
        } else if (!over && state == HOVER) {
            state = NORMAL;
        }
    }
}

Button::State Button::getState() const {
    return state;
}
