#pragma once

#include "assets/asset_store.hpp"
#include "helpers.hpp"
#include "input/action.hpp"
#include "picture/picture.hpp"
#include "sound/cue.hpp"

#include <SFML/Graphics.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Common base of everything a scene owns on screen.
class Object {
public:
    Object() = default;
    Object(const Object&) = default;
    Object(Object&&) = default;
    Object& operator=(const Object&) = default;
    Object& operator=(Object&&) = default;

    virtual void update() = 0;
    virtual void draw(sf::RenderWindow& window) = 0;
    virtual void handleEvent(sf::Event* event) = 0;
    virtual ~Object() = 0;

    sf::RenderWindow* window = nullptr;

protected:
    // Pictures by key; objects that show the same file share it.
    std::map<std::string, std::shared_ptr<const Picture>> textures;
};

// A picture that lights up over its solid pixels and reports a left click released over it.
class Button : public Object {
public:
    enum State { NORMAL = 0, HOVER = 1, PRESSED = 2 };

    Button(callback_type callback, sf::Texture tex, std::optional<sf::IntRect> rect);
    // The same from the picture's visible pixels in main memory, without reading a texture back.
    Button(callback_type callback, CroppedCanvas picture, std::optional<sf::IntRect> rect);
    Button(const Button&) = default;
    Button(Button&&) = default;
    Button& operator=(const Button&) = default;
    Button& operator=(Button&&) = default;

    void update() override;
    void draw(sf::RenderWindow& window) override;
    void handleEvent(sf::Event* event) override;
    ~Button() override;

    State getState() const;
    // A click from a key or pad button: the action at once, and the pressed look for a
    // moment so that the player sees which button acted.
    void click();
    // Whether the pressed look of such a click is still showing.
    bool moving() const;
    // Where the button's solid pixels, those a click hits, stand in the scene.
    sf::FloatRect bounds() const;

private:
    bool isOver(sf::Vector2i position);

    callback_type callback;
    sf::IntRect rect;
    // The picture's visible box: its pixels, and a copy in main memory for the hit test.
    sf::IntRect box;
    sf::Texture tex;
    sf::Image img;
    sf::IntRect solid; // the box round the solid pixels, within the canvas
    State state;
    int pressed_look_updates = 0;
};

// One clothing type of the wardrobe: shows the chosen garment and steps through the
// garments in a ring with its next and previous buttons.
class ClothesSelector : public Object {
public:
    enum ClothesTypes : int { SHOES = 0, PANTS = 1, SHIRT = 2 };

    // Loads its garments and buttons itself, now.
    ClothesSelector(ClothesTypes type);
    // Takes them from the game's store, which has them in.
    ClothesSelector(ClothesTypes type, const AssetStore& assets);
    // Its buttons call back into it: a selector stays where it was built.
    ClothesSelector(const ClothesSelector&) = delete;
    ClothesSelector& operator=(const ClothesSelector&) = delete;

    void update() override;
    void draw(sf::RenderWindow& window) override;
    void handleEvent(sf::Event* event) override;
    ~ClothesSelector() override;

    void drawButtons(sf::RenderWindow& window);
    // Binds the buttons to this selector: call only once it stands at its final place.
    void setCallbacks();
    // A step by key or pad, as a click on the next or previous button does.
    void stepForward();
    void stepBack();
    bool moving() const;
    // Where its next and previous buttons stand in the scene.
    std::vector<sf::FloatRect> buttonBounds() const;
    // The pictures a selector of `type` shows: its garments and its two buttons.
    static std::vector<std::string_view> pictureNames(ClothesTypes type);
    // Where its steps are said: a press of the next or previous button, and the garment
    // changing.
    void setCues(CueSink sink);

private:
    ClothesSelector(ClothesTypes type, AssetSource assets);

    AssetSource assets;
    CueSink cues;
    std::vector<std::shared_ptr<const Picture>> tex_options;
    std::vector<Button> buttons;

public:
    int option;
    ClothesTypes type;
};

// The phone held in a hand: the hand's pose, the feed of posts and the thumb.
class Phone : public Object {
public:
    // Loads its pictures itself, now.
    Phone(sf::RenderWindow* window, bool isOpening);
    // Its pictures come from `assets`; those of the unlocked phone may come in later, and
    // the phone unlocks only once they have.
    Phone(sf::RenderWindow* window, bool isOpening, const AssetStore& assets);
    // Its animated values call back into it: a phone stays where it was built.
    Phone(const Phone&) = delete;
    Phone& operator=(const Phone&) = delete;

    void update() override;
    void draw(sf::RenderWindow& window) override;
    void handleEvent(sf::Event* event) override;
    ~Phone() override;

    void setCallbacks();
    // Whether any of its values is still on its way: then it must go on being updated.
    bool moving() const;

    // Moves the feed by `pixels` (down > 0), or to `position`, kept within the feed and
    // at its settling speed; only while it is unlocked and not dragged. Whether it did.
    bool scrollFeed(float pixels);
    bool scrollFeedTo(float position);
    // The scrolling keys: a step, a page (the screen's height), either end. Whether it scrolled.
    bool handleAction(Action action);
    // How far the feed scrolls: from 0 to here.
    float feedEnd() const;
    // The dressing phone: taken out to the middle, where it unlocks, and put back.
    // Whether it did: it comes out only from its parking place, at rest, and goes back
    // only once unlocked.
    bool takeOut();
    bool putAway();
    // Out of its parking place or on its way out.
    bool isOut() const;
    // Where the player works the phone: its screen when out, the parked phone otherwise.
    sf::FloatRect focusArea() const;

    enum ThumbState { SCROLLING = 0, RESET_DOWN = 1, RESET_UP = 2 };
    enum PhoneState { LOCKED = 0, UNLOCKED = 1 };

    // A read-only snapshot of the phone, for its owner's checks and tools.
    struct Status {
        PhoneState phone_state;
        ThumbState thumb_state;
        bool dragging;
        float scroll_position, scroll_target;
        float thumb_angle, thumb_target;
        float rotation, scale, translation_x, translation_y;
    };
    Status status() const;
    // The pictures a phone shows: the hand in its four poses, the thumb, the posts.
    static std::vector<std::string_view> pictureNames();
    // Where it says that it unlocked, and that it was taken out or put away.
    void setCues(CueSink sink);

private:
    Phone(sf::RenderWindow* window, bool isOpening, AssetSource assets);
    void steerThumb(float difference);
    void say(Cue cue) const;
    // Takes the pictures that have come in since; whether it has them all.
    bool takePictures();
    bool picturesIn() const;

    AssetSource assets;
    CueSink cues;
    bool unlock_due = false; // the swing is over: unlocks once the pictures are in

    TargetedValue scroll_position;
    sf::FloatRect phone_screen;
    std::optional<sf::Vector2i> mouse_drag;
    TargetedValue thumb_angle;
    float thumb_angle_min;
    float thumb_angle_max;
    std::vector<std::shared_ptr<const Picture>> posts;
    bool isOpening;
    ThumbState thumb_state;
    PhoneState phone_state;
    TargetedValue phone_rotation;
    TargetedValue phone_scale;
    TargetedValue phone_translation_x;
    TargetedValue phone_translation_y;
    bool flipped;
    sf::Vector2f hand_hinge;
};
