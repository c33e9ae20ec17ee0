/*
 * Drives the opening, dressing and ending scenes as a player would, with mouse events aimed at
 * solid pixels of the button pictures, and judges the result by callback outcome, selector option
 * or pixels on the screen. pointOf() finds the points and click() turns one into a move, a press
 * and a release. Expected screens are computed from the picture files: dressingLayers() gives the
 * drawing order, load() reads the files and composite() blends them at one point. A selector or
 * the opening scene answers clicks only after setCallbacks(), while Game is driven through
 * handleEvent() and frame(). The tests draw to test::window() and expect it at 1920 by 1080.
 */
#include "game.hpp"
#include "support.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The seven pictures that take clicks in the dressing scene. pointOf() sets one against the other
// six, so a new button has to be listed here too, or a point meant for one button could also hit
// the new one.
const std::vector<std::string> dressing_buttons = {
        "UI_Wardrobe_ShoesNext.png", "UI_Wardrobe_ShoesPrev.png", "UI_Wardrobe_PantsNext.png",
        "UI_Wardrobe_PantsPrev.png", "UI_Wardrobe_ShirtNext.png", "UI_Wardrobe_ShirtPrev.png",
        "UI_Ready_Button.png"};

// A point that hits the given button of the dressing scene and no other.
sf::Vector2i pointOf(const std::string& button) {
    std::vector<std::string> others;
    for (const std::string& other : dressing_buttons) {
        if (other != button) {
            others.push_back(other);
        }
    }
    // The other buttons are passed as pictures to avoid. A negative x means that no such point was
    // found; the check records the failure and the point is returned all the same, with the
    // button's name in the message to explain what fails next.
    const sf::Vector2i point = test::solidPoint(button, others);
    EXPECT_GE(point.x, 0) << button << " has no pixel of its own";
    return point;
}

// Sends the three events of a full click in their natural order. It is a template because
// DressingScene, ClothesSelector and OpeningScene are all clicked this way; the type needs only a
// handleEvent() that takes a pointer to an event.
template <typename SceneType> void click(SceneType& scene, sf::Vector2i at) {
    sf::Event events[] = {test::move(at), test::press(at), test::release(at)};
    for (sf::Event& event : events) {
        scene.handleEvent(&event);
    }
}

// Index 0 is shoes, 1 pants and 2 shirt, here and in prev_buttons. The tests cast ClothesTypes to
// such an index and back, so both arrays have to keep the order of that enumeration.
const char* const next_buttons[] = {"UI_Wardrobe_ShoesNext.png", "UI_Wardrobe_PantsNext.png",
                                    "UI_Wardrobe_ShirtNext.png"};
const char* const prev_buttons[] = {"UI_Wardrobe_ShoesPrev.png", "UI_Wardrobe_PantsPrev.png",
                                    "UI_Wardrobe_ShirtPrev.png"};

