#include "object.hpp"
#include "support.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr float degree = 0.017453292f;
const sf::Vector2i on_screen{1000, 300}; // inside the phone's screen, above the thumb's reach
const sf::Vector2i off_screen{300, 300}; // left of the phone
const sf::Vector2i in_hitbox{1580, 700}; // where the parked dressing phone is clicked

void feed(Phone& phone, sf::Event event) {
    phone.handleEvent(&event);
}

void updates(Phone& phone, int count) {
    for (int i = 0; i < count; ++i) {
        phone.update();
    }
}

// The opening phone once its entrance is over.
void unlockOpening(Phone& phone) {
    phone.setCallbacks();
    updates(phone, 50);
    ASSERT_EQ(phone.status().phone_state, Phone::UNLOCKED);
}

int postHeight() {
    return static_cast<int>(sf::Image(test::asset("img/UI_Post1.png")).getSize().y);
}

int maxHeight() {
    return postHeight() * 3 - 906;
}

// Drags from `from` by `dy` pixels in one step and lets the feed catch up.
void drag(Phone& phone, sf::Vector2i from, int dy) {
    feed(phone, test::press(from));
    feed(phone, test::move({from.x, from.y + dy}));
}

TEST(Phone, OpeningPhoneSwingsUprightOverFiftyFrames) {
    Phone phone(&test::window(), true, test::assets());
    updates(phone, 100);
    EXPECT_EQ(phone.status().rotation, 45.f) << "without its entrance the hand stays tilted";
    EXPECT_EQ(phone.status().phone_state, Phone::LOCKED);

    Phone entering(&test::window(), true, test::assets());
    entering.setCallbacks();
    updates(entering, 1);
    EXPECT_NEAR(entering.status().rotation, 44.1f, 1e-4f);
    updates(entering, 48);
    EXPECT_EQ(entering.status().phone_state, Phone::LOCKED);
    EXPECT_GT(entering.status().rotation, 0.f);
    updates(entering, 1);
    EXPECT_EQ(entering.status().rotation, 0.f);
    EXPECT_EQ(entering.status().phone_state, Phone::UNLOCKED);
}

TEST(Phone, DressingPhoneStartsParkedAndLocked) {
    Phone phone(&test::window(), false, test::assets());
    phone.setCallbacks();
    updates(phone, 60);
    const Phone::Status status = phone.status();
    EXPECT_EQ(status.phone_state, Phone::LOCKED);
    EXPECT_EQ(status.rotation, 0.f);
    EXPECT_EQ(status.scale, 0.65f);
    EXPECT_EQ(status.translation_x, -1900.f);
    EXPECT_NEAR(status.thumb_angle, 20.f * degree, 1e-6f);
}

TEST(Phone, DragScrollsTheFeedByTheDragDistance) {
    Phone phone(&test::window(), true, test::assets());
    unlockOpening(phone);
    feed(phone, test::press(on_screen));
    EXPECT_TRUE(phone.status().dragging);
    feed(phone, test::move({on_screen.x + 40, on_screen.y - 120})); // sideways motion is ignored
    EXPECT_EQ(phone.status().scroll_target, 120.f);
    feed(phone, test::move({on_screen.x, on_screen.y - 100}));
    EXPECT_EQ(phone.status().scroll_target, 100.f);
    updates(phone, 1);
    EXPECT_EQ(phone.status().scroll_position, 100.f);
    feed(phone, test::release({50, 50})); // a release anywhere ends the drag
    EXPECT_FALSE(phone.status().dragging);
    feed(phone, test::move({on_screen.x, on_screen.y - 300}));
    EXPECT_EQ(phone.status().scroll_target, 100.f);
}

