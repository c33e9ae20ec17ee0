// Play without a mouse: keys and pads as actions, and the scenes and the game driven by them.

#include "game.hpp"
#include "input/input_map.hpp"
#include "input/touch_pointer.hpp"
#include "support.hpp"

#include <SFML/Audio/Listener.hpp>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Readable actions in failure messages.
void PrintTo(Action action, std::ostream* out) {
    // The enumerator's integer value is the index, so this table must hold one name per action in
    // the order the enum declares them. An action added in the middle shifts the names after it,
    // and one added at the end without a name here reads past the array. The function stands
    // outside the unnamed namespace because GoogleTest finds a PrintTo by argument-dependent
    // lookup, in the namespace of Action itself.
    static const char* const names[] = {"UP",
                                        "DOWN",
                                        "LEFT",
                                        "RIGHT",
                                        "NEXT",
                                        "PREVIOUS",
                                        "PAGE_UP",
                                        "PAGE_DOWN",
                                        "HOME",
                                        "END",
                                        "ACCEPT",
                                        "BACK",
                                        "TOGGLE_MUTE",
                                        "TOGGLE_EFFECTS",
                                        "VOLUME_DOWN",
                                        "VOLUME_UP",
                                        "TOGGLE_FULLSCREEN",
                                        "QUIT"};
    *out << names[static_cast<int>(action)];
}