// Steps every garment from option 0, clicks ready and expects exactly one callback, with 1 only
// when all three options have come out as 1. Shoes and pants have three options and shirts four,
// so steps count modulo 3, 3 and 4.
TEST(DressingScene, ReadyButtonJudgesTheOutfitAtTheClick) {
    struct Case {
        // Clicks on the next buttons for shoes, pants and shirt; the clicks on the previous
        // buttons follow in the same order.
        std::array<int, 3> forward_steps;
        std::array<int, 3> back_steps;
        int expected;
    };
    // Forward {4, 1, 1} gives shoes 4 mod 3 = 1, and {1, 1, 5} gives shirt 5 mod 4 = 1. Back {2,
    // 2, 3} from 0 gives 3 - 2 = 1 for shoes and pants and 4 - 3 = 1 for the shirt. Forward {1, 1,
    // 1} with one step back on the shoes ends at 0, 1, 1 and is judged 0.
    const Case cases[] = {
            {{1, 1, 1}, {0, 0, 0}, 1}, // the trending look
            {{0, 0, 0}, {2, 2, 3}, 1}, // reached backwards
            {{4, 1, 1}, {0, 0, 0}, 1}, // round the ring and on to the second shoes
            {{0, 0, 0}, {0, 0, 0}, 0}, {{1, 1, 0}, {0, 0, 0}, 0}, {{1, 1, 2}, {0, 0, 0}, 0},
            {{1, 1, 3}, {0, 0, 0}, 0}, {{1, 0, 1}, {0, 0, 0}, 0}, {{0, 1, 1}, {0, 0, 0}, 0},
            {{2, 2, 2}, {0, 0, 0}, 0}, {{1, 1, 1}, {1, 0, 0}, 0}, {{1, 1, 5}, {0, 0, 0}, 1},
    };
    const sf::Vector2i ready = pointOf("UI_Ready_Button.png");
    std::array<sf::Vector2i, 3> next{}, prev{};
    for (int i = 0; i < 3; ++i) {
        next[i] = pointOf(next_buttons[i]);
        prev[i] = pointOf(prev_buttons[i]);
    }
    for (const Case& c : cases) {
        std::vector<int> calls;
        // A new scene per case puts all garments back to option 0. The outcomes are collected in a
        // vector so that a missing callback and a doubled one both show in its size.
        DressingScene scene(
                &test::window(), [&calls](int outcome) { calls.push_back(outcome); },
                test::assets());
        scene.setCallbacks();
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < c.forward_steps[i]; ++k) {
                click(scene, next[i]);
            }
            for (int k = 0; k < c.back_steps[i]; ++k) {
                click(scene, prev[i]);
            }
        }
        // Stepping through garments must not report an outcome, only the ready click may. The
        // ASSERT on the size then protects calls[0], which must not be read from an empty vector.
        EXPECT_TRUE(calls.empty());
        click(scene, ready);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], c.expected)
                << c.forward_steps[0] << c.forward_steps[1] << c.forward_steps[2] << " back "
                << c.back_steps[0] << c.back_steps[1] << c.back_steps[2];
    }
}

TEST(ClothesSelector, StepsThroughItsGarmentsInARing) {
    struct Case {
        ClothesSelector::ClothesTypes type;
        std::vector<int> forward; // options seen after each step forward from 0
        std::vector<int> back;    // and after each step back from 0
    };
    // The wraps matter most: forward, shoes go from 2 to 0 and shirts from 3 to 0; backward, the
    // very first step leaves 0 for 2 or 3. Each list is one step longer than its ring, so it also
    // shows the ring going on after the wrap.
    const Case cases[] = {
            {ClothesSelector::SHOES, {1, 2, 0, 1}, {2, 1, 0, 2}},
            {ClothesSelector::PANTS, {1, 2, 0, 1}, {2, 1, 0, 2}},
            {ClothesSelector::SHIRT, {1, 2, 3, 0, 1}, {3, 2, 1, 0, 3}},
    };
    for (const Case& c : cases) {
        const int row = static_cast<int>(c.type);
        ClothesSelector forward(c.type, test::assets());
        EXPECT_EQ(forward.option, 0);
        forward.setCallbacks();
        for (const int expected : c.forward) {
            click(forward, pointOf(next_buttons[row]));
            EXPECT_EQ(forward.option, expected) << next_buttons[row];
        }
        // A second selector, because the first no longer stands at 0 after its forward steps.
        ClothesSelector back(c.type, test::assets());
        back.setCallbacks();
        for (const int expected : c.back) {
            click(back, pointOf(prev_buttons[row]));
            EXPECT_EQ(back.option, expected) << prev_buttons[row];
        }
        // Clicks on the other rows' buttons, or on a transparent part of its own, do nothing.
        const int before = back.option;
        // For shoes these are the next button of the pants and the previous button of the shirt;
        // the modulo keeps the index within the arrays for the later rows. The option stands at 2
        // or 3 by now, so a stray click that reset it to 0 would show as well.
        click(back, pointOf(next_buttons[(row + 1) % 3]));
        click(back, pointOf(prev_buttons[(row + 2) % 3]));
        click(back, {1, 1});
        EXPECT_EQ(back.option, before);
    }
}