TEST(Phone, DragsThatStartOffTheScreenNeverScroll) {
    Phone phone(&test::window(), true, test::assets());
    unlockOpening(phone);
    for (const sf::Vector2i start : {off_screen, sf::Vector2i{741, 500}, sf::Vector2i{1250, 500},
                                     sf::Vector2i{1000, 76}, sf::Vector2i{1000, 983}}) {
        feed(phone, test::press(start));
        feed(phone, test::move(on_screen));
        feed(phone, test::move({on_screen.x, on_screen.y - 200}));
        feed(phone, test::release(on_screen));
        EXPECT_EQ(phone.status().scroll_target, 0.f) << start.x << "," << start.y;
    }
    // The screen's own edges do count.
    feed(phone, test::press({742, 77}));
    EXPECT_TRUE(phone.status().dragging);

    // A right-button drag never scrolls either; nor does a locked phone.
    Phone other(&test::window(), true, test::assets());
    unlockOpening(other);
    feed(other, test::press(on_screen, sf::Mouse::Button::Right));
    feed(other, test::move({on_screen.x, on_screen.y - 200}));
    EXPECT_EQ(other.status().scroll_target, 0.f);
    Phone locked(&test::window(), true, test::assets());
    drag(locked, on_screen, -200);
    EXPECT_FALSE(locked.status().dragging);
    EXPECT_EQ(locked.status().scroll_target, 0.f);
}

TEST(Phone, ReleaseSettlesTheFeedInsideItsEnds) {
    struct Case {
        const char* name;
        int dy;            // drag step, positive downwards
        bool update_first; // whether a frame passes between the step and the release
        float rest;
    };
    const float end = static_cast<float>(maxHeight());
    const Case cases[] = {
            {"pulled down past the top", 30, true, 0.f},
            {"pulled up past the end", -(maxHeight() + 40), true, end},
            {"released in between", -200, true, 200.f},
            // The release arrives in the same frame as the last step: the value has not moved
            // yet, but the feed would come to rest beyond its end.
            {"past the top, same frame", 30, false, 0.f},
            {"past the end, same frame", -(maxHeight() + 40), false, end},
    };
    for (const Case& c : cases) {
        Phone phone(&test::window(), true, test::assets());
        unlockOpening(phone);
        drag(phone, on_screen, c.dy);
        if (c.update_first) {
            updates(phone, 3);
        }
        feed(phone, test::release(on_screen));
        updates(phone, 60);
        EXPECT_EQ(phone.status().scroll_position, c.rest) << c.name;
        EXPECT_EQ(phone.status().scroll_target, c.rest) << c.name;
    }

    // Settling runs at 50 pixels a frame: from -30 it is back on the next frame.
    Phone phone(&test::window(), true, test::assets());
    unlockOpening(phone);
    drag(phone, on_screen, 120);
    updates(phone, 1);
    feed(phone, test::release(on_screen));
    updates(phone, 1);
    EXPECT_EQ(phone.status().scroll_position, -70.f);
    updates(phone, 1);
    EXPECT_EQ(phone.status().scroll_position, -20.f);
    updates(phone, 1);
    EXPECT_EQ(phone.status().scroll_position, 0.f);
}

float expectedThumbTarget(float angle, float dy) {
    return std::acos((std::cos(angle) * 320.f - dy) / 320.f);
}

TEST(Phone, ThumbFollowsTheDrag) {
    Phone phone(&test::window(), true, test::assets());
    unlockOpening(phone);
    const float start = phone.status().thumb_angle;
    feed(phone, test::press(on_screen));
    feed(phone, test::move({on_screen.x, on_screen.y + 6}));
    EXPECT_EQ(phone.status().thumb_state, Phone::SCROLLING);
    EXPECT_NEAR(phone.status().thumb_target, expectedThumbTarget(start, 6.f), 1e-5f);
    EXPECT_GT(phone.status().thumb_target, start)
            << "a pointer moving down turns the thumb further";
    updates(phone, 1);
    EXPECT_NEAR(phone.status().thumb_angle, start + degree, 1e-6f) << "at one degree a frame";
    updates(phone, 10);
    EXPECT_NEAR(phone.status().thumb_angle, expectedThumbTarget(start, 6.f), 1e-6f);

    const float now = phone.status().thumb_angle;
    feed(phone, test::move({on_screen.x, on_screen.y}));
    EXPECT_NEAR(phone.status().thumb_target, expectedThumbTarget(now, -6.f), 1e-5f);
    EXPECT_LT(phone.status().thumb_target, now);
}