namespace {

using enum Action;
using Clock = InputMap::Clock;
using Key = sf::Keyboard::Key;
using Axis = sf::Joystick::Axis;
using std::chrono::milliseconds;

// ---- keys and pad events --------------------------------------------------------------

constexpr int shift = 1, ctrl = 2, alt = 4, super = 8;

// The modifiers are the bit flags above, joined with |, so ctrl | shift (3) sets both control and
// shift. The scan code keeps its default: a key is described by its code and the four flags alone.
sf::Event::KeyPressed key(Key code, int modifiers = 0) {
    sf::Event::KeyPressed pressed;
    pressed.code = code;
    pressed.shift = (modifiers & shift) != 0;
    pressed.control = (modifiers & ctrl) != 0;
    pressed.alt = (modifiers & alt) != 0;
    pressed.system = (modifiers & super) != 0;
    return pressed;
}

// SFML reports sticks, triggers and the hat all as axes with a position from -100 to 100, so this
// one helper builds the events for all of them.
sf::Event stick(unsigned int pad, Axis axis, float position) {
    return sf::Event::JoystickMoved{pad, axis, position};
}

// Presses alone come from here; the one release the tests need is built where it is used.
sf::Event button(unsigned int pad, unsigned int number) {
    return sf::Event::JoystickButtonPressed{pad, number};
}

// Any fixed moment will do: the map only compares time points with each other.
const Clock::time_point t0{std::chrono::seconds(1000)};

// Time is passed in rather than read from a clock, so a test can jump seconds ahead without
// waiting and hit a limit to the millisecond.
Clock::time_point at(int ms) {
    return t0 + milliseconds(ms);
}

// Drops the prompts and keeps the order, so a whole answer can be compared with one list; an empty
// list stands for an event that asks for nothing.
std::vector<Action> actions(const std::vector<InputMap::Mapped>& mapped) {
    std::vector<Action> result;
    for (const InputMap::Mapped& one : mapped) {
        result.push_back(one.action);
    }
    return result;
}

// ---- scenes and the phone -------------------------------------------------------------

const sf::Vector2i on_screen{996, 530};  // inside the phone's screen
const sf::Vector2i off_screen{300, 300}; // left of the phone

// A negative delta moves down the feed, and one whole notch is 1. The position matters as much as
// the delta, since the phone scrolls for a wheel over its screen and ignores one beside it.
sf::Event wheel(float delta, sf::Vector2i position,
                sf::Mouse::Wheel which = sf::Mouse::Wheel::Vertical) {
    return sf::Event::MouseWheelScrolled{which, delta, position};
}

// The handlers take a pointer, and it points at this function's own copy of the event. It is valid
// until the call returns, so a handler must not keep it.
template <typename Thing> void feed(Thing& thing, sf::Event event) {
    thing.handleEvent(&event);
}

// Runs the full count even when the thing comes to rest earlier, for checks that sit on an exact
// update such as the 49th or 50th.
template <typename Thing> void updates(Thing& thing, int count) {
    for (int i = 0; i < count; ++i) {
        thing.update();
    }
}

// How many updates until nothing moves any more (at most 1000).
template <typename Thing> int updatesToRest(Thing& thing) {
    // The cap keeps something that goes on moving from hanging the test; a result of 1000 then
    // fails the caller's comparison. Something already at rest gives 0 and gets no update at all,
    // which the tests use to show that an input was ignored.
    int count = 0;
    while (thing.moving() && count < 1000) {
        thing.update();
        ++count;
    }
    return count;
}

// The opening phone once its entrance is over.
void unlock(Phone& phone) {
    // The entrance takes 50 updates, and after 49 the phone still refuses to scroll. A failed
    // ASSERT leaves just this helper, not the test that called it, so the caller's later checks
    // run on and may fail too.
    phone.setCallbacks();
    updates(phone, 50);
    ASSERT_EQ(phone.status().phone_state, Phone::UNLOCKED);
}

// The largest scroll position: there the last post's lower edge meets the lower edge of the
// screen. It is worked out from the picture itself, so a post of another height moves the expected
// values along with it.
int feedEnd() {
    const auto post = static_cast<int>(sf::Image(test::asset("img/UI_Post1.png")).getSize().y);
    return 3 * post - 906; // three posts, less the screen's height
}

// The actions the phone takes as scrolling. Tests run through the list to show that a locked or a
// dragged phone refuses each of them; a new scroll action belongs here as well.
const std::vector<Action> scroll_actions = {UP, DOWN, PAGE_UP, PAGE_DOWN, HOME, END};

// What a frame of the game shows on the phone's screen, without the hints and the focus.
std::vector<std::uint8_t> phoneScreen(Game& game) {
    // This changes the game and does not just read it: the prompts stay hidden afterwards until
    // another key or pad input brings them back. Without it, two shots could differ by the focus
    // mark although the feed stood still.
    game.hidePrompts();
    const sf::Image shot = test::screenshot(test::window(), [&] { game.draw(); });
    std::vector<std::uint8_t> pixels;
    // The screen is 508 by 906 pixels with its top left corner at (742, 77). Its centre is (742 +
    // 254, 77 + 453) = (996, 530), the point used as on_screen.
    for (unsigned y = 77; y < 77 + 906; ++y) {
        for (unsigned x = 742; x < 742 + 508; ++x) {
            const sf::Color color = shot.getPixel({x, y});
            // Three bytes per pixel, row by row. Alpha is left out, so two results are equal
            // exactly when the visible colours are.
            pixels.insert(pixels.end(), {color.r, color.g, color.b});
        }
    }
    // Callers compare whole vectors for being equal or not; the position of a difference does not
    // matter to them.
    return pixels;
}

// What a frame shows of an ending: the good or the bad one's picture, told apart at a
// pixel where the two differ most.
bool showsGoodEnding(Game& game) {
    // The place found in the pictures is used unchanged in the screenshot, so both pictures must
    // be drawn unscaled from the window's corner. The bad one must also be at least as large as
    // the good one, whose size bounds the loops.
    const sf::Image good(test::asset("img/Good_End.png"));
    const sf::Image bad(test::asset("img/Bad_End.png"));
    sf::Vector2u where;
    // Starting below zero lets the first sample win even with a difference of 0, so the place is
    // set from a pixel that was really compared.
    int most = -1;
    // Steps of 7 both ways look at about one pixel in 49, which is plenty to find a spot where the
    // pictures clearly differ and keeps the search short.
    for (unsigned y = 1; y < good.getSize().y; y += 7) {
        for (unsigned x = 1; x < good.getSize().x; x += 7) {
            const sf::Color a = good.getPixel({x, y});
            const sf::Color b = bad.getPixel({x, y});
            // The channels are unsigned bytes but are promoted to int before the subtraction, so a
            // difference may be negative before abs. The sum runs from 0 to 765.
            const int difference = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            if (difference > most) {
                most = difference;
                where = {x, y};
            }
        }
    }
    // A hint or focus mark lying over the chosen pixel would match neither picture, so the prompts
    // go before the shot is taken.
    game.hidePrompts();
    const sf::Image shot = test::screenshot(test::window(), [&] { game.draw(); });
    const sf::Color shown = shot.getPixel(where);
    // Without this check a blank or wrong frame would return false and pass for the bad ending. An
    // EXPECT records the failure and still lets the function return a value, which an ASSERT could
    // not do here.
    EXPECT_TRUE(test::near(shown, good.getPixel(where), 8) ||
                test::near(shown, bad.getPixel(where), 8))
            << "neither ending's picture shows";
    // The tolerance of 8 allows for small rounding in drawing. The pixel was picked for the
    // greatest difference, so the two pictures are told apart well beyond it.
    return test::near(shown, good.getPixel(where), 8);
}

// =======================================================================================
// Keys

TEST(InputKeys, EachKeyAsksForItsAction) {
    // One key press and what it should ask for. An empty optional means that the press asks for
    // nothing, which is a result of its own and not a case left out.
    struct Case {
        const char* name;
        Key code;
        int modifiers;
        std::optional<Action> expected;
    };
    // The rules behind the rows: Shift reverses Tab and changes nothing on the other keys tried
    // with it. Ctrl, Alt and Super turn a plain key's action off, so Ctrl+M is not the mute. The
    // exceptions are the combinations with a meaning of their own, Ctrl+Q and Alt+Enter; Q without
    // Ctrl does nothing.
    const Case cases[] = {
            {"Up", Key::Up, 0, UP},
            {"Down", Key::Down, 0, DOWN},
            {"Left", Key::Left, 0, LEFT},
            {"Right", Key::Right, 0, RIGHT},
            {"Shift+Up", Key::Up, shift, UP},
            {"Tab", Key::Tab, 0, NEXT},
            {"Shift+Tab", Key::Tab, shift, PREVIOUS},
            {"PageUp", Key::PageUp, 0, PAGE_UP},
            {"PageDown", Key::PageDown, 0, PAGE_DOWN},
            {"Home", Key::Home, 0, HOME},
            {"End", Key::End, 0, END},
            {"Enter", Key::Enter, 0, ACCEPT},
            {"Space", Key::Space, 0, ACCEPT},
            {"Escape", Key::Escape, 0, BACK},
            {"M", Key::M, 0, TOGGLE_MUTE},
            {"N", Key::N, 0, TOGGLE_EFFECTS},
            {"-", Key::Hyphen, 0, VOLUME_DOWN},
            {"keypad -", Key::Subtract, 0, VOLUME_DOWN},
            {"=", Key::Equal, 0, VOLUME_UP},
            {"+ (Shift+=)", Key::Equal, shift, VOLUME_UP},
            {"keypad +", Key::Add, 0, VOLUME_UP},
            {"F11", Key::F11, 0, TOGGLE_FULLSCREEN},
            {"Alt+Enter", Key::Enter, alt, TOGGLE_FULLSCREEN},
            {"Ctrl+Q", Key::Q, ctrl, QUIT},
            {"Ctrl+Shift+Q", Key::Q, ctrl | shift, QUIT},
            {"Q", Key::Q, 0, std::nullopt},
            {"Ctrl+M", Key::M, ctrl, std::nullopt},
            {"Ctrl+N", Key::N, ctrl, std::nullopt},
            {"Ctrl+Down", Key::Down, ctrl, std::nullopt},
            {"Ctrl+Enter", Key::Enter, ctrl, std::nullopt},
            {"Alt+Left", Key::Left, alt, std::nullopt},
            {"Alt+Down", Key::Down, alt, std::nullopt},
            {"Alt+M", Key::M, alt, std::nullopt},
            {"Super+Up", Key::Up, super, std::nullopt},
            {"A", Key::A, 0, std::nullopt},
            {"F10", Key::F10, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // Comparing optionals checks both things at once: whether there is an action, and which
        // one.
        EXPECT_EQ(actionForKey(key(c.code, c.modifiers)), c.expected) << c.name;
    }
}

// The same key table seen through InputMap, which adds the prompts to show and answers with a
// list. Mouse events and key releases must give an empty list, since the map is offered events of
// every kind.
TEST(InputKeys, KeysMapWithKeyPromptsAndOtherEventsToNothing) {
    InputMap input;
    const auto mapped = input.map(key(Key::Down), t0);
    // An ASSERT and not an EXPECT, because the next lines index the list and would read past its
    // end if it were empty.
    ASSERT_EQ(mapped.size(), 1u);
    EXPECT_EQ(mapped[0].action, DOWN);
    EXPECT_EQ(mapped[0].prompts, Prompts::KEYS);
    // A press without an action gives an empty list, so no prompts come with it either.
    EXPECT_TRUE(input.map(key(Key::Q), t0).empty());
    EXPECT_TRUE(input.map(sf::Event::KeyReleased{Key::Down}, t0).empty());
    EXPECT_TRUE(input.map(test::move({10, 10}), t0).empty());
    EXPECT_TRUE(input.map(test::press({10, 10}), t0).empty());
    // Keys repeat as the desktop repeats them: nothing of their own.
    EXPECT_TRUE(input.repeats(at(5000)).empty());
}

// =======================================================================================
// Pads

TEST(InputPad, SouthAcceptsEastBacksOtherButtonsDoNothing) {
    // One map serves the whole test, and pads may join it at any point: pad 0 is announced first,
    // pad 3 just sends a button.
    InputMap input;
    input.map(sf::Event::JoystickConnected{0}, t0);
    // No device is plugged in here: an unknown pad gets the common layout's names.
    const auto south = input.map(button(0, 0), t0);
    // The size is asserted before the first element is read.
    ASSERT_EQ(south.size(), 1u);
    EXPECT_EQ(south[0].action, ACCEPT);
    EXPECT_EQ(south[0].prompts, Prompts::PAD_XBOX);
    EXPECT_EQ(actions(input.map(button(0, 1), t0)), std::vector<Action>{BACK});
    // A few samples from both ends of the range: 31 is the highest button number SFML reports, as
    // it knows 32 buttons per pad.
    for (unsigned int other : {2u, 3u, 4u, 7u, 31u}) {
        EXPECT_TRUE(input.map(button(0, other), t0).empty()) << "button " << other;
    }
    // Releases do nothing; a button of a pad never announced still counts.
    EXPECT_TRUE(input.map(sf::Event::JoystickButtonReleased{0, 0}, t0).empty());
    // Pad 3 had no connected event, so the map must not rely on one to know a pad.
    EXPECT_EQ(actions(input.map(button(3, 0), t0)), std::vector<Action>{ACCEPT});
}

TEST(InputPad, AxesPointBeyondHalfTheirRange) {
    // A single axis event on a map that has seen nothing before. The empty list stands for a
    // position that points nowhere.
    struct Case {
        Axis axis;
        float position;
        std::vector<Action> expected;
    };
    // 49 and 51 sit on both sides of the threshold of 50 for each stick axis and both signs, so a
    // slip in one axis or one sign shows in its own row. The exact value 50 is not pinned down
    // here.
    const Case cases[] = {
            {Axis::X, 49.f, {}},
            {Axis::X, -49.f, {}},
            {Axis::Y, 49.f, {}},
            {Axis::Y, -49.f, {}},
            {Axis::X, 51.f, {RIGHT}},
            {Axis::X, -51.f, {LEFT}},
            {Axis::Y, 51.f, {DOWN}},
            {Axis::Y, -51.f, {UP}},
            {Axis::X, 100.f, {RIGHT}},
            {Axis::PovX, 100.f, {RIGHT}},
            {Axis::PovX, -100.f, {LEFT}},
            // Linux reports the hat's up as -100, like the sticks.
            {Axis::PovY, -100.f, {UP}},
            {Axis::PovY, 100.f, {DOWN}},
            // Triggers and the right stick point nowhere.
            {Axis::Z, 100.f, {}},
            {Axis::R, 100.f, {}},
            {Axis::U, 100.f, {}},
            {Axis::V, 100.f, {}},
            {Axis::V, -100.f, {}},
    };
    for (const Case& c : cases) {
        // A fresh map for each case, because a direction already held gives no second action: PovX
        // at 100 after X at 100 would be the same push to the right and answer nothing.
        InputMap input;
        const auto mapped = input.map(stick(0, c.axis, c.position), t0);
        EXPECT_EQ(actions(mapped), c.expected)
                << "axis " << static_cast<int>(c.axis) << " at " << c.position;
        // Runs over nothing for the rows that expect no action, so it adds a check just where an
        // action came.
        for (const InputMap::Mapped& one : mapped) {
            EXPECT_EQ(one.prompts, Prompts::PAD_XBOX);
        }
    }
}

TEST(InputPad, AStickPushedFurtherOrBackAndForthActsOncePerPush) {
    // One position change and the action it should set off. An empty list means that the direction
    // pointed to is the same as before, or that there is none.
    struct Step {
        Axis axis;
        float position;
        std::vector<Action> expected;
    };
    // The rows build on each other, as each axis keeps its last position until its next event.
    // Take the diagonals: with Y at -90, X at 70 changes nothing, X at 95 is further and gives
    // RIGHT, Y at -99 takes over with UP, and when Y returns to 0 the X still at 95 gives RIGHT
    // again. Moving or removing a row changes what the later ones mean.
    const Step steps[] = {
            {Axis::X, 51.f, {RIGHT}},
            {Axis::X, 80.f, {}}, // the same push, further
            {Axis::X, 100.f, {}},
            {Axis::X, 49.f, {}}, // back inside the dead zone: let go
            {Axis::X, 60.f, {RIGHT}},
            {Axis::X, -60.f, {LEFT}}, // straight across
            {Axis::X, 0.f, {}},
            // Diagonals: the axis pushed further wins.
            {Axis::Y, -90.f, {UP}},
            {Axis::X, 70.f, {}}, // still more up than right
            {Axis::X, 95.f, {RIGHT}},
            {Axis::Y, -99.f, {UP}},
            {Axis::Y, 0.f, {RIGHT}},
            {Axis::X, 0.f, {}},
            // The hat wins over the stick, however far the stick is pushed.
            {Axis::X, 100.f, {RIGHT}},
            {Axis::PovY, -100.f, {UP}},
            {Axis::Y, 100.f, {}},
            {Axis::PovX, -100.f, {}}, // a diagonal hat: equal, so up/down
            {Axis::PovY, 0.f, {LEFT}},
    };
    // One map for all steps, since what is under test is the state it carries from one event to
    // the next.
    InputMap input;
    int n = 0;
    for (const Step& s : steps) {
        // The steps are a millisecond apart, so all 18 lie far inside the 0.4 s pause and no
        // repeat can mix into the answers.
        EXPECT_EQ(actions(input.map(stick(0, s.axis, s.position), at(n))), s.expected)
                << "step " << n << ": axis " << static_cast<int>(s.axis) << " to " << s.position;
        ++n;
    }
}

TEST(InputPad, AHeldDirectionRepeatsAfterAPauseThenSteadily) {
    // A look at the map at one moment, and how many repeats it must hand out then.
    struct Check {
        int ms; // since the push
        int repeats;
    };
    // 0.4 s to the first repeat, then one every 0.12 s.
    const Check checks[] = {{0, 0},   {100, 0}, {399, 0}, {400, 1}, {400, 0}, {401, 0},
                            {519, 0}, {520, 1}, {639, 0}, {640, 1}, {700, 0}, {759, 0},
                            {760, 1}, {880, 1}, {999, 0}, {1000, 1}};
    // The checks run in order on one map, so the times must not go backwards.
    InputMap input;
    ASSERT_EQ(actions(input.map(stick(0, Axis::Y, 100.f), t0)), std::vector<Action>{DOWN});
    for (const Check& check : checks) {
        // Asking uses the repeat up: the first look at 400 ms gets it, a second look at the same
        // 400 ms gets none. From there the due times are 520, 640, 760, 880 and 1000, and the
        // looks in between come back empty.
        const auto due = input.repeats(at(check.ms));
        // The cast avoids comparing a signed with an unsigned number.
        EXPECT_EQ(due.size(), static_cast<std::size_t>(check.repeats))
                << "at " << check.ms << " ms";
        for (const InputMap::Mapped& one : due) {
            EXPECT_EQ(one.action, DOWN);
            EXPECT_EQ(one.prompts, Prompts::PAD_XBOX);
        }
    }
    // Back to the centre: no more repeats, ever.
    EXPECT_TRUE(input.map(stick(0, Axis::Y, 10.f), at(1010)).empty());
    // The last repeat was at 1000 ms, so 1120 is when the next would have been due had the release
    // not ended the hold; the later times make sure that it does not come back.
    for (int ms : {1120, 1130, 1400, 5000}) {
        EXPECT_TRUE(input.repeats(at(ms)).empty()) << "at " << ms << " ms";
    }
    // A new push starts its own pause.
    EXPECT_EQ(actions(input.map(stick(0, Axis::Y, -100.f), at(6000))), std::vector<Action>{UP});
    // Pushed at 6000, due at 6000 + 400 = 6400: one millisecond earlier there is nothing yet. The
    // pause counts from the new push, not from the old rhythm.
    EXPECT_TRUE(input.repeats(at(6399)).empty());
    EXPECT_EQ(actions(input.repeats(at(6400))), std::vector<Action>{UP});
}

TEST(InputPad, ADirectionChangeRestartsThePause) {
    InputMap input;
    // The stick stays to the right throughout. The later hat push overrides it without a release
    // in between, so the direction changes in a single event.
    input.map(stick(0, Axis::X, 100.f), t0);
    // After this repeat the next one to the right would be due at 520, which is the time checked
    // again below.
    EXPECT_EQ(input.repeats(at(400)).size(), 1u);
    EXPECT_EQ(actions(input.map(stick(0, Axis::PovY, 100.f), at(450))), std::vector<Action>{DOWN});
    EXPECT_TRUE(input.repeats(at(520)).empty()) << "the old direction's rhythm went on";
    // The new pause runs from the change at 450, so the first DOWN is due at 450 + 400 = 850.
    EXPECT_TRUE(input.repeats(at(849)).empty());
    EXPECT_EQ(actions(input.repeats(at(850))), std::vector<Action>{DOWN});
}

TEST(InputPad, AStallGivesOneRepeatNotABurst) {
    InputMap input;
    // Held to the left through the whole test; just the times of the looks vary.
    input.map(stick(0, Axis::X, -100.f), t0);
    // An on-time look, after which the next repeat is due at 520. By 2400 the steady rhythm would
    // have produced 16 of them (520 to 2320).
    EXPECT_EQ(input.repeats(at(400)).size(), 1u);
    // Two seconds without a look, as when the window was dragged.
    EXPECT_EQ(actions(input.repeats(at(2400))), std::vector<Action>{LEFT});
    EXPECT_TRUE(input.repeats(at(2400)).empty());
    // After a late look the rhythm counts from that look: 2400 + 120 = 2520. Counted on from the
    // old schedule, the next would have come at 2440 and this check would fail.
    EXPECT_TRUE(input.repeats(at(2519)).empty());
    EXPECT_EQ(input.repeats(at(2520)).size(), 1u);

    // Also before the first repeat.
    InputMap fresh;
    fresh.map(stick(0, Axis::Y, 100.f), t0);
    // The first repeat was due at 400 and is taken at 2000, so the steady interval starts there
    // and the next falls at 2120. The long pause is not applied a second time.
    EXPECT_EQ(fresh.repeats(at(2000)).size(), 1u);
    EXPECT_TRUE(fresh.repeats(at(2119)).empty());
    EXPECT_EQ(fresh.repeats(at(2120)).size(), 1u);
}

TEST(InputPad, TheNextRepeatIsKnownSoTheLoopRestsNoLonger) {
    InputMap input;
    // No value means that nothing is held, so a loop that waits for this time has no reason to
    // wake up for a repeat.
    EXPECT_FALSE(input.nextRepeat()) << "nothing held, yet a repeat is due";
    input.map(stick(0, Axis::X, 100.f), t0);
    EXPECT_EQ(input.nextRepeat(), at(400));
    // The time moves on when the due repeat is collected, from 400 to 520. Reading nextRepeat by
    // itself changes nothing.
    input.repeats(at(400));
    EXPECT_EQ(input.nextRepeat(), at(520));
    // A second pad pushed later: the first pad's repeat still comes first.
    input.map(stick(1, Axis::Y, 100.f), at(450));
    // Pad 1, pushed at 450, is due at 850. The answer is the earliest time over all pads, so pad
    // 0's 520 stands.
    EXPECT_EQ(input.nextRepeat(), at(520));
    input.repeats(at(520));
    EXPECT_EQ(input.nextRepeat(), at(640));
    input.map(stick(0, Axis::X, 0.f), at(600));
    // With pad 0 let go at 600, its 640 falls away and pad 1's 850 is what remains.
    EXPECT_EQ(input.nextRepeat(), at(850)) << "the pad still holding was forgotten";
    input.map(stick(1, Axis::Y, 0.f), at(700));
    EXPECT_FALSE(input.nextRepeat());
}

TEST(InputPad, UnpluggedMidHoldStopsAndPluggedAgainStartsFresh) {
    // Sets up both kinds of lasting state a pad has, a held direction and a right stick off its
    // centre, because the unplugging has to clear both.
    InputMap input;
    input.map(sf::Event::JoystickConnected{0}, t0);
    input.map(stick(0, Axis::X, 100.f), t0);
    input.map(stick(0, Axis::V, 100.f), t0);
    EXPECT_EQ(input.repeats(at(400)).size(), 1u);
    // The amount does not matter here; this makes sure that the zero expected after the unplugging
    // is a change.
    EXPECT_GT(input.feedScroll(), 0.f);

    EXPECT_TRUE(input.map(sf::Event::JoystickDisconnected{0}, at(450)).empty());
    // 520 is when the next repeat would have been due after the one at 400.
    for (int ms : {520, 640, 3000}) {
        EXPECT_TRUE(input.repeats(at(ms)).empty()) << "an unplugged pad repeats at " << ms;
    }
    EXPECT_EQ(input.feedScroll(), 0.f) << "an unplugged pad's right stick goes on scrolling";

    // Plugged in again: nothing held, so the first push acts at once.
    EXPECT_TRUE(input.map(sf::Event::JoystickConnected{0}, at(4000)).empty());
    EXPECT_TRUE(input.repeats(at(4000)).empty());
    // 30 is inside the dead zone. The event still reaches the map, and it must not bring back the
    // direction held before the unplugging.
    EXPECT_TRUE(input.map(stick(0, Axis::Y, 30.f), at(4100)).empty());
    // Pushes the same way as before the unplugging on purpose. Had the old hold survived, this
    // would be the same push carried on and would give nothing.
    EXPECT_EQ(actions(input.map(stick(0, Axis::X, 100.f), at(4200))), std::vector<Action>{RIGHT});
    // The pause starts again as well: 4200 + 400 = 4600.
    EXPECT_TRUE(input.repeats(at(4599)).empty());
    EXPECT_EQ(input.repeats(at(4600)).size(), 1u);
}

TEST(InputPad, TwoPadsHoldAndRepeatEachOnItsOwn) {
    // Each pad keeps its own direction and its own due time. Pad 0, pushed at 0, is due at 400,
    // 520 and so on; pad 1, pushed at 100, at 500, 620 and 740.
    InputMap input;
    input.map(sf::Event::JoystickConnected{0}, t0);
    input.map(sf::Event::JoystickConnected{1}, t0);
    EXPECT_EQ(actions(input.map(stick(0, Axis::X, 100.f), t0)), std::vector<Action>{RIGHT});
    EXPECT_EQ(actions(input.map(stick(1, Axis::Y, 100.f), at(100))), std::vector<Action>{DOWN});
    // The second pad's push neither let go of the first nor restarted its pause.
    EXPECT_EQ(actions(input.repeats(at(400))), std::vector<Action>{RIGHT});
    EXPECT_EQ(actions(input.repeats(at(500))), std::vector<Action>{DOWN});
    EXPECT_EQ(actions(input.repeats(at(520))), std::vector<Action>{RIGHT});
    // The first lets go, the second goes on.
    EXPECT_TRUE(input.map(stick(0, Axis::X, 0.f), at(530)).empty());
    EXPECT_EQ(actions(input.repeats(at(620))), std::vector<Action>{DOWN});
    // Nothing is due at 700: pad 0 let go at 530, so its 640 lapsed, and pad 1 is next due at 740.
    EXPECT_TRUE(input.repeats(at(700)).empty());
    // Unplugging the first leaves the second holding.
    input.map(sf::Event::JoystickDisconnected{0}, at(710));
    EXPECT_EQ(actions(input.repeats(at(740))), std::vector<Action>{DOWN});
    // Unplugging pad 0 must not renumber pad 1: its button still counts under the number 1.
    EXPECT_EQ(actions(input.map(button(1, 1), at(750))), std::vector<Action>{BACK});
    // Both right sticks scroll, together.
    input.map(stick(0, Axis::V, 100.f), at(760));
    input.map(stick(1, Axis::V, 100.f), at(760));
    // Each stick at full push gives 30 pixels per update, and the map adds them up: 30 + 30 = 60.
    // Pushed against each other they cancel out to 0.
    EXPECT_FLOAT_EQ(input.feedScroll(), 60.f);
    input.map(stick(0, Axis::V, -100.f), at(770));
    EXPECT_FLOAT_EQ(input.feedScroll(), 0.f);
}

TEST(InputPad, RightStickScrollsTheFeedFasterTheFurtherItIsPushed) {
    // One position of the right stick and the feed's speed that belongs to it.
    struct Case {
        float position;
        float pixels; // per update, down > 0
    };
    // The speed grows in a straight line from 0 at the dead zone's edge of 20 to 30 at full push.
    // At 60 that is (60 - 20) / 80 * 30 = 15, at 90 it is 70 / 80 * 30 = 26.25. The sign gives the
    // direction. The last row goes back to 0 to show that the speed does not linger.
    const Case cases[] = {{0.f, 0.f},     {10.f, 0.f},    {-15.f, 0.f},  {20.f, 0.f},
                          {60.f, 15.f},   {-60.f, -15.f}, {100.f, 30.f}, {-100.f, -30.f},
                          {90.f, 26.25f}, {0.f, 0.f}};
    InputMap input;
    for (const Case& c : cases) {
        // The right stick gives no action: its effect is read through feedScroll, so the list
        // stays empty even at full push.
        EXPECT_TRUE(input.map(stick(0, Axis::V, c.position), t0).empty());
        EXPECT_FLOAT_EQ(input.feedScroll(), c.pixels) << "right stick at " << c.position;
    }
    // The right stick leaves the left one's direction alone.
    EXPECT_EQ(actions(input.map(stick(0, Axis::Y, -100.f), t0)), std::vector<Action>{UP});
    EXPECT_TRUE(input.map(stick(0, Axis::V, 100.f), at(10)).empty());
    // The left stick was pushed at 0 and the right one moved at 10. A repeat at exactly 400 shows
    // that this move neither ended the hold nor restarted its pause.
    EXPECT_EQ(input.repeats(at(400)).size(), 1u);
}

// =======================================================================================
// The feed of the phone, by actions and the wheel

TEST(InputFeed, ScrollActionsWaitForTheUnlockedPhone) {
    Phone phone(&test::window(), true, test::assets());
    phone.setCallbacks();
    // One update short of the 50 that the entrance takes, so this is the last moment at which the
    // phone is locked.
    updates(phone, 49);
    for (Action action : scroll_actions) {
        EXPECT_FALSE(phone.handleAction(action));
    }
    EXPECT_FALSE(phone.scrollFeed(100.f));
    feed(phone, wheel(-1.f, on_screen));
    // Input refused while locked is not saved up: the target is still 0 and nothing jumps once the
    // phone opens.
    EXPECT_EQ(phone.status().scroll_target, 0.f);
    updates(phone, 1);
    ASSERT_EQ(phone.status().phone_state, Phone::UNLOCKED);
    EXPECT_TRUE(phone.handleAction(END));
    // The target changes within the call. The position follows during later updates, so the tests
    // can check a target without running any.
    EXPECT_EQ(phone.status().scroll_target, static_cast<float>(feedEnd()));
}

TEST(InputFeed, ScrollActionsMoveTheTargetWithinTheFeed) {
    // Kept as a float, the type of the scroll target, so that the cases can compare exactly.
    const float end = static_cast<float>(feedEnd());
    // One page fits in the feed, two do not: the cases below rely on it.
    ASSERT_GT(end, 906.f);
    ASSERT_LT(end, 2 * 906.f);
    // A run of actions on a newly unlocked phone and the target they must leave behind.
    struct Case {
        std::vector<Action> keys;
        float target;
    };
    // A line is 150 px, a page is the screen's height of 906, and each step is clamped to 0 and
    // the end before the next one counts. So END, DOWN, UP would give end - 150, not end. DOWN and
    // PAGE_DOWN reach 150 + 906 = 1056 and expect the end, so that row also relies on the feed
    // ending at 1056 or before.
    const Case cases[] = {
            {{DOWN}, 150.f},
            {{DOWN, DOWN}, 300.f},
            {{DOWN, UP}, 0.f},
            {{UP}, 0.f},
            {{UP, DOWN}, 150.f}, // the top clamps: no hidden debt to pay back
            {{PAGE_DOWN}, 906.f},
            {{DOWN, PAGE_DOWN}, end},
            {{PAGE_DOWN, PAGE_UP}, 0.f},
            {{PAGE_DOWN, PAGE_UP, PAGE_DOWN}, 906.f},
            {{END}, end},
            {{END, HOME}, 0.f},
            {{END, DOWN}, end},
            {{END, UP}, end - 150.f},
            {{END, PAGE_UP}, end - 906.f},
            {{PAGE_DOWN, PAGE_DOWN}, end},
            {{PAGE_DOWN, PAGE_DOWN, PAGE_DOWN, UP}, end - 150.f},
            {{END, PAGE_DOWN, HOME, DOWN}, 150.f},
            {{LEFT, RIGHT, ACCEPT, BACK, NEXT}, 0.f},
    };
    for (const Case& c : cases) {
        // A new phone per case, so that each one starts from the target 0.
        Phone phone(&test::window(), true, test::assets());
        unlock(phone);
        // Checks the phone's own limit against the one worked out from the picture; the table's
        // values near the end depend on the two agreeing.
        EXPECT_EQ(phone.feedEnd(), end);
        std::string sequence;
        for (Action action : c.keys) {
            // Collects the readable names from PrintTo, so that a failure shows which run of keys
            // led to the wrong target.
            sequence += " " + testing::PrintToString(action);
            phone.handleAction(action);
        }
        EXPECT_EQ(phone.status().scroll_target, c.target) << sequence;
    }
}

TEST(InputFeed, TheFeedGoesToItsTargetAtFiftyPixelsPerUpdate) {
    Phone phone(&test::window(), true, test::assets());
    unlock(phone);
    EXPECT_TRUE(phone.handleAction(DOWN));
    // LEFT is no scroll action: it is refused and must leave the target at 150, which the
    // positions below confirm.
    EXPECT_FALSE(phone.handleAction(LEFT));
    // The fourth value repeats the third: once at the target the feed stays there instead of
    // swinging past it.
    const float after_down[] = {50.f, 100.f, 150.f, 150.f};
    for (float expected : after_down) {
        updates(phone, 1);
        EXPECT_EQ(phone.status().scroll_position, expected);
    }
    EXPECT_FALSE(phone.moving());
    EXPECT_TRUE(phone.handleAction(UP));
    // 150 px back at 50 per update.
    EXPECT_EQ(updatesToRest(phone), 3);
    EXPECT_TRUE(phone.handleAction(PAGE_DOWN));
    // 18 updates cover 900 of the 906 px. The 19th goes just the 6 that are left, so the last step
    // is cut short to land exactly on the target.
    updates(phone, 18);
    EXPECT_EQ(phone.status().scroll_position, 900.f);
    updates(phone, 1);
    EXPECT_EQ(phone.status().scroll_position, 906.f);
    EXPECT_FALSE(phone.moving());
    // A key on the way changes the target, not the speed.
    EXPECT_TRUE(phone.handleAction(HOME));
    // Three updates up from 906 leave the feed at 756. The next one, with the target now 150,
    // still goes 50 and gives 706.
    updates(phone, 3);
    EXPECT_TRUE(phone.handleAction(DOWN)); // from the target 0
    EXPECT_EQ(phone.status().scroll_target, 150.f);
    updates(phone, 1);
    EXPECT_EQ(phone.status().scroll_position, 706.f);
    EXPECT_EQ(updatesToRest(phone), 12); // 556 px at 50 per update
    EXPECT_EQ(phone.status().scroll_position, 150.f);
}

TEST(InputFeed, TheWheelOverTheScreenScrollsAHundredFiftyPerNotch) {
    // One wheel event and the target after it. The targets carry over from row to row, so the
    // order of the rows matters.
    struct Step {
        float delta;
        sf::Vector2i position;
        sf::Mouse::Wheel which;
        float target;
    };
    const float end = static_cast<float>(feedEnd());
    // 150 px per notch, against the sign of the delta: -1 gives 150, -2 adds 300, half a notch
    // takes off 75 and -0.1 adds 15, which makes 390. The three rows after that must change
    // nothing. The last two overshoot on purpose, 390 - 1500 and 0 + 15000, to reach the clamps at
    // both ends.
    const Step steps[] = {
            {-1.f, on_screen, sf::Mouse::Wheel::Vertical, 150.f}, // towards the player: down
            {-2.f, on_screen, sf::Mouse::Wheel::Vertical, 450.f},
            {0.5f, on_screen, sf::Mouse::Wheel::Vertical, 375.f}, // a touchpad's half notch
            {-0.1f, on_screen, sf::Mouse::Wheel::Vertical, 390.f},
            {-1.f, off_screen, sf::Mouse::Wheel::Vertical, 390.f},
            {-1.f, {1400, 530}, sf::Mouse::Wheel::Vertical, 390.f}, // right of the screen
            {-1.f, on_screen, sf::Mouse::Wheel::Horizontal, 390.f},
            {10.f, on_screen, sf::Mouse::Wheel::Vertical, 0.f},
            {-100.f, on_screen, sf::Mouse::Wheel::Vertical, end},
    };
    Phone phone(&test::window(), true, test::assets());
    unlock(phone);
    for (const Step& s : steps) {
        feed(phone, wheel(s.delta, s.position, s.which));
        // A tolerance is needed because 0.1 has no exact binary value, so 150 times it may be off
        // by a tiny amount.
        EXPECT_NEAR(phone.status().scroll_target, s.target, 1e-3f)
                << "delta " << s.delta << " at " << s.position.x << "," << s.position.y;
    }
}

TEST(InputFeed, NeitherKeysNorWheelDuringADrag) {
    Phone phone(&test::window(), true, test::assets());
    unlock(phone);
    // Brings the feed to a target of 150 and lets it arrive, so a wrongly accepted input in either
    // direction would show in the target.
    phone.handleAction(DOWN);
    updates(phone, 3);
    feed(phone, test::press(on_screen));
    // Stops here if the press did not start a drag, as the refusals below would then prove
    // nothing.
    ASSERT_TRUE(phone.status().dragging);
    for (Action action : scroll_actions) {
        EXPECT_FALSE(phone.handleAction(action));
    }
    feed(phone, wheel(-1.f, on_screen));
    EXPECT_FALSE(phone.scrollFeed(30.f));
    EXPECT_EQ(phone.status().scroll_target, 150.f);
    // The pointer did not move between press and release, so the target is still 150 and the DOWN
    // after it gives 300. The refused inputs are not made up for.
    feed(phone, test::release(on_screen));
    EXPECT_TRUE(phone.handleAction(DOWN));
    EXPECT_EQ(phone.status().scroll_target, 300.f);
}

TEST(InputFeed, ThePadScrollsByPixelsWithinTheFeed) {
    Phone phone(&test::window(), true, test::assets());
    unlock(phone);
    // The amount is added to the target, not to the position: two calls without an update in
    // between give 60.
    EXPECT_TRUE(phone.scrollFeed(30.f));
    EXPECT_TRUE(phone.scrollFeed(30.f));
    EXPECT_EQ(phone.status().scroll_target, 60.f);
    // An amount that goes beyond the edge is still accepted and cut at 0, so true means that the
    // phone took the input, not that it moved the full way.
    EXPECT_TRUE(phone.scrollFeed(-100.f));
    EXPECT_EQ(phone.status().scroll_target, 0.f);
    // This one sets the target instead of adding to it, with the same clamp at the end.
    EXPECT_TRUE(phone.scrollFeedTo(1e6f));
    EXPECT_EQ(phone.status().scroll_target, static_cast<float>(feedEnd()));
}

// =======================================================================================
// The opening scene

TEST(InputOpening, AcceptPressesGetDressedAtOnceEvenWhileTheHandSwings) {
    // Declared before the scene, whose callback holds a reference to it: locals are destroyed in
    // reverse order, so the list outlives the scene.
    std::vector<int> calls;
    OpeningScene scene(
            &test::window(), [&calls](int outcome) { calls.push_back(outcome); }, test::assets());
    scene.setCallbacks();
    // No update has run yet, so the hand is still swinging and the phone still locked. ACCEPT must
    // not wait for either.
    EXPECT_TRUE(scene.handleAction(ACCEPT));
    // The callback has already run when handleAction returns. The opening reports the outcome 0.
    ASSERT_EQ(calls, std::vector<int>{0});
    // The button shows its pressed look while the game moves on.
    EXPECT_TRUE(scene.moving());
    // Neither moving between buttons nor the music keys mean anything to this scene. Their refusal
    // must not press the button again, which the count after the loop checks.
    for (Action other : {LEFT, RIGHT, NEXT, PREVIOUS, BACK, TOGGLE_MUTE}) {
        EXPECT_FALSE(scene.handleAction(other)) << testing::PrintToString(other);
    }
    EXPECT_EQ(calls.size(), 1u);
}

TEST(InputOpening, FeedKeysAndWheelOnlyOnceUnlockedAndNotDuringADrag) {
    std::vector<int> calls;
    OpeningScene scene(
            &test::window(), [&calls](int outcome) { calls.push_back(outcome); }, test::assets());
    scene.setCallbacks();
    // One update before the phone unlocks, as for the phone on its own.
    updates(scene, 49);
    for (Action action : scroll_actions) {
        EXPECT_FALSE(scene.handleAction(action)) << "locked: " << testing::PrintToString(action);
    }
    // Had it been accepted, this would be a scroll of 450 px, which takes nine updates and would
    // stand out from the single one expected.
    feed(scene, wheel(-3.f, on_screen));
    scene.scrollFeed(30.f);
    // Only the hand's last step of its swing is left; a scroll would add to it.
    EXPECT_EQ(updatesToRest(scene), 1);

    // Unlocked: the time to rest tells how far the feed went, at 50 px per update.
    EXPECT_TRUE(scene.handleAction(DOWN));
    EXPECT_EQ(updatesToRest(scene), 3);
    EXPECT_TRUE(scene.handleAction(UP));
    EXPECT_EQ(updatesToRest(scene), 3);
    EXPECT_TRUE(scene.handleAction(PAGE_DOWN));
    // 906 / 50 = 18.12, so 19 updates, the last one a short step.
    EXPECT_EQ(updatesToRest(scene), 19); // 906 px
    EXPECT_TRUE(scene.handleAction(HOME));
    EXPECT_EQ(updatesToRest(scene), 19);
    // UP at the top is accepted, since the phone is unlocked, but it is clamped to where the feed
    // already is, so there is nothing to wait for.
    EXPECT_TRUE(scene.handleAction(UP));
    EXPECT_EQ(updatesToRest(scene), 0);
    EXPECT_TRUE(scene.handleAction(END));
    // Adding 49 before the integer division rounds up, because the rest of the way still takes an
    // update of its own.
    EXPECT_EQ(updatesToRest(scene), (feedEnd() + 49) / 50);
    EXPECT_TRUE(scene.handleAction(HOME));
    // Lets the feed arrive at the top, so that the wheel checks start from 0 and at rest.
    updatesToRest(scene);

    feed(scene, wheel(-1.f, off_screen));
    EXPECT_EQ(updatesToRest(scene), 0) << "the wheel beside the phone scrolled";
    feed(scene, wheel(-1.f, on_screen));
    EXPECT_EQ(updatesToRest(scene), 3);
    feed(scene, wheel(0.5f, on_screen));
    // From 150 back to 75 takes one step of 50 and one of 25. The 30 px that follow fit into a
    // single update.
    EXPECT_EQ(updatesToRest(scene), 2); // 75 px back
    scene.scrollFeed(30.f);
    EXPECT_EQ(updatesToRest(scene), 1);

    feed(scene, test::press(on_screen));
    for (Action action : scroll_actions) {
        EXPECT_FALSE(scene.handleAction(action)) << "dragging: " << testing::PrintToString(action);
    }
    feed(scene, wheel(-1.f, on_screen));
    // The press holds the feed where it is, and neither the keys nor the wheel left a target to go
    // to.
    EXPECT_EQ(updatesToRest(scene), 0);
    feed(scene, test::release(on_screen));
    EXPECT_TRUE(scene.handleAction(DOWN));
    // Nothing in the whole test, not even the press and release on the phone's screen, pressed the
    // button that leaves the scene.
    EXPECT_TRUE(calls.empty());
}

// =======================================================================================
// The dressing scene

// The outcome the ready button gives after these actions: 1 the trending look, 0 another,
// -1 when the ready button was never pressed, -2 when more than once.
int outcomeAfter(const std::vector<Action>& keys) {
    // The list must outlive the scene, which calls back into it.
    std::vector<int> calls;
    DressingScene scene(
            &test::window(), [&calls](int outcome) { calls.push_back(outcome); }, test::assets());
    scene.setCallbacks();
    // Answers are ignored, because some runs contain actions that the scene must refuse. One
    // update between actions is less than the nine a button's pressed look lasts, so the runs also
    // show that a step need not wait for the look to end.
    for (Action action : keys) {
        scene.handleAction(action);
        scene.update();
    }
    // The two negative values cannot be taken for an outcome of the scene, so a run that ends
    // without pressing the ready button has a result to compare as well.
    return calls.empty() ? -1 : calls.size() == 1 ? calls[0] : -2;
}

TEST(InputDressing, FocusAndStepsByKeysJudgeTheOutfit) {
    // A run of actions from a new scene and the outcome expected from it. The focus has five
    // stops: three rows, the ready button and the phone. Each row is a ring: three steps LEFT
    // among four shirts go 1, 4, 3, 2 and reach the second, as do two steps LEFT among three pants
    // (1, 3, 2), or five steps RIGHT among the shirts.
    struct Case {
        const char* what;
        std::vector<Action> keys;
        int outcome;
    };
    // Rows from the top: the shirt (four garments), the pants, the shoes (three each); the
    // trending look is every row's second garment.
    const Case cases[] = {
            {"up at the top stays; right on each row",
             {UP, RIGHT, DOWN, RIGHT, DOWN, RIGHT, DOWN, ACCEPT},
             1},
            {"accept steps forward; away from the phone the feed's keys do nothing",
             {PAGE_DOWN, END, BACK, ACCEPT, DOWN, ACCEPT, DOWN, ACCEPT, DOWN, ACCEPT},
             1},
            {"backwards round the rings",
             {LEFT, LEFT, LEFT, DOWN, LEFT, LEFT, DOWN, LEFT, LEFT, DOWN, ACCEPT},
             1},
            {"four shirts, three of the others",
             {RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, DOWN, RIGHT, RIGHT, RIGHT, RIGHT, DOWN, LEFT, LEFT,
              DOWN, ACCEPT},
             1},
            {"shirt backwards only twice", {LEFT, LEFT, DOWN, RIGHT, DOWN, RIGHT, DOWN, ACCEPT}, 0},
            {"one row stepped twice", {RIGHT, DOWN, RIGHT, RIGHT, DOWN, RIGHT, DOWN, ACCEPT}, 0},
            {"down at the phone stays; the shoes left out",
             {RIGHT, DOWN, RIGHT, DOWN, DOWN, DOWN, DOWN, DOWN, UP, ACCEPT},
             0},
            {"tab goes round from the phone to the top",
             {NEXT, NEXT, NEXT, NEXT, NEXT, RIGHT, NEXT, RIGHT, NEXT, RIGHT, NEXT, ACCEPT},
             1},
            {"shift+tab goes round from the top to the phone, then ready",
             {PREVIOUS, PREVIOUS, ACCEPT},
             0},
            {"left and right on ready do nothing", {DOWN, DOWN, DOWN, LEFT, RIGHT, UP, ACCEPT}, -1},
    };
    for (const Case& c : cases) {
        // The description is printed on failure, since the bare outcome would not tell which rule
        // broke.
        EXPECT_EQ(outcomeAfter(c.keys), c.outcome) << c.what;
    }
}

TEST(InputDressing, TheRowsGoShirtPantsShoesFromTheTop) {
    // Rows 1 and 2 both hold three garments: a mouse click on the shoes tells them apart.
    std::vector<int> calls;
    // The list the callback writes to stands before the scene here too, so it is destroyed after
    // it.
    DressingScene scene(
            &test::window(), [&calls](int outcome) { calls.push_back(outcome); }, test::assets());
    scene.setCallbacks();
    // Five steps reach the second garment in a ring of four but the third in a ring of three, so
    // this proves that the top row is the shirt. The last RIGHT steps the middle row, which has to
    // be the pants for the outcome to be 1.
    for (Action action : {RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, DOWN, RIGHT}) {
        scene.handleAction(action);
    }
    // The other buttons' pictures, given to the search so that the click meets the shoes' button
    // and not a neighbour.
    const std::vector<std::string> others = {
            "UI_Wardrobe_ShoesPrev.png", "UI_Wardrobe_PantsNext.png", "UI_Wardrobe_PantsPrev.png",
            "UI_Wardrobe_ShirtNext.png", "UI_Wardrobe_ShirtPrev.png", "UI_Ready_Button.png"};
    const sf::Vector2i shoes_next = test::solidPoint("UI_Wardrobe_ShoesNext.png", others);
    // A negative x is no place in the window, so the test stops here instead of clicking beside
    // everything.
    ASSERT_GE(shoes_next.x, 0);
    // The pointer moves onto the button first, then presses and releases at the same point, as a
    // real click arrives.
    feed(scene, test::move(shoes_next));
    feed(scene, test::press(shoes_next));
    feed(scene, test::release(shoes_next));
    // The focus was on the pants, and two steps down reach the ready button: the mouse click left
    // the keys' focus where it was. Had the middle row been the shoes, keys and click together
    // would have stepped them twice and the outcome would be 0.
    for (Action action : {DOWN, DOWN, ACCEPT}) {
        scene.handleAction(action);
    }
    EXPECT_EQ(calls, std::vector<int>{1})
            << "the top row is not the shirt, or the middle one not the pants";
}

TEST(InputDressing, AKeyedStepShowsThePressedLookForNineUpdates) {
    int clicks = 0;
    // The path is relative, so this needs the tests to run from a directory that lies two levels
    // below the one holding the assets.
    Button alone([&clicks] { ++clicks; }, sf::Texture("../../assets/img/UI_Ready_Button.png"),
                 std::nullopt);
    EXPECT_FALSE(alone.moving());
    // The callback runs within click itself and once. The updates after it just let the pressed
    // look run out, as the second check of the count shows.
    alone.click();
    EXPECT_EQ(clicks, 1);
    // The look lasts for eight updates and ends with the ninth, so both sides of the limit are
    // checked.
    for (int i = 1; i <= 8; ++i) {
        alone.update();
        EXPECT_TRUE(alone.moving()) << "after " << i << " updates";
    }
    alone.update();
    EXPECT_FALSE(alone.moving());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(alone.getState(), Button::NORMAL) << "a keyed click left the pointer's state";

    // The scene keeps updating while a garment's button shows the look.
    DressingScene scene(
            &test::window(), [](int) {}, test::assets());
    scene.setCallbacks();
    // Makes sure that the scene starts at rest; the nine updates counted below are then the
    // button's alone.
    ASSERT_FALSE(scene.moving());
    EXPECT_TRUE(scene.handleAction(LEFT));
    EXPECT_EQ(updatesToRest(scene), 9);
    EXPECT_TRUE(scene.handleAction(DOWN));
    EXPECT_FALSE(scene.moving()) << "moving the focus pressed something";
    // The focus is on the pants now, where ACCEPT steps the garment forward and shows the same
    // look as a step with the arrows.
    EXPECT_TRUE(scene.handleAction(ACCEPT));
    EXPECT_EQ(updatesToRest(scene), 9);
}

TEST(InputDressing, ThePhoneComesOutByKeysScrollsAndGoesBack) {
    std::vector<int> calls;
    DressingScene scene(
            &test::window(), [&calls](int outcome) { calls.push_back(outcome); }, test::assets());
    scene.setCallbacks();
    // BACK is refused when there is nothing to close, which lets the caller use it for something
    // else.
    EXPECT_FALSE(scene.handleAction(BACK)) << "nothing is out";
    // The focus goes round, so one step back from the top row lands on the phone, the last of the
    // five stops.
    EXPECT_TRUE(scene.handleAction(PREVIOUS)); // from the top round to the phone
    EXPECT_TRUE(scene.handleAction(ACCEPT));
    EXPECT_TRUE(scene.moving());
    // On its way out it is still locked.
    for (int i = 0; i < 39; ++i) {
        scene.update();
    }
    // After 39 of the 40 updates. The phone unlocks on arrival, not when it starts to move.
    EXPECT_FALSE(scene.handleAction(DOWN)) << "the feed scrolled before the phone arrived";
    scene.update();
    EXPECT_FALSE(scene.moving());
    EXPECT_TRUE(scene.handleAction(DOWN)) << "unlocked after 40 updates";
    EXPECT_EQ(updatesToRest(scene), 3);
    EXPECT_TRUE(scene.handleAction(END));
    // The DOWN before left the feed at 150, so that much less is to go; the 49 rounds the division
    // up.
    EXPECT_EQ(updatesToRest(scene), (feedEnd() - 150 + 49) / 50);
    EXPECT_TRUE(scene.handleAction(HOME));
    updatesToRest(scene);
    scene.scrollFeed(30.f);
    EXPECT_EQ(updatesToRest(scene), 1);
    // From 30 to 180 is 150 px, three updates: the wheel adds to where the right stick's scroll
    // ended.
    feed(scene, wheel(-1.f, on_screen));
    EXPECT_EQ(updatesToRest(scene), 3);
    // While it is out, the arrows are the feed's: the focus stays on the phone, no garment steps.
    EXPECT_TRUE(scene.handleAction(UP));
    // Refused and not passed on to the rows behind the phone. The outcome 0 at the end depends on
    // no garment having been stepped.
    EXPECT_FALSE(scene.handleAction(LEFT));
    EXPECT_FALSE(scene.handleAction(NEXT));
    updatesToRest(scene);

    EXPECT_TRUE(scene.handleAction(BACK)) << "escape puts the phone away";
    EXPECT_FALSE(scene.handleAction(BACK)) << "nothing is out any more";
    // ACCEPT on the phone takes it out or puts it away, but not during the way back. It works
    // again after the 40 updates counted next.
    EXPECT_FALSE(scene.handleAction(ACCEPT)) << "taken out again before it was back";
    EXPECT_EQ(updatesToRest(scene), 40);
    EXPECT_TRUE(scene.handleAction(ACCEPT));
    EXPECT_EQ(updatesToRest(scene), 40);
    EXPECT_TRUE(scene.handleAction(ACCEPT)) << "enter puts the phone away";
    EXPECT_EQ(updatesToRest(scene), 40);
    // Parked again, the focus is still on the phone: one up is the ready button.
    EXPECT_TRUE(scene.handleAction(UP));
    EXPECT_TRUE(scene.handleAction(ACCEPT));
    // One outcome from the whole test, and 0, since the garments were left as they were at the
    // start.
    EXPECT_EQ(calls, std::vector<int>{0});
}

// =======================================================================================
// The game: music keys, hints, and both endings by keys or pad alone

TEST(InputGame, TheFirstKeyShowsTheHintAndTheMouseHidesIt) {
    Game game(test::window());
    // Taken before any input. No update runs in this test, so the opening stands still and the
    // prompts are the one thing that can differ between the shots.
    const sf::Image before = test::screenshot(test::window(), [&] { game.draw(); });
    // The phone is still locked, so DOWN scrolls nothing, yet it counts as a key and brings up the
    // hint.
    game.handleAction(DOWN, Prompts::KEYS);
    EXPECT_EQ(game.overlay().getPrompts(), Prompts::KEYS);
    const sf::Image with_hint = test::screenshot(test::window(), [&] { game.draw(); });
    // The keys' hint in the opening's bottom-left corner, as drawn by the art generator.
    const sf::Image hint(test::asset("ui/hint_keys_opening.png"));
    const sf::Vector2u corner(16, 952);
    int solid = 0, shown = 0;
    for (unsigned y = 0; y < hint.getSize().y; ++y) {
        for (unsigned x = 0; x < hint.getSize().x; ++x) {
            // Pixels that are partly transparent mix with the background and cannot be compared
            // with the picture, so just the opaque ones count.
            if (hint.getPixel({x, y}).a == 255) {
                ++solid;
                shown += test::near(with_hint.getPixel(corner + sf::Vector2u(x, y)),
                                    hint.getPixel({x, y}), 8);
            }
        }
    }
    // Without an opaque pixel the percentage below would divide by zero.
    ASSERT_GT(solid, 0);
    EXPECT_GE(shown * 100 / solid, 95) << "the hint does not show where it stands";
    game.hidePrompts();
    const sf::Image after = test::screenshot(test::window(), [&] { game.draw(); });
    // Four bytes per pixel over the whole frame, compared exactly. No tolerance is needed, as both
    // frames are drawn from the same state.
    EXPECT_EQ(std::memcmp(before.getPixelsPtr(), after.getPixelsPtr(),
                          std::size_t{4} * before.getSize().x * before.getSize().y),
              0)
            << "with the prompts hidden the frame differs from one before any key";
}

TEST(InputGame, VolumeLevelsClampAndSetTheListener) {
    Game game(test::window());
    // A new game starts at level 10 and not muted, the normal level in the middle of the range
    // from 0 to 20.
    EXPECT_EQ(game.volume(), 10);
    EXPECT_FALSE(game.muted());
    // The level asked for, the level it is clamped to, and the listener's volume in percent before
    // the mix's gain.
    struct Case {
        int asked, level;
        float global;
    };
    // The listener's volume is the mix's master gain at the normal level, in proportion.
    const Case cases[] = {{10, 10, 100.f}, {20, 20, 200.f}, {0, 0, 0.f},    {4, 4, 40.f},
                          {25, 20, 200.f}, {-3, 0, 0.f},    {12, 12, 120.f}};
    for (const Case& c : cases) {
        // Each level is worth 10 percent: 4 gives 40, and 20 gives 200. 25 is cut to 20 and -3 to
        // 0, and the listener follows the clamped level, not the one asked for.
        game.setVolume(c.asked, false);
        EXPECT_EQ(game.volume(), c.level) << "asked " << c.asked;
        EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), c.global * Game::mix_gain)
                << "asked " << c.asked;
    }
    // Muted, the music alone is silent: the effects still play through the listener.
    game.setVolume(14, true);
    EXPECT_EQ(game.volume(), 14);
    EXPECT_TRUE(game.muted());
    // The listener scales all sounds, so muting the music there would silence the effects as well.
    // It stays at level 14's 140 percent.
    EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), 140.f * Game::mix_gain);
}

