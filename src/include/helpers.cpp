#include "helpers.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

TargetedValue::TargetedValue(float initial) : value(initial), target(initial), speed(1.0f) {}

void TargetedValue::update() {
    float step = target - value;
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
    speed = std::abs(target - value) / time;
}

float TargetedValue::getValue() const {
    return value;
}

float TargetedValue::getTarget() const {
    return target;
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

sf::IntRect visibleBounds(const sf::Image& image) {
    const sf::Vector2u size = image.getSize();
    const std::uint8_t* pixels = image.getPixelsPtr();
    unsigned left = size.x, top = size.y, right = 0, bottom = 0;
    for (unsigned y = 0; y < size.y; ++y) {
        const std::uint8_t* row = pixels + std::size_t{4} * size.x * y;
        for (unsigned x = 0; x < size.x; ++x) {
            if (row[4 * x + 3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = y + 1;
            }
        }
    }
    if (right <= left) {
        return {};
    }
    return sf::IntRect({static_cast<int>(left), static_cast<int>(top)},
                       {static_cast<int>(right - left), static_cast<int>(bottom - top)});
}

Picture cropPicture(const sf::Image& canvas) {
    Picture picture;
    picture.size = canvas.getSize();
    picture.box = visibleBounds(canvas);
    if (picture.box.size.x > 0) {
        picture.texture = sf::Texture(canvas, false, picture.box);
    }
    const std::uint8_t* pixels = canvas.getPixelsPtr();
    const std::size_t count = std::size_t{picture.size.x} * picture.size.y;
    picture.opaque = count > 0;
    for (std::size_t i = 0; i < count && picture.opaque; ++i) {
        picture.opaque = pixels[4 * i + 3] == 255;
    }
    return picture;
}

Picture loadPicture(const std::filesystem::path& file) {
    return cropPicture(sf::Image(file));
}

std::shared_ptr<const Picture> sharedPicture(const std::filesystem::path& file) {
    // Only weak references: a picture goes when the last one to show it does.
    static std::map<std::filesystem::path, std::weak_ptr<const Picture>> shown;
    std::weak_ptr<const Picture>& entry = shown[file];
    std::shared_ptr<const Picture> picture = entry.lock();
    if (!picture) {
        picture = std::make_shared<const Picture>(loadPicture(file));
        entry = picture;
    }
    return picture;
}

void drawPicture(sf::RenderTarget& target, const Picture& picture, sf::RenderStates states) {
    if (picture.box.size.x <= 0 || picture.box.size.y <= 0) {
        return;
    }
    if (picture.opaque) {
        states.blendMode = sf::BlendNone;
    }
    sf::Sprite sprite(picture.texture);
    sprite.setPosition(sf::Vector2f(picture.box.position));
    target.draw(sprite, states);
}
