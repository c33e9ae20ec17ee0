// The sound effects: which cue each action of the player's says, and the files that answer
// them (their length, their attack, one of their own for each cue; a broken one named).

#include "scene.hpp"
#include "sound/effects.hpp"
#include "support.hpp"

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/System/Err.hpp>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using enum Cue;

// The table is indexed by the cue's number, so its names must stand in the order of Cue's
// enumerators; a cue added there needs its name at the same place here, or the index reads the
// wrong entry or runs past the end.
const char* nameOf(Cue cue) {
    static const char* const names[] = {"PRESS",      "PRESS_NEXT",     "PRESS_PREVIOUS", "READY",
                                        "SWISH_NEXT", "SWISH_PREVIOUS", "FOCUS",          "UNLOCK",
                                        "TAKE_OUT",   "PUT_AWAY"};
    return names[static_cast<int>(cue)];
}

// Joins the names with single spaces, so that a failed comparison prints cues rather than numbers:
// PRESS_NEXT and SWISH_NEXT give "PRESS_NEXT SWISH_NEXT". An empty list reads "nothing".
std::string describe(const std::vector<Cue>& cues) {
    std::string text;
    for (const Cue cue : cues) {
        text += std::string(text.empty() ? "" : " ") + nameOf(cue);
    }
    return text.empty() ? "nothing" : text;
}

// The event is taken by value because handleEvent wants a pointer, and the events made by
// test::move and its like are temporaries without an address.
template <typename Thing> void send(Thing& thing, sf::Event event) {
    thing.handleEvent(&event);
}

template <typename Thing> void click(Thing& thing, sf::Vector2i at) {
    send(thing, test::move(at));
    send(thing, test::press(at));
    send(thing, test::release(at));
}

template <typename Thing> void updates(Thing& thing, int count) {
    for (int i = 0; i < count; ++i) {
        thing.update();
    }
}

// A point of the wardrobe's button that no other button of the wardrobe covers.
sf::Vector2i wardrobePoint(const std::string& button) {
    // Starts with every button, the wanted one too.
    std::vector<std::string> others;
    for (const char* item : {"Shoes", "Pants", "Shirt"}) {
        for (const char* way : {"Next", "Prev"}) {
            others.push_back(std::string("UI_Wardrobe_") + item + way + ".png");
        }
    }
    others.push_back("UI_Ready_Button.png");
    // The wanted button has to leave the list: compared with itself, none of its pixels would
    // count as free, and solidPoint would return {-1, -1}.
    std::erase(others, button);
    return test::solidPoint(button, others);
}

// Window positions written by hand, not looked up in the pictures as the buttons' are, so a change
// of layout has to be followed here.
const sf::Vector2i parked_phone{1577, 720};
const sf::Vector2i beside_the_phone{300, 300};
const sf::Vector2i on_the_screen{996, 530};

// A scene of each kind, wired, its cues written down; what the test does to it; what it
// must have said, in order.
struct Case {
    std::string what;
    // True makes a DressingScene, false an OpeningScene.
    bool wardrobe;
    std::function<void(Scene&)> act;
    // The whole list in order: a cue too many fails the case just as a missing one does.
    std::vector<Cue> said;
};