TEST(InputGame, VolumeKeysStepByTwoAndMuteKeepsTheLevel) {
    Game game(test::window());
    // Sets the start the table counts from, so the steps do not lean on what a new game happens to
    // begin with.
    game.setVolume(10, false);
    // A music key and the whole sound state after it. The state carries on from row to row.
    struct Step {
        Action key;
        int level;
        bool muted, effects_muted;
        float global;
    };
    // From 10 the level climbs by 2 to 20 and stays there on the sixth press. The two mutes are
    // separate switches: TOGGLE_MUTE flips the music's and leaves the level alone, a volume step
    // also clears the music's mute, and neither touches the effects' mute.
    const Step steps[] = {
            {VOLUME_UP, 12, false, false, 120.f},      {VOLUME_UP, 14, false, false, 140.f},
            {VOLUME_UP, 16, false, false, 160.f},      {VOLUME_UP, 18, false, false, 180.f},
            {VOLUME_UP, 20, false, false, 200.f},      {VOLUME_UP, 20, false, false, 200.f},
            {TOGGLE_MUTE, 20, true, false, 200.f},     {TOGGLE_MUTE, 20, false, false, 200.f},
            {VOLUME_DOWN, 18, false, false, 180.f},    {TOGGLE_MUTE, 18, true, false, 180.f},
            {VOLUME_DOWN, 16, false, false, 160.f}, // a step while muted unmutes the music
            {TOGGLE_EFFECTS, 16, false, true, 160.f},  {TOGGLE_MUTE, 16, true, true, 160.f},
            {VOLUME_UP, 18, false, true, 180.f}, // and leaves the effects as they were
            {TOGGLE_EFFECTS, 18, false, false, 180.f},
    };
    for (const Step& s : steps) {
        // Accepted even when the level is already at its limit, as the sixth row shows.
        EXPECT_TRUE(game.handleAction(s.key, Prompts::KEYS));
        EXPECT_EQ(game.volume(), s.level) << testing::PrintToString(s.key);
        EXPECT_EQ(game.muted(), s.muted) << testing::PrintToString(s.key);
        EXPECT_EQ(game.effectsMuted(), s.effects_muted) << testing::PrintToString(s.key);
        EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), s.global * Game::mix_gain)
                << testing::PrintToString(s.key);
    }
    // One step above silence, so the first press lands on 0 and the second has to stay there
    // rather than go below.
    game.setVolume(2, false);
    for (int level : {0, 0}) {
        game.handleAction(VOLUME_DOWN, Prompts::KEYS);
        EXPECT_EQ(game.volume(), level);
        EXPECT_EQ(sf::Listener::getGlobalVolume(), 0.f);
    }
    // The music keys are the game's own: no scene sees them.
    EXPECT_EQ(game.current(), game.scene(0));
    // The listener's volume belongs to the whole process and outlasts this game, so the normal
    // level is put back for the tests that follow.
    game.setVolume(Game::normal_volume, false);
}