TEST(Phone, ThumbSpringsBackAtTheEndsOfItsRange) {
    Phone phone(&test::window(), true, test::assets());
    unlockOpening(phone);
    feed(phone, test::press(on_screen));
    sf::Vector2i pointer = on_screen;
    const auto step = [&](int dy) {
        pointer.y += dy;
        feed(phone, test::move(pointer));
    };

    // A step that puts the tip out of reach: back to 45 degrees at 3 degrees a frame.
    step(-150);
    EXPECT_EQ(phone.status().thumb_state, Phone::RESET_DOWN);
    EXPECT_NEAR(phone.status().thumb_target, 45.f * degree, 1e-6f);
    const float scrolled = phone.status().scroll_target;
    step(-10); // while it springs back, steps still scroll but do not steer
    EXPECT_EQ(phone.status().scroll_target, scrolled + 10.f);
    EXPECT_NEAR(phone.status().thumb_target, 45.f * degree, 1e-6f);
    updates(phone, 8);
    EXPECT_EQ(phone.status().thumb_state, Phone::RESET_DOWN);
    updates(phone, 1); // 25 degrees at 3 a frame: 9 frames
    EXPECT_EQ(phone.status().thumb_state, Phone::SCROLLING);
    EXPECT_NEAR(phone.status().thumb_angle, 45.f * degree, 1e-6f);

    // At 45 degrees, one pixel down asks for about 45.3 degrees: back to 0 in 15 frames.
    step(1);
    EXPECT_EQ(phone.status().thumb_state, Phone::RESET_UP);
    EXPECT_EQ(phone.status().thumb_target, 0.f);
    updates(phone, 14);
    EXPECT_EQ(phone.status().thumb_state, Phone::RESET_UP);
    updates(phone, 1);
    EXPECT_EQ(phone.status().thumb_state, Phone::SCROLLING);
    EXPECT_EQ(phone.status().thumb_angle, 0.f);

    // At 0, one pixel down asks for about 4.5 degrees and the thumb follows.
    step(1);
    EXPECT_EQ(phone.status().thumb_state, Phone::SCROLLING);
    EXPECT_NEAR(phone.status().thumb_target, std::acos(319.f / 320.f), 1e-5f);
    EXPECT_NEAR(phone.status().thumb_target, 4.53f * degree, 0.01f * degree);

    // At 0, one pixel up is out of reach.
    Phone other(&test::window(), true, test::assets());
    unlockOpening(other);
    feed(other, test::press(on_screen));
    feed(other, test::move({on_screen.x, on_screen.y + 80})); // 20 degrees -> above 45: spring up
    EXPECT_EQ(other.status().thumb_state, Phone::RESET_UP);
    updates(other, 7);
    EXPECT_EQ(other.status().thumb_angle, 0.f);
    EXPECT_EQ(other.status().thumb_state, Phone::SCROLLING);
    feed(other, test::move({on_screen.x, on_screen.y + 79}));
    EXPECT_EQ(other.status().thumb_state, Phone::RESET_DOWN);

    // Far enough down, the tip is out of reach too: that also springs to 45 degrees.
    Phone far(&test::window(), true, test::assets());
    unlockOpening(far);
    feed(far, test::press(on_screen));
    feed(far, test::move({on_screen.x, on_screen.y + 700}));
    EXPECT_EQ(far.status().thumb_state, Phone::RESET_DOWN);
}

