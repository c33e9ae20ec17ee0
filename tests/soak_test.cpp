// Soak: a long scripted session, a few hundred thousand updates of steady dragging on the
// feed, taking the dressing phone out and putting it away, and stepping the selectors, with
// a draw now and then. Resident memory must stay flat once warmed up, and every animated
// value must arrive exactly where it should, every time.
//
//   FITCHECK_SOAK_UPDATES=<n>   length of the session in updates (default 300000; 100000
//                               under AddressSanitizer)

#include "object.hpp"
#include "scene.hpp"
#include "support.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr float degree = 0.017453292f;
const sf::Vector2i on_screen{1000, 500}; // on both phones' screens once they are out
const sf::Vector2i off_screen{300, 300}; // on no phone and no button
const sf::Vector2i in_hitbox{1580, 700}; // on the parked dressing phone

// Resident set size of this process, in KiB.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

constexpr bool underAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

long sessionLength() {
    const char* text = std::getenv("FITCHECK_SOAK_UPDATES");
    // Under AddressSanitizer every update costs a few times more: a third of the session
    // still goes through every path many hundred times.
    return text != nullptr           ? std::strtol(text, nullptr, 10)
           : underAddressSanitizer() ? 100000
                                     : 300000;
}

// Everything the session plays with: two phones and three selectors that it watches, and
// the two playable scenes, which get the same input and show that whole scenes keep flat
// too (their music streams all along).
class Session {
public:
    Session()
        : window(test::window()), opening(&window, true, test::assets()),
          dressing(&window, false, test::assets()), openingScene(
                                                            &window, [](int) {}, test::assets()),
          dressingScene(
                  &window, [](int) {}, test::assets()) {
        selectors.emplace_back(ClothesSelector::SHOES, test::assets());
        selectors.emplace_back(ClothesSelector::PANTS, test::assets());
        selectors.emplace_back(ClothesSelector::SHIRT, test::assets());
        for (ClothesSelector& selector : selectors) {
            selector.setCallbacks();
        }
        opening.setCallbacks();
        dressing.setCallbacks();
        openingScene.setCallbacks();
        dressingScene.setCallbacks();
        openingScene.gainFocus();
        dressingScene.gainFocus();

        const char* items[] = {"Shoes", "Pants", "Shirt"};
        std::vector<std::string> all;
        for (const char* item : items) {
            all.push_back(std::string("UI_Wardrobe_") + item + "Next.png");
            all.push_back(std::string("UI_Wardrobe_") + item + "Prev.png");
        }
        all.push_back("UI_Ready_Button.png");
        for (std::size_t k = 0; k < 3; ++k) {
            for (int prev = 0; prev < 2; ++prev) {
                const std::string mine = all[k * 2 + static_cast<std::size_t>(prev)];
                std::vector<std::string> others;
                for (const std::string& other : all) {
                    if (other != mine) {
                        others.push_back(other);
                    }
                }
                (prev ? previous : next)[k] = test::solidPoint(mine, others);
            }
        }
        // The script's fixed points must miss every button, or a drag would also click one.
        for (const std::string& picture : all) {
            sf::Image image(test::asset("img/" + picture));
            for (const sf::Vector2i point : {on_screen, off_screen, in_hitbox}) {
                EXPECT_FALSE(isOpaque(sf::Vector2u(point), image))
                        << picture << " at " << point.x << "," << point.y;
            }
        }
        post_height = static_cast<int>(sf::Image(test::asset("img/UI_Post1.png")).getSize().y);
    }

    void send(sf::Event event) {
        opening.handleEvent(&event);
        dressing.handleEvent(&event);
        for (ClothesSelector& selector : selectors) {
            selector.handleEvent(&event);
        }
        openingScene.handleEvent(&event);
        dressingScene.handleEvent(&event);
    }

    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            opening.update();
            dressing.update();
            for (ClothesSelector& selector : selectors) {
                selector.update();
            }
            openingScene.update();
            dressingScene.update();
            ++updates;
            if (updates % draw_every == 0) {
                draw();
            }
        }
    }

    void draw() {
        // Alternately a whole scene and the watched widgets.
        if ((updates / draw_every) % 2 == 0) {
            ((updates / draw_every) % 4 == 0 ? static_cast<Scene&>(openingScene) : dressingScene)
                    .draw(window);
        } else {
            window.clear();
            for (ClothesSelector& selector : selectors) {
                selector.draw(window);
                selector.drawButtons(window);
            }
            opening.draw(window);
            dressing.draw(window);
            window.display();
        }
        ++draws;
    }

    void click(sf::Vector2i at) {
        send(test::move(at));
        send(test::press(at));
        send(test::release(at));
    }

    float maxHeight() const { return static_cast<float>(post_height * 3 - 906); }

    static constexpr long draw_every = 2000;
    sf::RenderWindow& window;
    Phone opening;
    Phone dressing;
    std::deque<ClothesSelector> selectors;
    OpeningScene openingScene;
    DressingScene dressingScene;
    std::array<sf::Vector2i, 3> next{}, previous{};
    int post_height = 0;
    long updates = 0;
    long draws = 0;
};

