// The desktop as an X11 server and its window manager describe it (EWMH, XRandR).
#include "platform/error_report.hpp"
#include "platform/platform.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<Display, CloseDisplay>;

Connection connect() {
    return Connection(XOpenDisplay(nullptr));
}

// The connection that stays open while the game runs (see displayAnswers). The window link
// listens on it too: a new one waits on the server, which is busy with the new window just
// then (4 ms on Xvfb, a tenth of the time from the window to its first frame).
Connection& keptConnection() {
    static Connection kept;
    return kept;
}

// A property of 32-bit items (CARDINAL, ATOM, WINDOW), which Xlib hands over as longs.
std::vector<long> longProperty(Display* display, Window window, const char* name, Atom type) {
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    std::vector<long> values;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual_type, &format,
                           &count, &left, &data) == Success &&
        data != nullptr) {
        if (actual_type == type && format == 32) {
            const auto* items = reinterpret_cast<const long*>(data);
            values.assign(items, items + count);
        }
        XFree(data);
    }
    return values;
}

// Whether an EWMH window manager runs and says it handles `name`.
bool managerSupports(Display* display, const char* name) {
    const Window root = DefaultRootWindow(display);
    const auto check = longProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty()) {
        return false;
    }
    const auto supported = longProperty(display, root, "_NET_SUPPORTED", XA_ATOM);
    const auto atom = static_cast<long>(XInternAtom(display, name, False));
    return std::find(supported.begin(), supported.end(), atom) != supported.end();
}

// The monitors' rectangles, the primary one first; empty without XRandR 1.5.
std::vector<sf::IntRect> monitors(Display* display) {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &event_base, &error_base) ||
        !XRRQueryVersion(display, &major, &minor) || major * 100 + minor < 105) {
        return {};
    }
    int count = 0;
    XRRMonitorInfo* found = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    std::vector<sf::IntRect> rects;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& monitor = found[i];
        const sf::IntRect rect({monitor.x, monitor.y}, {monitor.width, monitor.height});
        if (rect.size.x <= 0 || rect.size.y <= 0) {
            continue;
        }
        if (monitor.primary) {
            rects.insert(rects.begin(), rect);
        } else {
            rects.push_back(rect);
        }
    }
    if (found != nullptr) {
        XRRFreeMonitors(found);
    }
    return rects;
}

sf::IntRect wholeScreen(Display* display) {
    const int screen = DefaultScreen(display);
    return {{0, 0}, {DisplayWidth(display, screen), DisplayHeight(display, screen)}};
}

// Waits up to `limit` for an event of the connection that `wanted` accepts.
template <typename Wanted>
bool waitForEvent(Display* display, std::chrono::milliseconds limit, Wanted wanted) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (wanted(event)) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
}

void sendStateChange(Display* display, Window window, bool add, Atom state) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = add ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(state);
    event.xclient.data.l[3] = 1; // asked for by the application itself
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

} // namespace

namespace {

// The GLX extension's major opcode on the display, once it is known.
int glx_opcode = 0;
XErrorHandler previous_handler = nullptr;

// A GLX request that the server refused (a context it cannot make, say with indirect
// rendering turned off) would end the process through Xlib's default handler, with lines of
// protocol. The game finds the failed context itself and says so in its own words.
int ignoreGlxErrors(Display* display, XErrorEvent* error) {
    if (glx_opcode != 0 && error->request_code == glx_opcode) {
        return 0;
    }
    return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

} // namespace

bool displayAnswers() {
    // The window library aborts the process when it cannot reach the X server, and crashes
    // when the server has no OpenGL (GLX), so ask first. The connection stays open while
    // the game runs: an X server with no other client resets when its last one leaves, and
    // then refuses the window's own connection for a moment.
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        reportError("fitcheck: no X display: DISPLAY is not set");
        return false;
    }
    Connection display = connect();
    if (!display) {
        reportError("fitcheck: cannot open the X display \"" + std::string(name) + "\"");
        return false;
    }
    int opcode = 0, event_base = 0, error_base = 0;
    if (!XQueryExtension(display.get(), "GLX", &opcode, &event_base, &error_base)) {
        reportError("fitcheck: the X display \"" + std::string(name) +
                    "\" offers no OpenGL (GLX), which the game needs to draw: start the game "
                    "on the computer's own screen rather than over a remote desktop or ssh -X, "
                    "or update the graphics driver");
        return false;
    }
    glx_opcode = opcode;
    previous_handler = XSetErrorHandler(&ignoreGlxErrors);
    keptConnection() = std::move(display);
    return true;
}

