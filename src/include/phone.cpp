#include "object.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

Object::~Object() = default;

namespace {
constexpr float degree = 0.017453292f; // radians per degree
constexpr float thumb_length = 320.f;  // pivot to tip, for turning pointer motion into an angle
constexpr float duration = 40.f;       // frames of the dressing phone's slides
const sf::FloatRect open_hitbox({1400.f, 420.f}, {360.f, 610.f});
const sf::FloatRect parked_body({1395.f, 407.f}, {365.f, 631.f}); // the parked phone as drawn
const sf::Vector2f hinge_position(794.f, 969.f); // the thumb's pivot in the hand pictures
constexpr float parked_x = -1900.f;              // the dressing phone's shift at the side
constexpr float out_x = -790.f;                  // and in the middle
constexpr float settling_speed = 50.f;           // feed pixels per frame back inside its ends
constexpr float wheel_notch = 150.f;             // feed pixels per notch of the mouse wheel
constexpr float key_scroll = 150.f;              // and per arrow key

// The hand in its four poses and the thumb, by key; then the feed's posts, in order.
constexpr std::pair<const char*, const char*> hand_pictures[] = {
        {"frame", "Scene1_UI_Hand.png"},
        {"frame_cropped", "Scene1_UI_Hand_Cropped.png"},
        {"frame_locked", "Scene1_UI_Hand_Locked.png"},
        {"frame_cropped_locked", "Scene1_UI_Hand_Cropped_Locked.png"},
        {"thumb", "Scene1_UI_Thumb.png"},
};
constexpr const char* post_pictures[] = {"UI_Post1.png", "UI_Post2.png", "UI_Post3.png"};
} // namespace

Phone::Phone(sf::RenderWindow* window, bool isOpening)
    : Phone(window, isOpening, AssetSource(std::make_unique<const AssetStore>(pictureNames()))) {}

Phone::Phone(sf::RenderWindow* window, bool isOpening, const AssetStore& assets)
    : Phone(window, isOpening, AssetSource(assets)) {}

Phone::Phone(sf::RenderWindow* window, bool isOpening, AssetSource assets)
    : assets(std::move(assets)), scroll_position(0.f), phone_screen({742.f, 77.f}, {508.f, 906.f}),
      thumb_angle(20.f * degree), phone_rotation(45.f), phone_scale(1.f), phone_translation_x(0.f),
      phone_translation_y(0.f), hand_hinge(600.f, 1080.f) {
    // Both phones show the same pictures, the store's. The locked hand and the thumb are
    // there from the first frame; the unlocked phone's may still be on their way.
    takePictures();

    thumb_angle_max = 45.f * degree;
    thumb_angle_min = 0.f;
    thumb_state = SCROLLING;
    thumb_angle.setSpeed(1.f * degree);
    phone_state = LOCKED;

    this->window = window;
    this->isOpening = isOpening;

    if (isOpening) {
        flipped = false;
    } else {
        // Parked at the right, mirrored and shrunk.
        flipped = true;
        phone_rotation = TargetedValue(0.f);
        phone_translation_x = TargetedValue(parked_x);
        phone_translation_y = TargetedValue(0.f);
        phone_scale = TargetedValue(0.65f);
    }
}

Phone::~Phone() = default;

std::vector<std::string_view> Phone::pictureNames() {
    std::vector<std::string_view> names;
    for (const auto& [key, file] : hand_pictures) {
        names.emplace_back(file);
    }
    names.insert(names.end(), std::begin(post_pictures), std::end(post_pictures));
    return names;
}

void Phone::setCallbacks() {
    if (!isOpening) {
        return;
    }
    // The hand swings upright over 50 frames, then the phone unlocks.
    phone_rotation.setTarget(0.f);
    phone_rotation.setCallback([this] { unlock_due = true; });
    phone_rotation.setTimer(50.f);
}

void Phone::update() {
    thumb_angle.update();
    phone_rotation.update();
    phone_translation_x.update();
    phone_translation_y.update();
    phone_scale.update();
    scroll_position.update();
    // On a slow machine the swing may end before the feed is in: the phone unlocks with the
    // first update that finds it in.
    if (unlock_due && takePictures()) {
        unlock_due = false;
        phone_state = UNLOCKED;
        say(Cue::UNLOCK);
        AssetLoader::trace("the phone unlocked"); // the swing's end, for the loading's trace
    }
}

bool Phone::moving() const {
    return thumb_angle.moving() || phone_rotation.moving() || phone_translation_x.moving() ||
           phone_translation_y.moving() || phone_scale.moving() || scroll_position.moving() ||
           (unlock_due && picturesIn());
}

bool Phone::takePictures() {
    for (const auto& [key, file] : hand_pictures) {
        if (!textures.contains(key)) {
            if (std::shared_ptr<const Picture> picture = assets->picture(file)) {
                textures.emplace(key, std::move(picture));
            }
        }
    }
    if (posts.empty() && std::all_of(std::begin(post_pictures), std::end(post_pictures),
                                     [this](const char* file) { return assets->has(file); })) {
        for (const char* file : post_pictures) {
            posts.push_back(assets->picture(file));
        }
    }
    return textures.size() == std::size(hand_pictures) && !posts.empty();
}

