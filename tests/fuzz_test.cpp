// Fuzzed input: seeded random streams of window events, fed to the widgets and scenes
// through handleEvent, interleaved with update and (less often, it is slow under software
// GL) draw. Every run must end without a crash, an exception or a sanitizer report, and
// the game's invariants must hold after every single event.
//
// The seeds are kept in the tables below, and every run prints its seed, so a failure
// can be replayed:
//   FITCHECK_FUZZ_SEED=<seed>   run only that seed (decimal or 0x...)
//   FITCHECK_FUZZ_SEEDS=<n>     run n fresh random seeds after the table's
//   FITCHECK_FUZZ_EVENTS=<n>    events per run (default per test)

#include "game.hpp"
#include "object.hpp"
#include "scene.hpp"
#include "support.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Four tests share one pattern here: seedsFor supplies seeds, and a fuzz function per seed builds
// fresh objects, an EventSource and a WindowRestorer around the one shared test window. Its loop
// swaps in a new view now and then, takes an event, hands it over, checks the state against what
// held before, and lets pickStep choose whether updates or a draw follow. The random choices of a
// run come from the EventSource's generator, so the seed decides them. Tallies gather interesting
// states over all seeds, and each test ends by judging whether the fuzz reached enough of them.
constexpr float degree = 0.017453292f;

// ---------------------------------------------------------------------------------------
// Seeds

std::uint32_t parseSeed(const char* text) {
    // Base 0 lets the prefix choose the base: 0x10 reads as 16, 10 as 10 and 010 as octal 8. Text
    // that is no number gives seed 0, and a value wider than 32 bits keeps only its low 32.
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 0));
}

// The table, or the one seed asked for, plus any fresh ones asked for.
std::vector<std::uint32_t> seedsFor(std::vector<std::uint32_t> table) {
    // A single seed wins over everything else: it replaces the table and returns before
    // FITCHECK_FUZZ_SEEDS is even read.
    if (const char* only = std::getenv("FITCHECK_FUZZ_SEED")) {
        return {parseSeed(only)};
    }
    if (const char* more = std::getenv("FITCHECK_FUZZ_SEEDS")) {
        // These seeds differ from run to run, so the line printed by announce is the only record
        // of them. A count that is zero, negative or not a number adds none.
        std::random_device device;
        for (long i = std::strtol(more, nullptr, 10); i > 0; --i) {
            table.push_back(device());
        }
    }
    return table;
}

// Whether the counts of interesting states may be judged: only for a whole table.
bool judgingCoverage() {
    // One replayed seed cannot be expected to reach totals set for a whole table. Fresh seeds keep
    // the judgement on, since they only add to the tallies.
    return std::getenv("FITCHECK_FUZZ_SEED") == nullptr;
}

// An override replaces the default of every test alike, so the longer and shorter runs all get the
// same length. Text that is not a number gives 0 events.
int eventsPerRun(int fallback) {
    const char* text = std::getenv("FITCHECK_FUZZ_EVENTS");
    return text != nullptr ? static_cast<int>(std::strtol(text, nullptr, 10)) : fallback;
}

// The text is in the form parseSeed reads back, so it can be pasted into the replay variable as it
// is. It needs 11 bytes at most: the prefix, eight digits and the closing zero.
std::string seedText(std::uint32_t seed) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%08x", seed);
    return text;
}

// Printed before each run, so that even a crash leaves the seed in the test's output.
void announce(const char* what, std::uint32_t seed) {
    // stderr is not buffered, so the line is out before the run can crash. The two temporary
    // strings live until the end of the whole call, which keeps their c_str pointers valid while
    // fprintf reads them.
    std::fprintf(stderr, "[fuzz] %s seed %s (replay: FITCHECK_FUZZ_SEED=%s)\n", what,
                 seedText(seed).c_str(), seedText(seed).c_str());
}

// ---------------------------------------------------------------------------------------
// The window: real sizes and views

// Resizes the shared window and waits until the window system has applied the size.
void resizeWindow(sf::Vector2u size) {
    sf::RenderWindow& window = test::window();
    if (window.getSize() == size) {
        return;
    }
    window.setSize(size);
    // The wait is bounded at 100 rounds of 10 ms, about one second, so a window system that
    // refuses a size cannot hang the test. The run then goes on with whatever size the window has.
    // Pending real events are thrown away, as the runs make their own.
    for (int i = 0; i < 100 && window.getSize() != size; ++i) {
        while (window.pollEvent()) {
        }
        sf::sleep(sf::milliseconds(10));
    }
    // This prints the size the window really got, which may differ from the one asked for.
    std::fprintf(stderr, "[fuzz] window %ux%u\n", window.getSize().x, window.getSize().y);
}

// Puts the window back to its normal size and view when a run ends, however it ends.
struct WindowRestorer {
    // Being a destructor, this also runs when a failed ASSERT returns early from a fuzz function,
    // so the next run starts from a known window. The object has to be declared before the first
    // resize or view change of the run.
    ~WindowRestorer() {
        sf::RenderWindow& window = test::window();
        resizeWindow({1920, 1080});
        window.setView(window.getDefaultView());
    }
};

// Window sizes a run may play in: mostly the game's own, sometimes odd ones.
sf::Vector2u pickWindowSize(std::mt19937& rng) {
    // The repeated entry is the weighting: three of the eight slots hold 1920 by 1080, so the
    // normal size comes up in 3 of 8 runs on average.
    static const sf::Vector2u sizes[] = {{1920, 1080}, {1920, 1080}, {1920, 1080}, {960, 540},
                                         {1280, 720},  {1, 1},       {333, 777},   {2400, 300}};
    return sizes[std::uniform_int_distribution<std::size_t>(0, std::size(sizes) - 1)(rng)];
}