TEST(InputGame, TheVolumeBadgeShowsForNinetyUpdates) {
    Game game(test::window());
    // The entrance takes 50 updates, so after 60 the badge is the one thing that can keep the game
    // moving.
    updates(game, 60); // the opening's hand at rest
    ASSERT_FALSE(game.moving());
    EXPECT_FALSE(game.overlay().volumeShown());
    for (Action music_key :
         {TOGGLE_MUTE, VOLUME_UP, VOLUME_DOWN, TOGGLE_MUTE, TOGGLE_EFFECTS, TOGGLE_EFFECTS}) {
        // Each press starts from a badge that is gone, as the round before ended with the 90th
        // update. The keys for the effects show the same badge as those for the music.
        game.handleAction(music_key, Prompts::KEYS);
        EXPECT_TRUE(game.overlay().volumeShown()) << testing::PrintToString(music_key);
        // After 89 updates it still shows, and the next one takes it away.
        updates(game, 89);
        EXPECT_TRUE(game.overlay().volumeShown());
        EXPECT_TRUE(game.moving()) << "the frame loop would stop with the badge on screen";
        updates(game, 1);
        EXPECT_FALSE(game.overlay().volumeShown());
        EXPECT_FALSE(game.moving());
    }
    // Another key while it shows starts its time again.
    game.handleAction(VOLUME_UP, Prompts::KEYS);
    updates(game, 60);
    game.handleAction(VOLUME_DOWN, Prompts::KEYS);
    updates(game, 89);
    // 60 + 89 = 149 updates since the first key: without the restart the badge would have gone at
    // 90.
    EXPECT_TRUE(game.overlay().volumeShown());
    game.setVolume(Game::normal_volume, false);
}