bool Phone::picturesIn() const {
    const auto in = [this](const char* file) {
        return assets->has(file);
    };
    return std::all_of(std::begin(post_pictures), std::end(post_pictures), in) &&
           std::all_of(std::begin(hand_pictures), std::end(hand_pictures),
                       [&](const auto& picture) { return in(picture.second); });
}

void Phone::steerThumb(float difference) {
    const float curr_thumb_y = -std::cos(thumb_angle.getValue()) * thumb_length;
    const float target_thumb_y = curr_thumb_y + difference;
    const float new_target = std::abs(target_thumb_y) >= thumb_length
                                     ? thumb_angle_min - 1.f // the tip is out of reach
                                     : std::acos(-target_thumb_y / thumb_length);

    if (new_target > thumb_angle_max) {
        thumb_state = RESET_UP;
        thumb_angle.setTarget(thumb_angle_min);
        thumb_angle.setCallback([this] { thumb_state = SCROLLING; });
        thumb_angle.setSpeed(3.f * degree);
    } else if (new_target < thumb_angle_min) {
        thumb_state = RESET_DOWN;
        thumb_angle.setTarget(thumb_angle_max);
        thumb_angle.setCallback([this] { thumb_state = SCROLLING; });
        thumb_angle.setSpeed(3.f * degree);
    } else {
        thumb_angle.setTarget(new_target);
        thumb_angle.setSpeed(1.f * degree);
    }
}

void Phone::handleEvent(sf::Event* event) {
    const auto* pressed = event->getIf<sf::Event::MouseButtonPressed>();
    const bool left_press = pressed && pressed->button == sf::Mouse::Button::Left;

    if (phone_state == UNLOCKED) {
        if (left_press && phone_screen.contains(window->mapPixelToCoords(pressed->position))) {
            mouse_drag = pressed->position;
        } else if (const auto* released = event->getIf<sf::Event::MouseButtonReleased>();
                   released && released->button == sf::Mouse::Button::Left) {
            mouse_drag.reset();
            // Settle back inside the feed. The target counts too: a release in the same
            // frame as the last drag step finds the value still short of where it will rest.
            if (scroll_position.getValue() < 0.f || scroll_position.getTarget() < 0.f) {
                scroll_position.setTarget(0.f);
                scroll_position.setSpeed(settling_speed);
            }
            const float end = feedEnd();
            if (scroll_position.getValue() > end || scroll_position.getTarget() > end) {
                scroll_position.setTarget(end);
                scroll_position.setSpeed(settling_speed);
            }
        } else if (const auto* moved = event->getIf<sf::Event::MouseMoved>(); moved && mouse_drag) {
            const int difference = moved->position.y - mouse_drag->y;
            // Moving the pointer down shows earlier parts of the feed.
            scroll_position.setTarget(scroll_position.getTarget() - static_cast<float>(difference));
            scroll_position.setSpeed(1000.f);
            if (thumb_state == SCROLLING) {
                steerThumb(static_cast<float>(difference));
            }
            mouse_drag = moved->position;
        } else if (const auto* wheel = event->getIf<sf::Event::MouseWheelScrolled>();
                   wheel && wheel->wheel == sf::Mouse::Wheel::Vertical &&
                   phone_screen.contains(window->mapPixelToCoords(wheel->position))) {
            // Turning the wheel away from the player shows earlier parts of the feed; a
            // touchpad's fractions of a notch scroll in proportion.
            scrollFeed(-wheel_notch * wheel->delta);
        }
    }

    if (!isOpening && left_press) {
        const sf::Vector2f position = window->mapPixelToCoords(pressed->position);
        if (phone_state == LOCKED && open_hitbox.contains(position)) {
            takeOut();
        } else if (phone_state == UNLOCKED && !phone_screen.contains(position)) {
            putAway();
        }
    }
}

bool Phone::takeOut() {
    if (isOpening || phone_state != LOCKED || phone_scale.getValue() != phone_scale.getTarget()) {
        return false;
    }
    // To the middle; it unlocks on arrival.
    phone_translation_x.setTarget(out_x);
    phone_scale.setTarget(1.f);
    phone_translation_x.setTimer(duration);
    phone_scale.setTimer(duration);
    phone_translation_x.setCallback([this] {
        phone_state = UNLOCKED;
        say(Cue::UNLOCK);
    });
    say(Cue::TAKE_OUT);
    return true;
}

bool Phone::putAway() {
    if (isOpening || phone_state != UNLOCKED) {
        return false;
    }
    phone_translation_x.setTarget(parked_x);
    phone_scale.setTarget(0.65f);
    phone_translation_x.setTimer(duration);
    phone_scale.setTimer(duration);
    phone_state = LOCKED;
    say(Cue::PUT_AWAY);
    return true;
}

void Phone::setCues(CueSink sink) {
    cues = std::move(sink);
}

void Phone::say(Cue cue) const {
    if (cues) {
        cues(cue);
    }
}