TEST(ClothesSelector, TransparentPartsOfItsButtonsDoNothing) {
    // Pixels inside each button's bounding box that its picture leaves transparent.
    for (int row = 0; row < 3; ++row) {
        for (const char* name : {next_buttons[row], prev_buttons[row]}) {
            const sf::Image picture(test::asset(std::string("img/") + name));
            // low starts at the far corner and high at zero, so the first solid pixel replaces
            // both. Solid pixels at (10, 20) and (14, 22) alone give low (10, 20) and high (14,
            // 22). With no solid pixel low stays beyond high, the scan below does not run and the
            // count check at the end fails.
            sf::Vector2u low{picture.getSize()}, high{0, 0};
            for (unsigned y = 1; y < picture.getSize().y; ++y) {
                for (unsigned x = 1; x < picture.getSize().x; ++x) {
                    if (picture.getPixel({x, y}).a > 128) {
                        low = {std::min(low.x, x), std::min(low.y, y)};
                        high = {std::max(high.x, x), std::max(high.y, y)};
                    }
                }
            }
            ClothesSelector selector(static_cast<ClothesSelector::ClothesTypes>(row),
                                     test::assets());
            selector.setCallbacks();
            int transparent = 0;
            // A step of 3 in both directions cuts the clicks to about one in nine. The alpha test
            // is the exact opposite of the one above, so a pixel counts either as solid or as
            // transparent.
            for (unsigned y = low.y; y <= high.y; y += 3) {
                for (unsigned x = low.x; x <= high.x; x += 3) {
                    if (picture.getPixel({x, y}).a <= 128) {
                        click(selector, {static_cast<int>(x), static_cast<int>(y)});
                        ++transparent;
                    }
                }
            }
            EXPECT_EQ(selector.option, 0) << name;
            EXPECT_GT(transparent, 0) << name << " has no transparent corner to try";
        }
    }
}

TEST(ClothesSelector, UnwiredSelectorDrawsItsGarmentAndIgnoresEvents) {
    sf::RenderWindow& window = test::window();
    for (int row = 0; row < 3; ++row) {
        const auto type = static_cast<ClothesSelector::ClothesTypes>(row);
        ClothesSelector selector(type, test::assets());
        click(selector, pointOf(next_buttons[row]));
        click(selector, pointOf(prev_buttons[row]));
        EXPECT_EQ(selector.option, 0);

        // On a black window, whatever the garment leaves transparent has to stay black, which
        // would reveal buttons drawn too early. The capture is taken before display() hands the
        // frame over.
        window.clear(sf::Color::Black);
        selector.draw(window);
        selector.drawButtons(window); // nothing to draw yet
        const sf::Image shot = test::capture(window);
        window.display();
        const char* names[] = {"Shoes", "Pants", "Shirt"};
        // Option 0 belongs to the picture numbered 1: unstepped shoes are Scene2_UI_Shoes1.png.
        const sf::Image garment(test::asset(std::string("img/Scene2_UI_") + names[row] + "1.png"));
        const sf::Image button(test::asset(std::string("img/") + next_buttons[row]));
        int compared = 0;
        for (unsigned y = 0; y < 1080; y += 9) {
            for (unsigned x = 0; x < 1920; x += 9) {
                const sf::Color g = garment.getPixel({x, y});
                // Opaque pixels must match exactly and fully transparent ones must be black.
                // Partly transparent pixels are left out, because their blended value depends on
                // rounding.
                if (g.a == 255) {
                    EXPECT_EQ(shot.getPixel({x, y}), g) << x << "," << y;
                    ++compared;
                } else if (g.a == 0) {
                    EXPECT_EQ(shot.getPixel({x, y}), sf::Color::Black) << x << "," << y;
                }
            }
        }
        // Keeps the test from passing when the samples hit next to nothing of the garment.
        EXPECT_GT(compared, 20) << names[row];
        const sf::Vector2i at = pointOf(next_buttons[row]);
        // If the garment covers the button's point, the screen rightly shows cloth there, so the
        // check applies only where the garment is transparent.
        if (garment.getPixel(sf::Vector2u(at)).a == 0) {
            EXPECT_EQ(shot.getPixel(sf::Vector2u(at)), sf::Color::Black)
                    << "no buttons before wiring";
        }
    }
}