TEST(Phone, DressingPhoneIsTakenOutAndPutAway) {
    Phone phone(&test::window(), false, test::assets());
    phone.setCallbacks();
    feed(phone, test::press(in_hitbox, sf::Mouse::Button::Right));
    feed(phone, test::press(on_screen));
    updates(phone, 5);
    EXPECT_EQ(phone.status().translation_x, -1900.f)
            << "only a left press on the parked phone takes it out";

    feed(phone, test::press(in_hitbox));
    updates(phone, 1);
    EXPECT_NEAR(phone.status().translation_x, -1900.f + 27.75f, 1e-3f);
    EXPECT_NEAR(phone.status().scale, 0.65f + 0.00875f, 1e-6f);
    // Presses while it slides in change nothing.
    feed(phone, test::press(in_hitbox));
    feed(phone, test::press(off_screen));
    updates(phone, 38);
    EXPECT_EQ(phone.status().phone_state, Phone::LOCKED);
    updates(phone, 1);
    EXPECT_EQ(phone.status().phone_state, Phone::UNLOCKED);
    EXPECT_EQ(phone.status().translation_x, -790.f);
    EXPECT_NEAR(phone.status().scale, 1.f, 1e-5f);

    // It scrolls like the opening phone.
    drag(phone, on_screen, -50);
    feed(phone, test::release(on_screen));
    updates(phone, 1);
    EXPECT_EQ(phone.status().scroll_position, 50.f);

    // A press on its screen keeps it out; one anywhere else puts it away at once.
    feed(phone, test::press({1245, 980}));
    EXPECT_EQ(phone.status().phone_state, Phone::UNLOCKED);
    feed(phone, test::release({1245, 980}));
    feed(phone, test::press(in_hitbox));
    EXPECT_EQ(phone.status().phone_state, Phone::LOCKED);
    updates(phone, 1);
    EXPECT_NEAR(phone.status().translation_x, -790.f - 27.75f, 1e-3f);
    feed(phone, test::press(in_hitbox)); // sliding out: nothing
    updates(phone, 39);
    EXPECT_EQ(phone.status().translation_x, -1900.f);
    EXPECT_NEAR(phone.status().scale, 0.65f, 1e-6f);
    EXPECT_EQ(phone.status().phone_state, Phone::LOCKED);

    // Parked again, it can be taken out again.
    feed(phone, test::press(in_hitbox));
    updates(phone, 40);
    EXPECT_EQ(phone.status().phone_state, Phone::UNLOCKED);
}

TEST(Phone, OpeningPhoneIgnoresPressesOutsideItsScreen) {
    Phone phone(&test::window(), true, test::assets());
    unlockOpening(phone);
    feed(phone, test::press(in_hitbox));
    feed(phone, test::press(off_screen));
    updates(phone, 40);
    const Phone::Status status = phone.status();
    EXPECT_EQ(status.phone_state, Phone::UNLOCKED);
    EXPECT_EQ(status.translation_x, 0.f);
    EXPECT_EQ(status.scale, 1.f);
}

// ---- What is drawn, read back from the real window ----

sf::Image drawn(Phone& phone) {
    sf::RenderWindow& window = test::window();
    window.clear(sf::Color::Black);
    phone.draw(window);
    sf::Image shot = test::capture(window);
    window.display();
    return shot;
}

TEST(PhoneDrawing, LeavesTheWindowsViewAsItFoundIt) {
    sf::RenderWindow& window = test::window();
    sf::View custom(sf::FloatRect({10.f, 20.f}, {960.f, 540.f}));
    custom.setViewport(sf::FloatRect({0.1f, 0.f}, {0.9f, 1.f}));
    custom.setRotation(sf::degrees(3.f));
    Phone locked(&window, false, test::assets());
    Phone unlocked(&window, true, test::assets());
    unlockOpening(unlocked);
    for (Phone* phone : {&locked, &unlocked}) {
        window.setView(custom);
        phone->draw(window);
        const sf::View& after = window.getView();
        EXPECT_EQ(after.getCenter(), custom.getCenter());
        EXPECT_EQ(after.getSize(), custom.getSize());
        EXPECT_EQ(after.getViewport(), custom.getViewport());
        EXPECT_EQ(after.getRotation(), custom.getRotation());
    }
    window.setView(window.getDefaultView());
    window.clear();
    window.display();
}

