// The game's shell: the clock that paces the updates, where the window goes on the
// desktop, and how the scene fills a window of any shape.
#include "frame_loop.hpp"
#include "object.hpp"
#include "platform/platform.hpp"
#include "support.hpp"
#include "window_fit.hpp"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = FixedStep::Clock;

constexpr Clock::duration hz(int rate) {
    return std::chrono::nanoseconds(1'000'000'000 / rate);
}

// ---- The clock ----

// Runs the clock over frames of the given lengths, always moving; the updates of each.
std::vector<int> updatesPerFrame(const std::vector<Clock::duration>& frames) {
    FixedStep clock;
    Clock::time_point now{};
    std::vector<int> updates{clock.advance(now, true)};
    for (const Clock::duration frame : frames) {
        now += frame;
        updates.push_back(clock.advance(now, true));
    }
    return updates;
}

TEST(FixedStep, SixtyUpdatesASecondAtAnyFrameRate) {
    struct Case {
        const char* name;
        Clock::duration frame;
    };
    for (const Case& c : {Case{"240 Hz", hz(240)}, Case{"144 Hz", hz(144)}, Case{"60 Hz", hz(60)},
                          Case{"24 Hz", hz(24)}, Case{"slow 7 Hz", hz(7)}}) {
        SCOPED_TRACE(c.name);
        const int frames = static_cast<int>(3s / c.frame);
        const std::vector<int> updates = updatesPerFrame(
                std::vector<Clock::duration>(static_cast<std::size_t>(frames), c.frame));
        int total = 0;
        for (const int n : updates) {
            total += n;
        }
        // Three seconds of frames: 180 updates, give or take the one still building up.
        EXPECT_GE(total, 179);
        EXPECT_LE(total, 180);
        EXPECT_EQ(updates.front(), 0) << "the first frame comes before any update";
    }
}

TEST(FixedStep, LongFramesKeepThePaceUpToAQuarterSecondThenSlowDown) {
    // A 200 ms frame still catches up in full; a 2 s stall counts as 250 ms.
    EXPECT_EQ(updatesPerFrame({200ms}), (std::vector<int>{0, 12}));
    EXPECT_EQ(updatesPerFrame({2s, hz(60)}), (std::vector<int>{0, 15, 1}));
}

TEST(FixedStep, TimeAtRestDoesNotCount) {
    FixedStep clock;
    Clock::time_point now{};
    EXPECT_EQ(clock.advance(now, true), 0);
    now += 50ms;
    EXPECT_EQ(clock.advance(now, true), 3);
    // Nothing moves for ten seconds: no updates, and no burst when something starts again.
    for (int i = 0; i < 10; ++i) {
        now += 1s;
        EXPECT_EQ(clock.advance(now, false), 0);
    }
    EXPECT_EQ(clock.advance(now, true), 0);
    EXPECT_EQ(clock.untilNext(now), FixedStep::step);
    now += 10ms;
    EXPECT_EQ(clock.untilNext(now), FixedStep::step - 10ms);
    EXPECT_EQ(clock.advance(now, true), 0);
    now += 7ms;
    EXPECT_EQ(clock.advance(now, true), 1);
}

// ---- The window's place ----

TEST(FitWindow, UsualPlaceWhereTheFramedWindowFitsElseTheLargest16by9Centred) {
    const platform::FrameExtents none{};
    const platform::FrameExtents openbox{1, 20, 1, 5}; // left, top, right, bottom
    struct Case {
        const char* name;
        sf::IntRect work_area;
        platform::FrameExtents frame;
        sf::Vector2u size;
        sf::Vector2i position;
    };
    const Case cases[] = {
            {"2560x1440, no manager", {{0, 0}, {2560, 1440}}, none, {1920, 1080}, {500, 200}},
            {"2560x1440 framed", {{0, 0}, {2560, 1440}}, openbox, {1920, 1080}, {500, 200}},
            {"exactly room for the framed window",
             {{0, 0}, {2422, 1305}},
             openbox,
             {1920, 1080},
             {500, 200}},
            {"a pixel short on the right", {{0, 0}, {2421, 1305}}, openbox, {2275, 1280}, {72, 0}},
            {"1920x1080 screen, no manager", {{0, 0}, {1920, 1080}}, none, {1920, 1080}, {0, 0}},
            {"1920x1080 framed", {{0, 0}, {1920, 1080}}, openbox, {1875, 1055}, {21, 0}},
            {"1366x768 framed", {{0, 0}, {1366, 768}}, openbox, {1320, 743}, {22, 0}},
            {"1366x768 under a 32-pixel top panel",
             {{0, 32}, {1366, 736}},
             openbox,
             {1264, 711},
             {50, 32}},
            {"a second monitor's work area",
             {{1920, 0}, {1280, 1024}},
             none,
             {1280, 720},
             {1920, 152}},
            {"a sliver: the title bar stays on it", {{0, 0}, {10, 10}}, openbox, {1, 1}, {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlace place = fitWindow(c.work_area, c.frame);
        EXPECT_EQ(place.size, c.size);
        EXPECT_EQ(place.position, c.position);
        if (place.size != scene_size) {
            // The frame stays in the work area, and the drawing area keeps the scene's shape.
            const sf::IntRect framed(place.position,
                                     sf::Vector2i(place.size) +
                                             sf::Vector2i(c.frame.left + c.frame.right,
                                                          c.frame.top + c.frame.bottom));
            if (place.size.x > 1) {
                EXPECT_EQ(c.work_area.findIntersection(framed), framed);
                EXPECT_NEAR(static_cast<double>(place.size.x) / place.size.y, 16.0 / 9.0, 0.002);
            }
        }
    }
}

TEST(Letterbox, TheWholeSceneCentredBetweenBars) {
    struct Case {
        sf::Vector2u window;
        sf::FloatRect viewport;
    };
    const Case cases[] = {
            {{1920, 1080}, {{0.f, 0.f}, {1.f, 1.f}}},
            {{960, 540}, {{0.f, 0.f}, {1.f, 1.f}}},
            {{1440, 1080}, {{0.f, 0.125f}, {1.f, 0.75f}}}, // 4:3: bars above and below
            {{2560, 1080}, {{0.125f, 0.f}, {0.75f, 1.f}}}, // wide: bars left and right
            {{1280, 1024}, {{0.f, 0.1484375f}, {1.f, 0.703125f}}},
            {{0, 0}, {{0.f, 0.f}, {1.f, 1.f}}}, // minimised to nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        const sf::FloatRect got = letterbox(c.window);
        EXPECT_NEAR(got.position.x, c.viewport.position.x, 1e-6);
        EXPECT_NEAR(got.position.y, c.viewport.position.y, 1e-6);
        EXPECT_NEAR(got.size.x, c.viewport.size.x, 1e-6);
        EXPECT_NEAR(got.size.y, c.viewport.size.y, 1e-6);
        const sf::View view = sceneView(c.window);
        EXPECT_EQ(view.getSize(), sf::Vector2f(scene_size));
        EXPECT_EQ(view.getCenter(), sf::Vector2f(scene_size) / 2.f);
    }
}

// The phone's feed is drawn through a view of its own; with the scene letterboxed into the
// middle quarter of the window, the feed must land on the shrunken phone, not where the
// full-size phone's screen would be.
TEST(Letterbox, ThePhonesFeedFollowsTheScene) {
    sf::RenderWindow& window = test::window();
    Phone phone(&window, true, test::assets());
    phone.setCallbacks();
    for (int i = 0; i < 50; ++i) {
        phone.update();
    }
    ASSERT_EQ(phone.status().phone_state, Phone::UNLOCKED);

    sf::View scene(sf::FloatRect({0.f, 0.f}, sf::Vector2f(scene_size)));
    window.setView(scene);
    window.clear(sf::Color::Black);
    phone.draw(window);
    const sf::Image full = test::capture(window);

    scene.setViewport(sf::FloatRect({0.25f, 0.25f}, {0.5f, 0.5f}));
    window.setView(scene);
    window.clear(sf::Color::Black);
    phone.draw(window);
    const sf::Image half = test::capture(window);
    window.setView(window.getDefaultView());
    window.display();

    // The phone's screen, (742, 77) to (1250, 983), a pixel in from its edges: every other
    // pixel of the full-size drawing at its place in the half-size one.
    int same = 0, compared = 0;
    for (unsigned y = 80; y < 980; y += 2) {
        for (unsigned x = 746; x < 1246; x += 2) {
            ++compared;
            same += test::near(full.getPixel({x, y}), half.getPixel({480 + x / 2, 270 + y / 2}),
                               40);
        }
    }
    EXPECT_GE(same * 100 / compared, 85) << same << " of " << compared << " pixels alike";
    // Nothing of the feed outside the shrunken scene.
    EXPECT_EQ(half.getPixel({1000, 100}), sf::Color::Black);
}

} // namespace
