#pragma once

#include "picture/layout.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <optional>
#include <vector>

// A picture from a full-window canvas. Most of each canvas is fully transparent, and a
// fully transparent pixel changes nothing where it is drawn, so only the box around the
// visible pixels is kept and drawn. A picture that is drawn turned or scaled keeps its
// whole canvas instead, and is drawn whole but cut to where its box lands: a texture of
// another size would round a few texture coordinates the other way.
struct Picture : PictureLayout {
    sf::Texture texture; // the box's pixels, or the whole canvas (empty when nothing shows)
};

// A button's picture: where its visible pixels stand on the canvas, and those pixels alone
// in main memory (a button keeps them for its hit test and makes its texture from them).
struct CroppedCanvas {
    sf::Vector2u size; // the whole canvas
    sf::IntRect box;   // the visible pixels' box (empty when nothing shows)
    sf::Image pixels;  // the box's pixels
};

// A canvas's RGBA pixels, row after row, wherever they are kept.
struct CanvasPixels {
    const std::uint8_t* data;
    sf::Vector2u size;
};

// The smallest rectangle holding every pixel of `image` (or of `area` of it) that is not
// fully transparent; empty when there is none.
sf::IntRect visibleBounds(CanvasPixels image, std::optional<sf::IntRect> area = std::nullopt);
sf::IntRect visibleBounds(const sf::Image& image, std::optional<sf::IntRect> area = std::nullopt);

PictureLayout layoutOf(CanvasPixels canvas, bool whole = false);
PictureLayout layoutOf(const sf::Image& canvas, bool whole = false);
// The pixels the picture's texture takes (keptSize() gives their size).
sf::Image keptPixels(sf::Image canvas, const PictureLayout& layout);
// The same of a canvas decoded into `rows` (RGBA, row after row): only what is kept is copied
// out, never the whole canvas first. The box's rows are moved within `rows` on the way.
sf::Image keptPixels(std::vector<std::uint8_t>& rows, sf::Vector2u size,
                     const PictureLayout& layout);
// The picture of pixels that keptPixels gave, handed to OpenGL (on the drawing thread).
Picture makePicture(const sf::Image& kept, const PictureLayout& layout);
Picture cropPicture(const sf::Image& canvas, bool whole = false);
CroppedCanvas cropCanvas(const sf::Image& canvas);

// Clears the target to black, unless `background` is about to cover every pixel of it
// with solid ones: then the clear could never show.
void clearUnder(sf::RenderTarget& target, const Picture& background);

// Draws the picture as its whole canvas would be drawn with `states`. A fully solid one is
// drawn without blending: over solid pixels blending gives the source colour anyway.
void drawPicture(sf::RenderTarget& target, const Picture& picture,
                 sf::RenderStates states = sf::RenderStates::Default);
