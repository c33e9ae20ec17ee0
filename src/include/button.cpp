#include "object.hpp"

namespace {
const sf::Color hover_tint(255, 251, 189, 255);
const sf::Color pressed_tint(226, 255, 189, 255);
} // namespace

Button::Button(callback_type callback, sf::Texture tex, std::optional<sf::IntRect> rect)
    : Button(std::move(callback), cropCanvas(tex.copyToImage()), rect) {}

Button::Button(callback_type callback, CroppedCanvas picture, std::optional<sf::IntRect> rect)
    : callback(std::move(callback)),
      rect(rect.value_or(sf::IntRect({0, 0}, sf::Vector2i(picture.size)))), box(picture.box),
      img(std::move(picture.pixels)), state(NORMAL) {
    // Only the visible box of the picture, on the card and in main memory alike.
    if (box.size.x > 0) {
        tex = sf::Texture(img);
    }
}

Button::~Button() = default;

void Button::update() {}

void Button::draw(sf::RenderWindow& window) {
    // The shown part of the picture is `rect`, drawn at the window's origin; of it, only
    // what lies in the visible box shows anything.
    const std::optional<sf::IntRect> shown = rect.findIntersection(box);
    if (!shown) {
        return;
    }
    sf::Sprite sprite(tex, sf::IntRect(shown->position - box.position, shown->size));
    sprite.setPosition(sf::Vector2f(shown->position - rect.position));
    if (state == HOVER) {
        sprite.setColor(hover_tint);
    } else if (state == PRESSED) {
        sprite.setColor(pressed_tint);
    }
    window.draw(sprite);
}

bool Button::isOver(sf::Vector2i position) {
    const sf::Vector2i relative = position - rect.position;
    // Row 0 and column 0 of the picture never count.
    if (relative.x <= 0 || relative.y <= 0) {
        return false;
    }
    // Outside the visible box every pixel is transparent.
    const sf::Vector2i inside = relative - box.position;
    return inside.x >= 0 && inside.y >= 0 && inside.x < box.size.x && inside.y < box.size.y &&
           img.getPixel(sf::Vector2u(inside)).a > 128;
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