// The effects' badge beside the volume's: its solid pixels where the frame shows them.
TEST(InputGame, TheBadgeShowsTheEffectsMute) {
    Game game(test::window());
    updates(game, 60);
    // Gives the share in percent of a badge picture's opaque pixels that a new frame shows at
    // (1488, 16), the badge's place. A picture without any gives 0, which avoids a division by
    // zero and fails the check for the expected picture.
    const auto solidPixelsShown = [&](const std::string& file) {
        const sf::Image badge(test::asset("ui/" + file));
        const sf::Image shot = test::screenshot(test::window(), [&] { game.draw(); });
        int solid = 0, shown = 0;
        for (unsigned y = 0; y < badge.getSize().y; ++y) {
            for (unsigned x = 0; x < badge.getSize().x; ++x) {
                const sf::Color c = badge.getPixel({x, y});
                if (c.a == 255) {
                    ++solid;
                    shown += test::near(shot.getPixel({1488 + x, 16 + y}), c) ? 1 : 0;
                }
            }
        }
        return solid > 0 ? shown * 100 / solid : 0;
    };
    // Each round toggles once, so the order matters: the first turns the effects off, the second
    // on again.
    for (const bool muted : {true, false}) {
        SCOPED_TRACE(muted ? "muted" : "heard");
        game.handleAction(TOGGLE_EFFECTS, Prompts::KEYS);
        EXPECT_EQ(game.effectsMuted(), muted);
        EXPECT_GE(solidPixelsShown(muted ? "effects_muted.png" : "effects_badge.png"), 98);
        // The two pictures may have many pixels in common, so the wrong one is allowed to match in
        // part, just not nearly in full.
        EXPECT_LE(solidPixelsShown(muted ? "effects_badge.png" : "effects_muted.png"), 90)
                << "the other state's picture shows as well";
    }
}