std::vector<Case> cases() {
    return {
            {"the get-dressed button clicked",
             false,
             [](Scene& s) { click(s, test::solidPoint("UI_GetDressed_Button.png")); },
             {PRESS}},
            {"the get-dressed button by Enter",
             false,
             [](Scene& s) { s.handleAction(Action::ACCEPT); },
             {PRESS}},
            {"the hand swung up: the phone unlocks once",
             false,
             [](Scene& s) { updates(s, 80); },
             {UNLOCK}},
            {"the feed dragged and scrolled: nothing",
             false,
             [](Scene& s) {
                 updates(s, 60);
                 send(s, test::move(on_the_screen));
                 send(s, test::press(on_the_screen));
                 // Sixteen moves, from 520 up to 220, with an update after each, so the drag is
                 // spread over frames instead of jumping.
                 for (int y = 520; y > 200; y -= 20) {
                     send(s, test::move({996, y}));
                     s.update();
                 }
                 send(s, test::release({996, 200}));
                 s.handleAction(Action::DOWN);
                 s.scrollFeed(300.f);
                 // Gives a cue said late the time to show up; the one UNLOCK expected belongs to
                 // the hand, not to the feed.
                 updates(s, 30);
             },
             {UNLOCK}},
            {"a next button clicked",
             true,
             [](Scene& s) { click(s, wardrobePoint("UI_Wardrobe_ShoesNext.png")); },
             {PRESS_NEXT, SWISH_NEXT}},
            {"a previous button clicked",
             true,
             [](Scene& s) { click(s, wardrobePoint("UI_Wardrobe_ShirtPrev.png")); },
             {PRESS_PREVIOUS, SWISH_PREVIOUS}},
            {"two quick clicks, two cues each",
             true,
             [](Scene& s) {
                 // Found once for both clicks, which follow each other with no update between
                 // them: the second must say its two cues although no frame has passed since the
                 // first.
                 const sf::Vector2i at = wardrobePoint("UI_Wardrobe_PantsNext.png");
                 click(s, at);
                 click(s, at);
             },
             {PRESS_NEXT, SWISH_NEXT, PRESS_NEXT, SWISH_NEXT}},
            {"the garments stepped by the arrow keys",
             true,
             [](Scene& s) {
                 s.handleAction(Action::RIGHT);
                 s.handleAction(Action::LEFT);
             },
             {PRESS_NEXT, SWISH_NEXT, PRESS_PREVIOUS, SWISH_PREVIOUS}},
            {"the focus moved, and held at the top",
             true,
             [](Scene& s) {
                 s.handleAction(Action::UP); // at the top already: nothing moves
                 s.handleAction(Action::DOWN);
                 s.handleAction(Action::NEXT);
                 s.handleAction(Action::PREVIOUS);
                 s.handleAction(Action::UP);
                 // One move down, one on, one back and one up have returned to the top, so this
                 // one is held like the first: six actions, four FOCUS.
                 s.handleAction(Action::UP);
             },
             {FOCUS, FOCUS, FOCUS, FOCUS}},
            {"the ready button clicked",
             true,
             [](Scene& s) { click(s, wardrobePoint("UI_Ready_Button.png")); },
             {READY}},
            {"the phone taken out, unlocked, put away",
             true,
             [](Scene& s) {
                 click(s, parked_phone);
                 // Must last long enough for the phone to unlock, since UNLOCK is expected before
                 // the click that puts it away.
                 updates(s, 45);
                 click(s, beside_the_phone);
                 updates(s, 45);
             },
             {TAKE_OUT, UNLOCK, PUT_AWAY}},
            {"the phone by the pad: out on Enter, away on Escape",
             true,
             [](Scene& s) {
                 // Each step says a FOCUS of its own, so this count and the four at the head of
                 // the expected list change together.
                 for (int i = 0; i < 4; ++i) {
                     s.handleAction(Action::NEXT); // round to the phone
                 }
                 s.handleAction(Action::ACCEPT);
                 updates(s, 45);
                 // No update follows, so PUT_AWAY has to be said during the action itself.
                 s.handleAction(Action::BACK);
             },
             {FOCUS, FOCUS, FOCUS, FOCUS, TAKE_OUT, UNLOCK, PUT_AWAY}},
            {"a click on nothing: nothing",
             true,
             [](Scene& s) {
                 click(s, {5, 5});
                 updates(s, 10);
             },
             {}},
    };
}

TEST(Cues, EachActionSaysItsCue) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // Declared before the scene, and so destroyed after it: the scene's callback holds a
        // reference to this list.
        std::vector<Cue> said;
        // Made anew for each case, so no focus, garment or phone position carries over from the
        // one before.
        std::unique_ptr<Scene> scene;
        if (c.wardrobe) {
            scene = std::make_unique<DressingScene>(
                    &test::window(), [](int) {}, test::assets());
        } else {
            scene = std::make_unique<OpeningScene>(
                    &test::window(), [](int) {}, test::assets());
        }
        scene->setCallbacks();
        scene->setCues([&said](Cue cue) { said.push_back(cue); });
        c.act(*scene);
        EXPECT_EQ(describe(said), describe(c.said));
    }
}

// ---- the files -------------------------------------------------------------------------

std::vector<Cue> allCues() {
    std::vector<Cue> all;
    // Counts on Cue's values running from 0 to cue_count - 1 without gaps.
    for (std::size_t i = 0; i < Effects::cue_count; ++i) {
        all.push_back(static_cast<Cue>(i));
    }
    return all;
}

