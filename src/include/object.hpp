#pragma once

#include "helpers.hpp"

#include <SFML/Graphics.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

private:
    bool isOver(sf::Vector2i position);

    callback_type callback;
    sf::IntRect rect;
    // The picture's visible box: its pixels, and a copy in main memory for the hit test.
    sf::IntRect box;
    sf::Texture tex;
    sf::Image img;
    State state;
};

// One clothing type of the wardrobe: shows the chosen garment and steps through the
// garments in a ring with its next and previous buttons.
class ClothesSelector : public Object {
public:
    enum ClothesTypes : int { SHOES = 0, PANTS = 1, SHIRT = 2 };

    ClothesSelector(ClothesTypes type);
    ClothesSelector(const ClothesSelector&) = default;
    ClothesSelector(ClothesSelector&&) = default;
    ClothesSelector& operator=(const ClothesSelector&) = default;
    ClothesSelector& operator=(ClothesSelector&&) = default;

    void update() override;
    void draw(sf::RenderWindow& window) override;
    void handleEvent(sf::Event* event) override;
    ~ClothesSelector() override;

    void drawButtons(sf::RenderWindow& window);
    // Binds the buttons to this selector: call only once it stands at its final place.
    void setCallbacks();

private:
    std::vector<Picture> tex_options;
    std::vector<Button> buttons;

public:
    int option;
    ClothesTypes type;
};

// The phone held in a hand: the hand's pose, the feed of posts and the thumb.
class Phone : public Object {
public:
    Phone(sf::RenderWindow* window, bool isOpening);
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

private:
    void steerThumb(float difference);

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
