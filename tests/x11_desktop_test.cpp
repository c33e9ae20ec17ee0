// What the game learns of the desktop from the X server: the work area and the primary
// monitor, and the frame a window manager would draw (there is none on the test display).
#include "platform/platform.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

class XDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        root = DefaultRootWindow(display);
        screen = {DisplayWidth(display, DefaultScreen(display)),
                  DisplayHeight(display, DefaultScreen(display))};
    }
    void TearDown() override {
        XDeleteProperty(display, root, XInternAtom(display, "_NET_WORKAREA", False));
        XDeleteProperty(display, root, XInternAtom(display, "_NET_CURRENT_DESKTOP", False));
        XSync(display, False);
        XCloseDisplay(display);
    }
    void setCardinals(const char* name, std::vector<long> values) {
        XChangeProperty(display, root, XInternAtom(display, name, False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
        XSync(display, False);
    }
    Display* display = nullptr;
    Window root = None;
    sf::Vector2i screen;
};

TEST_F(XDesktop, WorkAreaIsTheWholeScreenUntilAManagerSetsOne) {
    EXPECT_EQ(platform::workArea(), sf::IntRect({0, 0}, screen));

    setCardinals("_NET_WORKAREA", {0, 32, screen.x, screen.y - 32});
    EXPECT_EQ(platform::workArea(), sf::IntRect({0, 32}, {screen.x, screen.y - 32}));

    // One work area per desktop: the current desktop's counts.
    setCardinals("_NET_WORKAREA", {0, 0, screen.x, screen.y, 40, 0, screen.x - 40, screen.y - 20});
    setCardinals("_NET_CURRENT_DESKTOP", {1});
    EXPECT_EQ(platform::workArea(), sf::IntRect({40, 0}, {screen.x - 40, screen.y - 20}));

    // A work area reaching past the monitor is cut to it; a broken one is left aside.
    setCardinals("_NET_CURRENT_DESKTOP", {0});
    setCardinals("_NET_WORKAREA", {-100, 10, screen.x + 500, screen.y});
    EXPECT_EQ(platform::workArea(), sf::IntRect({0, 10}, {screen.x, screen.y - 10}));
    setCardinals("_NET_WORKAREA", {1, 2});
    EXPECT_EQ(platform::workArea(), sf::IntRect({0, 0}, screen));
}

// Two monitors side by side, the right one primary: the work area spans both, and the
// window belongs on the primary's part of it.
TEST_F(XDesktop, WorkAreaIsThePrimaryMonitorsPart) {
    const int half = screen.x / 2;
    const auto addMonitor = [&](const char* name, int x, bool primary) {
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display, 0);
        monitor->name = XInternAtom(display, name, False);
        monitor->primary = primary;
        monitor->x = x;
        monitor->width = half;
        monitor->height = screen.y;
        monitor->mwidth = 300;
        monitor->mheight = 300;
        XRRSetMonitor(display, root, monitor);
        XRRFreeMonitors(monitor);
    };
    addMonitor("FITCHECK-LEFT", 0, false);
    addMonitor("FITCHECK-RIGHT", half, true);
    XSync(display, False);
    setCardinals("_NET_WORKAREA", {0, 0, screen.x, screen.y - 40});
    const sf::IntRect area = platform::workArea();
    for (const char* name : {"FITCHECK-LEFT", "FITCHECK-RIGHT"}) {
        XRRDeleteMonitor(display, root, XInternAtom(display, name, False));
    }
    XSync(display, False);
    EXPECT_EQ(area, sf::IntRect({half, 0}, {half, screen.y - 40}));
}

TEST_F(XDesktop, NoFrameAndNoWaitWithoutAWindowManager) {
    const auto start = std::chrono::steady_clock::now();
    const platform::FrameExtents frame = platform::frameExtents();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(frame.left + frame.top + frame.right + frame.bottom, 0);
}

// A manager that frames windows but gives no size for its frame, or answers nothing: the
// game still counts a title bar, so that its window never comes out the monitor's size.
TEST_F(XDesktop, AManagerThatDoesNotSayStillGetsATitleBar) {
    const Window check = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const auto setWindow = [&](const char* name, Atom type, long value) {
        XChangeProperty(display, root, XInternAtom(display, name, False), type, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&value), 1);
    };
    setWindow("_NET_SUPPORTING_WM_CHECK", XA_WINDOW, static_cast<long>(check));
    setWindow("_NET_SUPPORTED", XA_ATOM, 0);
    XSync(display, False);
    platform::FrameExtents frame = platform::frameExtents();
    EXPECT_EQ(frame.top, 48);
    EXPECT_EQ(frame.left + frame.right + frame.bottom, 0);

    // It says it answers, and never does: the game waits half a second at most.
    setWindow("_NET_SUPPORTED", XA_ATOM,
              static_cast<long>(XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False)));
    XSync(display, False);
    const auto start = std::chrono::steady_clock::now();
    frame = platform::frameExtents();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(frame.top, 48);

    for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED"}) {
        XDeleteProperty(display, root, XInternAtom(display, name, False));
    }
    XDestroyWindow(display, check);
    XSync(display, False);
}

} // namespace
