// The page's picture worker, a program of its own beside the game's (packaging/web/
// picture-worker.js is its side in the page's script): the library's decoder, the same that
// decodes the game's pictures everywhere else, run where it holds up no frame.
#include "picture/png.hpp"

#include <SFML/Graphics/Image.hpp>
#include <cstddef>
#include <cstdint>
#include <emscripten/emscripten.h>

namespace {
// The last picture decoded, until the next: the worker takes one file at a time.
sf::Image decoded;
} // namespace

extern "C" {

// The file's pixels, RGBA, or nullptr where it is not a whole PNG or the library cannot read
// it: the game then reads it itself, and says what is wrong with it.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* decode_picture(const std::uint8_t* bytes, int size) {
    if (size <= 0 || !wholePng({bytes, static_cast<std::size_t>(size)}) ||
        !decoded.loadFromMemory(bytes, static_cast<std::size_t>(size))) {
        return nullptr;
    }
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
