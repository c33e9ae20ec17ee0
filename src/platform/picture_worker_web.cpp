// The page's picture worker, a program of its own beside the game's (packaging/web/
// picture-worker.js is its side in the page's script): the game's decoder, the same that
// decodes its pictures everywhere else, run where it holds up no frame.
#include "picture/png.hpp"

#include <SFML/Graphics/Image.hpp>
#include <cstddef>
#include <cstdint>
#include <emscripten/emscripten.h>
#include <optional>
#include <utility>

namespace {
// The last picture decoded, until the next: the worker takes one file at a time.
sf::Image decoded;
} // namespace

extern "C" {

// The file's pixels, RGBA, or nullptr where the game's decoder does not read it: the game
// then reads it itself, and says what is wrong with it.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* decode_picture(const std::uint8_t* bytes, int size) {
    std::optional<sf::Image> pixels =
            size > 0 ? decodePng({bytes, static_cast<std::size_t>(size)}) : std::nullopt;
    if (!pixels) {
        return nullptr;
    }
    decoded = std::move(*pixels);
    return decoded.getPixelsPtr();
}

EMSCRIPTEN_KEEPALIVE int picture_width() {
    return static_cast<int>(decoded.getSize().x);
}

EMSCRIPTEN_KEEPALIVE int picture_height() {
    return static_cast<int>(decoded.getSize().y);
}
}

int main() {}
