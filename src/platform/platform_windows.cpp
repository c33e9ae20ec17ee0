// The desktop as Windows describes it (the Win32 API).
#include "platform/platform.hpp"

#include <utility>
#include <windows.h>

namespace platform {

namespace {

// The window style SFML gives sf::Style::Default: caption, sizing border, system menu,
// minimize and maximize boxes.
constexpr DWORD default_style =
        WS_CAPTION | WS_MINIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_SYSMENU;

// The icon in the executable's resources (packaging/windows/fitcheck.rc.in).
constexpr WORD icon_resource = 1;

// SFML makes the process aware of each monitor's scaling when it opens the window. The work
// area and frame are asked before that, so make it aware the same way first; otherwise a
// scaled desktop would give scaled sizes here and real pixels afterwards. Asking again
// changes nothing, and SFML takes that refusal quietly.
void beDpiAware() {
    using SetAwareness = HRESULT(WINAPI*)(int);
    constexpr int per_monitor_aware = 2;
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        const auto set = reinterpret_cast<SetAwareness>(
                reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
        const bool answered = set != nullptr && set(per_monitor_aware) != E_INVALIDARG;
        FreeLibrary(shcore);
        if (answered) {
            return;
        }
    }
    SetProcessDPIAware();
}

struct IconSize {
    WPARAM which;
    int width;
    int height;
};
constexpr IconSize icon_sizes[] = {{ICON_BIG, SM_CXICON, SM_CYICON},
                                   {ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};

constexpr const wchar_t* link_property = L"FitCheckWindowLink";

} // namespace

bool displayAnswers() {
    // Every Windows session has a desktop to open the window on.
    return true;
}

void prepareSound() {
    // Nothing to ask: the library's short period underran on the Linux sound servers.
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
    // The Windows heap maps large blocks on their own by itself.
}

void handBackFreedMemory() {
    // The Windows heap gives large blocks back by itself.
}

bool openGLStartWaits() {
    // The driver's libraries load from disk (under Wine, its server answers each step).
    return true;
}

sf::Time longestRest() {
    // An uncovered window sends no event the loop sees, and the loader decodes in a thread.
    return sf::milliseconds(20);
}

sf::IntRect workArea() {
    beDpiAware();
    RECT area{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) == 0) {
        return {{0, 0}, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}};
    }
    return {{area.left, area.top}, {area.right - area.left, area.bottom - area.top}};
}

FrameExtents frameExtents() {
    beDpiAware();
    RECT frame{0, 0, 0, 0};
    if (AdjustWindowRectEx(&frame, default_style, FALSE, 0) == 0) {
        return {};
    }
    return {-frame.left, -frame.top, frame.right, frame.bottom};
}

// The window's messages pass through a procedure of ours first, which notes WM_PAINT and
// hands every message on to SFML's.
struct WindowLink::State {
    HWND window = nullptr;
    WNDPROC previous = nullptr;
    bool exposed = false;
    bool fullscreen = false;
    LONG_PTR windowed_style = 0;
    WINDOWPLACEMENT windowed_place{};

    static LRESULT CALLBACK watch(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* const state = static_cast<State*>(GetPropW(window, link_property));
        if (state == nullptr) {
            return DefWindowProcW(window, message, wparam, lparam);
        }
        if (message == WM_PAINT) {
            state->exposed = true;
        }
        const WNDPROC previous = state->previous;
        if (message == WM_NCDESTROY) {
            // The window's last message: it goes before the link does.
            state->unhook();
        }
        return CallWindowProcW(previous, window, message, wparam, lparam);
    }

    // Gives the window its procedure back and forgets it.
    void unhook() {
        if (GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&watch)) {
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        }
        RemovePropW(window, link_property);
        window = nullptr;
    }
};

WindowLink::WindowLink(const sf::WindowBase& window) : state(std::make_unique<State>()) {
    state->window = window.getNativeHandle();
    if (state->window == nullptr) {
        return;
    }
    SetPropW(state->window, link_property, state.get());
    state->previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            state->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&State::watch)));

    // The title bar and the taskbar show the executable's icon (SFML's window class has none).
    const HINSTANCE module = GetModuleHandleW(nullptr);
    for (const IconSize& size : icon_sizes) {
        if (HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(icon_resource), IMAGE_ICON,
                                     GetSystemMetrics(size.width), GetSystemMetrics(size.height),
                                     LR_SHARED)) {
            SendMessageW(state->window, WM_SETICON, size.which, reinterpret_cast<LPARAM>(icon));
        }
    }
}

WindowLink::~WindowLink() {
    if (state->window != nullptr && IsWindow(state->window)) {
        state->unhook();
    }
}

bool WindowLink::takeExposed() {
    return std::exchange(state->exposed, false);
}

void WindowLink::setFullscreen(bool on) {
    if (state->window == nullptr || on == state->fullscreen) {
        return;
    }
    const HWND window = state->window;
    if (on) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        state->windowed_place.length = sizeof state->windowed_place;
        if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) == 0 ||
            GetWindowPlacement(window, &state->windowed_place) == 0) {
            return;
        }
        state->windowed_style = GetWindowLongPtrW(window, GWL_STYLE);
        SetWindowLongPtrW(window, GWL_STYLE,
                          (state->windowed_style & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW)) |
                                  WS_POPUP);
        const RECT& area = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        SetWindowLongPtrW(window, GWL_STYLE, state->windowed_style);
        SetWindowPlacement(window, &state->windowed_place);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    state->fullscreen = on;
}

bool WindowLink::isFullscreen() const {
    return state->fullscreen;
}

} // namespace platform