// The dressing scene's pictures, back to front, as the scene draws them (the phone is
// parked at the right and drawn between the selectors' buttons and the ready button).
std::vector<std::string> dressingLayers(const std::string& shoes = "Scene2_UI_Shoes1.png") {
    // DrawsItsLayersInOrder addresses this list by index: 1 shoes, 2 pants, 3 shirt, 4 glow, 5
    // lines, 6 the first button. Whoever reorders it has to adjust the swaps there.
    return {"Scene2_UI_BGR.png",         shoes,
            "Scene2_UI_Pants1.png",      "Scene2_UI_Shirt1.png",
            "UI_Wardrobe_Glow.png",      "UI_Wardrobe_Lines.png",
            "UI_Wardrobe_ShoesNext.png", "UI_Wardrobe_ShoesPrev.png",
            "UI_Wardrobe_PantsNext.png", "UI_Wardrobe_PantsPrev.png",
            "UI_Wardrobe_ShirtNext.png", "UI_Wardrobe_ShirtPrev.png",
            "UI_Ready_Button.png"};
}

std::vector<sf::Image> load(const std::vector<std::string>& names) {
    // Keeps the order of the names, so an index into dressingLayers() fits the result too. Callers
    // hold pointers into the returned vector and must not add to it afterwards.
    std::vector<sf::Image> pictures;
    for (const std::string& name : names) {
        pictures.emplace_back(test::asset("img/" + name));
    }
    return pictures;
}

// Alpha blending of the pictures in the given order over black, as the window does it.
sf::Color composite(const std::vector<const sf::Image*>& order, sf::Vector2u at) {
    // Each layer covers the result so far by its alpha. Red 200 at alpha 255 gives 200; red 100 at
    // alpha 51, or 0.2, on top of it gives 100 * 0.2 + 200 * 0.8 = 180.
    float rgb[3] = {0.f, 0.f, 0.f};
    for (const sf::Image* picture : order) {
        const sf::Color c = picture->getPixel(at);
        const float a = static_cast<float>(c.a) / 255.f;
        const float src[3] = {static_cast<float>(c.r), static_cast<float>(c.g),
                              static_cast<float>(c.b)};
        for (int i = 0; i < 3; ++i) {
            rgb[i] = src[i] * a + rgb[i] * (1.f - a);
        }
    }
    // Adding 0.5 rounds to the nearest value, so 127.6 becomes 128. The cast cannot overflow,
    // since each step is a weighted mean of two values between 0 and 255.
    return {static_cast<std::uint8_t>(rgb[0] + 0.5f), static_cast<std::uint8_t>(rgb[1] + 0.5f),
            static_cast<std::uint8_t>(rgb[2] + 0.5f)};
}

// The phone is not among dressingLayers(), so composite() cannot predict this lower right area and
// the layer test leaves it out.
bool parkedPhoneArea(sf::Vector2u at) {
    return at.x >= 1350 && at.y >= 380;
}

TEST(DressingScene, DrawsItsLayersInOrder) {
    const std::vector<sf::Image> pictures = load(dressingLayers());
    // Pointers make a swapped order cheap: a copy of thirteen pointers per try, not of thirteen
    // pictures. They hold as long as the pictures vector is left alone.
    std::vector<const sf::Image*> order;
    for (const sf::Image& picture : pictures) {
        order.push_back(&picture);
    }
    DressingScene scene(
            &test::window(), [](int) {}, test::assets());
    scene.setCallbacks();
    const sf::Image shot = test::screenshot(test::window(), [&] { scene.draw(test::window()); });

    // Everywhere outside the phone the screen is the layers blended in order. Where
    // swapping two neighbouring layers would show something else, the order is proven.
    struct Swap {
        // Two positions in dressingLayers(); telling counts the sampled pixels where exchanging
        // them would be visible.
        std::size_t lower, upper;
        const char* what;
        int telling = 0;
    };
    // The last pair is not adjacent: exchanging 4 and 6 puts the glow above the lines and the
    // button below them.
    Swap swaps[] = {{2, 3, "shirt over pants"},
                    {3, 4, "glow over the garments"},
                    {4, 5, "lines over the glow"},
                    {4, 6, "buttons over the glow"}};
    for (unsigned y = 1; y < 1080; y += 3) {
        for (unsigned x = 1; x < 1920; x += 3) {
            const sf::Vector2u at{x, y};
            if (parkedPhoneArea(at)) {
                continue;
            }
            const sf::Color expected = composite(order, at);
            // The tolerance of 3 is there because composite() works in floats while the screen
            // holds whole channel values. ASSERT ends the test at the first wrong pixel, since one
            // misplaced layer could otherwise print thousands of failures.
            ASSERT_TRUE(test::near(shot.getPixel(at), expected, 3))
                    << "at " << x << "," << y << ": " << int(shot.getPixel(at).r) << " "
                    << int(shot.getPixel(at).g) << " " << int(shot.getPixel(at).b) << " vs "
                    << int(expected.r) << " " << int(expected.g) << " " << int(expected.b);
            for (Swap& swap : swaps) {
                std::vector<const sf::Image*> swapped = order;
                std::swap(swapped[swap.lower], swapped[swap.upper]);
                // The margin of 12 lies well above the 3 allowed on the screen, so at a telling
                // pixel a screen that passed the check cannot also fit the swapped order.
                if (!test::near(composite(swapped, at), expected, 12)) {
                    ++swap.telling;
                }
            }
        }
    }
    for (const Swap& swap : swaps) {
        EXPECT_GT(swap.telling, 0)
                << swap.what << ": the pictures never overlap, so the order is unchecked";
    }
}