void prepareSound() {
    // libpulse reads it when the stream is made; 0: the player's own value stays.
    setenv("PULSE_LATENCY_MSEC", "30", 0);
}

bool hasThreads() {
    return true;
}

std::unique_ptr<PictureDecoder> pictureDecoder() {
    return nullptr; // the game decodes on a thread of its own
}

bool contextBeforeWindow() {
    return true;
}

void prepareMemory() {
#if defined(__GLIBC__)
    // Else glibc raises the size it maps blocks from to that of the largest block freed so
    // far, and keeps every block below it in a heap once freed: 7 to 10 MiB more at the peak
    // of loading and 12 at rest, and the first frame no sooner. Below 1 MiB blocks stay in
    // the heap, where the renderer's many middling ones are reused without a fault a page.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

void handBackFreedMemory() {
#if defined(__GLIBC__)
    // glibc keeps freed memory at the top of its heaps, and the decoding thread's heap apart.
    malloc_trim(0);
#endif
}

bool openGLStartWaits() {
    // Measured with Mesa's software renderer, which works on the game's processors.
    return false;
}

sf::Time longestRest() {
    // An uncovered window sends no event the loop sees, and the loader decodes in a thread.
    return sf::milliseconds(20);
}

sf::IntRect workArea() {
    const Connection display = connect();
    if (!display) {
        return {{0, 0}, {0, 0}};
    }
    const std::vector<sf::IntRect> found = monitors(display.get());
    const sf::IntRect monitor = found.empty() ? wholeScreen(display.get()) : found.front();

    // The work area of the current desktop spans every monitor; keep the primary's part.
    const Window root = DefaultRootWindow(display.get());
    const auto areas = longProperty(display.get(), root, "_NET_WORKAREA", XA_CARDINAL);
    const auto current = longProperty(display.get(), root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    const std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current.front());
    if (areas.size() < 4 * (desktop + 1)) {
        return monitor;
    }
    const long* area = &areas[4 * desktop];
    const sf::IntRect work({static_cast<int>(area[0]), static_cast<int>(area[1])},
                           {static_cast<int>(area[2]), static_cast<int>(area[3])});
    return work.findIntersection(monitor).value_or(monitor);
}

FrameExtents frameExtents() {
    const Connection display = connect();
    if (!display) {
        return {};
    }
    Display* const x = display.get();
    if (longProperty(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty()) {
        return {}; // no window manager: nothing is drawn around the window
    }
    // A manager that does not say, or says nothing at all (mutter draws its frames only once
    // a window is shown), still puts a title bar on the window. Counting one of a usual
    // height keeps the window from being the monitor's size, which managers take for a
    // fullscreen window of an old game.
    const FrameExtents usual_title_bar{0, 48, 0, 0};
    if (!managerSupports(x, "_NET_REQUEST_FRAME_EXTENTS")) {
        return usual_title_bar;
    }
    // Ask the manager what it would put around a window like the game's, before the game's
    // exists, on a window of our own that is never shown.
    const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 640, 360, 0, 0, 0);
    XSelectInput(x, probe, PropertyChangeMask);
    const Atom extents_atom = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(x);
    waitForEvent(x, std::chrono::milliseconds(500), [&](const XEvent& event) {
        return event.type == PropertyNotify && event.xproperty.atom == extents_atom;
    });
    const auto extents = longProperty(x, probe, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    XDestroyWindow(x, probe);
    if (extents.size() < 4 ||
        std::all_of(extents.begin(), extents.begin() + 4, [](long side) { return side == 0; })) {
        return usual_title_bar;
    }
    return {static_cast<int>(extents[0]), static_cast<int>(extents[2]),
            static_cast<int>(extents[1]), static_cast<int>(extents[3])};
}

// A second connection of the game's own beside the window library's: it hears about the
// window being uncovered and the manager's fullscreen state, which the library keeps to
// itself.
struct WindowLink::State {
    Connection own;             // when no connection was kept
    Display* display = nullptr; // the kept connection or our own
    Window window = None;
    // Asked for on first use, not as the window opens: a question to the server waits
    // while it is busy with the new window.
    Atom wm_state = None;
    Atom fullscreen_atom = None;
    std::optional<bool> managed; // a window manager does fullscreen for us
    bool exposed = false;
    bool fullscreen = false;
    // Without a window manager: where the window stood before it went fullscreen.
    sf::IntRect windowed;

    void pump() {
        if (!display) {
            return;
        }
        while (XPending(display) > 0) {
            learnAtoms();
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == Expose) {
                exposed = true;
            } else if (event.type == PropertyNotify && event.xproperty.atom == wm_state) {
                const auto states = longProperty(display, window, "_NET_WM_STATE", XA_ATOM);
                fullscreen = std::find(states.begin(), states.end(),
                                       static_cast<long>(fullscreen_atom)) != states.end();
            }
        }
    }

    void learnAtoms() {
        if (wm_state == None) {
            wm_state = XInternAtom(display, "_NET_WM_STATE", False);
            fullscreen_atom = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        }
    }

    bool isManaged() {
        if (!managed) {
            managed = managerSupports(display, "_NET_WM_STATE_FULLSCREEN");
        }
        return *managed;
    }

    // Without a window manager the window itself covers the monitor it mostly stands on.
    void coverMonitor() {
        Display* const x = display;
        XWindowAttributes attributes;
        Window child = None;
        int left = 0, top = 0;
        XGetWindowAttributes(x, window, &attributes);
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
        windowed = {{left, top}, {attributes.width, attributes.height}};
        const sf::Vector2i centre = windowed.position + windowed.size / 2;
        std::vector<sf::IntRect> found = monitors(x);
        sf::IntRect target = found.empty() ? wholeScreen(x) : found.front();
        for (const sf::IntRect& monitor : found) {
            if (monitor.contains(centre)) {
                target = monitor;
            }
        }
        XMoveResizeWindow(x, window, target.position.x, target.position.y,
                          static_cast<unsigned>(target.size.x),
                          static_cast<unsigned>(target.size.y));
        XRaiseWindow(x, window);
        XFlush(x);
    }

    void restoreWindowed() {
        XMoveResizeWindow(display, window, windowed.position.x, windowed.position.y,
                          static_cast<unsigned>(std::max(1, windowed.size.x)),
                          static_cast<unsigned>(std::max(1, windowed.size.y)));
        XFlush(display);
    }
};

WindowLink::WindowLink(const sf::WindowBase& window) : state(std::make_unique<State>()) {
    if (!keptConnection()) {
        state->own = connect();
    }
    state->display = keptConnection() ? keptConnection().get() : state->own.get();
    state->window = static_cast<Window>(window.getNativeHandle());
    if (!state->display) {
        return;
    }
    XSelectInput(state->display, state->window, ExposureMask | PropertyChangeMask);
    XFlush(state->display);
}

WindowLink::~WindowLink() = default;

bool WindowLink::takeExposed() {
    state->pump();
    return std::exchange(state->exposed, false);
}

void WindowLink::setFullscreen(bool on) {
    state->pump();
    if (!state->display || on == state->fullscreen) {
        return;
    }
    state->fullscreen = on;
    state->learnAtoms();
    if (state->isManaged()) {
        sendStateChange(state->display, state->window, on, state->fullscreen_atom);
    } else if (on) {
        state->coverMonitor();
    } else {
        state->restoreWindowed();
    }
}

bool WindowLink::isFullscreen() const {
    state->pump();
    return state->fullscreen;
}

} // namespace platform