TEST(InputGame, PromptsFollowTheLastKeyOrPadAndGoWithTheMouse) {
    Game game(test::window());
    EXPECT_EQ(game.overlay().getPrompts(), Prompts::NONE);
    // BACK does nothing in the opening, and an unused one does not count as playing by keys,
    // unlike other unused keys.
    EXPECT_FALSE(game.handleAction(BACK, Prompts::KEYS));
    EXPECT_EQ(game.overlay().getPrompts(), Prompts::NONE)
            << "an unused escape only leaves fullscreen";
    game.handleAction(DOWN, Prompts::KEYS); // locked phone: unused, but a key all the same
    EXPECT_EQ(game.overlay().getPrompts(), Prompts::KEYS);
    game.hidePrompts();
    EXPECT_EQ(game.overlay().getPrompts(), Prompts::NONE);
    // Prompts change from one kind to another at once, without being hidden in between, even by an
    // action that the scene refuses.
    game.handleAction(LEFT, Prompts::PAD_XBOX);
    EXPECT_EQ(game.overlay().getPrompts(), Prompts::PAD_XBOX);
    game.handleAction(RIGHT, Prompts::KEYS);
    EXPECT_EQ(game.overlay().getPrompts(), Prompts::KEYS);
    game.hidePrompts();
    // Two presses cancel each other out, so the game ends with the music on.
    game.handleAction(TOGGLE_MUTE, Prompts::KEYS);
    game.handleAction(TOGGLE_MUTE, Prompts::KEYS);
    EXPECT_FALSE(game.muted());
}

