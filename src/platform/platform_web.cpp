// The browser as the game's desktop: the page's canvas is the window, its drawing buffer
// always 1920x1080 (the page scales it, packaging/web/index.html), and fullscreen goes
// through the browser's Fullscreen API.
#include "platform/platform.hpp"

#include <cpplocate/cpplocate.h>
#include <emscripten/html5.h>
#include <string>

namespace platform {

namespace {

// The page's box around the canvas: in fullscreen the page goes on letterboxing the canvas
// in it, where the canvas alone would be stretched and its pointer positions with it.
// A page without one puts the canvas itself in fullscreen.
constexpr const char* stage = "#stage";
constexpr const char* canvas = "#canvas";

} // namespace

bool displayAnswers() {
    // The page checked for WebGL before it started the game.
    return true;
}

bool hasThreads() {
    // Served without cross-origin isolation, a page gets no shared memory for threads.
    return false;
}

bool contextBeforeWindow() {
    return false;
}

void handBackFreedMemory() {
    // A page's memory only grows; the browser takes it back with the page.
}

bool openGLStartWaits() {
    // WebGL starts on the page's one thread, with nothing to wait for meanwhile.
    return false;
}

sf::Time longestRest() {
    // Nothing changes unseen: the page keeps the last frame, the loader has no thread, and
    // page code with news ends the wait (Module.sfmlWake()). Each look wakes the page.
    return sf::seconds(1);
}

sf::IntRect workArea() {
    // The canvas's drawing buffer: the page shows it as large as it fits.
    return {{0, 0}, {1920, 1080}};
}

FrameExtents frameExtents() {
    return {};
}

struct WindowLink::State {
    // Asked for and not yet granted: the browser switches a moment later, or, asked while
    // the page was not handling a press or a key, at the next one. Meanwhile the player's
    // choice stands.
    bool requested = false;

    static bool changed(int, const EmscriptenFullscreenChangeEvent*, void* user_data) {
        static_cast<State*>(user_data)->requested = false;
        return false;
    }
};

WindowLink::WindowLink(const sf::WindowBase&) : state(std::make_unique<State>()) {
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, state.get(), false,
                                             &State::changed);
    // SFML makes the window's title the page's; the page's own name is the game's.
    emscripten_set_window_title("Fit Check");
}

WindowLink::~WindowLink() {
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, false,
                                             nullptr);
}

bool WindowLink::takeExposed() {
    // The browser keeps showing the last frame drawn.
    return false;
}

void WindowLink::setFullscreen(bool on) {
    if (!on) {
        state->requested = false;
        emscripten_exit_fullscreen();
        return;
    }
    if (isFullscreen()) {
        return;
    }
    // A browser grants fullscreen only while the page handles a press or a key (or just
    // after); otherwise the request waits for the next one.
    EMSCRIPTEN_RESULT result = emscripten_request_fullscreen(stage, true);
    if (result == EMSCRIPTEN_RESULT_UNKNOWN_TARGET) {
        result = emscripten_request_fullscreen(canvas, true);
    }
    state->requested = result == EMSCRIPTEN_RESULT_SUCCESS || result == EMSCRIPTEN_RESULT_DEFERRED;
}

bool WindowLink::isFullscreen() const {
    EmscriptenFullscreenChangeEvent status{};
    return state->requested ||
           (emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS &&
            status.isFullscreen);
}

} // namespace platform

namespace cpplocate {

// The program has no folder of its own in a page. The page's data file puts the assets at
// /assets, which ../../assets reaches from the root.
std::string getModulePath() {
    return "/";
}

} // namespace cpplocate
