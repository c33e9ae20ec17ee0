// The game against the literal draw, pixel for pixel: the real Game in one window and, in
// a second window of the same X server, every picture drawn whole as the full-window
// canvas it is, by the benchmark's literal draw (bench/literal_draw.hpp). Both are taken
// through the same states: the hand swinging up frame by frame, the feed dragged and
// settling at both ends, the buttons hovered and pressed, other garments picked, the phone sliding
// out and back, and both endings. The phone's pose for the literal draw comes from a phone of its
// own that gets the same events and updates; garments and button tints are the test's own
// bookkeeping of what it clicked.

#include "game.hpp"
#include "literal_draw.hpp"
#include "support.hpp"

#include <SFML/Audio/Music.hpp>
#include <array>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using literal::Tint;

const char* const selector_button_files[] = {
        "UI_Wardrobe_ShoesNext.png", "UI_Wardrobe_ShoesPrev.png", "UI_Wardrobe_PantsNext.png",
        "UI_Wardrobe_PantsPrev.png", "UI_Wardrobe_ShirtNext.png", "UI_Wardrobe_ShirtPrev.png"};

// The literal draw's window and every picture it draws, loaded whole.
struct Literal {
    sf::RenderWindow window{sf::VideoMode({1920, 1080}), "Fit Check literal draw",
                            sf::Style::Default, sf::State::Windowed};
    sf::Texture opening_background{literal::img + "Scene1_UI_BGR.png"};
    literal::PhonePictures phone;
    sf::Texture dressing_background{literal::img + "Scene2_UI_BGR.png"};
    sf::Texture glow{literal::img + "UI_Wardrobe_Glow.png"};
    sf::Texture lines{literal::img + "UI_Wardrobe_Lines.png"};
    std::vector<sf::Texture> garments = [] {
        std::vector<sf::Texture> all;
        for (const std::string item : {"Shoes", "Pants", "Shirt"}) {
            for (int i = 1; i <= (item == "Shirt" ? 4 : 3); ++i) {
                all.emplace_back(literal::img + "Scene2_UI_" + item + std::to_string(i) + ".png");
            }
        }
        return all;
    }();
    std::vector<literal::ButtonPicture> selector_buttons = [] {
        std::vector<literal::ButtonPicture> all;
        all.reserve(6);
        for (const char* file : selector_button_files) {
            all.emplace_back(file);
        }
        return all;
    }();
    literal::ButtonPicture get_dressed{"UI_GetDressed_Button.png"};
    literal::ButtonPicture ready{"UI_Ready_Button.png"};
    sf::Texture good_end{literal::img + "Good_End.png"};
    sf::Texture bad_end{literal::img + "Bad_End.png"};
};

Literal& literalDraw() {
    static Literal instance;
    return instance;
}

literal::PhonePose poseOf(const Phone& phone, bool flipped) {
    const Phone::Status s = phone.status();
    return {s.phone_state == Phone::UNLOCKED,
            s.rotation,
            s.scale,
            s.translation_x,
            s.translation_y,
            flipped,
            s.thumb_angle,
            s.scroll_position};
}

// Where each state of the play stands, as the test itself keeps it.
struct Expected {
    int scene = 0; // 0 opening, 1 dressing, 2 ending
    bool good = false;
    Tint get_dressed = Tint::none;
    std::array<Tint, 6> selector_buttons{};
    Tint ready = Tint::none;
    std::array<int, 3> outfit{};
};

void drawLiteral(const Expected& expected, const Phone& opening_phone,
                 const Phone& dressing_phone) {
    Literal& l = literalDraw();
    sf::RenderWindow& w = l.window;
    w.clear(sf::Color::Black);
    if (expected.scene == 0) {
        w.draw(sf::Sprite(l.opening_background));
        literal::drawPhone(w, l.phone, poseOf(opening_phone, false));
        literal::drawButton(w, l.get_dressed, expected.get_dressed);
    } else if (expected.scene == 1) {
        w.draw(sf::Sprite(l.dressing_background));
        const int first[3] = {0, 3, 6};
        for (int type = 0; type < 3; ++type) {
            w.draw(sf::Sprite(
                    l.garments[static_cast<std::size_t>(first[type] + expected.outfit[type])]));
        }
        w.draw(sf::Sprite(l.glow));
        w.draw(sf::Sprite(l.lines));
        for (std::size_t i = 0; i < 6; ++i) {
            literal::drawButton(w, l.selector_buttons[i], expected.selector_buttons[i]);
        }
        literal::drawPhone(w, l.phone, poseOf(dressing_phone, true));
        literal::drawButton(w, l.ready, expected.ready);
    } else {
        w.draw(sf::Sprite(expected.good ? l.good_end : l.bad_end));
    }
}

// Runs the game and the literal draw side by side, a frame at a time, and compares.
class SideBySide {
public:
    SideBySide() {
        opening_phone.setCallbacks();
        dressing_phone.setCallbacks();
    }

