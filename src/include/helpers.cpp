#include "helpers.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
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

sf::IntRect visibleBounds(const sf::Image& image, std::optional<sf::IntRect> area) {
    const sf::IntRect scan = area.value_or(sf::IntRect({0, 0}, sf::Vector2i(image.getSize())));
    const std::uint8_t* pixels = image.getPixelsPtr();
    const std::size_t width = image.getSize().x;
    int left = scan.position.x + scan.size.x, top = scan.position.y + scan.size.y;
    int right = 0, bottom = 0;
    for (int y = scan.position.y; y < scan.position.y + scan.size.y; ++y) {
        const std::uint8_t* row = pixels + 4 * width * static_cast<std::size_t>(y);
        for (int x = scan.position.x; x < scan.position.x + scan.size.x; ++x) {
            if (row[4 * static_cast<std::size_t>(x) + 3] != 0) {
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
    return sf::IntRect({left, top}, {right - left, bottom - top});
}

namespace {
// Grid of the canvas for finding where a whole picture shows, and of the target for
// cutting its drawing down to that.
constexpr int canvas_square = 32;
constexpr int target_cell = 64;

// A box this large whose visible squares fill less than this share of it is drawn by
// cells too: mostly thin lines or a ring around an empty middle.
constexpr int sparse_box_area = 256 * 1024;
constexpr double sparse_share = 0.6;

// The squares of the canvas grid within `area` that hold visible pixels.
std::vector<sf::IntRect> visibleSquares(const sf::Image& canvas, const sf::IntRect& area) {
    std::vector<sf::IntRect> squares;
    const sf::Vector2i size(canvas.getSize());
    const sf::Vector2i first = area.position / canvas_square * canvas_square;
    const sf::Vector2i end = area.position + area.size;
    for (int top = first.y; top < end.y; top += canvas_square) {
        for (int left = first.x; left < end.x; left += canvas_square) {
            const sf::IntRect square({left, top}, {std::min(canvas_square, size.x - left),
                                                   std::min(canvas_square, size.y - top)});
            if (visibleBounds(canvas, square).size.x > 0) {
                squares.push_back(square);
            }
        }
    }
    return squares;
}
} // namespace

PictureLayout layoutOf(const sf::Image& canvas, bool whole) {
    PictureLayout layout;
    layout.size = canvas.getSize();
    layout.box = visibleBounds(canvas);
    layout.whole = whole;
    const std::uint8_t* pixels = canvas.getPixelsPtr();
    const std::size_t count = std::size_t{layout.size.x} * layout.size.y;
    layout.opaque = count > 0;
    for (std::size_t i = 0; i < count && layout.opaque; ++i) {
        layout.opaque = pixels[4 * i + 3] == 255;
    }
    if (whole) {
        layout.squares = visibleSquares(canvas, sf::IntRect({0, 0}, sf::Vector2i(layout.size)));
    } else if (!layout.opaque && layout.box.size.x * layout.box.size.y >= sparse_box_area) {
        std::vector<sf::IntRect> squares = visibleSquares(canvas, layout.box);
        double covered = 0;
        for (const sf::IntRect& square : squares) {
            covered += square.size.x * square.size.y;
        }
        if (covered < sparse_share * layout.box.size.x * layout.box.size.y) {
            layout.squares = std::move(squares);
        }
    }
    return layout;
}

sf::Image keptPixels(sf::Image canvas, const PictureLayout& layout) {
    if (layout.box.size.x <= 0) {
        return {};
    }
    if (layout.whole || layout.box.size == sf::Vector2i(layout.size)) {
        return canvas;
    }
    sf::Image kept(sf::Vector2u(layout.box.size));
    (void)kept.copy(canvas, {0, 0}, layout.box);
    return kept;
}

Picture makePicture(const sf::Image& kept, PictureLayout layout) {
    Picture picture;
    static_cast<PictureLayout&>(picture) = std::move(layout);
    if (picture.box.size.x > 0) {
        picture.texture = sf::Texture(kept);
    }
    return picture;
}

Picture cropPicture(const sf::Image& canvas, bool whole) {
    PictureLayout layout = layoutOf(canvas, whole);
    Picture picture;
    if (layout.box.size.x > 0) {
        picture.texture = whole ? sf::Texture(canvas) : sf::Texture(canvas, false, layout.box);
    }
    static_cast<PictureLayout&>(picture) = std::move(layout);
    return picture;
}

namespace {
PictureSource* source = nullptr;

using SharedKey = std::pair<std::filesystem::path, bool>;
// Only weak references: a picture goes when the last one to show it does.
std::map<SharedKey, std::weak_ptr<const Picture>>& shownPictures() {
    static std::map<SharedKey, std::weak_ptr<const Picture>> shown;
    return shown;
}
} // namespace

void setPictureSource(PictureSource* new_source) {
    source = new_source;
}

CroppedCanvas cropCanvas(const sf::Image& canvas) {
    CroppedCanvas cropped{canvas.getSize(), visibleBounds(canvas), {}};
    if (cropped.box.size.x > 0) {
        cropped.pixels = sf::Image(sf::Vector2u(cropped.box.size));
        (void)cropped.pixels.copy(canvas, {0, 0}, cropped.box);
    }
    return cropped;
}

CroppedCanvas loadCanvas(const std::filesystem::path& file) {
    if (source) {
        if (std::optional<CroppedCanvas> canvas = source->takeCanvas(file)) {
            return std::move(*canvas);
        }
    }
    return cropCanvas(sf::Image(file));
}

Picture loadPicture(const std::filesystem::path& file, bool whole) {
    if (source) {
        if (std::optional<Picture> picture = source->takePicture(file, whole)) {
            return std::move(*picture);
        }
    }
    return cropPicture(sf::Image(file), whole);
}

std::shared_ptr<const Picture> sharedPicture(const std::filesystem::path& file, bool whole) {
    std::weak_ptr<const Picture>& entry = shownPictures()[{file, whole}];
    std::shared_ptr<const Picture> picture = entry.lock();
    if (!picture) {
        picture = std::make_shared<const Picture>(loadPicture(file, whole));
        entry = picture;
    }
    return picture;
}

void sharePicture(const std::filesystem::path& file, bool whole,
                  const std::shared_ptr<const Picture>& picture) {
    shownPictures()[{file, whole}] = picture;
}

namespace {
// The target's pixels that a rectangle of the canvas can touch when drawn with
// `transform`, with two pixels to spare on every side, clamped to the target.
sf::IntRect reach(const sf::RenderTarget& target, const sf::IntRect& rect,
                  const sf::Transform& transform) {
    const sf::Vector2f corner(rect.position);
    const sf::Vector2f far_corner(rect.position + rect.size);
    sf::Vector2i low(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    sf::Vector2i high(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
    for (const sf::Vector2f point : {corner, far_corner, sf::Vector2f(corner.x, far_corner.y),
                                     sf::Vector2f(far_corner.x, corner.y)}) {
        const sf::Vector2i pixel = target.mapCoordsToPixel(transform.transformPoint(point));
        low = {std::min(low.x, pixel.x), std::min(low.y, pixel.y)};
        high = {std::max(high.x, pixel.x), std::max(high.y, pixel.y)};
    }
    const sf::Vector2i size(target.getSize());
    low = {std::clamp(low.x - 2, 0, size.x), std::clamp(low.y - 2, 0, size.y)};
    high = {std::clamp(high.x + 3, 0, size.x), std::clamp(high.y + 3, 0, size.y)};
    return {low, high - low};
}

// `view` cut to the given pixels of the target. The view takes the cut as a fraction of
// the target, so the fraction is checked against the pixels the library will use.
sf::View cutTo(sf::View view, const sf::IntRect& pixels, const sf::RenderTarget& target) {
    const sf::Vector2f size(target.getSize());
    sf::FloatRect fraction({static_cast<float>(pixels.position.x) / size.x,
                            static_cast<float>(pixels.position.y) / size.y},
                           {static_cast<float>(pixels.size.x) / size.x,
                            static_cast<float>(pixels.size.y) / size.y});
    view.setScissor(fraction);
    const sf::IntRect used = target.getScissor(view);
    if (used != pixels) {
        // Nudge by a quarter pixel towards what was asked.
        const auto nudge = [](int want, int got, float unit) {
            return want == got ? 0.f : (want > got ? 0.25f : -0.25f) / unit;
        };
        fraction.position.x += nudge(pixels.position.x, used.position.x, size.x);
        fraction.position.y += nudge(pixels.position.y, used.position.y, size.y);
        fraction.size.x += nudge(pixels.size.x, used.size.x, size.x);
        fraction.size.y += nudge(pixels.size.y, used.size.y, size.y);
        view.setScissor(fraction);
    }
    return view;
}
} // namespace

void clearUnder(sf::RenderTarget& target, const Picture& background) {
    const sf::View& view = target.getView();
    const sf::View& whole_target = target.getDefaultView();
    const bool covers = background.opaque && view.getCenter() == whole_target.getCenter() &&
                        view.getSize() == whole_target.getSize() &&
                        view.getRotation() == whole_target.getRotation() &&
                        view.getViewport() == sf::FloatRect({0.f, 0.f}, {1.f, 1.f}) &&
                        sf::Vector2f(background.size) == view.getSize();
    if (!covers) {
        target.clear(sf::Color::Black);
    }
}

void drawPicture(sf::RenderTarget& target, const Picture& picture, sf::RenderStates states) {
    if (picture.pending && source) {
        source->fillIn(picture);
    }
    if (picture.box.size.x <= 0 || picture.box.size.y <= 0) {
        return;
    }
    if (picture.opaque) {
        states.blendMode = sf::BlendNone;
    }
    sf::Sprite sprite(picture.texture);
    if (!picture.whole) {
        sprite.setPosition(sf::Vector2f(picture.box.position));
    }
    if (picture.squares.empty()) {
        target.draw(sprite, states);
        return;
    }
    // Always the same two triangles, but only in the cells of the target that a visible
    // square of the canvas can reach: elsewhere every pixel would come from a fully
    // transparent one and stay as it is.
    const sf::Vector2i size(target.getSize());
    const int columns = (size.x + target_cell - 1) / target_cell;
    const int rows = (size.y + target_cell - 1) / target_cell;
    std::vector<bool> reached(static_cast<std::size_t>(columns * rows), false);
    for (const sf::IntRect& square : picture.squares) {
        const sf::IntRect pixels = reach(target, square, states.transform);
        if (pixels.size.x <= 0 || pixels.size.y <= 0) {
            continue;
        }
        const sf::Vector2i first = pixels.position / target_cell;
        const sf::Vector2i last =
                (pixels.position + pixels.size - sf::Vector2i(1, 1)) / target_cell;
        for (int row = first.y; row <= last.y; ++row) {
            for (int column = first.x; column <= last.x; ++column) {
                reached[static_cast<std::size_t>(row * columns + column)] = true;
            }
        }
    }
    const sf::View last_view = target.getView();
    // One draw for each run of reached cells along a row; no pixel is drawn twice.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns;) {
            if (!reached[static_cast<std::size_t>(row * columns + column)]) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < columns && reached[static_cast<std::size_t>(row * columns + column)]) {
                ++column;
            }
            const sf::Vector2i corner(start * target_cell, row * target_cell);
            const sf::Vector2i far_corner(std::min(column * target_cell, size.x),
                                          std::min((row + 1) * target_cell, size.y));
            target.setView(cutTo(last_view, {corner, far_corner - corner}, target));
            target.draw(sprite, states);
        }
    }
    target.setView(last_view);
}
