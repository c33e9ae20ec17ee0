/*
 * Checks how a Button turns mouse events into states, clicks and tints, using a small generated
 * picture whose solid pixels are known in advance. The tests feed events one at a time to
 * handleEvent and then read getState or a click counter that the button's callback raises. One
 * test draws into the shared test window and reads the pixels back. The last one sweeps real
 * button pictures and compares hover with isOpaque on the full image.
 */
#include "object.hpp"
#include "support.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

const sf::Color grey(200, 200, 200, 255);

// A 200x100 picture, solid grey over x 50..149, y 20..79, with a few special pixels.
sf::Texture picture() {
    // Every pixel not set below stays transparent, so a hit there can only be an error.
    sf::Image image({200, 100}, sf::Color::Transparent);
    for (unsigned y = 20; y < 80; ++y) {
        for (unsigned x = 50; x < 150; ++x) {
            image.setPixel({x, y}, grey);
        }
    }
    // Both edge pixels are fully opaque, so only the rule for row and column 0 can reject them,
    // not their alpha.
    image.setPixel({0, 50}, grey);                     // column 0 never counts
    image.setPixel({100, 0}, grey);                    // row 0 never counts
    image.setPixel({10, 10}, sf::Color(9, 9, 9, 128)); // half transparent: not solid
    image.setPixel({12, 10}, sf::Color(9, 9, 9, 129)); // just solid
    return sf::Texture(image);
}

struct Step {
    sf::Event event;
    Button::State state_after;
};

// The state is checked after each step, but clicks is the total for the whole story.
struct Story {
    std::string name;
    std::vector<Step> steps;
    int clicks;
};

// The second point lies inside the 200x100 picture but right of and below the grey block, so it
// misses because of alpha, not because of the picture's bounds.
const sf::Vector2i over{100, 50};
const sf::Vector2i off{180, 90};

TEST(Button, StateMachine) {
    using test::move;
    using test::press;
    using test::release;
    const auto right = sf::Mouse::Button::Right;
    const std::vector<Story> stories = {
            {"click", {{press(over), Button::PRESSED}, {release(over), Button::NORMAL}}, 1},
            {"release without press over it",
             {{press(off), Button::NORMAL},
              {move(over), Button::HOVER},
              {release(over), Button::NORMAL}},
             0},
            {"right button",
             {{press(over, right), Button::NORMAL}, {release(over, right), Button::NORMAL}},
             0},
            {"right release resets",
             {{move(over), Button::HOVER}, {release(over, right), Button::NORMAL}},
             0},
            {"wander off and back",
             {{press(over), Button::PRESSED},
              {move(off), Button::PRESSED},
              {move(over), Button::PRESSED},
              {release(over), Button::NORMAL}},
             1},
            {"drag off cancels",
             {{press(over), Button::PRESSED},
              {move(off), Button::PRESSED},
              {release(off), Button::NORMAL}},
             0},
            {"hover and leave",
             {{move(over), Button::HOVER},
              {move(over), Button::HOVER},
              {move(off), Button::NORMAL}},
             0},
            {"press from hover",
             {{move(over), Button::HOVER},
              {press(over), Button::PRESSED},
              {release(over), Button::NORMAL}},
             1},
            {"column and row 0",
             {{move({0, 50}), Button::NORMAL}, {press({100, 0}), Button::NORMAL}},
             0},
            {"alpha 128 is not solid",
             {{move({10, 10}), Button::NORMAL}, {press({10, 10}), Button::NORMAL}},
             0},
            {"alpha 129 is solid",
             {{press({12, 10}), Button::PRESSED}, {release({12, 10}), Button::NORMAL}},
             1},
            {"outside the picture",
             {{press({-5, 50}), Button::NORMAL}, {press({250, 50}), Button::NORMAL}},
             0},
            {"other events",
             {{sf::Event::KeyPressed{}, Button::NORMAL}, {sf::Event::FocusLost{}, Button::NORMAL}},
             0},
    };
    for (const Story& story : stories) {
        int clicks = 0;
        // A fresh button and counter for each story keep a state left by one from leaking into the
        // next.
        Button button([&clicks] { ++clicks; }, picture(), std::nullopt);
        for (std::size_t i = 0; i < story.steps.size(); ++i) {
            // handleEvent gets a pointer to a mutable event while the stories are const, hence the
            // copy.
            sf::Event event = story.steps[i].event;
            button.handleEvent(&event);
            EXPECT_EQ(button.getState(), story.steps[i].state_after)
                    << story.name << ", step " << i;
        }
        EXPECT_EQ(clicks, story.clicks) << story.name;
    }
}

// The callback reads the state through self, which is null until the button exists, so no click
// may happen before it is set. Since during starts as NORMAL, a callback that never ran would fail
// the test too.
TEST(Button, ClickCallbackRunsBeforeTheReset) {
    Button* self = nullptr;
    Button::State during = Button::NORMAL;
    Button button([&] { during = self->getState(); }, picture(), std::nullopt);
    self = &button;
    sf::Event down = test::press(over);
    sf::Event up = test::release(over);
    button.handleEvent(&down);
    button.handleEvent(&up);
    EXPECT_EQ(during, Button::PRESSED);
    EXPECT_EQ(button.getState(), Button::NORMAL);
}