TEST(Game, ClicksMoveThroughTheScenesInOrder) {
    sf::RenderWindow& window = test::window();
    Game game(window);
    EXPECT_EQ(game.current(), game.scene(0));
    game.frame();

    // The get-dressed click and the events after it in the same pass.
    const sf::Vector2i get_dressed = test::solidPoint("UI_GetDressed_Button.png");
    const sf::Vector2i shoes_next = pointOf("UI_Wardrobe_ShoesNext.png");
    // The button acts on the release: after move and press the opening is still current.
    game.handleEvent(test::move(get_dressed));
    game.handleEvent(test::press(get_dressed));
    EXPECT_EQ(game.current(), game.scene(0));
    game.handleEvent(test::release(get_dressed));
    EXPECT_EQ(game.current(), game.scene(1));
    // Later events of the same pass already reach the dressing scene.
    for (const sf::Event& event :
         {test::move(shoes_next), test::press(shoes_next), test::release(shoes_next)}) {
        game.handleEvent(event);
    }
    sf::Image shot = test::screenshot(window, [&] { game.frame(); });
    const std::vector<sf::Image> now = load(dressingLayers("Scene2_UI_Shoes2.png"));
    const std::vector<sf::Image> before = load(dressingLayers("Scene2_UI_Shoes1.png"));
    std::vector<const sf::Image*> now_order, before_order;
    for (std::size_t i = 0; i < now.size(); ++i) {
        now_order.push_back(&now[i]);
        before_order.push_back(&before[i]);
    }
    int telling = 0;
    for (unsigned y = 800; y < 1080; y += 2) {
        for (unsigned x = 1; x < 740; x += 2) {
            const sf::Color expected = composite(now_order, {x, y});
            // The two stacks differ only in the shoes picture, so only points where that makes a
            // clear difference can tell whether the step was drawn. The scanned area ends at x
            // 740, clear of the phone.
            if (!test::near(expected, composite(before_order, {x, y}), 12)) {
                EXPECT_TRUE(test::near(shot.getPixel({x, y}), expected, 3)) << x << "," << y;
                ++telling;
            }
        }
    }
    EXPECT_GT(telling, 10) << "the second shoes should show after one step";

    // Key presses, resizes and focus changes do nothing; the ready click ends the dressing.
    game.handleEvent(sf::Event::KeyPressed{});
    game.handleEvent(sf::Event::FocusLost{});
    EXPECT_EQ(game.current(), game.scene(1));
    const sf::Vector2i ready = pointOf("UI_Ready_Button.png");
    for (const sf::Event& event : {test::move(ready), test::press(ready), test::release(ready)}) {
        game.handleEvent(event);
    }
    // Only the shoes were stepped, so the outfit is 1, 0, 0. It is judged 0, which leads to the
    // bad ending.
    EXPECT_EQ(game.current(), game.scene(2));
    shot = test::screenshot(window, [&] { game.frame(); });
    const sf::Image bad(test::asset("img/Bad_End.png"));
    for (const sf::Vector2u at :
         {sf::Vector2u{10, 10}, sf::Vector2u{960, 540}, sf::Vector2u{1900, 1000}}) {
        EXPECT_TRUE(test::near(shot.getPixel(at), bad.getPixel(at), 1))
                << "bad ending at " << at.x << "," << at.y;
    }

    // The ending stays: clicks anywhere and its own callback change nothing.
    game.handleEvent(test::press(ready));
    game.handleEvent(test::release(ready));
    game.scene(2)->callback(1);
    EXPECT_EQ(game.current(), game.scene(2));

    // A close request ends the game at once and reaches no scene.
    EXPECT_FALSE(game.handleEvent(sf::Event::Closed{}));
    EXPECT_EQ(game.current(), game.scene(2));
}