// Plays a game by events alone, as the frame loop does: each event's actions at once, then
// the frames until the next event, with the pad's repeats and right stick at each frame.
class Player {
public:
    // Keeps a reference, so the game must outlive the player; the tests declare the game first for
    // that.
    explicit Player(Game& game) : game(game) {}

    // The actions run before any frame passes. The default of three frames is 50 ms, far below the
    // 400 ms pause, so an input sent this way does not repeat.
    void send(const sf::Event& event, int frames = 3) {
        for (const InputMap::Mapped& mapped : input.map(event, now)) {
            act(mapped);
        }
        wait(frames);
    }
    void wait(int frames) {
        for (int i = 0; i < frames; ++i) {
            // One frame at 60 per second, on a clock of the player's own. It moves before the
            // repeats are asked for. The 24th frame after a push stands at 24 * 16.667 = 400.008
            // ms, just past the pause, and gives the first repeat.
            now += std::chrono::microseconds(16667);
            for (const InputMap::Mapped& mapped : input.repeats(now)) {
                act(mapped);
            }
            // The stick's speed is meant per update, so it is added once per frame and before the
            // update that moves the feed.
            if (input.feedScroll() != 0.f) {
                game.scrollFeed(input.feedScroll());
            }
            game.update();
        }
    }
    // A push of the left stick or the hat and its release.
    void push(Axis axis, float position, int held_frames = 3) {
        // Holding for 24 frames or more gives a repeat on top of the first action. The release
        // then sends the axis to 0, which ends the hold and gives no action of its own.
        send(stick(0, axis, position), held_frames);
        send(stick(0, axis, 0.f));
    }
    // The leading :: is needed: inside the class the plain name finds this member and not the
    // helper that builds the event.
    void key(Key code, int modifiers = 0) { send(::key(code, modifiers)); }
    // Every action in order, repeats included, so that a test can check what the input amounted to
    // and not just how the game ended.
    std::vector<Action> acted;

private:
    void act(const InputMap::Mapped& mapped) {
        // Noted before the game is asked, so an action that the game refuses is listed as well.
        acted.push_back(mapped.action);
        // These two concern the window and the program, not a play-through, so an input that maps
        // to one of them here is a mistake in the test or in the map.
        EXPECT_NE(mapped.action, QUIT);
        EXPECT_NE(mapped.action, TOGGLE_FULLSCREEN);
        game.handleAction(mapped.action, mapped.prompts);
    }

