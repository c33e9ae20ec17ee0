#pragma once

#include <SFML/Graphics/Image.hpp>
#include <optional>
#include <span>
#include <vector>

// Wuffs' PNG decoder, as RGBA, when the benchmark is built with it (FITCHECK_BENCH_WUFFS).
// Its buffers, for the pixels and its work, kept by the caller between pictures.
struct WuffsBuffers {
    std::vector<unsigned char> pixels, work;
};
bool wuffsAvailable();
std::optional<sf::Image> wuffsDecodePng(std::span<const unsigned char> bytes,
                                        WuffsBuffers& buffers);