TEST(Game, SwitchCallbacksIgnoreWhichSceneIsCurrent) {
    sf::RenderWindow& window = test::window();
    struct Case {
        int outcome;
        const char* picture;
    };
    // Only outcome 0 shows the bad ending; 1, 2 and -1 all show the good one. Each needs a new
    // Game, because an ending is not left again.
    for (const Case& c : {Case{0, "Bad_End.png"}, Case{1, "Good_End.png"}, Case{2, "Good_End.png"},
                          Case{-1, "Good_End.png"}}) {
        Game game(window);
        game.scene(0)->callback(7); // any argument leads to the wardrobe
        EXPECT_EQ(game.current(), game.scene(1));
        game.scene(1)->callback(c.outcome);
        ASSERT_EQ(game.current(), game.scene(2));
        const sf::Image shot = test::screenshot(window, [&] { game.frame(); });
        const sf::Image expected(test::asset(std::string("img/") + c.picture));
        for (const sf::Vector2u at :
             {sf::Vector2u{5, 5}, sf::Vector2u{960, 300}, sf::Vector2u{1500, 900}}) {
            EXPECT_TRUE(test::near(shot.getPixel(at), expected.getPixel(at), 1))
                    << c.outcome << " " << c.picture;
        }
    }
}

TEST(Game, WhatOnlyTheOpeningShowedGoesOnceTheWardrobeShows) {
    sf::RenderWindow& window = test::window();
    Game game(window);
    // The shared pointer keeps the Picture object alive across the switch, so its texture can
    // still be asked for its size. The texture itself has to be emptied in place, down to 0 by 0.
    const std::shared_ptr<const Picture> background = game.assets().picture("Scene1_UI_BGR.png");
    ASSERT_NE(background, nullptr);
    EXPECT_NE(background->texture.getSize(), sf::Vector2u{});
    game.frame();
    game.scene(0)->callback(0);
    ASSERT_EQ(game.current(), game.scene(1));
    EXPECT_EQ(background->texture.getSize(), sf::Vector2u{})
            << "the opening's background, which no scene shows any more";
    // The wardrobe's own pictures and its phone's, the hand's among them, stay.
    for (const std::string_view name : DressingScene::pictureNames()) {
        // Pictures marked Keep::canvas are exempt; the others that the dressing scene names must
        // still hold a texture.
        if (assets::picture(name).keep != assets::Keep::canvas) {
            EXPECT_NE(game.assets().picture(name)->texture.getSize(), sf::Vector2u{}) << name;
        }
    }
    const sf::Image shot = test::screenshot(window, [&] { game.frame(); });
    const sf::Image wardrobe(test::asset("img/Scene2_UI_BGR.png"));
    EXPECT_TRUE(test::near(shot.getPixel({1900, 1070}), wardrobe.getPixel({1900, 1070}), 1));
}