// Counts that show the session really did what it says.
struct Tally {
    long take_outs = 0, put_aways = 0, drags = 0, drag_steps = 0, settles_past_an_end = 0,
         thumb_resets = 0, selector_steps = 0;
    int take_out_frames_max = 0, scale_frames_max = 0;
};

// Runs updates until `done` holds, at most `limit` of them; returns how many it took, or -1.
template <typename Done> int tickUntil(Session& s, int limit, Done done) {
    for (int i = 0; i <= limit; ++i) {
        if (done()) {
            return i;
        }
        s.tick();
    }
    return -1;
}

void takeOut(Session& s, Tally& tally) {
    ASSERT_EQ(s.dressing.status().phone_state, Phone::LOCKED);
    s.click(in_hitbox);
    s.tick(39);
    ASSERT_EQ(s.dressing.status().phone_state, Phone::LOCKED) << "unlocked before the slide ended";
    s.tick();
    const Phone::Status out = s.dressing.status();
    ASSERT_EQ(out.phone_state, Phone::UNLOCKED) << "not unlocked on the 40th frame of its slide";
    ASSERT_EQ(out.translation_x, -790.f);
    // The scale's arrival may lag by a frame of rounding; it must then be exactly 1.
    const int extra = tickUntil(s, 3, [&] { return s.dressing.status().scale == 1.f; });
    ASSERT_GE(extra, 0) << "the scale stopped at " << s.dressing.status().scale;
    tally.scale_frames_max = std::max(tally.scale_frames_max, 40 + extra);
    tally.take_out_frames_max = std::max(tally.take_out_frames_max, 40);
    ASSERT_EQ(s.dressing.status().rotation, 0.f);
    ++tally.take_outs;
}

void putAway(Session& s, Tally& tally) {
    s.click(off_screen);
    ASSERT_EQ(s.dressing.status().phone_state, Phone::LOCKED)
            << "a press off the screen locks at once";
    s.tick(40);
    const int extra = tickUntil(s, 3, [&] {
        const Phone::Status st = s.dressing.status();
        return st.translation_x == -1900.f && st.scale == 0.65f;
    });
    ASSERT_GE(extra, 0) << "parked at " << s.dressing.status().translation_x << ", scale "
                        << s.dressing.status().scale;
    tally.scale_frames_max = std::max(tally.scale_frames_max, 40 + extra);
    ASSERT_EQ(s.dressing.status().phone_state, Phone::LOCKED);
    ++tally.put_aways;
}

// Drags both unlocked phones by `steps` moves of `dy` pixels each, one update per move,
// releases at `release_at`, and checks that everything comes to rest where it belongs.
void drag(Session& s, Tally& tally, int steps, int dy, sf::Vector2i release_at) {
    std::vector<Phone*> phones = {&s.opening};
    if (s.dressing.status().phone_state == Phone::UNLOCKED) {
        phones.push_back(&s.dressing);
    }
    sf::Vector2i at = on_screen;
    s.send(test::press(at));
    for (Phone* phone : phones) {
        ASSERT_TRUE(phone->status().dragging);
    }
    std::vector<Phone::ThumbState> thumbs;
    for (Phone* phone : phones) {
        thumbs.push_back(phone->status().thumb_state);
    }
    for (int i = 0; i < steps; ++i) {
        at.y += dy;
        s.send(test::move(at));
        ++tally.drag_steps;
        s.tick();
        for (std::size_t k = 0; k < phones.size(); ++k) {
            const Phone::ThumbState now = phones[k]->status().thumb_state;
            tally.thumb_resets += now != Phone::SCROLLING && thumbs[k] == Phone::SCROLLING ? 1 : 0;
            thumbs[k] = now;
        }
    }
    std::vector<bool> past_an_end;
    for (Phone* phone : phones) {
        const float value = phone->status().scroll_position;
        past_an_end.push_back(value < 0.f || value > s.maxHeight());
    }
    s.send(test::release(release_at));
    ++tally.drags;
    const float end = s.maxHeight();
    for (std::size_t k = 0; k < phones.size(); ++k) {
        Phone& phone = *phones[k];
        ASSERT_FALSE(phone.status().dragging);
        // The feed settles inside its ends, the thumb finishes its travel and follows again.
        const int settled = tickUntil(s, 400, [&] {
            const Phone::Status st = phone.status();
            return st.scroll_position == st.scroll_target && st.thumb_state == Phone::SCROLLING &&
                   st.thumb_angle == st.thumb_target;
        });
        const Phone::Status st = phone.status();
        ASSERT_GE(settled, 0) << "still moving: scroll " << st.scroll_position << " -> "
                              << st.scroll_target << ", thumb " << st.thumb_angle << " -> "
                              << st.thumb_target << " state " << st.thumb_state;
        ASSERT_GE(st.scroll_position, 0.f);
        ASSERT_LE(st.scroll_position, end);
        ASSERT_GE(st.thumb_angle, 0.f);
        ASSERT_LE(st.thumb_angle, 45.f * degree);
        if (past_an_end[k]) {
            ++tally.settles_past_an_end;
            ASSERT_TRUE(st.scroll_position == 0.f || st.scroll_position == end)
                    << st.scroll_position;
        }
    }
}

