#pragma once

#include "platform/platform.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Vector2.hpp>

// Where the window goes on the desktop and how the 1920x1080 scene fills it.

// Every position in the game is in pixels of this scene, whatever the window's size.
inline constexpr sf::Vector2u scene_size{1920, 1080};
// Where the window stands when the desktop has room for it there, frame included.
inline constexpr sf::Vector2i usual_position{500, 200};

struct WindowPlace {
    sf::Vector2u size;     // the drawing area
    sf::Vector2i position; // the frame's top-left corner, where the window is moved to
};

// The usual place and size when the framed window lies wholly inside the work area;
// otherwise the largest 16:9 drawing area whose frame fits it, centred in it.
WindowPlace fitWindow(const sf::IntRect& work_area, const platform::FrameExtents& frame);

// The part of a window of `window_size` that shows the scene, as a fraction of the window:
// the largest 16:9 rectangle, centred between black bars.
sf::FloatRect letterbox(sf::Vector2u window_size);

// The scene's view for a window of that size.
sf::View sceneView(sf::Vector2u window_size);
