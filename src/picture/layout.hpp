#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

// Where the visible pixels of a full-window canvas stand, worked out from its pixels alone
// (no OpenGL), so that it can be done away from the thread that draws.
struct PictureLayout {
    sf::IntRect box;     // where the visible pixels stand on the canvas
    sf::Vector2u size;   // the whole canvas
    bool opaque = false; // every pixel of the canvas solid
    bool whole = false;  // the texture holds the whole canvas
};

// The size of the pixels a picture's texture takes: the box alone, the whole canvas, or
// nothing when nothing shows.
sf::Vector2u keptSize(const PictureLayout& layout);