void stepSelectors(Session& s, Tally& tally, std::array<int, 3>& expected, int cycle) {
    const std::array<int, 3> counts = {3, 3, 4};
    for (std::size_t k = 0; k < 3; ++k) {
        const int forward = (cycle + static_cast<int>(k)) % 5;
        const int back = (cycle / 3 + static_cast<int>(k)) % 3;
        for (int i = 0; i < forward; ++i) {
            s.click(s.next[k]);
            expected[k] = (expected[k] + 1) % counts[k];
            s.tick();
        }
        for (int i = 0; i < back; ++i) {
            s.click(s.previous[k]);
            expected[k] = (expected[k] - 1 + counts[k]) % counts[k];
            s.tick();
        }
        tally.selector_steps += forward + back;
        ASSERT_EQ(s.selectors[k].option, expected[k]) << "selector " << k << " in cycle " << cycle;
    }
}

TEST(Soak, LongSessionKeepsMemoryFlatAndEveryMotionArrives) {
    using clock = std::chrono::steady_clock;
    const auto started = clock::now();
    Session s;
    Tally tally;
    std::array<int, 3> expected = {0, 0, 0};

    // The opening phone's entrance first: upright and unlocked on the 50th update.
    s.tick(49);
    ASSERT_EQ(s.opening.status().phone_state, Phone::LOCKED);
    s.tick();
    ASSERT_EQ(s.opening.status().phone_state, Phone::UNLOCKED);
    ASSERT_EQ(s.opening.status().rotation, 0.f);

    const long total = sessionLength();
    // Warmed up once every kind of draw has happened a few times.
    const long warm_up = std::max(total / 10, 6 * Session::draw_every);
    long warm_kib = -1;
    long peak_kib = 0;
    std::vector<std::pair<long, long>> samples; // (updates, KiB)
    long next_sample = warm_up;

    for (int cycle = 0; s.updates < total; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle) + ", update " + std::to_string(s.updates));
        takeOut(s, tally);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // Steady drags both ways, long enough to pull the feed past its ends now and then.
        const int dy = (cycle % 2 == 0 ? 1 : -1) * (4 + cycle % 13);
        drag(s, tally, 20 + (cycle % 7) * 12, dy, cycle % 5 == 0 ? off_screen : on_screen);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        drag(s, tally, 30, -dy, on_screen);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        stepSelectors(s, tally, expected, cycle);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        putAway(s, tally);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // The opening phone keeps scrolling while the other one is parked.
        drag(s, tally, 15, dy / 2, on_screen);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());

        if (s.updates >= next_sample) {
            const long kib = residentKiB();
            if (warm_kib < 0) {
                warm_kib = kib;
            }
            peak_kib = std::max(peak_kib, kib);
            samples.emplace_back(s.updates, kib);
            next_sample += total / 10;
        }
    }
    const long end_kib = residentKiB();
    peak_kib = std::max(peak_kib, end_kib);
    const double seconds = std::chrono::duration<double>(clock::now() - started).count();

    const double cpu_seconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    std::printf("soak: %ld updates, %ld draws, %.1f s (%.1f s of processor time, all threads)\n",
                s.updates, s.draws, seconds, cpu_seconds);
    std::printf("soak: %ld take-outs, %ld put-aways, %ld drags (%ld steps), %ld settles from past "
                "an end, "
                "%ld thumb spring-backs, %ld selector steps; slides arrive within %d frames\n",
                tally.take_outs, tally.put_aways, tally.drags, tally.drag_steps,
                tally.settles_past_an_end, tally.thumb_resets, tally.selector_steps,
                tally.scale_frames_max);
    std::printf("soak: resident memory after warm-up %ld KiB, at the end %ld KiB (growth %+ld "
                "KiB), peak %ld KiB\n",
                warm_kib, end_kib, end_kib - warm_kib, peak_kib);
    for (const auto& [at, kib] : samples) {
        std::printf("soak:   %7ld updates  %ld KiB\n", at, kib);
    }

    EXPECT_GE(s.updates, total);
    EXPECT_GT(tally.take_outs, 100);
    EXPECT_GT(tally.settles_past_an_end, 50);
    EXPECT_GT(tally.thumb_resets, 100);
    EXPECT_GT(tally.selector_steps, 500);
    EXPECT_GE(s.draws, total / Session::draw_every);
    ASSERT_GT(warm_kib, 0) << "could not read VmRSS";
    if (underAddressSanitizer()) {
        // AddressSanitizer holds freed memory in quarantine, so resident memory grows by
        // design there; the leak check at exit covers that build instead.
        std::printf("soak: AddressSanitizer build, the resident memory bound is not applied\n");
    } else {
        EXPECT_LT(end_kib - warm_kib, 5 * 1024) << "resident memory grew after warm-up";
    }
    s.openingScene.releaseFocus();
    s.dressingScene.releaseFocus();
}

} // namespace
