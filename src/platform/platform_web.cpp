// The browser as the game's desktop: the page's canvas is the window, its drawing buffer
// always 1920x1080 (the page scales it, packaging/web/index.html), and fullscreen goes
// through the browser's Fullscreen API.
#include "picture/layout.hpp"
#include "platform/platform.hpp"

#include <cpplocate/cpplocate.h>
#include <deque>
#include <emscripten/em_js.h>
#include <emscripten/html5.h>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The page's side of the pictures: a worker (picture-worker.js, beside the page) fetches and
// decodes them in the order asked (the page's own, started before the game, or one started
// here); its answers wait here until the game takes them, and each ends the game's rest.
// Where there is no worker, or it fails, the files are fetched here and the game decodes
// them itself.
// clang-format off
EM_JS(void, fitcheck_ask_picture, (const char* url, int whole, int check), {
    const pictures = Module.fitcheckPictures || (Module.fitcheckPictures = (() => {
        const state = { answers: [], asked: [], worker: null, fetched: Promise.resolve() };
        const answered = (answer) => {
            state.asked.shift();
            state.answers.push(answer);
            if (Module.sfmlWake) Module.sfmlWake();
        };
        state.fetchHere = (url) => {
            state.fetched = state.fetched.then(() => fetch(url))
                .then((r) => (r.ok ? r.arrayBuffer() : null))
                .then((bytes) => answered(bytes ? { bytes: new Uint8Array(bytes) } : {}), () => answered({}));
        };
        try {
            const early = Module.pictureWorker;
            state.worker = early && !early.failed ? early : new Worker('picture-worker.js');
            state.worker.onmessage = (e) => answered(e.data);
            state.worker.onerror = (e) => {
                e.preventDefault();
                state.worker = null;
                for (const url of state.asked) state.fetchHere(url);
            };
        } catch (e) {
            state.worker = null;
        }
        return state;
    })());
    const asked = UTF8ToString(url);
    pictures.asked.push(asked);
    if (pictures.worker) pictures.worker.postMessage({ url: asked, whole: whole !== 0, check: check !== 0 });
    else pictures.fetchHere(asked);
});
EM_JS(int, fitcheck_picture_answered, (), {
    return Module.fitcheckPictures && Module.fitcheckPictures.answers.length > 0 ? 1 : 0;
});
// The oldest answer's canvas: its width and height, or 0 and 0 with the file's bytes, or -1
// for no file at all; then where the kept box stands on it (x, y, width, height), and whether
// the canvas is all solid.
EM_JS(int, fitcheck_picture_width, (), {
    const answer = Module.fitcheckPictures.answers[0];
    return answer.pixels ? answer.width : answer.bytes ? 0 : -1;
});
EM_JS(int, fitcheck_picture_height, (), {
    const answer = Module.fitcheckPictures.answers[0];
    return answer.pixels ? answer.height : 0;
});
EM_JS(int, fitcheck_picture_box, (int what), {
    return Module.fitcheckPictures.answers[0].box[what];
});
EM_JS(int, fitcheck_picture_opaque, (), {
    return Module.fitcheckPictures.answers[0].opaque ? 1 : 0;
});
EM_JS(int, fitcheck_picture_bytes, (), {
    const answer = Module.fitcheckPictures.answers[0];
    const bytes = answer.pixels || answer.bytes;
    return bytes ? bytes.byteLength : 0;
});
// Copies the oldest answer's pixels or bytes into the program's memory and lets it go.
EM_JS(void, fitcheck_picture_take, (unsigned char* into), {
    const answer = Module.fitcheckPictures.answers.shift();
    const bytes = answer.pixels || answer.bytes;
    if (bytes) HEAPU8.set(bytes, into);
});
// clang-format on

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

void prepareSound() {
    // Web Audio keeps its own buffer.
}

bool hasThreads() {
    // Served without cross-origin isolation, a page gets no shared memory for threads.
    return false;
}

namespace {

class PageDecoder final : public PictureDecoder {
public:
    void ask(const std::filesystem::path& file, Keep keep) override {
        asked.push_back({file, keep});
        // The pictures lie beside the page as they lie beside the program's root.
        const std::string url = std::filesystem::absolute(file).lexically_normal().relative_path();
        fitcheck_ask_picture(url.c_str(), keep == Keep::whole_canvas ? 1 : 0,
                             keep == Keep::nothing ? 1 : 0);
    }

    bool answered() const override { return fitcheck_picture_answered() != 0; }

    std::optional<KeptPixels> answer() override {
        const auto [file, keep] = asked.front();
        asked.pop_front();
        const int width = fitcheck_picture_width();
        const int height = fitcheck_picture_height();
        KeptPixels kept;
        if (width > 0 && height > 0) {
            kept.layout.size = {static_cast<unsigned>(width), static_cast<unsigned>(height)};
            kept.layout.box = {{fitcheck_picture_box(0), fitcheck_picture_box(1)},
                               {fitcheck_picture_box(2), fitcheck_picture_box(3)}};
            kept.layout.opaque = fitcheck_picture_opaque() != 0;
        }
        // Not written with zeros first: the answer is copied over every byte of it.
        const auto count = static_cast<std::size_t>(fitcheck_picture_bytes());
        const auto bytes = std::make_unique_for_overwrite<unsigned char[]>(count);
        fitcheck_picture_take(bytes.get());
        if (width > 0 && height > 0) {
            // The box's pixels, or the whole canvas's where it was asked for whole; none where
            // nothing shows, or where the picture was only checked.
            kept.layout.whole = keep == Keep::whole_canvas;
            const sf::Vector2u size =
                    keep == Keep::nothing ? sf::Vector2u{} : keptSize(kept.layout);
            if (count == std::size_t{4} * size.x * size.y) {
                if (count > 0) {
                    kept.pixels = sf::Image(size, bytes.get());
                }
                return kept;
            }
            return std::nullopt; // not what was asked for: the game decodes the file itself
        }
        if (width == 0) {
            // Not decoded there: the file goes where the game reads it, to say what is wrong.
            std::error_code error;
            std::filesystem::create_directories(file.parent_path(), error);
            std::ofstream(file, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.get()),
                           static_cast<std::streamsize>(count));
        }
        return std::nullopt;
    }

private:
    // In order, not yet answered: each file, and what was asked to be kept of it.
    std::deque<std::pair<std::filesystem::path, Keep>> asked;
};

} // namespace

std::unique_ptr<PictureDecoder> pictureDecoder() {
    return std::make_unique<PageDecoder>();
}

bool contextBeforeWindow() {
    return false;
}

void prepareMemory() {
    // A page's memory only grows, whatever is freed.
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