bool Phone::isOut() const {
    return !isOpening && phone_translation_x.getTarget() != parked_x;
}

sf::FloatRect Phone::focusArea() const {
    return isOut() ? phone_screen : parked_body;
}

float Phone::feedEnd() const {
    const int max_height =
            static_cast<int>(posts.front()->size.y) * static_cast<int>(posts.size()) -
            static_cast<int>(phone_screen.size.y);
    return static_cast<float>(max_height);
}

bool Phone::scrollFeed(float pixels) {
    return scrollFeedTo(scroll_position.getTarget() + pixels);
}

bool Phone::scrollFeedTo(float position) {
    if (phone_state != UNLOCKED || mouse_drag) {
        return false;
    }
    scroll_position.setTarget(std::clamp(position, 0.f, feedEnd()));
    scroll_position.setSpeed(settling_speed);
    return true;
}

void Phone::draw(sf::RenderWindow& window) {
    sf::View phone_screen_viewport(
            sf::FloatRect({0.f, scroll_position.getValue()}, phone_screen.size));
    const sf::View last_view = window.getView();
    // The phone's screen as a part of the scene's view, placed inside that view's own
    // viewport: the scene may fill only part of the window, between black bars.
    const sf::FloatRect scene_viewport = last_view.getViewport();
    const sf::Vector2f screen_position = phone_screen.position / last_view.getSize();
    const sf::Vector2f screen_size = phone_screen.size / last_view.getSize();
    phone_screen_viewport.setViewport(sf::FloatRect(
            {scene_viewport.position.x + screen_position.x * scene_viewport.size.x,
             scene_viewport.position.y + screen_position.y * scene_viewport.size.y},
            {screen_size.x * scene_viewport.size.x, screen_size.y * scene_viewport.size.y}));
    window.setView(phone_screen_viewport);

    if (phone_state == UNLOCKED) {
        // White behind the feed. Where solid posts cover it, it would never show.
        const bool solid_posts = std::all_of(posts.begin(), posts.end(),
                                             [](const auto& post) { return post->opaque; });
        const float feed_height = solid_posts ? static_cast<float>(posts.front()->size.y) *
                                                        static_cast<float>(posts.size())
                                              : 0.f;
        sf::RectangleShape above({1000.f, 5000.f});
        above.setFillColor(sf::Color::White);
        above.setPosition({0.f, -5000.f});
        window.draw(above);
        sf::RectangleShape below({1000.f, 5000.f - feed_height});
        below.setFillColor(sf::Color::White);
        below.setPosition({0.f, feed_height});
        window.draw(below);

        float top = 0.f;
        for (const auto& post : posts) {
            drawPicture(window, *post, sf::RenderStates(sf::Transform().translate({0.f, top})));
            top += static_cast<float>(post->size.y);
        }
    }

    window.setView(last_view);

    sf::Transform outer_transform;
    outer_transform.translate(hand_hinge);
    outer_transform.rotate(sf::degrees(phone_rotation.getValue()));
    outer_transform.scale({phone_scale.getValue(), phone_scale.getValue()});
    if (flipped) {
        outer_transform.scale({-1.f, 1.f});
    }
    outer_transform.translate(-hand_hinge);
    outer_transform.translate({phone_translation_x.getValue(), phone_translation_y.getValue()});

    const bool cropped = thumb_angle.getValue() < 25.f * degree;
    const char* frame_key = phone_state == LOCKED
                                    ? (cropped ? "frame_cropped_locked" : "frame_locked")
                                    : (cropped ? "frame_cropped" : "frame");
    if (const auto frame = textures.find(frame_key); frame != textures.end()) {
        drawPicture(window, *frame->second, sf::RenderStates(outer_transform));
    }

    sf::Transform hinge_transform;
    hinge_transform.translate(hinge_position);
    hinge_transform.rotate(sf::radians(thumb_angle.getValue()));
    hinge_transform.translate(-hinge_position);
    if (const auto thumb = textures.find("thumb"); thumb != textures.end()) {
        drawPicture(window, *thumb->second, sf::RenderStates(outer_transform * hinge_transform));
    }
}

Phone::Status Phone::status() const {
    return {phone_state,
            thumb_state,
            mouse_drag.has_value(),
            scroll_position.getValue(),
            scroll_position.getTarget(),
            thumb_angle.getValue(),
            thumb_angle.getTarget(),
            phone_rotation.getValue(),
            phone_scale.getValue(),
            phone_translation_x.getValue(),
            phone_translation_y.getValue()};
}

bool Phone::handleAction(Action action) {
    switch (action) {
    case Action::UP:
        return scrollFeed(-key_scroll);
    case Action::DOWN:
        return scrollFeed(key_scroll);
    case Action::PAGE_UP:
        return scrollFeed(-phone_screen.size.y);
    case Action::PAGE_DOWN:
        return scrollFeed(phone_screen.size.y);
    case Action::HOME:
        return scrollFeedTo(0.f);
    case Action::END:
        return scrollFeedTo(feedEnd());
    default:
        return false;
    }
}
