#pragma once

#include "game.hpp"
#include "platform/platform.hpp"
#include "settings.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

// The game's clock: 60 updates a second of real time, whatever the frame rate.
class FixedStep {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration step = std::chrono::nanoseconds(1'000'000'000 / 60);
    // A longer frame than this slows the game down instead of making it jump.
    static constexpr Clock::duration longest_frame = std::chrono::milliseconds(250);

    // How many updates are due at `now`. Time spent with nothing moving does not count:
    // the first call after a rest starts the clock afresh and asks for none.
    int advance(Clock::time_point now, bool moving);
    // How long from `now` until the next update is due.
    Clock::duration untilNext(Clock::time_point now) const;
    // The clock stops as for a rest, to start afresh at the next call.
    void stop() { resting = true; }

private:
    bool resting = true;
    Clock::time_point last;
    Clock::duration lag{};
};

// Runs the game until its window is closed, then returns the exit status: events first,
// in order, then the updates the clock asks for, then a draw if anything changed. With
// nothing moving and nothing to show anew, it waits for the next event.
// The settings as they stand in their file, and where that is (nowhere: they are not kept).
struct KeptSettings {
    std::optional<std::filesystem::path> file;
    Settings saved;
};
// A failure while it plays (a picture that turns out broken) is handed to `failed`, whose
// status the loop returns.
int runFrameLoop(sf::RenderWindow& window, Game& game, platform::WindowLink& link,
                 KeptSettings kept, const std::function<int(std::string_view)>& failed);