// Views the window may hold while widgets handle events and draw: the default one, and odd
// ones (shifted, zoomed, turned, squeezed into part of the window, one pixel big). The game
// itself never sets a view but the phone's, which it restores; these check that it does.
// A viewport is only squeezed in a window big enough for it to keep at least a pixel each
// way: SFML cannot map the pointer through an empty viewport (it asserts).
sf::View pickView(std::mt19937& rng, const sf::RenderWindow& window) {
    // Rolls 0 to 5 each build one odd view, and 6 to 9 fall through to the default one.
    std::uniform_int_distribution<int> choice(0, 9);
    // The smallest viewport below takes 0.25 by 0.1 of the window. At the limit of 100 pixels each
    // way that is still 25 by 10 pixels, while in the 1 by 1 window it would be empty.
    const bool roomy = window.getSize().x >= 100 && window.getSize().y >= 100;
    // In SFML the default view keeps the size the window was created with, whatever setSize does
    // later. A shrunken window therefore still shows the whole scene, only smaller.
    sf::View view = window.getDefaultView();
    switch (choice(rng)) {
    case 0:
        view = sf::View(sf::FloatRect({10.f, 20.f}, {960.f, 540.f}));
        if (roomy) {
            view.setViewport(sf::FloatRect({0.1f, 0.f}, {0.9f, 1.f}));
        }
        view.setRotation(sf::degrees(3.f));
        break;
    case 1:
        view = sf::View(sf::FloatRect({-500.f, -300.f}, {3840.f, 2160.f}));
        break;
    case 2:
        view = sf::View(sf::FloatRect({0.f, 0.f}, {1.f, 1.f}));
        break;
    case 3:
        // These two pairs are a centre and a size, not a rectangle as in the cases above. The view
        // covers the area from (0, 0) to (1920, 1080), upside down.
        view = sf::View({960.f, 540.f}, {1920.f, 1080.f});
        view.setRotation(sf::degrees(180.f));
        break;
    case 4:
        view.setRotation(sf::degrees(-90.f));
        if (roomy) {
            view.setViewport(sf::FloatRect({0.5f, 0.5f}, {0.25f, 0.1f}));
        }
        break;
    case 5:
        // A scissor only clips what is drawn and leaves the mapping between pixels and scene
        // points alone. The zoom does change the mapping: a width of 1920 becomes about 710.
        view.setScissor(sf::FloatRect({0.2f, 0.2f}, {0.5f, 0.5f}));
        view.zoom(0.37f);
        break;
    default:
        break; // the default view, most of the time
    }
    return view;
}

std::string describe(const sf::View& view) {
    char text[256];
    const sf::FloatRect port = view.getViewport();
    const sf::FloatRect scissor = view.getScissor();
    std::snprintf(text, sizeof text,
                  "centre (%g, %g) size (%g, %g) turned %g deg viewport (%g, %g, %g, %g) scissor "
                  "(%g, %g, %g, %g)",
                  view.getCenter().x, view.getCenter().y, view.getSize().x, view.getSize().y,
                  view.getRotation().asDegrees(), port.position.x, port.position.y, port.size.x,
                  port.size.y, scissor.position.x, scissor.position.y, scissor.size.x,
                  scissor.size.y);
    return text;
}

// Fatal on a difference; the caller stops the run.
void expectSameView(const sf::View& after, const sf::View& before, const char* who) {
    // The comparison is exact. A view put back from a saved copy matches bit for bit, while one
    // moved there and back by arithmetic might not.
    const bool same = after.getCenter() == before.getCenter() &&
                      after.getSize() == before.getSize() &&
                      after.getRotation() == before.getRotation() &&
                      after.getViewport() == before.getViewport() &&
                      after.getScissor() == before.getScissor();
    ASSERT_TRUE(same) << who << " left the window's view changed: it was " << describe(before)
                      << ", it is " << describe(after);
}

// ---------------------------------------------------------------------------------------
// Events

// Places worth hitting are kept in scene coordinates: solid pixels of the button pictures
// (every third one), points on the phone's screen and on the parked phone.
std::vector<sf::Vector2f> solidPixels(const std::string& picture) {
    // Sampling starts at pixel 1 and steps by 3 both ways, so about one pixel in nine is looked
    // at. Each place is used as a scene coordinate unchanged, which holds only for pictures shown
    // at the scene's origin and in their own size.
    const sf::Image image(test::asset("img/" + picture));
    std::vector<sf::Vector2f> found;
    for (unsigned y = 1; y < image.getSize().y; y += 3) {
        for (unsigned x = 1; x < image.getSize().x; x += 3) {
            // Alpha runs from 0 to 255, so this keeps pixels more than half opaque and leaves out
            // faint edges and shadows.
            if (image.getPixel({x, y}).a > 128) {
                found.push_back({static_cast<float>(x), static_cast<float>(y)});
            }
        }
    }
    // A function that returns a value cannot use ASSERT, so an empty list is reported here and the
    // function still returns it.
    EXPECT_FALSE(found.empty()) << picture << " has no solid pixel";
    return found;
}

const std::vector<std::string>& selectorButtonPictures(ClothesSelector::ClothesTypes type) {
    // The type itself is the index, so the rows must stay in the order of the enum's values:
    // shoes, pants, shirt.
    static const std::vector<std::string> pictures[] = {
            {"UI_Wardrobe_ShoesNext.png", "UI_Wardrobe_ShoesPrev.png"},
            {"UI_Wardrobe_PantsNext.png", "UI_Wardrobe_PantsPrev.png"},
            {"UI_Wardrobe_ShirtNext.png", "UI_Wardrobe_ShirtPrev.png"}};
    return pictures[type];
}

// Solid pixels of each picture, loaded once per test program.
const std::vector<sf::Vector2f>& pixelsOf(const std::string& picture) {
    // The returned reference points into this vector, and a later emplace_back may move its
    // entries. Callers must copy the pixels before asking for another picture, as EventSource does
    // with push_back.
    static std::vector<std::pair<std::string, std::vector<sf::Vector2f>>> cache;
    for (const auto& [name, pixels] : cache) {
        if (name == picture) {
            return pixels;
        }
    }
    cache.emplace_back(picture, solidPixels(picture));
    return cache.back().second;
}

// The screen spans x from 742 to 1250 and y from 77 to 983. Its height of 906 is the same number
// that maxHeight subtracts, so the two must change together.
const sf::FloatRect phone_screen({742.f, 77.f}, {508.f, 906.f});
const sf::FloatRect parked_phone({1400.f, 420.f}, {360.f, 610.f});

// A seeded source of window events. Single events of every kind are mixed with whole
// gestures (clicks on the targets, drags on the phone's screen), so that the widgets are
// not only poked at random but also really clicked and dragged.
class EventSource {
public:
    // Either list may be empty. The pickers then skip that kind of target and turn to the phone
    // areas more often.
    EventSource(std::uint32_t seed, std::vector<std::string> buttonPictures,
                std::vector<std::string> switchPictures)
        : rng(seed) {
        for (const std::string& picture : buttonPictures) {
            targets.push_back(pixelsOf(picture));
        }
        for (const std::string& picture : switchPictures) {
            switching.push_back(pixelsOf(picture));
        }
    }

