// The benchmark without Wuffs (FITCHECK_BENCH_WUFFS off).
#include "wuffs_png.hpp"

bool wuffsAvailable() {
    return false;
}

std::optional<sf::Image> wuffsDecodePng(std::span<const unsigned char>, WuffsBuffers&) {
    return std::nullopt;
}