TEST(PhoneDrawing, FeedShowsThroughTheHandOnlyWhileUnlocked) {
    const sf::Image post1(test::asset("img/UI_Post1.png"));
    const sf::Image hand(test::asset("img/Scene1_UI_Hand_Cropped.png"));
    Phone phone(&test::window(), true, test::assets());
    unlockOpening(phone);
    sf::Image shot = drawn(phone);
    int checked = 0;
    for (unsigned y = 80; y < 600; y += 37) {
        for (unsigned x = 745; x < 1248; x += 41) {
            ASSERT_EQ(hand.getPixel({x, y}).a, 0)
                    << "the hand must be open over its screen at " << x << "," << y;
            EXPECT_EQ(shot.getPixel({x, y}), post1.getPixel({x - 742, y - 77})) << x << "," << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);

    // Scrolled, the feed moves up by the scroll position.
    drag(phone, on_screen, -100);
    feed(phone, test::release(on_screen));
    phone.update();
    shot = drawn(phone);
    EXPECT_EQ(shot.getPixel({1000, 100}), post1.getPixel({1000 - 742, 100 - 77 + 100}));

    // Pulled below the top, white shows above the first post.
    Phone pulled(&test::window(), true, test::assets());
    unlockOpening(pulled);
    drag(pulled, on_screen, 60);
    pulled.update();
    shot = drawn(pulled);
    EXPECT_EQ(shot.getPixel({1000, 100}), sf::Color::White);
    EXPECT_EQ(shot.getPixel({1000, 77 + 60}), post1.getPixel({1000 - 742, 0}));

    // Locked, nothing of the feed: the parked dressing phone leaves the screen area empty.
    Phone parked(&test::window(), false, test::assets());
    shot = drawn(parked);
    for (const sf::Vector2u at :
         {sf::Vector2u{745, 80}, sf::Vector2u{1000, 300}, sf::Vector2u{1240, 900}}) {
        EXPECT_EQ(shot.getPixel(at), sf::Color::Black) << at.x << "," << at.y;
    }
}

// Solid, evenly coloured pixels of a hand picture, to follow through the phone's poses.
std::vector<sf::Vector2u> steadyPixels(const sf::Image& picture, unsigned max_y) {
    std::vector<sf::Vector2u> found;
    for (unsigned y = 10; y < max_y && found.size() < 40; y += 7) {
        for (unsigned x = 10; x + 10 < picture.getSize().x && found.size() < 40; x += 13) {
            const sf::Color c = picture.getPixel({x, y});
            bool steady = c.a == 255;
            for (int dy = -4; steady && dy <= 4; ++dy) {
                for (int dx = -4; steady && dx <= 4; ++dx) {
                    steady = picture.getPixel({x + dx, y + dy}) == c;
                }
            }
            if (steady) {
                found.push_back({x, y});
            }
        }
    }
    return found;
}

TEST(PhoneDrawing, DressingPhoneIsMirroredWhenOutAndShrunkWhenParked) {
    const sf::Image locked_hand(test::asset("img/Scene1_UI_Hand_Cropped_Locked.png"));
    const sf::Image open_hand(test::asset("img/Scene1_UI_Hand_Cropped.png"));

    // Parked: (x, y) -> (2225 - 0.65 x, 378 + 0.65 y). The thumb stays below y 600 of
    // the pictures, so look above it.
    Phone phone(&test::window(), false, test::assets());
    sf::Image shot = drawn(phone);
    const std::vector<sf::Vector2u> parked_points = steadyPixels(locked_hand, 600);
    ASSERT_GT(parked_points.size(), 5u);
    for (const sf::Vector2u p : parked_points) {
        const float x = 2225.f - 0.65f * (static_cast<float>(p.x) + 0.5f);
        const float y = 378.f + 0.65f * (static_cast<float>(p.y) + 0.5f);
        if (x < 0.f || x >= 1920.f || y >= 1080.f) {
            continue;
        }
        EXPECT_EQ(shot.getPixel({static_cast<unsigned>(x), static_cast<unsigned>(y)}),
                  locked_hand.getPixel(p))
                << "parked: picture " << p.x << "," << p.y;
    }

    // Taken out and unlocked: (x, y) -> (1990 - x, y), so pixel column x lands on 1989 - x.
    feed(phone, test::press(in_hitbox));
    updates(phone, 40);
    ASSERT_EQ(phone.status().phone_state, Phone::UNLOCKED);
    shot = drawn(phone);
    const std::vector<sf::Vector2u> out_points = steadyPixels(open_hand, 600);
    ASSERT_GT(out_points.size(), 5u);
    for (const sf::Vector2u p : out_points) {
        EXPECT_EQ(shot.getPixel({1989 - p.x, p.y}), open_hand.getPixel(p))
                << "out: picture " << p.x << "," << p.y;
    }
}

} // namespace
