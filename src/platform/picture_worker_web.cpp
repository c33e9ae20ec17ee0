// The page's picture worker, a program of its own beside the game's (packaging/web/
// picture-worker.js is its side in the page's script): the game's own reader, as on the
// desktop, run where it holds up no frame, and the visible box found there too.
#include "picture/picture.hpp"
#include "picture/png.hpp"

#include <SFML/Graphics/Image.hpp>
#include <cstddef>
#include <cstdint>
#include <emscripten/emscripten.h>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {
// What was kept of the last picture decoded, until the next: the worker takes one file at a
// time. Kept here as the game keeps it, so that the page's one thread only copies it in.
sf::Image kept;
PictureLayout layout;
// The inflated rows, kept from one picture to the next as the desktop's loader keeps them.
std::vector<std::uint8_t> rows;
} // namespace

extern "C" {

// Whether the file is a whole PNG that the game's reader (or, for another kind of PNG, the
// library) reads; if so, keeps its visible box (or, `whole`, the whole canvas; or, `check`,
// no pixels at all). If not, the game reads it itself, and says what is wrong.
EMSCRIPTEN_KEEPALIVE int decode_picture(const std::uint8_t* bytes, int size, int whole, int check) {
    if (size <= 0) {
        return 0;
    }
    const std::span<const std::uint8_t> file(bytes, static_cast<std::size_t>(size));
    kept = {};
    if (const std::optional<sf::Vector2u> canvas = decodePngRows(file, rows)) {
        if (check != 0) {
            layout = PictureLayout{{}, *canvas}; // decoded is all a check asks: no box sought
        } else {
            layout = layoutOf(CanvasPixels{rows.data(), *canvas}, whole != 0);
            kept = keptPixels(rows, *canvas, layout);
        }
        return 1;
    }
    sf::Image canvas;
    if (!wholePng(file) || !canvas.loadFromMemory(bytes, file.size())) {
        return 0;
    }
    if (check != 0) {
        layout = PictureLayout{{}, canvas.getSize()};
    } else {
        layout = layoutOf(canvas, whole != 0);
        kept = keptPixels(std::move(canvas), layout);
    }
    return 1;
}

// The kept pixels (RGBA) and their count of bytes: none when nothing of the canvas shows, or
// when the picture was only checked (the library reports asking an empty image for them).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* picture_pixels() {
    return kept.getSize().x > 0 ? kept.getPixelsPtr() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int picture_bytes() {
    return static_cast<int>(4 * kept.getSize().x * kept.getSize().y);
}

// The canvas's size, the box's place and size on it, and whether every pixel is solid.
EMSCRIPTEN_KEEPALIVE int picture_layout(int what) {
    switch (what) {
    case 0:
        return static_cast<int>(layout.size.x);
    case 1:
        return static_cast<int>(layout.size.y);
    case 2:
        return layout.box.position.x;
    case 3:
        return layout.box.position.y;
    case 4:
        return layout.box.size.x;
    case 5:
        return layout.box.size.y;
    default:
        return layout.opaque ? 1 : 0;
    }
}
}

int main() {}