    // Hands one pointer event to the game and to the literal draw's phones.
    void send(sf::Event event) {
        game.handleEvent(event);
        if (expected.scene == 0) {
            opening_phone.handleEvent(&event);
        } else if (expected.scene == 1) {
            dressing_phone.handleEvent(&event);
        }
    }
    void click(sf::Vector2i at) {
        send(test::move(at));
        send(test::press(at));
        send(test::release(at));
    }
    // Pressed at `from`, moved to `to`, held there for `held` compared frames, let go.
    void drag(sf::Vector2i from, sf::Vector2i to, int held, const std::string& what) {
        send(test::press(from));
        send(test::move(to));
        frames(held, what);
        send(test::release(to));
    }

    // One frame of both; true when they show the same pixels.
    bool frame(const std::string& what) {
        awaitFeed();
        game.frame();
        if (expected.scene == 0) {
            opening_phone.update();
        } else if (expected.scene == 1) {
            dressing_phone.update();
        }
        const sf::Image shown = test::capture(test::window());
        drawLiteral(expected, opening_phone, dressing_phone);
        const sf::Image wanted = test::capture(literalDraw().window);
        literalDraw().window.display();
        return same(shown, wanted, what);
    }

    // Frames of both, not compared (states already compared in another test).
    void advance(int count) {
        for (int i = 0; i < count; ++i) {
            awaitFeed();
            game.frame();
            opening_phone.update();
        }
    }