TEST(Button, GivenRectangleOffsetsTheHitTest) {
    int clicks = 0;
    // With the part from (40, 10) shown, the pointer is taken relative to (40, 10).
    Button button([&clicks] { ++clicks; }, picture(), sf::IntRect({40, 10}, {160, 90}));
    // Without the offset, (60, 40) would fall in the grey block and press the button, so this is
    // the step that proves the shift.
    sf::Event down = test::press({60, 40}); // picture pixel (20, 30): transparent
    button.handleEvent(&down);
    EXPECT_EQ(button.getState(), Button::NORMAL);
    down = test::press({140, 60}); // picture pixel (100, 50): solid
    sf::Event up = test::release({140, 60});
    button.handleEvent(&down);
    EXPECT_EQ(button.getState(), Button::PRESSED);
    button.handleEvent(&up);
    EXPECT_EQ(clicks, 1);
}

TEST(Button, EmptyPictureCanNeverBeHit) {
    int clicks = 0;
    Button button([&clicks] { ++clicks; }, sf::Texture(), std::nullopt);
    // Even (0, 0) is outside a picture of size 0x0, and the last point would be solid in the usual
    // picture.
    for (const sf::Vector2i at : {sf::Vector2i{0, 0}, sf::Vector2i{1, 1}, over}) {
        sf::Event events[] = {test::move(at), test::press(at), test::release(at)};
        for (sf::Event& event : events) {
            button.handleEvent(&event);
            EXPECT_EQ(button.getState(), Button::NORMAL);
        }
    }
    EXPECT_EQ(clicks, 0);
}

TEST(Button, TintShowsTheStateInDrawnPixels) {
    sf::RenderWindow& window = test::window();
    Button button([] {}, picture(), std::nullopt);
    // Clearing first removes the previous state's pixels and gives transparent parts a known
    // colour. The capture comes before display(), because the back buffer's contents are not
    // dependable after the swap.
    const auto drawn = [&] {
        window.clear(sf::Color::Black);
        button.draw(window);
        const sf::Image shot = test::capture(window);
        window.display();
        return shot;
    };
    // A tint multiplies each channel: for hover (255, 251, 189), grey 200 gives (200, 196, 148)
    // after integer division. The renderer may round differently, so results are compared with
    // test::near.
    const auto tinted = [](sf::Color tint) {
        return sf::Color(static_cast<std::uint8_t>(grey.r * tint.r / 255),
                         static_cast<std::uint8_t>(grey.g * tint.g / 255),
                         static_cast<std::uint8_t>(grey.b * tint.b / 255), 255);
    };

    sf::Image shot = drawn();
    EXPECT_TRUE(test::near(shot.getPixel({100, 50}), grey)) << "normal";
    EXPECT_EQ(shot.getPixel({20, 90}), sf::Color::Black)
            << "transparent parts show what is under them";
    // (149, 79) is the block's last grey pixel and (150, 80) lies just past its corner: a picture
    // drawn one pixel up and left fails the first check, one drawn down and right fails the
    // second.
    EXPECT_TRUE(test::near(shot.getPixel({149, 79}), grey))
            << "drawn from the window's origin, unscaled";
    EXPECT_EQ(shot.getPixel({150, 80}), sf::Color::Black);

    sf::Event hover = test::move(over);
    button.handleEvent(&hover);
    shot = drawn();
    EXPECT_TRUE(test::near(shot.getPixel({100, 50}), tinted(sf::Color(255, 251, 189)))) << "hover";

    sf::Event down = test::press(over);
    button.handleEvent(&down);
    shot = drawn();
    EXPECT_TRUE(test::near(shot.getPixel({100, 50}), tinted(sf::Color(226, 255, 189))))
            << "pressed";
}

} // namespace

namespace {

// Every pixel of the window and a margin around it: the button lights up exactly where
// its whole picture is solid by the hit-test rule, although it keeps only its visible box.
void expectHitExactlyWhereSolid(const std::string& file, std::optional<sf::IntRect> rect) {
    sf::Image canvas(test::asset("img/" + file));
    Button button([] {}, sf::Texture(canvas), rect);
    // Without a rectangle the shift is zero and window points equal canvas points.
    const sf::Vector2i shift = rect ? rect->position : sf::Vector2i{};
    long mismatches = 0;
    for (int y = -3; y < 1083; ++y) {
        for (int x = -3; x < 1923; ++x) {
            // Only moves are sent: a press would hold PRESSED wherever the pointer went, while
            // hover depends on the current point alone.
            sf::Event moved = test::move({x, y});
            button.handleEvent(&moved);
            const sf::Vector2i relative = sf::Vector2i{x, y} - shift;
            // The sign checks must come before the cast: with a shift of (37, 11), the point (36,
            // 11) gives x = -1, which would become a huge unsigned number. The rectangle's size
            // plays no part in the expected result, only its position.
            const bool solid =
                    relative.x >= 0 && relative.y >= 0 && isOpaque(sf::Vector2u(relative), canvas);
            // The counter rises only on a mismatch, so the first three are reported in detail and
            // the rest are just counted for the final check.
            if ((button.getState() == Button::HOVER) != solid && mismatches++ < 3) {
                ADD_FAILURE() << file << " at " << x << "," << y << ": the button "
                              << (solid ? "misses" : "answers") << " there";
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << file;
}

} // namespace

TEST(Button, EveryButtonPictureIsHitExactlyWhereItIsSolid) {
    for (const char* file :
         {"UI_GetDressed_Button.png", "UI_Ready_Button.png", "UI_Wardrobe_ShoesNext.png",
          "UI_Wardrobe_ShoesPrev.png", "UI_Wardrobe_PantsNext.png", "UI_Wardrobe_PantsPrev.png",
          "UI_Wardrobe_ShirtNext.png", "UI_Wardrobe_ShirtPrev.png"}) {
        expectHitExactlyWhereSolid(file, std::nullopt);
    }
    // A shown part that starts inside the canvas shifts the hit test with it.
    expectHitExactlyWhereSolid("UI_Ready_Button.png", sf::IntRect({37, 11}, {1800, 1000}));
}