TEST(Effects, EveryCueHasAShortSoundOfItsOwnThatStartsAtOnce) {
    // A name met twice is kept once, which leaves the set smaller than cue_count at the end.
    std::set<std::string> files;
    for (const Cue cue : allCues()) {
        const std::string file(Effects::file(cue));
        SCOPED_TRACE(file);
        files.insert(file);
        // Throws when the file can't be loaded, which ends the test at this cue.
        const sf::SoundBuffer buffer(test::asset("sfx/" + file));
        EXPECT_EQ(buffer.getSampleRate(), 44100u);
        EXPECT_EQ(buffer.getChannelCount(), 2u);
        EXPECT_LE(buffer.getDuration(), sf::seconds(0.6f));
        EXPECT_GE(buffer.getDuration(), sf::seconds(0.1f));
        // Its attack within 5 ms, and its end silent.
        const std::int16_t* samples = buffer.getSamples();
        // Counts the samples of both channels, which lie interleaved: 0.1 s of stereo at 44100 Hz
        // is 8820.
        const std::size_t count = static_cast<std::size_t>(buffer.getSampleCount());
        // If no sample is louder than 300 this equals count, far beyond the limit below, so a
        // silent file fails too.
        const std::size_t loud = static_cast<std::size_t>(
                std::find_if(samples, samples + count,
                             [](std::int16_t s) { return std::abs(s) > 300; }) -
                samples);
        // The limit is 441 interleaved samples, about 220 per channel; halving the index gives the
        // position in time.
        EXPECT_LT(loud, std::size_t{2 * 44100 * 5 / 1000}) << "first loud sample at " << loud / 2;
        // The last two samples are the final one of each channel; a sound cut off above silence
        // would end in a click.
        EXPECT_LE(std::abs(samples[count - 1]), 4);
        EXPECT_LE(std::abs(samples[count - 2]), 4);
        // Compared by magnitude, so -30000 outranks 20000; the result keeps its sign, hence the
        // second abs.
        const std::int16_t peak =
                *std::max_element(samples, samples + count, [](std::int16_t a, std::int16_t b) {
                    return std::abs(a) < std::abs(b);
                });
        EXPECT_LT(std::abs(peak), 29204) << "peaks above -1 dBFS";
    }
    EXPECT_EQ(files.size(), Effects::cue_count) << "two cues share a file";
}

TEST(Effects, ABrokenFileFailsTheLoadAndIsNamed) {
    struct Broken {
        const char* what;
        std::string bytes;
    };
    std::ifstream png(test::asset("img/UI_Post1.png"), std::ios::binary);
    const std::string picture((std::istreambuf_iterator<char>(png)), {});
    std::ifstream wav(test::asset("sfx/ready.wav"), std::ios::binary);
    const std::string sound((std::istreambuf_iterator<char>(wav)), {});
    // An empty file, a sound one of another format, and a WAV cut at 30 bytes, before any samples,
    // as a plain header takes 44.
    for (const Broken& b : {Broken{"empty", ""}, Broken{"a picture", picture},
                            Broken{"its header alone", sound.substr(0, 30)}}) {
        SCOPED_TRACE(b.what);
        // Moves the working directory into the damaged copy until the end of the pass. Two must
        // not live at once: their folder is named by the process number alone.
        const test::DamagedTree tree("sfx", "swish_next.wav", b.bytes);
        std::ostringstream said;
        std::streambuf* const was = sf::err().rdbuf(said.rdbuf());
        EXPECT_THROW(Effects{}, sf::Exception);
        // Put back before said is destroyed, or sf::err would keep writing to a dead buffer.
        // EXPECT_THROW catches what is thrown, so this line is reached.
        sf::err().rdbuf(was);
        EXPECT_NE(said.str().find("swish_next.wav"), std::string::npos) << said.str();
    }
    // A missing one likewise.
    const test::DamagedTree tree("sfx", "ready.wav", sound);
    // Relative to the copy's build/bin, so it deletes the copied file. It must stay after the tree
    // is made: from the game's own directory the same path leads to the real assets.
    std::filesystem::remove("../../assets/sfx/focus.wav");
    std::ostringstream said;
    std::streambuf* const was = sf::err().rdbuf(said.rdbuf());
    EXPECT_THROW(Effects{}, sf::Exception);
    sf::err().rdbuf(was);
    EXPECT_NE(said.str().find("focus.wav"), std::string::npos) << said.str();
}

} // namespace
