#pragma once

#include "loading/asset_loader.hpp"
#include "scene.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <memory>
#include <optional>
#include <vector>

// The three scenes in play order, the current one, and the callbacks that move the game
// forward: opening, then dressing, then the ending the outfit earned.
class Game {
public:
    // Starts decoding the pictures of the opening's first frame on worker threads, so that
    // it goes on while the window opens; the rest follow once that frame is on screen.
    static std::unique_ptr<AssetLoader> startLoading();

    // Builds every scene, wires them and gives the opening scene the focus. With a loader,
    // the opening is built from what it has decoded and the wardrobe only once its
    // pictures are ready; a switch to it asked for before then waits, the opening staying
    // on screen, and the events after it wait with it.
    explicit Game(sf::RenderWindow& window, std::unique_ptr<AssetLoader> loader = nullptr);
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
    // Whether the current scene has something moving, that further updates would change,
    // or pictures are still loading.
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
    // The scene; nullptr while it still waits for its pictures.
    Scene* scene(std::size_t index) const;

private:
    void build(std::size_t index);
    void switchTo(std::size_t index);
    // Between frames: pictures to OpenGL, the wardrobe built when it can be.
    void load();

    sf::RenderWindow& window;
    std::unique_ptr<AssetLoader> loader; // before the scenes: it outlives them
    Overlay overlay_;
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* currentScene = nullptr;
    int volume_ = normal_volume;
    bool muted_ = false;
    bool drawn = false;
    bool undrawn = false; // the current scene has not been drawn since the switch to it
    bool loaded = false;  // every picture handed over, the wardrobe built
    // A switch asked for before its scene was built, and the events and key or pad actions
    // that came after it.
    std::optional<std::size_t> pending;
    std::vector<sf::Event> held;
    std::vector<std::pair<Action, Prompts>> held_actions;
};
