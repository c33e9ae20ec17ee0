#include "helpers.hpp"
#include "support.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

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
    EXPECT_EQ(run(value, 3), (std::vector<float>{6.f, 7.f, 8.f}));

    TargetedValue down(10.f);
    down.setTarget(0.f);
    down.setSpeed(3.f);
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
    value.update();
    EXPECT_EQ(calls, 1);
}

TEST(TargetedValue, TimerCoversTheDistanceInThatManyUpdates) {
    int calls = 0;
    TargetedValue value(0.f);
    value.setTarget(100.f);
    value.setCallback([&calls] { ++calls; });
    value.setTimer(50.f);
    run(value, 1);
    EXPECT_FLOAT_EQ(value.getValue(), 2.f);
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
    const sf::Vector2f half = sf::Vector2f(960.f, 540.f) / sf::Vector2f(1920.f, 1080.f);
    EXPECT_EQ(half, sf::Vector2f(0.5f, 0.5f));
    const sf::Vector2f mixed = sf::Vector2f(742.f, 77.f) / sf::Vector2f(1920.f, 1080.f);
    EXPECT_FLOAT_EQ(mixed.x, 742.f / 1920.f);
    EXPECT_FLOAT_EQ(mixed.y, 77.f / 1080.f);
}

TEST(Helpers, OpacityTestsBoundsThenAlpha) {
    sf::Image solid({10, 10}, sf::Color::Red);
    const unsigned minus_one = std::numeric_limits<unsigned>::max();
    struct Case {
        sf::Vector2u pos;
        bool opaque;
    };
    for (const Case& c : {Case{{0, 5}, false}, Case{{5, 0}, false}, Case{{9, 9}, true},
                          Case{{1, 1}, true}, Case{{10, 9}, false}, Case{{9, 10}, false},
                          Case{{minus_one, 5}, false}, Case{{5, minus_one}, false}}) {
        EXPECT_EQ(isOpaque(c.pos, solid), c.opaque) << c.pos.x << "," << c.pos.y;
    }

    sf::Image tall({2, 4}, sf::Color::Transparent);
    tall.setPixel({1, 1}, sf::Color(0, 0, 0, 128));
    tall.setPixel({1, 2}, sf::Color(0, 0, 0, 129));
    tall.setPixel({1, 3}, sf::Color(255, 255, 255, 255));
    EXPECT_FALSE(isOpaque({1, 1}, tall));
    EXPECT_TRUE(isOpaque({1, 2}, tall));
    EXPECT_TRUE(isOpaque({1, 3}, tall));

    sf::Image empty;
    for (const sf::Vector2u pos : {sf::Vector2u{0, 0}, sf::Vector2u{1, 1}, sf::Vector2u{5, 5}}) {
        EXPECT_FALSE(isOpaque(pos, empty));
    }
}

// A large box that is mostly empty, a ring of thin lines here, is drawn only in the cells
// its visible squares reach; the pixels must be those of the plain draw, over any
// background. A box that is mostly full is drawn plainly.
TEST(Picture, MostlyEmptyBoxesAreDrawnOnlyWhereTheyShow) {
    sf::Image ring({1920, 1080}, sf::Color::Transparent);
    sf::Image block({1920, 1080}, sf::Color::Transparent);
    for (unsigned y = 100; y < 800; ++y) {
        for (unsigned x = 300; x < 1000; ++x) {
            const bool edge = x < 304 || x >= 996 || y < 104 || y >= 796 || x == y;
            if (edge) {
                ring.setPixel({x, y}, sf::Color(200, 40, 90, static_cast<std::uint8_t>(x % 256)));
            }
            block.setPixel({x, y}, sf::Color(20, 140, 90, 160));
        }
    }
    const Picture sparse = cropPicture(ring);
    const Picture dense = cropPicture(block);
    ASSERT_FALSE(sparse.squares.empty());
    EXPECT_TRUE(dense.squares.empty());

    sf::RenderWindow& window = test::window();
    sf::Image noise({1920, 1080});
    for (unsigned y = 0; y < 1080; ++y) {
        for (unsigned x = 0; x < 1920; ++x) {
            noise.setPixel({x, y}, sf::Color(static_cast<std::uint8_t>(x * 7 + y),
                                             static_cast<std::uint8_t>(y * 3),
                                             static_cast<std::uint8_t>(x ^ y)));
        }
    }
    const sf::Texture background(noise);
    const sf::Texture whole(ring);
    for (const sf::Vector2f shift : {sf::Vector2f(0.f, 0.f), sf::Vector2f(-310.f, 57.f)}) {
        const sf::RenderStates states(sf::Transform().translate(shift));
        window.draw(sf::Sprite(background));
        window.draw(sf::Sprite(whole), states);
        const sf::Image plain = test::capture(window);
        window.draw(sf::Sprite(background));
        drawPicture(window, sparse, states);
        const sf::Image cells = test::capture(window);
        EXPECT_TRUE(std::equal(plain.getPixelsPtr(), plain.getPixelsPtr() + 4 * 1920 * 1080,
                               cells.getPixelsPtr()))
                << "shifted by " << shift.x << "," << shift.y;
    }
    window.display();
}

} // namespace
