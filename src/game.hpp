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

    // A key or pad button's action: the music's own keys here, the rest for the current
    // scene, with the focus and hints for `prompts` shown from now on. Whether it was used.
    bool handleAction(Action action, Prompts prompts);
    // The mouse took over: the focus and the hints go until the next key or pad button.
    void hidePrompts();
    // The pad's right stick moving the feed of the phone in use.
    void scrollFeed(float pixels);

    // The music's loudness: 0 to max_volume in steps of volume_step; normal_volume plays every
    // tune as loud as it was made to be. Muted, the music plays on silently.
    static constexpr int normal_volume = 10;
    static constexpr int max_volume = 20;
    static constexpr int volume_step = 2;
    void setVolume(int level, bool muted);
    int volume() const;
    bool muted() const;
    const Overlay& overlay() const;

    Scene* current() const;
    Scene* scene(std::size_t index) const;

private:
    sf::RenderWindow& window;
    Overlay overlay_;
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* currentScene = nullptr;
    int volume_ = normal_volume;
    bool muted_ = false;
};