    Game& game;
    InputMap input;
    // Simulated time: it advances in wait alone, so the speed of the machine does not change when
    // repeats fall due.
    Clock::time_point now = t0;
};

TEST(InputGame, BothEndingsByThePadAlone) {
    {
        // Each play-through has its own block, so the first game is gone before the second one
        // starts on the same window.
        Game game(test::window());
        Player pad(game);
        // The 60 frames let the phone finish its entrance of 50 updates; until then the right
        // stick would not move the feed.
        pad.send(sf::Event::JoystickConnected{0}, 60);
        const auto feed_at_top = phoneScreen(game);
        pad.send(stick(0, Axis::V, 100.f), 10); // the feed, by the right stick
        pad.send(stick(0, Axis::V, 0.f));
        EXPECT_NE(phoneScreen(game), feed_at_top) << "the right stick left the feed";
        pad.send(button(0, 0));
        ASSERT_EQ(game.current(), game.scene(1));
        pad.push(Axis::X, 100.f);    // the shirt on
        pad.push(Axis::Y, 100.f);    // down to the pants
        pad.push(Axis::PovX, 100.f); // the hat steps them on
        pad.push(Axis::PovY, 100.f); // down to the shoes
        // Round a ring of three, two steps back from the first pair end on the second, the one the
        // trending look needs.
        pad.push(Axis::X, -100.f);   // backwards twice round three
        pad.push(Axis::X, -100.f);
        pad.push(Axis::Y, 100.f);   // the ready button
        pad.push(Axis::Y, 100.f);   // the phone
        // 45 frames cover the 40 updates that the phone takes to come out and unlock.
        pad.send(button(0, 0), 45); // out
        const auto phone_out = phoneScreen(game);
        pad.send(stick(0, Axis::V, 100.f), 10);
        pad.send(stick(0, Axis::V, 0.f));
        EXPECT_NE(phoneScreen(game), phone_out) << "the right stick left the wardrobe's feed";
        // 30 frames are 0.5 s: one DOWN from the push and one repeat after 0.4 s. The next would
        // be due at about 0.52 s, after the release.
        pad.push(Axis::Y, 100.f, 30); // held: it scrolls, and repeats
        pad.send(button(0, 1), 45);   // put away
        EXPECT_EQ(game.current(), game.scene(1));
        pad.push(Axis::PovY, -100.f); // up to ready
        pad.send(button(0, 0));
        ASSERT_EQ(game.current(), game.scene(2));
        EXPECT_TRUE(showsGoodEnding(game));
        EXPECT_EQ(game.overlay().getPrompts(), Prompts::NONE); // hidden for the picture
    }
    {
        Game game(test::window());
        Player pad(game);
        pad.send(sf::Event::JoystickConnected{0}, 60);
        pad.send(button(0, 0));
        ASSERT_EQ(game.current(), game.scene(1));
        // Held for 0.45 s: one repeat steps the shirt past the trending one.
        pad.push(Axis::X, 100.f, 27);
        pad.push(Axis::Y, 100.f);
        pad.push(Axis::X, 100.f);
        pad.push(Axis::Y, 100.f);
        pad.push(Axis::X, 100.f);
        pad.push(Axis::Y, 100.f);
        pad.send(button(0, 0));
        ASSERT_EQ(game.current(), game.scene(2));
        EXPECT_FALSE(showsGoodEnding(game));
        // The second RIGHT is the repeat. The other pushes last three frames and act once, and
        // none of the releases adds an entry.
        const std::vector<Action> expected = {ACCEPT, RIGHT, RIGHT, DOWN,  RIGHT,
                                              DOWN,   RIGHT, DOWN,  ACCEPT};
        EXPECT_EQ(pad.acted, expected);
    }
}

TEST(InputGame, BothEndingsByKeysAlone) {
    {
        Game game(test::window());
        Player keys(game);
        // No frame has run before this, so leaving the opening must not depend on the phone or the
        // hand.
        keys.key(Key::Enter); // at once, while the hand still swings
        ASSERT_EQ(game.current(), game.scene(1));
        keys.key(Key::Right);
        keys.key(Key::Down);
        keys.key(Key::Right);
        keys.key(Key::Tab);
        // Backwards twice round the three pairs of shoes, to the second one; Tab then goes on to
        // the ready button and from there to the phone.
        keys.key(Key::Left);
        keys.key(Key::Left);
        keys.key(Key::Tab);
        keys.key(Key::Tab);
        keys.key(Key::Space); // the phone out
        // Together with the three frames after the key this covers the 40 updates of the phone's
        // way out, so that the feed keys find it unlocked.
        keys.wait(40);
        keys.key(Key::PageDown);
        keys.key(Key::End);
        keys.key(Key::Escape);
        // The phone needs 40 updates to get back. Afterwards the focus is still on it, so one
        // Shift+Tab reaches the ready button.
        keys.wait(40);
        keys.key(Key::Tab, shift);
        keys.key(Key::Space);
        ASSERT_EQ(game.current(), game.scene(2));
        EXPECT_TRUE(showsGoodEnding(game));
    }
    {
        Game game(test::window());
        Player keys(game);
        keys.key(Key::Space);
        ASSERT_EQ(game.current(), game.scene(1));
        // From the top row back round to the phone, then to the ready button. No garment is
        // stepped, so the outfit is the one the scene starts with, and the ending is the bad one.
        keys.key(Key::Tab, shift);
        keys.key(Key::Tab, shift);
        keys.key(Key::Enter);
        ASSERT_EQ(game.current(), game.scene(2));
        EXPECT_FALSE(showsGoodEnding(game));
    }
}

} // namespace

// What a sequence of touches means as the mouse: the first finger is the pointer, later
// fingers nothing, and the pointer is free again once it lifts.
TEST(InputTouch, TheFirstFingerIsTheMouseAndOthersAreIgnored) {
    using Left = sf::Mouse::Button;
    // Turns an event into a short text with its kind and place, so that whole lists can be
    // compared and a failure can be read.
    const auto describe = [](const sf::Event& event) -> std::string {
        const auto at = [](sf::Vector2i p) {
            return std::to_string(p.x) + "," + std::to_string(p.y);
        };
        if (const auto* e = event.getIf<sf::Event::MouseMoved>()) {
            return "move " + at(e->position);
        }
        if (const auto* e = event.getIf<sf::Event::MouseButtonPressed>()) {
            // Another mouse button gets a text of its own, so a touch that came through as, say, a
            // right click would fail the comparison.
            return std::string(e->button == Left::Left ? "press " : "other press ") +
                   at(e->position);
        }
        if (const auto* e = event.getIf<sf::Event::MouseButtonReleased>()) {
            return std::string(e->button == Left::Left ? "release " : "other release ") +
                   at(e->position);
        }
        if (event.is<sf::Event::KeyPressed>()) {
            return "key";
        }
        // Any other kind, an untranslated touch event among them, ends up here and matches none of
        // the expected texts.
        return "other";
    };
    // One incoming event and the events that it should turn into; an empty list means that it is
    // swallowed.
    struct Step {
        sf::Event touch;
        std::vector<std::string> means;
    };
    // The steps follow on from each other. Finger 3 becomes the pointer, and finger 4 comes and
    // goes without a trace, its lifting included, which must not free the pointer. A first touch
    // gives a move before the press, so the pointer is in place when the press arrives. The
    // release carries its own position, 121,301, without a move before it. An event that is no
    // touch passes through.
    const std::vector<Step> steps = {
            {sf::Event::TouchBegan{3, {100, 200}}, {"move 100,200", "press 100,200"}},
            {sf::Event::TouchMoved{3, {110, 250}}, {"move 110,250"}},
            {sf::Event::TouchBegan{4, {900, 900}}, {}}, // a second finger
            {sf::Event::TouchMoved{4, {905, 880}}, {}},
            {sf::Event::TouchEnded{4, {905, 880}}, {}},
            {sf::Event::TouchMoved{3, {120, 300}}, {"move 120,300"}},
            {sf::Event::TouchEnded{3, {121, 301}}, {"release 121,301"}},
            {sf::Event::TouchMoved{3, {130, 310}}, {}}, // lifted: no longer the pointer
            {sf::Event::KeyPressed{.code = sf::Keyboard::Key::M}, {"key"}},
            {sf::Event::TouchBegan{7, {5, 6}}, {"move 5,6", "press 5,6"}}, // the next finger
            {sf::Event::TouchEnded{7, {5, 6}}, {"release 5,6"}},
    };
    // One object for all steps, as it has to remember which finger is the pointer from one event
    // to the next.
    TouchPointer touch;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::vector<std::string> got;
        for (const sf::Event& event : touch.events(steps[i].touch)) {
            got.push_back(describe(event));
        }
        EXPECT_EQ(got, steps[i].means) << "step " << i;
    }
}