    // The literal phone unlocks at the end of the swing; the game's once its feed is in,
    // which on a slow machine may be later. Frames here come as fast as they can be drawn,
    // faster than the game's 60 a second: the pictures are given the time they would have.
    void awaitFeed() {
        if (!drawn) {
            drawn = true; // the loading of the rest starts with the first frame
            return;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (game.current() == game.scene(0) && game.assets().loading() &&
               !game.assets().ready(assets::When::opening) &&
               std::chrono::steady_clock::now() < end) {
            if (!game.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }

    // Frames until `count` have passed, each compared.
    void frames(int count, const std::string& what) {
        for (int i = 1; i <= count; ++i) {
            if (!frame(what + ", frame " + std::to_string(i))) {
                return;
            }
        }
    }

    bool drawn = false;
    // Loading as the entry point does: pictures decoded on a thread of their own.
    Game game{test::window(), Game::startLoading()};
    Expected expected;

private:
    bool same(const sf::Image& shown, const sf::Image& wanted, const std::string& what) {
        const sf::Vector2u size = shown.getSize();
        EXPECT_EQ(size, wanted.getSize());
        long differing = 0;
        sf::Vector2u first{};
        for (unsigned y = 0; y < size.y; ++y) {
            for (unsigned x = 0; x < size.x; ++x) {
                if (shown.getPixel({x, y}) != wanted.getPixel({x, y})) {
                    if (differing++ == 0) {
                        first = {x, y};
                    }
                }
            }
        }
        if (differing == 0) {
            return true;
        }
        const std::filesystem::path dir = std::filesystem::current_path() / "same-pixels";
        std::filesystem::create_directories(dir);
        std::string name = what;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        }
        (void)shown.saveToFile(dir / (name + "-game.png"));
        (void)wanted.saveToFile(dir / (name + "-literal.png"));
        const sf::Color a = shown.getPixel(first);
        const sf::Color b = wanted.getPixel(first);
        ADD_FAILURE() << what << ": " << differing << " pixels differ, the first at (" << first.x
                      << ", " << first.y << "): game " << int(a.r) << " " << int(a.g) << " "
                      << int(a.b) << ", literal " << int(b.r) << " " << int(b.g) << " " << int(b.b)
                      << " (both screens kept in " << dir.string() << ")";
        return false;
    }

    Phone opening_phone{&literalDraw().window, true, test::assets()};
    Phone dressing_phone{&literalDraw().window, false, test::assets()};
};

sf::Vector2i pointOf(const std::string& button, const std::vector<std::string>& others) {
    const sf::Vector2i point = test::solidPoint(button, others);
    EXPECT_GE(point.x, 0) << button << " has no pixel of its own";
    return point;
}

std::vector<std::string> dressingButtonsBut(const std::string& button) {
    std::vector<std::string> others;
    for (const std::string file : selector_button_files) {
        if (file != button) {
            others.push_back(file);
        }
    }
    if (button != "UI_Ready_Button.png") {
        others.push_back("UI_Ready_Button.png");
    }
    return others;
}

// Into the wardrobe: the get-dressed button clicked once the phone has swung up.
void toDressing(SideBySide& run) {
    const sf::Vector2i get_dressed = pointOf("UI_GetDressed_Button.png", {});
    run.click(get_dressed);
    // A wardrobe still loading is switched to once it is ready, the opening shown till then.
    for (int i = 0; i < 600 && run.game.current() == run.game.scene(0); ++i) {
        ASSERT_TRUE(run.frame("the opening while the wardrobe loads"));
    }
    run.expected.scene = 1;
    ASSERT_EQ(run.game.current(), run.game.scene(1));
}

TEST(SamePixels, OpeningSwingFeedAndButton) {
    SideBySide run;
    // Every frame of the swing, and the first ones unlocked.
    run.frames(55, "the hand swinging up");

    // The feed dragged up a long way, followed while it moves, then over its top and
    // let go, settling back 50 pixels a frame.
    run.send(test::move({1000, 900}));
    run.send(test::press({1000, 900}));
    run.send(test::move({1000, 640}));
    run.frames(3, "the feed dragged up");
    run.send(test::move({1003, 300}));
    run.frames(25, "the thumb springing back while dragging");
    run.send(test::release({1003, 300}));
    // Past the end of the feed, where white shows below the last post, and back.
    run.drag({1000, 950}, {1000, 100}, 2, "the feed dragged past its end");
    run.frames(10, "the feed settling back to its end");
    run.drag({1000, 200}, {1000, 950}, 2, "the feed dragged down past its top");
    run.frames(12, "the feed settling back");

    // The get-dressed button hovered, pressed, and left.
    const sf::Vector2i get_dressed = pointOf("UI_GetDressed_Button.png", {});
    run.send(test::move(get_dressed));
    run.expected.get_dressed = Tint::hover;
    run.frames(1, "the get-dressed button hovered");
    run.send(test::press(get_dressed));
    run.expected.get_dressed = Tint::pressed;
    run.frames(1, "the get-dressed button pressed");
    run.send(test::release({5, 5}));
    run.send(test::move({5, 5}));
    run.expected.get_dressed = Tint::none;
    run.frames(1, "the get-dressed button let go elsewhere");
}

TEST(SamePixels, WardrobeGarmentsButtonsAndPhone) {
    SideBySide run;
    run.advance(51);
    toDressing(run);
    run.frames(1, "the wardrobe");

    // Other garments: shoes two on, pants one back, shirt three on.
    struct Step {
        int button, times, type, delta;
    };
    for (const Step step : {Step{0, 2, 0, +1}, Step{3, 1, 1, -1}, Step{4, 3, 2, +1}}) {
        const std::string file = selector_button_files[step.button];
        const sf::Vector2i at = pointOf(file, dressingButtonsBut(file));
        for (int i = 0; i < step.times; ++i) {
            run.click(at);
            const int count = step.type == 2 ? 4 : 3;
            int& option = run.expected.outfit[static_cast<std::size_t>(step.type)];
            option = (option + step.delta + count) % count;
        }
        // A click leaves its button unlit until the pointer moves again.
        run.frames(1, "after clicking " + file);
    }

    // A selector button pressed and held; the ready button hovered.
    const sf::Vector2i pants_next =
            pointOf(selector_button_files[2], dressingButtonsBut(selector_button_files[2]));
    run.send(test::move(pants_next));
    run.send(test::press(pants_next));
    run.expected.selector_buttons[2] = Tint::pressed;
    run.frames(1, "the pants' next button pressed");
    run.send(test::release({5, 5}));
    run.expected.selector_buttons[2] = Tint::none;
    const sf::Vector2i ready =
            pointOf("UI_Ready_Button.png", dressingButtonsBut("UI_Ready_Button.png"));
    run.send(test::move(ready));
    run.expected.ready = Tint::hover;
    run.frames(1, "the ready button hovered");
    run.send(test::move({5, 5}));
    run.expected.ready = Tint::none;

    // The phone taken out (every frame of the slide), dragged, and put away again.
    run.click({1580, 725});
    run.frames(45, "the phone sliding out");
    run.drag({1000, 800}, {1000, 420}, 4, "the phone's feed dragged");
    run.click({5, 540}); // outside the screen, and clear of every button
    run.frames(42, "the phone sliding back");
}

TEST(SamePixels, BothEndings) {
    for (const bool good : {false, true}) {
        SideBySide run;
        run.advance(51);
        toDressing(run);
        if (good) {
            for (const char* file : {"UI_Wardrobe_ShoesNext.png", "UI_Wardrobe_PantsNext.png",
                                     "UI_Wardrobe_ShirtNext.png"}) {
                run.click(pointOf(file, dressingButtonsBut(file)));
            }
        }
        run.click(pointOf("UI_Ready_Button.png", dressingButtonsBut("UI_Ready_Button.png")));
        // The ending chosen is loaded now, the wardrobe shown till it is in (with the ready
        // button lit under the pointer, which the literal draw has no hover for).
        for (int i = 0; i < 600 && run.game.current() == run.game.scene(1); ++i) {
            run.game.frame();
        }
        ASSERT_EQ(run.game.current(), run.game.scene(2));
        run.expected.scene = 2;
        run.expected.good = good;
        run.frames(2, good ? "the good ending" : "the bad ending");
    }
}

} // namespace
