#pragma once

#include "assets/picture_decoder.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/Window/WindowBase.hpp>
#include <memory>

// What the game needs from the desktop it runs on, with one implementation per platform
// (platform_x11.cpp, platform_windows.cpp, platform_web.cpp). The scenes never see any of it.
namespace platform {

// Whether the game can open a window and draw in it at all: the display answers and offers
// OpenGL. When not, says why (platform/error_report.hpp) and returns false; the window
// library would abort or crash instead.
bool displayAnswers();

// Asks the sound server, before the sound library opens it, for a buffer long enough that
// the music and the effects never run dry on a busy machine. On Linux: 30 ms of latency from
// PulseAudio (or PipeWire's server for it), unless the player has set PULSE_LATENCY_MSEC;
// the library's own request, a period of 1.5 ms, underruns there.
void prepareSound();

// Whether the program may run threads of its own. A page may not: a browser shares memory
// between threads only with headers that most hosts do not send.
bool hasThreads();

// The platform's own way to fetch and decode the game's pictures beside it, where it has
// one that needs no threads of the program's: a page's worker. Elsewhere none (nullptr).
std::unique_ptr<PictureDecoder> pictureDecoder();

// Whether an OpenGL context may be made before the window, to ask whether OpenGL answers.
// Not in a page: its one WebGL context is the canvas's, and one made first takes its place.
bool contextBeforeWindow();

// Sets how the C library hands out memory; call first, before any thread starts. On Linux,
// blocks of 1 MiB and more (a picture's pixels, its texture under a software renderer) are
// mapped on their own, and given back to the system as soon as they are freed.
void prepareMemory();

// Gives the memory that the program has freed back to the system, where the C library keeps
// it otherwise: once the window is open, what OpenGL's start used; once everything is
// loaded, what decoding used.
void handBackFreedMemory();

// Whether starting OpenGL mostly waits (on a driver loading, or a server answering) rather
// than working on the game's processors: then the opening's pictures decode meanwhile.
// Under Wine it does: the first frame came about 65 ms sooner, and the window stood empty
// 0.3 s less. With Mesa's software renderer on Linux it does not, and decoding beside it
// only raised the peak memory.
bool openGLStartWaits();

// The longest the frame loop rests with nothing happening before it looks again: what may
// change meanwhile without an event (an uncovered window, a picture a thread decoded) is
// seen that late. Any event ends a rest sooner.
sf::Time longestRest();

// The room for windows on the primary monitor, in desktop pixels: the desktop's work area
// (without panels and docks) cut to that monitor, else the whole screen.
sf::IntRect workArea();

// The frame a window manager draws around a window with a title bar and a resizable
// border, in pixels on each side. Asked before the window exists; zero when unknown.
struct FrameExtents {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
FrameExtents frameExtents();

// The platform's side of one open window: it learns when a part of the window was
// uncovered, and switches it to borderless fullscreen on the monitor it stands on.
class WindowLink {
public:
    explicit WindowLink(const sf::WindowBase& window);
    ~WindowLink();
    WindowLink(const WindowLink&) = delete;
    WindowLink& operator=(const WindowLink&) = delete;

    // True once for every time since the last call that a part of the window was
    // uncovered and must be drawn again.
    bool takeExposed();
    // Fullscreen at the desktop's own resolution (no mode switch); leaving it gives back
    // the window's place and size as they were.
    void setFullscreen(bool on);
    bool isFullscreen() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace platform