    // The runs draw their window size, views and steps from this same generator. Adding, removing
    // or reordering a single draw anywhere shifts all that follow, so the seeds in the tables
    // would then play different runs.
    std::mt19937& random() { return rng; }

    // The next event; gestures come out one event at a time.
    sf::Event next(const sf::RenderWindow& window) {
        // Waiting events already hold window pixels, fixed when their gesture was queued. If the
        // run changes the view in the middle of a gesture, the remaining events land on other
        // scene points than the ones picked.
        if (!queued.empty()) {
            const sf::Event event = queued.front();
            queued.erase(queued.begin());
            return event;
        }
        // These shares count rolls, not events: 12 percent clicks, 8 percent drags, 80 percent
        // single events. One drag yields 3 to 62 events, so drags fill far more of the stream than
        // 8 percent.
        const int roll = uniform(0, 99);
        if (roll < 12) {
            clickGesture(window);
        } else if (roll < 20) {
            dragGesture(window);
        } else {
            return single(window);
        }
        // This recursion goes one level deep at most, because both gestures queue at least three
        // events and the inner call finds the queue filled.
        return next(window);
    }

    // The standard fixes the numbers of std::mt19937 but not how the distributions turn them into
    // ranges, so a seed replays exactly only with the same standard library.
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

private:
    sf::Vector2i toWindow(const sf::RenderWindow& window, sf::Vector2f point) {
        // The mapping uses the view and size the window has at this moment. In a 960 by 540 window
        // under an unturned 1920 by 1080 view, scene point (1000, 300) becomes pixel (500, 150).
        return window.mapCoordsToPixel(point);
    }

    sf::Vector2f pick(const std::vector<sf::Vector2f>& points) {
        // The list must not be empty: size() - 1 would wrap round to the largest std::size_t.
        return points[std::uniform_int_distribution<std::size_t>(0, points.size() - 1)(rng)];
    }

    sf::Vector2f inRect(const sf::FloatRect& rect) {
        // Values in braces are evaluated from left to right, so x is drawn before y and the stream
        // is repeatable. As arguments in round brackets the order would be up to the compiler.
        return {rect.position.x + std::uniform_real_distribution<float>(0.f, rect.size.x)(rng),
                rect.position.y + std::uniform_real_distribution<float>(0.f, rect.size.y)(rng)};
    }

    // A pointer position in window pixels: on a target, on the phone, or anywhere at all
    // (outside the window, negative, as far as X coordinates go).
    sf::Vector2i position(const sf::RenderWindow& window) {
        // An empty list does not waste its share: the roll falls on to the next test. With neither
        // targets nor switching, as in the phone runs, every roll under 55 lands on the phone's
        // screen, then 10 percent on the parked phone, 25 percent in or near the window and 10
        // percent anywhere.
        const int roll = uniform(0, 99);
        if (roll < 30 && !targets.empty()) {
            return toWindow(window, pick(targets[static_cast<std::size_t>(
                                            uniform(0, static_cast<int>(targets.size()) - 1))]));
        }
        if (roll < 38 && !switching.empty()) {
            return toWindow(window, pick(switching[static_cast<std::size_t>(
                                            uniform(0, static_cast<int>(switching.size()) - 1))]));
        }
        if (roll < 55) {
            return toWindow(window, inRect(phone_screen));
        }
        if (roll < 65) {
            return toWindow(window, inRect(parked_phone));
        }
        if (roll < 90) {
            const sf::Vector2u size = window.getSize();
            return {uniform(-200, static_cast<int>(size.x) + 200),
                    uniform(-200, static_cast<int>(size.y) + 200)};
        }
        return {uniform(-32768, 32767), uniform(-32768, 32767)};
    }

    sf::Mouse::Button button() {
        // The second draw may give Left again. With SFML's five buttons the left one comes up in
        // 60 + 40 / 5 = 68 percent of calls.
        if (uniform(0, 99) < 60) {
            return sf::Mouse::Button::Left;
        }
        return static_cast<sf::Mouse::Button>(
                uniform(0, static_cast<int>(sf::Mouse::ButtonCount) - 1));
    }

    // These sizes are only reported in Resized events. The real window is not touched, so a
    // handler sees a size that window.getSize() does not confirm.
    sf::Vector2u oddSize() {
        static const sf::Vector2u sizes[] = {{1, 1},     {0, 0},         {1920, 1080},
                                             {960, 540}, {1, 1080},      {1920, 1},
                                             {7, 3},     {65535, 65535}, {4096, 2160}};
        return sizes[static_cast<std::size_t>(uniform(0, static_cast<int>(std::size(sizes)) - 1))];
    }

