#pragma once

#include "scene.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <memory>
#include <vector>

// The three scenes in play order, the current one, and the callbacks that move the game
// forward: opening, then dressing, then the ending the outfit earned.
class Game {
public:
    // Builds every scene, wires them and gives the opening scene the focus.
    explicit Game(sf::RenderWindow& window);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Hands one event to the current scene. Returns false for a close request, which
    // ends the game at once: nothing else reaches any scene.
    bool handleEvent(const sf::Event& event);
    // Advances and draws the current scene once.
    void frame();
    // The two halves of a frame, for a loop that paces them itself.
    void update();
    void draw();
    // Whether the current scene has something moving, that further updates would change.
    bool moving() const;

    Scene* current() const;
    Scene* scene(std::size_t index) const;

private:
    sf::RenderWindow& window;
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* currentScene = nullptr;
};
