/*
 * Works out where the window goes and which part of it shows the scene, from sizes alone and with
 * no state. fitWindow chooses the drawing area and the frame's corner; sceneView pairs a view of
 * the whole scene with the viewport from letterbox.
 */
#include "window_fit.hpp"

#include <algorithm>
#include <cmath>

WindowPlace fitWindow(const sf::IntRect& work_area, const platform::FrameExtents& frame) {
    const sf::Vector2i border(frame.left + frame.right, frame.top + frame.bottom);
    const sf::Vector2i scene(scene_size);
    const sf::IntRect usual(usual_position, scene + border);
    // Equal only when the framed window lies wholly inside: a partial overlap is smaller, and no
    // overlap gives an empty optional.
    if (work_area.findIntersection(usual) == usual) {
        return {scene_size, usual_position};
    }
    // The room the drawing area has once the frame is taken off; never less than a pixel.
    const sf::Vector2i room(std::max(1, work_area.size.x - border.x),
                            std::max(1, work_area.size.y - border.y));
    // The tighter direction decides: a room of 960x1080 gives min(0.5, 1), so the drawing area is
    // 960x540.
    const double scale =
            std::min(static_cast<double>(room.x) / scene.x, static_cast<double>(room.y) / scene.y);
    const sf::Vector2i size(std::max(1, static_cast<int>(std::floor(scene.x * scale))),
                            std::max(1, static_cast<int>(std::floor(scene.y * scale))));
    // Centred; on a work area too small even for the frame, the title bar stays on it.
    const sf::Vector2i centred = work_area.position + (work_area.size - size - border) / 2;
    const sf::Vector2i position(std::max(work_area.position.x, centred.x),
                                std::max(work_area.position.y, centred.y));
    return {sf::Vector2u(size), position};
}

sf::FloatRect letterbox(sf::Vector2u window_size) {
    // A window without area would mean dividing by zero below.
    if (window_size.x == 0 || window_size.y == 0) {
        return {{0.f, 0.f}, {1.f, 1.f}};
    }
    const sf::Vector2f window(window_size);
    const sf::Vector2f scene(scene_size);
    const float scale = std::min(window.x / scene.x, window.y / scene.y);
    // A 1920x1200 window has scale 1 and shows (1, 0.9), starting at (0, 0.05).
    const sf::Vector2f shown(scene.x * scale / window.x, scene.y * scale / window.y);
    return {{(1.f - shown.x) / 2.f, (1.f - shown.y) / 2.f}, shown};
}

sf::View sceneView(sf::Vector2u window_size) {
    sf::View view(sf::FloatRect({0.f, 0.f}, sf::Vector2f(scene_size)));
    view.setViewport(letterbox(window_size));
    return view;
}