    sf::Event single(const sf::RenderWindow& window) {
        // Each event is drawn on its own, so a release may come without a press and a press may
        // follow a press. Closed is left out and must stay out: fuzzGame asserts that the game
        // keeps running after every event from here, and sends Closed itself at the end.
        const int roll = uniform(0, 99);
        if (roll < 35) {
            return sf::Event::MouseMoved{position(window)};
        }
        if (roll < 48) {
            return sf::Event::MouseButtonPressed{button(), position(window)};
        }
        if (roll < 61) {
            return sf::Event::MouseButtonReleased{button(), position(window)};
        }
        if (roll < 66) {
            const auto wheel =
                    uniform(0, 1) == 0 ? sf::Mouse::Wheel::Vertical : sf::Mouse::Wheel::Horizontal;
            const float delta = std::uniform_real_distribution<float>(-10.f, 10.f)(rng);
            return sf::Event::MouseWheelScrolled{wheel, delta, position(window)};
        }
        if (roll < 72) {
            // The value -1 stands for the unknown key in SFML. Key and scancode are drawn
            // separately, so pairs that no keyboard would send turn up as well.
            const auto code = static_cast<sf::Keyboard::Key>(
                    uniform(-1, static_cast<int>(sf::Keyboard::KeyCount) - 1));
            const auto scancode = static_cast<sf::Keyboard::Scancode>(uniform(-1, 140));
            const bool alt = uniform(0, 1) != 0, control = uniform(0, 1) != 0,
                       shift = uniform(0, 1) != 0;
            if (uniform(0, 1) == 0) {
                return sf::Event::KeyPressed{code, scancode, alt, control, shift, false};
            }
            return sf::Event::KeyReleased{code, scancode, alt, control, shift, false};
        }
        if (roll < 74) {
            // The range covers every Unicode code point, including zero, control characters and
            // the surrogates from 0xD800 to 0xDFFF, which are not characters by themselves.
            return sf::Event::TextEntered{static_cast<char32_t>(uniform(0, 0x10FFFF))};
        }
        if (roll < 78) {
            if (uniform(0, 1) == 0) {
                return sf::Event::FocusLost{};
            }
            return sf::Event::FocusGained{};
        }
        if (roll < 83) {
            return sf::Event::Resized{oddSize()};
        }
        if (roll < 89) {
            if (uniform(0, 1) == 0) {
                return sf::Event::MouseLeft{};
            }
            return sf::Event::MouseEntered{};
        }
        if (roll < 92) {
            return sf::Event::MouseMovedRaw{{uniform(-500, 500), uniform(-500, 500)}};
        }
        if (roll < 95) {
            // Finger numbers are not tracked, so a finger may move or end without ever having
            // begun.
            const auto finger = static_cast<unsigned>(uniform(0, 9));
            switch (uniform(0, 2)) {
            case 0:
                return sf::Event::TouchBegan{finger, position(window)};
            case 1:
                return sf::Event::TouchMoved{finger, position(window)};
            default:
                return sf::Event::TouchEnded{finger, position(window)};
            }
        }
        if (roll < 98) {
            return sf::Event::JoystickButtonPressed{static_cast<unsigned>(uniform(0, 7)),
                                                    static_cast<unsigned>(uniform(0, 31))};
        }
        return sf::Event::SensorChanged{sf::Sensor::Type::Accelerometer, {1.f, -2.f, 3.f}};
    }

    // Move to a target, press, wobble a little, release: mostly over the same target.
    void clickGesture(const sf::RenderWindow& window) {
        // The whole gesture picks its points from this one pool, which is why the wobble and the
        // usual release stay on the same picture. With both lists filled, a switching button is
        // chosen in 20 percent of gestures, another target in 60 and a phone area in the last 20.
        std::vector<sf::Vector2f> pool;
        if (!switching.empty() && uniform(0, 99) < 20) {
            pool = switching[static_cast<std::size_t>(
                    uniform(0, static_cast<int>(switching.size()) - 1))];
        } else if (!targets.empty() && uniform(0, 99) < 75) {
            pool = targets[static_cast<std::size_t>(
                    uniform(0, static_cast<int>(targets.size()) - 1))];
        } else {
            // This pool holds a single point, so every later pick returns it again and the click
            // does not wobble.
            pool = {inRect(uniform(0, 1) == 0 ? phone_screen : parked_phone)};
        }
        const sf::Vector2i at = toWindow(window, pick(pool));
        // The button is kept for the release too, so press and release match. A left click is by
        // far the most common, but the others must be tried as well.
        const auto b = uniform(0, 99) < 85 ? sf::Mouse::Button::Left : button();
        queued.push_back(sf::Event::MouseMoved{at});
        queued.push_back(sf::Event::MouseButtonPressed{b, at});
        for (int i = uniform(0, 2); i > 0; --i) {
            queued.push_back(sf::Event::MouseMoved{toWindow(window, pick(pool))});
        }
        // One release in ten happens somewhere else, to cover a press that starts on a button and
        // ends off it.
        const sf::Vector2i end =
                uniform(0, 9) == 0 ? position(window) : toWindow(window, pick(pool));
        queued.push_back(sf::Event::MouseButtonReleased{b, end});
    }

    // Press on the phone's screen and drag steadily up or down, then release anywhere.
    void dragGesture(const sf::RenderWindow& window) {
        sf::Vector2i at = toWindow(window, inRect(phone_screen));
        queued.push_back(sf::Event::MouseButtonPressed{sf::Mouse::Button::Left, at});
        // One step is drawn for the whole drag, and each move adds only a small jitter, so the
        // pointer keeps its direction. At a step of -60, sixty moves travel about 3600 pixels, far
        // out of the window; such long pulls are what can carry the feed past an end.
        const int step = uniform(-60, 60);
        for (int i = uniform(1, 60); i > 0; --i) {
            at += {uniform(-3, 3), step + uniform(-5, 5)};
            queued.push_back(sf::Event::MouseMoved{at});
        }
        queued.push_back(sf::Event::MouseButtonReleased{
                sf::Mouse::Button::Left, uniform(0, 4) == 0 ? position(window) : at});
    }

    std::mt19937 rng;
    std::vector<std::vector<sf::Vector2f>> targets;
    std::vector<std::vector<sf::Vector2f>> switching;
    // Events of the current gesture, oldest first. A new gesture is rolled only once this is
    // empty, so gestures never interleave.
    std::vector<sf::Event> queued;
};

// What comes after an event: usually nothing or one update, sometimes a run of updates
// long enough for an animation to finish, rarely a draw.
enum class Step { NOTHING, UPDATE, UPDATES, DRAW };

// Draws take their share from NOTHING. With drawsPerThousand at 10, a thousand rolls give on
// average 10 draws, 440 times nothing, 500 single updates and 50 runs of updates. Above 450 the
// draws would start to eat into the updates.
Step pickStep(EventSource& source, int drawsPerThousand) {
    const int roll = source.uniform(0, 999);
    if (roll < drawsPerThousand) {
        return Step::DRAW;
    }
    if (roll < 450) {
        return Step::NOTHING;
    }
    if (roll < 950) {
        return Step::UPDATE;
    }
    return Step::UPDATES;
}

// ---------------------------------------------------------------------------------------
// Selectors

struct SelectorTally {
    // All three arrays are indexed in the order shoes, pants, shirt and add up over all seeds. A
    // step across the join between last and first option counts in wraps as well as in its
    // direction.
    std::array<int, 3> forward{}, back{}, wraps{};
};

