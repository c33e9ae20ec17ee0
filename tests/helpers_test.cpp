/*
 * Checks three things: how a TargetedValue steps toward its target and reports arrival, two small
 * vector and image helpers, and the drawing of pictures. The movement tests set up a value,
 * advance it one update at a time and compare the values seen and the callback count. Setup order
 * matters there, because setting a target discards a callback already registered, so targets come
 * first. The picture test draws each case twice over the same background, plainly and through
 * drawPicture, and compares the captured pixels byte for byte.
 */
#include "helpers.hpp"
#include "picture/picture.hpp"
#include "support.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Takes the value by reference, so the caller's object keeps its progress and a later run
// continues from there. Each entry is read after its update, so the starting value is not in the
// list.
std::vector<float> run(TargetedValue& value, int updates) {
    std::vector<float> seen;
    for (int i = 0; i < updates; ++i) {
        value.update();
        seen.push_back(value.getValue());
    }
    return seen;
}

TEST(TargetedValue, StartsAtRestAndWalksAtItsSpeed) {
    TargetedValue value(5.f);
    EXPECT_EQ(value.getValue(), 5.f);
    EXPECT_EQ(value.getTarget(), 5.f);
    value.setTarget(8.f);
    // No speed was set, so this also fixes the default step at 1 per update.
    EXPECT_EQ(run(value, 3), (std::vector<float>{6.f, 7.f, 8.f}));

    TargetedValue down(10.f);
    down.setTarget(0.f);
    down.setSpeed(3.f);
    // From 1 a full step of 3 would reach -2; the last step is cut to land on 0, and further
    // updates stay there.
    EXPECT_EQ(run(down, 5), (std::vector<float>{7.f, 4.f, 1.f, 0.f, 0.f}));
}

TEST(TargetedValue, CallbackFiresOnceOnArrival) {
    int calls = 0;
    TargetedValue value(0.f);
    value.setTarget(10.f);
    value.setCallback([&calls] { ++calls; });
    value.setSpeed(4.f);
    EXPECT_EQ(run(value, 2), (std::vector<float>{4.f, 8.f}));
    EXPECT_EQ(calls, 0);
    // Only 2 of the 10 remain, less than the speed of 4, so this update lands exactly on the
    // target and fires the callback at once.
    value.update();
    EXPECT_EQ(value.getValue(), 10.f);
    EXPECT_EQ(calls, 1);
    run(value, 3);
    EXPECT_EQ(calls, 1);
}

TEST(TargetedValue, SettingATargetDropsThePendingCallback) {
    int calls = 0;
    TargetedValue value(0.f);
    value.setCallback([&calls] { ++calls; });
    value.setTarget(0.f); // even the same target cancels it
    run(value, 3);
    EXPECT_EQ(calls, 0);
}

TEST(TargetedValue, CallbackOnAValueAtRestFiresOnTheNextUpdate) {
    int calls = 0;
    TargetedValue value(3.f);
    value.setCallback([&calls] { ++calls; });
    // The distance is already zero, which counts as arrival even though nothing moved.
    value.update();
    EXPECT_EQ(calls, 1);
}

TEST(TargetedValue, TimerCoversTheDistanceInThatManyUpdates) {
    int calls = 0;
    TargetedValue value(0.f);
    value.setTarget(100.f);
    value.setCallback([&calls] { ++calls; });
    value.setTimer(50.f);
    // A distance of 100 over 50 updates gives a step of 2.
    run(value, 1);
    EXPECT_FLOAT_EQ(value.getValue(), 2.f);
    // After 49 updates the value is near 98, so the callback must still be waiting; the 50th
    // update has to end on exactly 100, without leftover rounding error.
    run(value, 48);
    EXPECT_LT(value.getValue(), 100.f);
    EXPECT_EQ(calls, 0);
    value.update();
    EXPECT_EQ(value.getValue(), 100.f);
    EXPECT_EQ(calls, 1);
}

TEST(TargetedValue, CallbackMayTouchItsOwnValue) {
    // A callback that sets another callback: the slot is emptied after the call anyway.
    int outer = 0;
    int inner = 0;
    TargetedValue value(0.f);
    value.setTarget(1.f);
    value.setCallback([&] {
        ++outer;
        // This replacement is stored while the outer callback is still running, so it is lost when
        // the slot is cleared afterwards, and inner stays 0.
        value.setCallback([&inner] { ++inner; });
    });
    run(value, 4);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);

    // A callback that starts a new movement: the update that fired it does not move again.
    TargetedValue bounce(0.f);
    bounce.setTarget(1.f);
    bounce.setCallback([&bounce] { bounce.setTarget(5.f); });
    bounce.update();
    EXPECT_EQ(bounce.getValue(), 1.f);
    EXPECT_EQ(bounce.getTarget(), 5.f);
    EXPECT_EQ(run(bounce, 2), (std::vector<float>{2.f, 3.f}));
}

