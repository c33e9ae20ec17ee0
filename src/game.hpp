#pragma once

#include "assets/asset_store.hpp"
#include "scene.hpp"
#include "settings.hpp"
#include "sound/effects.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <memory>
#include <optional>
#include <vector>

// The three scenes in play order, the current one, and the callbacks that move the game
// forward: opening, then dressing, then the ending the outfit earned.
class Game {
public:
    // Starts decoding the pictures of the opening's first frame, so that it goes on while
    // the window opens; the rest follow once that frame is on screen.
    static std::unique_ptr<AssetLoader>
    startLoading(AssetLoader::Mode mode = AssetLoader::Mode::worker_thread,
                 std::unique_ptr<PictureDecoder> aside = nullptr);

    // Builds every scene, wires them and gives the opening scene the focus. With a loader,
    // the opening is built once the pictures of its first frame are in, and the wardrobe
    // once its own are; a switch asked for before its scene can show waits, the scene before
    // it staying on screen, and the events after it wait with it. Without, every picture is
    // loaded first. A loader that cannot wait (a platform's decoder) has the opening wait
    // too, with nothing on screen and nothing current.
    explicit Game(sf::RenderWindow& window, std::unique_ptr<AssetLoader> loader = nullptr);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Hands one event to the current scene. Returns false for a close request, which
    // ends the game at once: nothing else reaches any scene.
    bool handleEvent(const sf::Event& event);
    // Advances and draws the current scene once, then loads between frames.
    void frame();
    // Between frames: takes a decoded picture in, builds the wardrobe once it can be, and
    // makes a switch that waited. Whether the screen must be drawn anew.
    bool load();
    // Whether loading has work for the drawing thread now: the loop must not rest.
    bool loadingDue() const;
    // Whether every picture is in (the ending chosen last excepted) and the wardrobe built.
    bool loaded() const;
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

    // The loudness of the music and the effects: 0 to max_volume in steps of volume_step;
    // normal_volume plays every tune as loud as the mix means it. Muted, the music plays on
    // silently; the effects have a mute of their own.
    static constexpr int normal_volume = Settings{}.volume;
    static constexpr int max_volume = Settings::max_volume;
    static constexpr int volume_step = Settings::volume_step;
    // The master gain at normal_volume: the tunes are mastered to be heard at -20 LUFS
    // through it, the wardrobe's at the tenth of full volume its scene plays it at (README.md,
    // "Sound").
    static constexpr float mix_gain = 4.33f;
    void setVolume(int level, bool muted);
    int volume() const;
    bool muted() const;
    void setEffectsMuted(bool muted);
    bool effectsMuted() const;
    const Overlay& overlay() const;

    Scene* current() const;
    // The scene; nullptr while it still waits for its pictures.
    Scene* scene(std::size_t index) const;
    const AssetStore& assets() const;

private:
    void build(std::size_t index);
    // To the scene, with the ending's outcome for the ending; or, when its pictures are not
    // in yet, once they are.
    void switchTo(std::size_t index, int outcome = 0);
    bool canShow(std::size_t index, int outcome) const;

    sf::RenderWindow& window;
    const bool streaming; // pictures come in while the game plays
    AssetStore store;     // before the scenes: it outlives them
    Effects effects;      // likewise: the scenes' cues play here
    Overlay overlay_;
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* currentScene = nullptr;
    int volume_ = normal_volume;
    bool muted_ = false;
    bool drawn = false;
    bool undrawn = false;    // the current scene has not been drawn since the switch to it
    bool all_loaded = false; // every picture in, the wardrobe built
    // A switch asked for before its scene could show (the scene and the outcome), and the
    // events and key or pad actions that came after it.
    std::optional<std::pair<std::size_t, int>> pending;
    std::vector<sf::Event> held;
    std::vector<std::pair<Action, Prompts>> held_actions;
};
