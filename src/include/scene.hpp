#pragma once

#include "object.hpp"
#include "overlay/overlay.hpp"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics.hpp>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One full-window screen of the game. Scenes hand out callbacks bound to themselves,
// so they live on the heap at one address and are never copied or moved.
class Scene {
public:
    Scene(std::function<void(int)> callback);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    virtual void update() = 0;
    virtual void draw(sf::RenderWindow& window) = 0;
    virtual void handleEvent(sf::Event* event) = 0;
    virtual void releaseFocus() = 0;
    virtual void gainFocus() = 0;
    virtual void setCallbacks() = 0;
    virtual ~Scene() = 0;
    virtual void setEnding(bool good_ending) = 0;
    // Whether anything on it is still moving, so that the game must go on updating it.
    virtual bool moving() const = 0;
    // A key or pad button, as the action it asks for. Whether the scene had a use for it.
    virtual bool handleAction(Action action);
    // The pad's right stick moving the feed of the phone in use, in feed pixels (down > 0).
    virtual void scrollFeed(float pixels);
    // Where the scene and what it holds say their cues (sound/cue.hpp).
    virtual void setCues(CueSink sink);
    // Silences its music, which plays on; or gives it back its own volume.
    virtual void setMusicMuted(bool muted) = 0;

    // Asks the game for the next scene; the argument carries the outcome.
    std::function<void(int)> callback;
    // Drawn over the scene when the game has one (a scene built on its own has none).
    Overlay* overlay = nullptr;

protected:
    void say(Cue cue) const;
    CueSink cues;

    // Draws the overlay with this scene's hint and focus, then presents the frame.
    void present(sf::RenderWindow& window, Overlay::Hint hint,
                 const std::vector<sf::FloatRect>& focus);
};

class OpeningScene : public Scene {
public:
    // Loads what it shows itself, now.
    OpeningScene(sf::RenderWindow* window, std::function<void(int)> callback);
    // Takes its pictures from the game's store, which has them in.
    OpeningScene(sf::RenderWindow* window, std::function<void(int)> callback,
                 const AssetStore& assets);

    void update() override;
    void draw(sf::RenderWindow& window) override;
    void handleEvent(sf::Event* event) override;
    void releaseFocus() override;
    void gainFocus() override;
    void setCallbacks() override;
    ~OpeningScene() override;
    void setEnding(bool good_ending) override;
    bool moving() const override;
    bool handleAction(Action action) override;
    void scrollFeed(float pixels) override;
    void setCues(CueSink sink) override;
    void setMusicMuted(bool muted) override;

    // The pictures it shows, its phone's among them.
    static std::vector<std::string_view> pictureNames();

private:
    OpeningScene(sf::RenderWindow* window, std::function<void(int)> callback, AssetSource assets);

    sf::RenderWindow* window; // to map the pointer for the buttons
    AssetSource assets;
    std::shared_ptr<const Picture> texBackground;
    sf::Music musBackground;
    Phone phone;
    bool music_muted = false;
    std::vector<Button> buttons;
};

class DressingScene : public Scene {
public:
    // Loads what it shows itself, now.
    DressingScene(sf::RenderWindow* window, std::function<void(int)> callback);
    // Takes its pictures from the game's store, which has them in.
    DressingScene(sf::RenderWindow* window, std::function<void(int)> callback,
                  const AssetStore& assets);

    void update() override;
    void draw(sf::RenderWindow& window) override;
    void handleEvent(sf::Event* event) override;
    void releaseFocus() override;
    void gainFocus() override;
    void setCallbacks() override;
    ~DressingScene() override;
    void setEnding(bool good_ending) override;
    bool moving() const override;
    bool handleAction(Action action) override;
    void scrollFeed(float pixels) override;
    void setCues(CueSink sink) override;
    void setMusicMuted(bool muted) override;

    // The pictures it shows, its phone's and selectors' among them.
    static std::vector<std::string_view> pictureNames();

private:
    // Where the focus stands: a garment row (by its place on screen, top first), the ready
    // button or the phone.
    std::vector<sf::FloatRect> focusMarks() const;

    DressingScene(sf::RenderWindow* window, std::function<void(int)> callback, AssetSource assets);

    sf::RenderWindow* window; // to map the pointer for the buttons
    AssetSource assets;
    std::map<std::string, std::shared_ptr<const Picture>> textures;
    sf::Music musBackground;
    Phone phone;
    bool music_muted = false;
    // Never moved once built: their buttons call back into them.
    std::deque<ClothesSelector> clothes;
    std::vector<Button> buttons;
    // The selectors in `clothes` in their order on screen from top to bottom.
    std::vector<std::size_t> rows_top_down;
    std::size_t focus = 0; // 0..2 the rows, 3 the ready button, 4 the phone
};

class EndingScene : public Scene {
public:
    // Loads nothing until an ending is chosen; setEnding loads it.
    EndingScene(sf::RenderWindow* window, std::function<void(int)> callback);
    // Takes the chosen ending's picture from the game's store when it is in.
    EndingScene(sf::RenderWindow* window, std::function<void(int)> callback,
                const AssetStore& assets);

    void update() override;
    void draw(sf::RenderWindow& window) override;
    void handleEvent(sf::Event* event) override;
    void releaseFocus() override;
    void gainFocus() override;
    void setCallbacks() override;
    ~EndingScene() override;
    void setEnding(bool good_ending) override;
    bool moving() const override;
    void setMusicMuted(bool muted) override;

    // The picture each ending shows: the game has it loaded before it calls setEnding.
    static std::string_view picture(bool good_ending);
    // What it plays now (nothing before an ending is chosen).
    const sf::Music& music() const;

private:
    const AssetStore* assets; // none when built on its own
    std::shared_ptr<const Picture> texBackground;
    sf::Music musBackground;
    bool music_muted = false;
};