TEST(Game, TheSwitchingReleaseStillReachesThePhone) {
    // The ready click's release reaches the phone after the switch: a feed pulled past
    // its top by a drag that the release ends settles back.
    sf::RenderWindow& window = test::window();
    Game game(window);
    game.scene(0)->callback(0);
    const sf::Vector2i ready = pointOf("UI_Ready_Button.png");
    const sf::Vector2i screen{1000, 300};
    game.handleEvent(test::press(ready));       // the ready button is pressed...
    game.handleEvent(test::press({1580, 700})); // ...the phone taken out...
    // Updates move the phone, so it needs a number of them to come out before its screen can be
    // dragged.
    for (int i = 0; i < 40; ++i) {
        game.scene(1)->update();
    }
    game.handleEvent(test::press(screen)); // ...a drag on its screen...
    game.handleEvent(test::move({screen.x, screen.y + 100}));
    game.scene(1)->update();
    // One release does two things: it completes the ready click begun before the drag, and it ends
    // the drag on the phone.
    game.handleEvent(test::release(ready)); // ...and released over the ready button
    ASSERT_EQ(game.current(), game.scene(2));
    for (int i = 0; i < 2; ++i) {
        game.scene(1)->update();
    }
    // Scene 1 is drawn directly, because frame() would show the ending that is now current.
    const sf::Image shot = test::screenshot(window, [&] { game.scene(1)->draw(window); });
    const sf::Image post1(test::asset("img/UI_Post1.png"));
    // The post's top left corner lies at (742, 77) when the feed is at its top, so screen point
    // (1000, 100) is picture point (258, 23).
    EXPECT_EQ(shot.getPixel({1000, 100}), post1.getPixel({1000 - 742, 100 - 77}))
            << "the feed should be back at its top, not pulled 100 pixels down";
}

TEST(OpeningScene, DrawsPhoneOverBackgroundAndButtonOverPhone) {
    sf::RenderWindow& window = test::window();
    int switches = 0;
    OpeningScene scene(
            &window,
            [&switches](int outcome) {
                EXPECT_EQ(outcome, 0);
                ++switches;
            },
            test::assets());
    const sf::Image background(test::asset("img/Scene1_UI_BGR.png"));
    const sf::Image button(test::asset("img/UI_GetDressed_Button.png"));
    const sf::Vector2i at = test::solidPoint("UI_GetDressed_Button.png");

    // Before wiring: background and phone only, and nothing to click.
    sf::Image shot = test::screenshot(window, [&] { scene.draw(window); });
    const sf::Vector2u point(at);
    EXPECT_FALSE(test::near(shot.getPixel(point), button.getPixel(point), 1));
    click(scene, at);
    EXPECT_EQ(switches, 0);

    scene.setCallbacks();
    // Gives the phone time to unlock; the pixel check below expects its feed.
    for (int i = 0; i < 50; ++i) {
        scene.update();
    }
    shot = test::screenshot(window, [&] { scene.draw(window); });
    EXPECT_TRUE(test::near(shot.getPixel(point), button.getPixel(point), 1))
            << "the button is on top";
    // The same corner at (742, 77) applies: 1000 - 742 = 258 and 300 - 77 = 223.
    EXPECT_EQ(shot.getPixel({1000, 300}),
              sf::Image(test::asset("img/UI_Post1.png")).getPixel({258, 223}))
            << "the unlocked phone shows its feed";
    EXPECT_TRUE(test::near(shot.getPixel({5, 5}), background.getPixel({5, 5}), 1));
    click(scene, at);
    EXPECT_EQ(switches, 1);
}

TEST(Game, ButtonsAnswerWhereTheyAreDrawnInAResizedWindow) {
    sf::RenderWindow& window = test::window();
    Game game(window);
    window.setSize({960, 540});
    // Let the window system apply the new size before mapping.
    for (int i = 0; i < 50 && window.getSize() != sf::Vector2u{960, 540}; ++i) {
        while (window.pollEvent()) {
        }
        sf::sleep(sf::milliseconds(20));
    }
    ASSERT_EQ(window.getSize(), (sf::Vector2u{960, 540}));
    const sf::Vector2i get_dressed = test::solidPoint("UI_GetDressed_Button.png");
    // Integer division drops an odd pixel: 801 becomes 400, which maps back to 800.
    const sf::Vector2i shown_at = get_dressed / 2; // the whole scene is drawn at half size
    for (const sf::Event& event :
         {test::move(shown_at), test::press(shown_at), test::release(shown_at)}) {
        game.handleEvent(event);
    }
    EXPECT_EQ(game.current(), game.scene(1));
    // The tests use the same window and read pixels at full-size coordinates, so the size is put
    // back and waited for.
    window.setSize({1920, 1080});
    for (int i = 0; i < 50 && window.getSize() != sf::Vector2u{1920, 1080}; ++i) {
        while (window.pollEvent()) {
        }
        sf::sleep(sf::milliseconds(20));
    }
}

} // namespace
