#pragma once

#include <SFML/Window/Event.hpp>
#include <optional>
#include <vector>

// A finger on the screen as the mouse: the first finger down moves the pointer there and
// presses the left button, drags it, and lifts it; fingers that join meanwhile are ignored.
// Where the system already makes touches into the mouse, no touch events arrive, so nothing
// acts twice.
class TouchPointer {
public:
    // What `event` means to the game: the mouse events a touch stands for, or the event itself.
    std::vector<sf::Event> events(const sf::Event& event);

private:
    std::optional<unsigned int> finger; // the finger that holds the pointer
};