TEST(TargetedValue, SnapsOnlyWithinOneMillionth) {
    struct Case {
        float target;
        bool snaps;
    };
    // The negative target shows that the distance is compared without its sign; 2e-6 is just too
    // far to snap.
    for (const Case& c :
         {Case{5e-7f, true}, Case{9e-7f, true}, Case{2e-6f, false}, Case{-5e-7f, true}}) {
        int calls = 0;
        TargetedValue value(0.f);
        value.setTarget(c.target);
        value.setCallback([&calls] { ++calls; });
        value.setSpeed(0.f); // no step at all: only the snap can close the gap
        value.update();
        EXPECT_EQ(value.getValue() == c.target, c.snaps) << c.target;
        EXPECT_EQ(calls, c.snaps ? 1 : 0) << c.target;
    }
}

TEST(TargetedValue, SpeedZeroNeverArrives) {
    int calls = 0;
    TargetedValue value(0.f);
    value.setTarget(1.f);
    value.setCallback([&calls] { ++calls; });
    value.setSpeed(0.f);
    run(value, 10);
    EXPECT_EQ(value.getValue(), 0.f);
    EXPECT_EQ(calls, 0);
}

TEST(Helpers, VectorDivisionIsComponentWise) {
    // Both quotients are exactly 0.5 in binary floating point, so strict equality works here,
    // unlike for the mixed values below.
    const sf::Vector2f half = sf::Vector2f(960.f, 540.f) / sf::Vector2f(1920.f, 1080.f);
    EXPECT_EQ(half, sf::Vector2f(0.5f, 0.5f));
    const sf::Vector2f mixed = sf::Vector2f(742.f, 77.f) / sf::Vector2f(1920.f, 1080.f);
    EXPECT_FLOAT_EQ(mixed.x, 742.f / 1920.f);
    EXPECT_FLOAT_EQ(mixed.y, 77.f / 1080.f);
}

TEST(Helpers, OpacityTestsBoundsThenAlpha) {
    sf::Image solid({10, 10}, sf::Color::Red);
    // The value -1 becomes when converted to unsigned; such a position has to be rejected as out
    // of bounds.
    const unsigned minus_one = std::numeric_limits<unsigned>::max();
    struct Case {
        sf::Vector2u pos;
        bool opaque;
    };
    // Every pixel is solid red, so each false comes from the bounds alone: coordinate 0 is
    // rejected on either axis, 9 is the last one accepted and 10 is past the end.
    for (const Case& c : {Case{{0, 5}, false}, Case{{5, 0}, false}, Case{{9, 9}, true},
                          Case{{1, 1}, true}, Case{{10, 9}, false}, Case{{9, 10}, false},
                          Case{{minus_one, 5}, false}, Case{{5, minus_one}, false}}) {
        EXPECT_EQ(isOpaque(c.pos, solid), c.opaque) << c.pos.x << "," << c.pos.y;
    }

    // Width and height differ, so mixing up the axes would show: y = 3 is valid here but x = 3
    // would not be. The alpha values pin the threshold: 128 does not count as opaque, 129 does.
    sf::Image tall({2, 4}, sf::Color::Transparent);
    tall.setPixel({1, 1}, sf::Color(0, 0, 0, 128));
    tall.setPixel({1, 2}, sf::Color(0, 0, 0, 129));
    tall.setPixel({1, 3}, sf::Color(255, 255, 255, 255));
    EXPECT_FALSE(isOpaque({1, 1}, tall));
    EXPECT_TRUE(isOpaque({1, 2}, tall));
    EXPECT_TRUE(isOpaque({1, 3}, tall));

    // A default image has size 0 by 0, so no position may reach a pixel read.
    sf::Image empty;
    for (const sf::Vector2u pos : {sf::Vector2u{0, 0}, sf::Vector2u{1, 1}, sf::Vector2u{5, 5}}) {
        EXPECT_FALSE(isOpaque(pos, empty));
    }
}

