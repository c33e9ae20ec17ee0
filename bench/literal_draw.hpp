#pragma once

// The literal draw of the game's screens: every picture is the full-window canvas it is
// in its file, loaded whole and drawn whole with default render states, and the phone
// is drawn through its viewport and transforms exactly as the game's drawing rules say.
// Plain functions of the state to draw, with no scenes, widgets, maps or callbacks.
// The benchmark's baseline draws with it, and the pixel comparison test holds the game
// to it.

#include <SFML/Graphics.hpp>

#include <array>
#include <string>

namespace literal {

inline const std::string img = "../../assets/img/";

constexpr float degree = 0.017453292f;
inline const sf::FloatRect phone_screen({742.f, 77.f}, {508.f, 906.f});
inline const sf::Vector2f hand_hinge(600.f, 1080.f);
inline const sf::Vector2f hinge_position(794.f, 969.f);

// One phone's pictures, loaded in the order the game's phone loads them.
struct PhonePictures {
    sf::Texture frame{img + "Scene1_UI_Hand.png"};
    sf::Texture frame_cropped{img + "Scene1_UI_Hand_Cropped.png"};
    sf::Texture frame_locked{img + "Scene1_UI_Hand_Locked.png"};
    sf::Texture frame_cropped_locked{img + "Scene1_UI_Hand_Cropped_Locked.png"};
    sf::Texture thumb{img + "Scene1_UI_Thumb.png"};
    std::array<sf::Texture, 3> posts{sf::Texture(img + "UI_Post1.png"), sf::Texture(img + "UI_Post2.png"),
                                     sf::Texture(img + "UI_Post3.png")};
};

// A button's picture and the copy in main memory that every button keeps for its hit test.
struct ButtonPicture {
    explicit ButtonPicture(const std::string& file) : tex(img + file), image(tex.copyToImage()) {}
    sf::Texture tex;
    sf::Image image;
};

// Where the phone stands and what it shows.
struct PhonePose {
    bool unlocked = false;
    float rotation = 0.f; // degrees
    float scale = 1.f;
    float translation_x = 0.f;
    float translation_y = 0.f;
    bool flipped = false;
    float thumb_angle = 20.f * degree; // radians
    float scroll = 0.f;
};

inline PhonePose openingPhoneAtRest() { return {true, 0.f, 1.f, 0.f, 0.f, false, 20.f * degree, 0.f}; }
inline PhonePose dressingPhoneParked() { return {false, 0.f, 0.65f, -1900.f, 0.f, true, 20.f * degree, 0.f}; }
inline PhonePose dressingPhoneTakenOut() { return {true, 0.f, 1.f, -790.f, 0.f, true, 20.f * degree, 0.f}; }

inline void drawPhone(sf::RenderWindow& window, const PhonePictures& phone, const PhonePose& pose)
{
    sf::View viewport(sf::FloatRect({0.f, pose.scroll}, phone_screen.size));
    const sf::View last_view = window.getView();
    const sf::Vector2f size = last_view.getSize();
    viewport.setViewport(sf::FloatRect({phone_screen.position.x / size.x, phone_screen.position.y / size.y},
                                       {phone_screen.size.x / size.x, phone_screen.size.y / size.y}));
    window.setView(viewport);
    if (pose.unlocked) {
        sf::RectangleShape background({1000.f, 10000.f});
        background.setFillColor(sf::Color::White);
        background.setPosition({0.f, -5000.f});
        window.draw(background);
        float top = 0.f;
        for (const sf::Texture& post : phone.posts) {
            sf::Sprite sprite(post);
            sprite.setPosition({0.f, top});
            window.draw(sprite);
            top += static_cast<float>(post.getSize().y);
        }
    }
    window.setView(last_view);

    sf::Transform outer;
    outer.translate(hand_hinge);
    outer.rotate(sf::degrees(pose.rotation));
    outer.scale({pose.scale, pose.scale});
    if (pose.flipped) {
        outer.scale({-1.f, 1.f});
    }
    outer.translate(-hand_hinge);
    outer.translate({pose.translation_x, pose.translation_y});
    const bool cropped = pose.thumb_angle < 25.f * degree;
    const sf::Texture& frame = pose.unlocked ? (cropped ? phone.frame_cropped : phone.frame)
                                             : (cropped ? phone.frame_cropped_locked : phone.frame_locked);
    window.draw(sf::Sprite(frame), sf::RenderStates(outer));

    sf::Transform hinge;
    hinge.translate(hinge_position);
    hinge.rotate(sf::radians(pose.thumb_angle));
    hinge.translate(-hinge_position);
    window.draw(sf::Sprite(phone.thumb), sf::RenderStates(outer * hinge));
}

enum class Tint { none, hover, pressed };

inline void drawButton(sf::RenderWindow& window, const ButtonPicture& button, Tint tint = Tint::none)
{
    sf::Sprite sprite(button.tex);
    if (tint == Tint::hover) {
        sprite.setColor(sf::Color(255, 251, 189));
    } else if (tint == Tint::pressed) {
        sprite.setColor(sf::Color(226, 255, 189));
    }
    window.draw(sprite);
}

} // namespace literal