void fuzzSelectors(std::uint32_t seed, int events, SelectorTally& tally) {
    announce("selectors", seed);
    SCOPED_TRACE("selectors, seed " + seedText(seed) +
                 " (replay with FITCHECK_FUZZ_SEED=" + seedText(seed) + ")");
    sf::RenderWindow& window = test::window();
    WindowRestorer restorer;

    // Appending to a std::deque never moves the elements already in it, so each selector keeps its
    // address from construction on. The callbacks are set only after all three exist.
    std::deque<ClothesSelector> selectors;
    std::vector<std::string> pictures;
    for (const auto type :
         {ClothesSelector::SHOES, ClothesSelector::PANTS, ClothesSelector::SHIRT}) {
        selectors.emplace_back(type, test::assets());
        for (const std::string& picture : selectorButtonPictures(type)) {
            pictures.push_back(picture);
        }
    }
    for (ClothesSelector& selector : selectors) {
        selector.setCallbacks();
    }
    // The number of options of each selector, in the order the selectors were built. Adding or
    // removing a garment means changing this too, or the range check below fails or misses.
    const std::array<int, 3> counts = {3, 3, 4};

    EventSource source(seed, pictures, {});
    resizeWindow(pickWindowSize(source.random()));
    for (int i = 0; i < events; ++i) {
        // This also holds at i = 0, so a view is picked before the first event.
        if (i % 500 == 0) {
            window.setView(pickView(source.random(), window));
        }
        // As the dressing scene does: buttons are hit where they show, whatever the window.
        sf::Event event = mappedThroughView(source.next(window), window);
        std::array<int, 3> before{};
        for (std::size_t k = 0; k < 3; ++k) {
            before[k] = selectors[k].option;
            selectors[k].handleEvent(&event);
        }
        for (std::size_t k = 0; k < 3; ++k) {
            const int n = counts[k];
            const int option = selectors[k].option;
            ASSERT_GE(option, 0) << "selector " << k << " after event " << i;
            ASSERT_LT(option, n) << "selector " << k << " after event " << i;
            // One event steps a selector by at most one garment, either way round the ring.
            const int change = (option - before[k] + n) % n;
            // Adding n before the remainder keeps the change from going negative. With four
            // shirts, 3 to 0 gives (0 - 3 + 4) % 4 = 1, a step forward, and 0 to 3 gives 3, which
            // is n - 1, a step back. A jump from 0 to 2 gives 2 and fails.
            ASSERT_TRUE(change == 0 || change == 1 || change == n - 1)
                    << "selector " << k << " jumped from " << before[k] << " to " << option
                    << " at event " << i;
            if (change == 1) {
                ++tally.forward[k];
                // Going forward, the ring is closed by landing on 0; going back, by landing on n -
                // 1.
                tally.wraps[k] += option == 0 ? 1 : 0;
            } else if (change == n - 1 && n > 1) {
                ++tally.back[k];
                tally.wraps[k] += option == n - 1 ? 1 : 0;
            }
        }
        switch (pickStep(source, 3)) {
        case Step::NOTHING:
            break;
        // Both kinds give each selector a single update here; only the phone, scene and game runs
        // draw a longer count.
        case Step::UPDATE:
        case Step::UPDATES:
            for (ClothesSelector& selector : selectors) {
                selector.update();
            }
            break;
        case Step::DRAW: {
            const sf::View view = window.getView();
            window.clear();
            for (ClothesSelector& selector : selectors) {
                selector.draw(window);
            }
            for (ClothesSelector& selector : selectors) {
                selector.drawButtons(window);
            }
            window.display();
            expectSameView(window.getView(), view, "selectors");
            // The ASSERT in expectSameView returns only from that helper, so the run has to look
            // for the failure itself in order to stop.
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            break;
        }
        }
    }
}