// A picture kept whole is drawn once, cut to where its box lands; a cropped one as its box
// alone. Either way the pixels must be those of the whole canvas drawn plainly, over any
// background, however the picture is moved, turned, scaled or mirrored, also when its box
// lands off the window; and the window's view is as it was.
TEST(Picture, DrawsTheSamePixelsAsItsWholeCanvas) {
    // A frame 4 pixels thick plus a diagonal, spanning x 300 to 999 and y 100 to 799, which gives
    // the 700 by 700 box expected of the cropped picture. Alpha follows x, so blending is tested
    // at many strengths.
    sf::Image ring({1920, 1080}, sf::Color::Transparent);
    for (unsigned y = 100; y < 800; ++y) {
        for (unsigned x = 300; x < 1000; ++x) {
            if (x < 304 || x >= 996 || y < 104 || y >= 796 || x == y) {
                ring.setPixel({x, y}, sf::Color(200, 40, 90, static_cast<std::uint8_t>(x % 256)));
            }
        }
    }
    const Picture whole = cropPicture(ring, true);
    const Picture cropped = cropPicture(ring);
    ASSERT_TRUE(whole.whole);
    ASSERT_EQ(whole.texture.getSize(), sf::Vector2u(1920, 1080));
    ASSERT_EQ(cropped.texture.getSize(), sf::Vector2u(700, 700));

    sf::RenderWindow& window = test::window();
    // The casts wrap each channel modulo 256, so the colour varies from pixel to pixel and a
    // misplaced or doubly blended pixel is likely to show.
    sf::Image noise({1920, 1080});
    for (unsigned y = 0; y < 1080; ++y) {
        for (unsigned x = 0; x < 1920; ++x) {
            noise.setPixel({x, y}, sf::Color(static_cast<std::uint8_t>(x * 7 + y),
                                             static_cast<std::uint8_t>(y * 3),
                                             static_cast<std::uint8_t>(x ^ y)));
        }
    }
    const sf::Texture background(noise);
    const sf::Texture canvas(ring);
    const sf::Vector2f hinge(600.f, 1080.f);
    // The last call applies to a point first: the hinge moves to the origin, the point is scaled,
    // then turned, then moved back. The hinge itself therefore stays at (600, 1080).
    const sf::Transform turned = sf::Transform()
                                         .translate(hinge)
                                         .rotate(sf::degrees(31.5f))
                                         .scale({0.65f, 0.65f})
                                         .translate(-hinge);
    // The negative x scale flips around the hinge: x = 700 lands at 600 - 65 = 535.
    const sf::Transform mirrored =
            sf::Transform().translate(hinge).scale({-0.65f, 0.65f}).translate(-hinge);
    struct Case {
        const char* name;
        sf::Transform transform;
        bool turns; // only a whole picture may be drawn turned or scaled
    };
    // The shift puts the box's left edge at 300 - 310 = -10, so it is cut by the window's edge;
    // the move by 1700 puts it at 2000, wholly past the right side.
    for (const Case& c :
         {Case{"in place", sf::Transform(), false},
          Case{"shifted", sf::Transform().translate({-310.f, 57.f}), false},
          Case{"off the window", sf::Transform().translate({1700.f, 0.f}), false},
          Case{"turned and scaled", turned, true}, Case{"mirrored", mirrored, true}}) {
        const sf::RenderStates states(c.transform);
        // The background is opaque and covers the canvas area, so it replaces the previous drawing
        // without a clear.
        window.draw(sf::Sprite(background));
        window.draw(sf::Sprite(canvas), states);
        const sf::Image plain = test::capture(window);
        for (const Picture* picture : {&whole, &cropped}) {
            if (c.turns && picture == &cropped) {
                continue;
            }
            // A copy, since getView returns a reference; holding the reference would compare the
            // view with itself after drawing.
            const sf::View view = window.getView();
            window.draw(sf::Sprite(background));
            drawPicture(window, *picture, states);
            const sf::Image drawn = test::capture(window);
            // Four bytes per pixel, compared exactly with no tolerance, so even a rounding
            // difference of one in a channel fails.
            EXPECT_TRUE(std::equal(plain.getPixelsPtr(), plain.getPixelsPtr() + 4 * 1920 * 1080,
                                   drawn.getPixelsPtr()))
                    << (picture == &whole ? "whole, " : "cropped, ") << c.name;
            EXPECT_EQ(window.getView().getScissor(), view.getScissor()) << c.name;
        }
    }
    window.display();
}

} // namespace
