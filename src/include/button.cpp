#include "object.hpp"

#include <algorithm>

namespace {
const sf::Color hover_tint(255, 251, 189, 255);
const sf::Color pressed_tint(226, 255, 189, 255);
// How long a click by key or pad shows the pressed look: about 0.15 s.
constexpr int pressed_look_length = 9;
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
    // Without the soft shadow: the focus frame goes round what can be clicked.
    sf::Vector2i low = box.position + box.size, high = box.position;
    for (unsigned y = 0; y < img.getSize().y; ++y) {
        for (unsigned x = 0; x < img.getSize().x; ++x) {
            if (img.getPixel({x, y}).a > 128) {
                const sf::Vector2i at = box.position + sf::Vector2i(sf::Vector2u(x, y));
                low = {std::min(low.x, at.x), std::min(low.y, at.y)};
                high = {std::max(high.x, at.x + 1), std::max(high.y, at.y + 1)};
            }
        }
    }
    solid = high.x > low.x ? sf::IntRect(low, high - low) : box;
}

Button::~Button() = default;

void Button::update() {
    if (pressed_look_updates > 0) {
        --pressed_look_updates;
    }
}

void Button::click() {
    pressed_look_updates = pressed_look_length;
    callback();
}

bool Button::moving() const {
    return pressed_look_updates > 0;
}

sf::FloatRect Button::bounds() const {
    return {sf::Vector2f(solid.position - rect.position), sf::Vector2f(solid.size)};
}

void Button::draw(sf::RenderWindow& window) {
    // The shown part of the picture is `rect`, drawn at the window's origin; of it, only
    // what lies in the visible box shows anything.
    const std::optional<sf::IntRect> shown = rect.findIntersection(box);
    if (!shown) {
        return;
    }
    sf::Sprite sprite(tex, sf::IntRect(shown->position - box.position, shown->size));
    sprite.setPosition(sf::Vector2f(shown->position - rect.position));
    if (state == PRESSED || pressed_look_updates > 0) {
        sprite.setColor(pressed_tint);
    } else if (state == HOVER) {
        sprite.setColor(hover_tint);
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
