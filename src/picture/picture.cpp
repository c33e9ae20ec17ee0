#include "picture/picture.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/View.hpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {
CanvasPixels pixelsOf(const sf::Image& image) {
    return {image.getPixelsPtr(), image.getSize()};
}
} // namespace

sf::IntRect visibleBounds(CanvasPixels image, std::optional<sf::IntRect> area) {
    const sf::IntRect scan = area.value_or(sf::IntRect({0, 0}, sf::Vector2i(image.size)));
    const std::uint8_t* pixels = image.data;
    const std::size_t width = image.size.x;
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

sf::IntRect visibleBounds(const sf::Image& image, std::optional<sf::IntRect> area) {
    return visibleBounds(pixelsOf(image), area);
}

PictureLayout layoutOf(CanvasPixels canvas, bool whole) {
    PictureLayout layout;
    layout.size = canvas.size;
    layout.box = visibleBounds(canvas);
    layout.whole = whole;
    const std::uint8_t* pixels = canvas.data;
    const std::size_t count = std::size_t{layout.size.x} * layout.size.y;
    layout.opaque = count > 0;
    for (std::size_t i = 0; i < count && layout.opaque; ++i) {
        layout.opaque = pixels[4 * i + 3] == 255;
    }
    return layout;
}

PictureLayout layoutOf(const sf::Image& canvas, bool whole) {
    return layoutOf(pixelsOf(canvas), whole);
}

sf::Vector2u keptSize(const PictureLayout& layout) {
    if (layout.box.size.x <= 0) {
        return {};
    }
    return layout.whole ? layout.size : sf::Vector2u(layout.box.size);
}

sf::Image keptPixels(sf::Image canvas, const PictureLayout& layout) {
    const sf::Vector2u size = keptSize(layout);
    if (size == sf::Vector2u{}) {
        return {};
    }
    if (size == layout.size) {
        return canvas;
    }
    sf::Image kept(sf::Vector2u(layout.box.size));
    (void)kept.copy(canvas, {0, 0}, layout.box);
    return kept;
}

sf::Image keptPixels(std::vector<std::uint8_t>& rows, sf::Vector2u size,
                     const PictureLayout& layout) {
    const sf::Vector2u kept_size = keptSize(layout);
    if (kept_size == sf::Vector2u{}) {
        return {};
    }
    if (kept_size == size) {
        return sf::Image(size, rows.data());
    }
    // Each of the box's rows moved up against the one before (its new place lies before its
    // old one), then the box copied out once.
    const std::size_t width = std::size_t{4} * kept_size.x, stride = std::size_t{4} * size.x;
    for (std::size_t y = 0; y < kept_size.y; ++y) {
        std::memmove(rows.data() + y * width,
                     rows.data() + (static_cast<unsigned>(layout.box.position.y) + y) * stride +
                             std::size_t{4} * static_cast<unsigned>(layout.box.position.x),
                     width);
    }
    return sf::Image(kept_size, rows.data());
}

Picture makePicture(const sf::Image& kept, const PictureLayout& layout) {
    Picture picture;
    // Assigns only the layout part and leaves the texture as it is.
    static_cast<PictureLayout&>(picture) = layout;
    if (picture.box.size.x > 0) {
        picture.texture = sf::Texture(kept);
    }
    return picture;
}

Picture cropPicture(const sf::Image& canvas, bool whole) {
    Picture picture;
    static_cast<PictureLayout&>(picture) = layoutOf(canvas, whole);
    if (picture.box.size.x > 0) {
        // Takes the box straight from the canvas, without the intermediate image that keptPixels
        // makes.
        picture.texture = whole ? sf::Texture(canvas) : sf::Texture(canvas, false, picture.box);
    }
    return picture;
}

CroppedCanvas cropCanvas(const sf::Image& canvas) {
    CroppedCanvas cropped{canvas.getSize(), visibleBounds(canvas), {}};
    if (cropped.box.size.x > 0) {
        cropped.pixels = sf::Image(sf::Vector2u(cropped.box.size));
        (void)cropped.pixels.copy(canvas, {0, 0}, cropped.box);
    }
    return cropped;
}

namespace {
// The target's pixels where the corners of a rectangle of the canvas land when drawn with
// `transform`, in order around it.
std::array<sf::Vector2i, 4> landing(const sf::RenderTarget& target, const sf::IntRect& rect,
                                    const sf::Transform& transform) {
    const sf::Vector2f corner(rect.position);
    const sf::Vector2f far_corner(rect.position + rect.size);
    std::array<sf::Vector2i, 4> pixels;
    std::size_t next = 0;
    for (const sf::Vector2f point : {corner, sf::Vector2f(far_corner.x, corner.y), far_corner,
                                     sf::Vector2f(corner.x, far_corner.y)}) {
        pixels[next++] = target.mapCoordsToPixel(transform.transformPoint(point));
    }
    return pixels;
}

// The target's pixels that a rectangle whose corners land at `corners` can touch, with
// two pixels to spare on every side, clamped to the target.
sf::IntRect reach(const sf::RenderTarget& target, const std::array<sf::Vector2i, 4>& corners) {
    sf::Vector2i low(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    sf::Vector2i high(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
    for (const sf::Vector2i pixel : corners) {
        low = {std::min(low.x, pixel.x), std::min(low.y, pixel.y)};
        high = {std::max(high.x, pixel.x), std::max(high.y, pixel.y)};
    }
    const sf::Vector2i size(target.getSize());
    low = {std::clamp(low.x - 2, 0, size.x), std::clamp(low.y - 2, 0, size.y)};
    high = {std::clamp(high.x + 3, 0, size.x), std::clamp(high.y + 3, 0, size.y)};
    return {low, high - low};
}

// The rows of `pixels` (a turned rectangle's reach) in bands, each cut across to where the
// rectangle, its corners landing at `corners`, can touch it, with two pixels to spare on
// either side: the rectangle around a turned one is up to twice its area, and the renderer
// shades every pixel it is cut to, even where the picture adds nothing.
std::vector<sf::IntRect> bandsOf(const std::array<sf::Vector2i, 4>& corners,
                                 const sf::IntRect& pixels) {
    constexpr int band_height = 128;
    std::vector<sf::IntRect> bands;
    const int bottom = pixels.position.y + pixels.size.y;
    for (int top = pixels.position.y; top < bottom; top += band_height) {
        const int band_bottom = std::min(top + band_height, bottom);
        // Where the outline crosses the band's rows, two more above and below.
        const float low_y = static_cast<float>(top - 2);
        const float high_y = static_cast<float>(band_bottom + 2);
        float low_x = std::numeric_limits<float>::max();
        float high_x = std::numeric_limits<float>::lowest();
        for (std::size_t i = 0; i < corners.size(); ++i) {
            sf::Vector2f a(corners[i]);
            sf::Vector2f b(corners[(i + 1) % corners.size()]);
            if (a.y > b.y) {
                std::swap(a, b);
            }
            const float from = std::max(a.y, low_y);
            const float to = std::min(b.y, high_y);
            if (from > to) {
                continue;
            }
            // The edge's part within the band; a level edge lies in it whole.
            const auto x_at = [&](float y) {
                return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            };
            const float x_from = a.y == b.y ? a.x : x_at(from);
            const float x_to = a.y == b.y ? b.x : x_at(to);
            low_x = std::min({low_x, x_from, x_to});
            high_x = std::max({high_x, x_from, x_to});
        }
        if (low_x > high_x) {
            continue;
        }
        const int left = std::max(pixels.position.x, static_cast<int>(std::floor(low_x)) - 2);
        const int right = std::min(pixels.position.x + pixels.size.x,
                                   static_cast<int>(std::ceil(high_x)) + 3);
        if (left < right) {
            bands.push_back({{left, top}, {right - left, band_bottom - top}});
        }
    }
    return bands;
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
            // On a target 1920 wide, wanting 8 and getting 7 adds 0.25 / 1920, a quarter pixel as
            // a fraction.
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
    // Only the default view maps a canvas of the target's size exactly onto it. The states are not
    // known here, so the background must be drawn without a transform.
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
    if (picture.box.size.x <= 0 || picture.box.size.y <= 0) {
        return;
    }
    if (picture.opaque) {
        states.blendMode = sf::BlendNone;
    }
    sf::Sprite sprite(picture.texture);
    if (!picture.whole) {
        sprite.setPosition(sf::Vector2f(picture.box.position));
        target.draw(sprite, states);
        return;
    }
    // The whole canvas, but only where its box can land: elsewhere every pixel would come
    // from a fully transparent one and leave the target as it is.
    const std::array<sf::Vector2i, 4> corners = landing(target, picture.box, states.transform);
    const sf::IntRect pixels = reach(target, corners);
    if (pixels.size.x <= 0 || pixels.size.y <= 0) {
        return;
    }
    const sf::View last_view = target.getView();
    for (const sf::IntRect& band : bandsOf(corners, pixels)) {
        target.setView(cutTo(last_view, band, target));
        target.draw(sprite, states);
    }
    target.setView(last_view);
}
