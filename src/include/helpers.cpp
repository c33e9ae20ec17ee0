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

Picture cropPicture(const sf::Image& canvas, bool whole) {
    Picture picture;
    picture.size = canvas.getSize();
    picture.box = visibleBounds(canvas);
    picture.whole = whole;
    if (picture.box.size.x > 0) {
        picture.texture = whole ? sf::Texture(canvas) : sf::Texture(canvas, false, picture.box);
    }
    const std::uint8_t* pixels = canvas.getPixelsPtr();
    const std::size_t count = std::size_t{picture.size.x} * picture.size.y;
    picture.opaque = count > 0;
    for (std::size_t i = 0; i < count && picture.opaque; ++i) {
        picture.opaque = pixels[4 * i + 3] == 255;
    }
    return picture;
}

Picture loadPicture(const std::filesystem::path& file, bool whole) {
    return cropPicture(sf::Image(file), whole);
}

std::shared_ptr<const Picture> sharedPicture(const std::filesystem::path& file, bool whole) {
    // Only weak references: a picture goes when the last one to show it does.
    static std::map<std::pair<std::filesystem::path, bool>, std::weak_ptr<const Picture>> shown;
    std::weak_ptr<const Picture>& entry = shown[{file, whole}];
    std::shared_ptr<const Picture> picture = entry.lock();
    if (!picture) {
        picture = std::make_shared<const Picture>(loadPicture(file, whole));
        entry = picture;
    }
    return picture;
}

namespace {
// The target's pixels that the box can touch when drawn with `transform`, as a fraction of
// the target, with a pixel to spare on every side.
sf::FloatRect scissorFor(const sf::RenderTarget& target, const sf::IntRect& box,
                         const sf::Transform& transform) {
    const sf::Vector2f corner(box.position);
    const sf::Vector2f far_corner(box.position + box.size);
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const sf::Vector2f point : {corner, far_corner, sf::Vector2f(corner.x, far_corner.y),
                                     sf::Vector2f(far_corner.x, corner.y)}) {
        const sf::Vector2i pixel = target.mapCoordsToPixel(transform.transformPoint(point));
        left = std::min(left, static_cast<float>(pixel.x));
        top = std::min(top, static_cast<float>(pixel.y));
        right = std::max(right, static_cast<float>(pixel.x));
        bottom = std::max(bottom, static_cast<float>(pixel.y));
    }
    const sf::Vector2f size(target.getSize());
    left = std::clamp(std::floor(left) - 2.f, 0.f, size.x);
    top = std::clamp(std::floor(top) - 2.f, 0.f, size.y);
    right = std::clamp(std::ceil(right) + 2.f, 0.f, size.x);
    bottom = std::clamp(std::ceil(bottom) + 2.f, 0.f, size.y);
    return sf::FloatRect({left / size.x, top / size.y},
                         {(right - left) / size.x, (bottom - top) / size.y});
}
} // namespace

void drawPicture(sf::RenderTarget& target, const Picture& picture, sf::RenderStates states) {
    if (picture.box.size.x <= 0 || picture.box.size.y <= 0) {
        return;
    }
    if (picture.opaque) {
        states.blendMode = sf::BlendNone;
    }
    if (!picture.whole) {
        sf::Sprite sprite(picture.texture);
        sprite.setPosition(sf::Vector2f(picture.box.position));
        target.draw(sprite, states);
        return;
    }
    // The whole canvas, as the same two triangles, but only where the box can land.
    const sf::View last_view = target.getView();
    sf::View cut = last_view;
    cut.setScissor(scissorFor(target, picture.box, states.transform));
    target.setView(cut);
    target.draw(sf::Sprite(picture.texture), states);
    target.setView(last_view);
}