TEST(Fuzz, SelectorsStayInTheirRingUnderAnyInput) {
    SelectorTally tally;
    const std::vector<std::uint32_t> seeds =
            seedsFor({0x5e1ec701, 0x00000002, 0x0badcafe, 0x13572468, 0xfeedf00d, 0x2a2a2a2a,
                      0x7777aaaa, 0xc0ffee11});
    for (const std::uint32_t seed : seeds) {
        fuzzSelectors(seed, eventsPerRun(3000), tally);
        // Stopping at the first failing seed leaves its announcement as the last one in the
        // output.
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    const char* names[] = {"shoes", "pants", "shirt"};
    for (std::size_t k = 0; k < 3; ++k) {
        std::printf("%s: %d steps forward, %d back, %d round the ring\n", names[k],
                    tally.forward[k], tally.back[k], tally.wraps[k]);
        if (judgingCoverage()) {
            // The fuzz must really click the buttons, both ways and round the ring.
            EXPECT_GE(tally.forward[k], 10) << names[k];
            EXPECT_GE(tally.back[k], 10) << names[k];
            EXPECT_GE(tally.wraps[k], 2) << names[k];
        }
    }
}

// ---------------------------------------------------------------------------------------
// Phones

struct PhoneTally {
    int opening_unlocks = 0, dressing_take_outs = 0, dressing_put_aways = 0;
    int drag_steps = 0, thumb_resets = 0, settles_from_past_an_end = 0, odd_view_draws = 0;
};

int maxHeight() {
    // The furthest the feed can scroll: three picture heights less the 906 visible on the screen.
    // A picture 800 pixels high would give 2400 - 906 = 1494. The image is read from disk on each
    // call, so a run calls this once and keeps the result.
    return static_cast<int>(sf::Image(test::asset("img/UI_Post1.png")).getSize().y) * 3 - 906;
}

bool finite(const Phone::Status& s) {
    for (const float value : {s.scroll_position, s.scroll_target, s.thumb_angle, s.thumb_target,
                              s.rotation, s.scale, s.translation_x, s.translation_y}) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

// What must hold for a phone whatever happened to it.
void checkPhone(const Phone& phone, bool opening, const char* when, int i) {
    const Phone::Status s = phone.status();
    // This comes before the ranges so that a NaN or an infinity is reported as such, in whichever
    // field it sits.
    ASSERT_TRUE(finite(s)) << when << " " << i;
    // The thumb never leaves its range, nor aims outside it.
    ASSERT_GE(s.thumb_angle, -1e-6f) << when << " " << i;
    // Thumb angles are in radians, hence the factor, which makes the limit about 0.785; rotation
    // below is in plain degrees. The angle is allowed a little rounding error, while its target
    // must lie in the range exactly.
    ASSERT_LE(s.thumb_angle, 45.f * degree + 1e-6f) << when << " " << i;
    ASSERT_GE(s.thumb_target, 0.f) << when << " " << i;
    ASSERT_LE(s.thumb_target, 45.f * degree) << when << " " << i;
    ASSERT_EQ(s.translation_y, 0.f) << when << " " << i;
    if (opening) {
        // The opening phone only ever turns: it is never scaled or shifted, and its rotation stays
        // between 0 and 45 degrees.
        ASSERT_EQ(s.scale, 1.f) << when << " " << i;
        ASSERT_EQ(s.translation_x, 0.f) << when << " " << i;
        ASSERT_GE(s.rotation, 0.f) << when << " " << i;
        ASSERT_LE(s.rotation, 45.f) << when << " " << i;
        if (s.phone_state == Phone::UNLOCKED) {
            ASSERT_EQ(s.rotation, 0.f)
                    << "the opening phone unlocks only upright; " << when << " " << i;
        }
    } else {
        ASSERT_EQ(s.rotation, 0.f) << when << " " << i;
        // Between its parked and its centred pose, never beyond.
        ASSERT_GE(s.translation_x, -1900.f) << when << " " << i;
        ASSERT_LE(s.translation_x, -790.f) << when << " " << i;
        ASSERT_GE(s.scale, 0.65f - 1e-6f) << when << " " << i;
        ASSERT_LE(s.scale, 1.f + 1e-6f) << when << " " << i;
        if (s.phone_state == Phone::UNLOCKED) {
            // The comparison is exact, so the slide has to end on precisely -790 and not merely
            // close to it before the phone may unlock.
            ASSERT_EQ(s.translation_x, -790.f)
                    << "the dressing phone unlocks only in the middle; " << when << " " << i;
        }
    }
}

void fuzzPhones(std::uint32_t seed, int events, PhoneTally& tally) {
    announce("phones", seed);
    SCOPED_TRACE("phones, seed " + seedText(seed) +
                 " (replay with FITCHECK_FUZZ_SEED=" + seedText(seed) + ")");
    sf::RenderWindow& window = test::window();
    WindowRestorer restorer;

    // Both phones receive the same events and updates, so one stream exercises the turning and the
    // sliding phone side by side.
    Phone opening(&window, true, test::assets());
    Phone dressing(&window, false, test::assets());
    opening.setCallbacks();
    dressing.setCallbacks();
    Phone* const phones[] = {&opening, &dressing};
    const char* const names[] = {"opening phone", "dressing phone"};
    const float end = static_cast<float>(maxHeight());

    EventSource source(seed, {}, {});
    resizeWindow(pickWindowSize(source.random()));
    // Taken before the first event, so that a change caused by that very event is counted too.
    std::array<Phone::Status, 2> last = {opening.status(), dressing.status()};
    std::array<bool, 2> pastEndAtRelease = {false, false};

    // Runs after each event and after each single update, since a transition is seen only as a
    // difference from last; checking less often could miss one that came and went. A failed check
    // leaves only checkPhone, so the callers test for a fatal failure afterwards.
    const auto observe = [&](int i) {
        for (std::size_t k = 0; k < 2; ++k) {
            checkPhone(*phones[k], k == 0, names[k], i);
            const Phone::Status now = phones[k]->status();
            if (now.phone_state == Phone::UNLOCKED && last[k].phone_state == Phone::LOCKED) {
                (k == 0 ? tally.opening_unlocks : tally.dressing_take_outs) += 1;
            }
            if (k == 1 && now.phone_state == Phone::LOCKED &&
                last[k].phone_state == Phone::UNLOCKED) {
                ++tally.dressing_put_aways;
            }
            if (now.thumb_state != Phone::SCROLLING && last[k].thumb_state == Phone::SCROLLING) {
                ++tally.thumb_resets;
            }
            if (now.dragging && now.scroll_target != last[k].scroll_target) {
                ++tally.drag_steps;
            }
            last[k] = now;
        }
    };

    for (int i = 0; i < events; ++i) {
        if (i % 400 == 0) {
            window.setView(pickView(source.random(), window));
        }
        sf::Event event = source.next(window);
        for (std::size_t k = 0; k < 2; ++k) {
            // The drag flag falling across this one call is how a release that ended a drag is
            // recognised, whichever event caused it.
            const Phone::Status before = phones[k]->status();
            phones[k]->handleEvent(&event);
            const Phone::Status after = phones[k]->status();
            // A release that ends a drag past either end sends the feed back inside.
            if (before.dragging && !after.dragging &&
                (before.scroll_position < 0.f || before.scroll_position > end)) {
                pastEndAtRelease[k] = true;
                // Only the target must be inside at once. The position may still lie past the end,
                // and the updates that follow bring it back.
                ASSERT_GE(after.scroll_target, 0.f) << names[k] << " at event " << i;
                ASSERT_LE(after.scroll_target, end) << names[k] << " at event " << i;
            }
        }
        observe(i);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        const Step step = pickStep(source, 10);
        // NOTHING and DRAW both give zero updates. The count is drawn only for UPDATES, so other
        // steps leave the generator alone.
        const int updates = step == Step::UPDATES  ? source.uniform(2, 120)
                            : step == Step::UPDATE ? 1
                                                   : 0;
        for (int u = 0; u < updates; ++u) {
            for (Phone* phone : phones) {
                phone->update();
            }
            for (std::size_t k = 0; k < 2; ++k) {
                const Phone::Status s = phones[k]->status();
                // The feed has settled when its position equals its target exactly and lies inside
                // the feed. Clearing the flag counts each such return once.
                if (pastEndAtRelease[k] && s.scroll_position == s.scroll_target &&
                    s.scroll_position >= 0.f && s.scroll_position <= end) {
                    ++tally.settles_from_past_an_end;
                    pastEndAtRelease[k] = false;
                }
            }
            observe(i);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
        if (step == Step::DRAW) {
            const sf::View view = window.getView();
            // The scissor needs no comparison here: pickView sets it only together with a zoom,
            // which already changes the size.
            const bool odd = view.getSize() != window.getDefaultView().getSize() ||
                             view.getCenter() != window.getDefaultView().getCenter() ||
                             view.getViewport() != window.getDefaultView().getViewport() ||
                             view.getRotation() != window.getDefaultView().getRotation();
            window.clear();
            for (std::size_t k = 0; k < 2; ++k) {
                phones[k]->draw(window);
                // Checked after each phone rather than after both, so the message names the phone
                // that changed the view.
                expectSameView(window.getView(), view, names[k]);
                if (::testing::Test::HasFatalFailure()) {
                    return;
                }
            }
            window.display();
            tally.odd_view_draws += odd ? 1 : 0;
        }
    }

    // Whatever happened, a phone let alone comes to rest inside its feed once it is out.
    window.setView(window.getDefaultView());
    // With the default view at the normal size, the fixed points below are meant as scene points
    // and window pixels alike.
    resizeWindow({1920, 1080});
    for (Phone* phone : phones) {
        // The random stream may have stopped in the middle of a drag. This release ends it, and
        // the 200 updates let the movements under way run out.
        sf::Event up = test::release({1000, 300});
        phone->handleEvent(&up);
        for (int u = 0; u < 200; ++u) {
            phone->update();
        }
    }
    if (dressing.status().phone_state == Phone::LOCKED) {
        // The point lies on the parked phone, whose area spans x from 1400 to 1760 and y from 420
        // to 1030. The 41 updates are there to slide the phone out before the tap on its screen
        // that follows.
        sf::Event take_out = test::press({1580, 700});
        dressing.handleEvent(&take_out);
        for (int u = 0; u < 41; ++u) {
            dressing.update();
        }
    }
    for (std::size_t k = 0; k < 2; ++k) {
        // Press and release at the same point of the screen make a drag of no length, so the feed
        // gets no push and must be at rest after the updates.
        sf::Event down = test::press({1000, 300});
        sf::Event up = test::release({1000, 300});
        phones[k]->handleEvent(&down);
        phones[k]->handleEvent(&up);
        for (int u = 0; u < 400; ++u) {
            phones[k]->update();
        }
        const Phone::Status s = phones[k]->status();
        EXPECT_EQ(s.phone_state, Phone::UNLOCKED) << names[k];
        EXPECT_FALSE(s.dragging) << names[k];
        // Rest means exact equality: the feed and the thumb have to land on their targets, not
        // just come close.
        EXPECT_EQ(s.scroll_position, s.scroll_target) << names[k];
        EXPECT_GE(s.scroll_position, 0.f) << names[k];
        EXPECT_LE(s.scroll_position, end) << names[k];
        EXPECT_EQ(s.thumb_state, Phone::SCROLLING) << names[k];
        EXPECT_EQ(s.thumb_angle, s.thumb_target) << names[k];
    }
}

TEST(Fuzz, PhonesKeepTheirPosesAndTheWindowsViewUnderAnyInput) {
    PhoneTally tally;
    const std::vector<std::uint32_t> seeds =
            seedsFor({0x0000f00d, 0x9e3779b9, 0xdeadbeef, 0x31415926, 0x27182818, 0x00c0ffee,
                      0x600dd00d, 0xabcdef01, 0x10203040, 0x55aa55aa});
    for (const std::uint32_t seed : seeds) {
        fuzzPhones(seed, eventsPerRun(4000), tally);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    std::printf("phones: %d opening unlocks, %d take-outs, %d put-aways, %d drag steps, %d thumb "
                "spring-backs, "
                "%d settles from past an end, %d draws under an odd view\n",
                tally.opening_unlocks, tally.dressing_take_outs, tally.dressing_put_aways,
                tally.drag_steps, tally.thumb_resets, tally.settles_from_past_an_end,
                tally.odd_view_draws);
    // The first limit grows with the number of seeds, half of the runs, so 5 for the table of ten.
    // The others are fixed totals over all runs.
    if (judgingCoverage()) {
        EXPECT_GE(tally.opening_unlocks, static_cast<int>(seeds.size()) / 2);
        EXPECT_GE(tally.dressing_take_outs, 10);
        EXPECT_GE(tally.dressing_put_aways, 10);
        EXPECT_GE(tally.drag_steps, 500);
        EXPECT_GE(tally.thumb_resets, 20);
        EXPECT_GE(tally.settles_from_past_an_end, 10);
        EXPECT_GE(tally.odd_view_draws, 5);
    }
}

// ---------------------------------------------------------------------------------------
// Scenes

const std::vector<std::string>& dressingButtonPictures() {
    static const std::vector<std::string> pictures = {
            "UI_Wardrobe_ShoesNext.png", "UI_Wardrobe_ShoesPrev.png", "UI_Wardrobe_PantsNext.png",
            "UI_Wardrobe_PantsPrev.png", "UI_Wardrobe_ShirtNext.png", "UI_Wardrobe_ShirtPrev.png"};
    return pictures;
}

// Shared by two tests: fuzzScene fills switches, good and bad, fuzzGame fills the two games
// counters. The switches are indexed by the scene that asked, not by the one asked for.
struct SceneTally {
    std::array<int, 3> switches{};
    int good = 0, bad = 0, games_ended = 0, games_dressing = 0;
};

// Each scene on its own, with a counting scene-switch callback: one event asks for at
// most one switch, whatever it is.
template <typename SceneType>
void fuzzScene(std::uint32_t seed, int events, int index, SceneTally& tally) {
    // The index must match SceneType: 0 for the opening, 1 for the dressing and 2 for the ending
    // scene. It decides the targets, the checks and the tally slot.
    announce(index == 0 ? "opening scene" : index == 1 ? "dressing scene" : "ending scene", seed);
    SCOPED_TRACE("scene " + std::to_string(index) + ", seed " + seedText(seed) +
                 " (replay with FITCHECK_FUZZ_SEED=" + seedText(seed) + ")");
    sf::RenderWindow& window = test::window();
    WindowRestorer restorer;

    // The callback refers to both of these, so they are declared before the scene and outlive it.
    int calls = 0;
    std::vector<int> outcomes;
    SceneType scene(
            &window,
            [&](int outcome) {
                ++calls;
                outcomes.push_back(outcome);
            },
            test::assets());
    scene.setCallbacks();
    if (index == 2) {
        // Even seeds set true and odd seeds false, and the table has both kinds. As this is a
        // plain if, setEnding must compile for every SceneType.
        scene.setEnding(seed % 2 == 0);
    }
    scene.gainFocus();

    std::vector<std::string> switching;
    if (index == 0) {
        switching = {"UI_GetDressed_Button.png"};
    } else if (index == 1) {
        switching = {"UI_Ready_Button.png"};
    }
    EventSource source(seed, index == 1 ? dressingButtonPictures() : std::vector<std::string>{},
                       switching);
    resizeWindow(pickWindowSize(source.random()));
    for (int i = 0; i < events; ++i) {
        if (i % 500 == 0) {
            window.setView(pickView(source.random(), window));
        }
        sf::Event event = source.next(window);
        // The callback only counts, so the scene stays in place after asking for a switch and
        // keeps receiving events. One run can therefore collect many switches.
        const int before = calls;
        scene.handleEvent(&event);
        ASSERT_LE(calls - before, 1) << "one event switched scenes more than once, at event " << i;
        if (calls > before) {
            ++tally.switches[static_cast<std::size_t>(index)];
            if (index == 1) {
                // Only the dressing scene's outcome is judged: 1 counts as good and 0 as bad, and
                // any other value stops the run.
                ASSERT_TRUE(outcomes.back() == 0 || outcomes.back() == 1);
                (outcomes.back() == 1 ? tally.good : tally.bad) += 1;
            }
        }
        const Step step = pickStep(source, 4);
        const int updates = step == Step::UPDATES  ? source.uniform(2, 120)
                            : step == Step::UPDATE ? 1
                                                   : 0;
        for (int u = 0; u < updates; ++u) {
            scene.update();
        }
        if (step == Step::DRAW) {
            const sf::View view = window.getView();
            scene.draw(window);
            expectSameView(window.getView(), view, "scene");
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
    scene.releaseFocus();
    if (index == 2) {
        EXPECT_EQ(calls, 0) << "the ending scene never asks for another scene";
    }
}

TEST(Fuzz, EachSceneSwitchesAtMostOncePerEvent) {
    SceneTally tally;
    const std::vector<std::uint32_t> seeds =
            seedsFor({0x00005eed, 0x4d595df4, 0x8badf00d, 0x0defaced});
    for (const std::uint32_t seed : seeds) {
        // One seed drives all three scenes, each with its own event source, so replaying a failure
        // in one runs the others too.
        fuzzScene<OpeningScene>(seed, eventsPerRun(1500), 0, tally);
        fuzzScene<DressingScene>(seed, eventsPerRun(2500), 1, tally);
        fuzzScene<EndingScene>(seed, eventsPerRun(800), 2, tally);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    std::printf("scenes alone: %d get-dressed clicks, %d ready clicks (%d good, %d bad)\n",
                tally.switches[0], tally.switches[1], tally.good, tally.bad);
    if (judgingCoverage()) {
        EXPECT_GE(tally.switches[0], 4);
        EXPECT_GE(tally.switches[1], 4);
    }
}

// The whole game: the current scene only ever moves one step forward, from the opening to
// the dressing to the ending scene, each switch happening at most once.
void fuzzGame(std::uint32_t seed, int events, SceneTally& tally) {
    announce("game", seed);
    SCOPED_TRACE("game, seed " + seedText(seed) +
                 " (replay with FITCHECK_FUZZ_SEED=" + seedText(seed) + ")");
    sf::RenderWindow& window = test::window();
    WindowRestorer restorer;

    Game game(window);
    std::vector<std::string> buttons = dressingButtonPictures();
    // The source outlives the scene changes, so it aims at the buttons of both scenes all the
    // time. Clicks meant for a scene that is not current are part of the test.
    EventSource source(seed, buttons, {"UI_GetDressed_Button.png", "UI_Ready_Button.png"});
    resizeWindow(pickWindowSize(source.random()));
    // Scenes are told apart by address. A pointer that is none of the game's three gives -1, which
    // fails the check in the loop, because current is never negative.
    const auto indexOf = [&game](Scene* scene) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (game.scene(k) == scene) {
                return static_cast<int>(k);
            }
        }
        return -1;
    };
    int current = indexOf(game.current());
    ASSERT_EQ(current, 0);
    std::array<int, 3> switchesFrom{};
    for (int i = 0; i < events; ++i) {
        if (i % 500 == 0) {
            window.setView(pickView(source.random(), window));
        }
        const sf::Event event = source.next(window);
        ASSERT_TRUE(game.handleEvent(event));
        const int now = indexOf(game.current());
        ASSERT_TRUE(now == current || now == current + 1)
                << "the game went from scene " << current << " to scene " << now << " at event "
                << i;
        if (now != current) {
            ++switchesFrom[static_cast<std::size_t>(current)];
            // Together with the check above, this means that each scene is left at most once in a
            // game.
            ASSERT_EQ(switchesFrom[static_cast<std::size_t>(current)], 1);
            current = now;
        }
        const Step step = pickStep(source, 4);
        const int updates = step == Step::UPDATES  ? source.uniform(2, 120)
                            : step == Step::UPDATE ? 1
                                                   : 0;
        for (int u = 0; u < updates; ++u) {
            // The current scene is asked for anew on every pass, so no pointer to a scene is kept
            // across updates.
            game.current()->update();
        }
        if (step == Step::DRAW) {
            const sf::View view = window.getView();
            game.current()->draw(window);
            expectSameView(window.getView(), view, "game");
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
    // A game that reached the ending counts here as well, so games_ended is never larger than
    // games_dressing. A run that failed returned earlier and is not counted.
    tally.games_dressing += current >= 1 ? 1 : 0;
    tally.games_ended += current == 2 ? 1 : 0;
    // A close request still ends it.
    EXPECT_FALSE(game.handleEvent(sf::Event::Closed{}));
}

TEST(Fuzz, TheGameMovesForwardOneSceneAtATime) {
    SceneTally tally;
    const std::vector<std::uint32_t> seeds =
            seedsFor({0x0000beef, 0x1badb002, 0x2468ace0, 0x0f0f0f0f, 0x99999999, 0x5a5a5a5a});
    for (const std::uint32_t seed : seeds) {
        fuzzGame(seed, eventsPerRun(2000), tally);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    std::printf("games: %d of %zu reached the dressing scene, %d the ending\n",
                tally.games_dressing, seeds.size(), tally.games_ended);
    if (judgingCoverage()) {
        // For the table of six seeds this asks for at least 3 games that reach the dressing scene.
        // The ending takes two switching clicks in the right order, so its limit is lower.
        EXPECT_GE(tally.games_dressing, static_cast<int>(seeds.size()) / 2);
        EXPECT_GE(tally.games_ended, 2);
    }
}

} // namespace
