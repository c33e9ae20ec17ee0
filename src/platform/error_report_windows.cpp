// Start-up errors on Windows: standard error when someone reads it, else a message box. A
// program started by a double-click has no standard handles at all.
#include "platform/error_report.hpp"

#include <string>
#include <string_view>
#include <tuple>
#include <windows.h>

namespace platform {

namespace {

// The icon in the executable's resources (packaging/windows/fitcheck.rc.in).
constexpr WORD icon_resource = 1;

std::wstring wide(std::string_view text) {
    const int size =
            MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

// A console, a file or a pipe: somebody (a player at a console, a script) reads it.
bool isRead(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD type = GetFileType(handle);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

// Writes the line, in UTF-8, to the handle; the console takes it in UTF-16.
void writeLine(HANDLE handle, std::string_view line) {
    DWORD written = 0;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring text = wide(line) + L"\r\n";
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string text = std::string(line) + '\n';
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The box shows the error sign inside; its title bar and task bar button show the game's
// icon, set on the box's window as it is made (a message box has no icon of its own there).
HHOOK box_hook = nullptr;
LRESULT CALLBACK giveIcon(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(wparam);
        const HINSTANCE module = GetModuleHandleW(nullptr);
        for (const auto& [which, width, height] :
             {std::tuple{ICON_BIG, SM_CXICON, SM_CYICON},
              std::tuple{ICON_SMALL, SM_CXSMICON, SM_CYSMICON}}) {
            if (HANDLE icon =
                        LoadImageW(module, MAKEINTRESOURCEW(icon_resource), IMAGE_ICON,
                                   GetSystemMetrics(width), GetSystemMetrics(height), LR_SHARED)) {
                SendMessageW(box, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
            }
        }
        UnhookWindowsHookEx(box_hook);
        box_hook = nullptr;
        return 0;
    }
    return CallNextHookEx(box_hook, code, wparam, lparam);
}

} // namespace

void reportError(std::string_view line, std::string_view details) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (isRead(error)) {
        writeLine(error, line);
        return;
    }
    // Started from a console that the launcher attached to, but without handles of its own.
    if (GetConsoleWindow() != nullptr) {
        const HANDLE console =
                CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            writeLine(console, line);
            CloseHandle(console);
            return;
        }
    }
    std::wstring text = wide(details);
    if (!text.empty() && text.back() != L'\n') {
        text += L'\n';
    }
    text += wide(line);
    box_hook = SetWindowsHookExW(WH_CBT, &giveIcon, nullptr, GetCurrentThreadId());
    MessageBoxW(nullptr, text.c_str(), L"Fit Check", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    if (box_hook != nullptr) {
        UnhookWindowsHookEx(box_hook);
        box_hook = nullptr;
    }
}

// Its error box shows whenever nobody reads standard error, however it was started.
void markStartedFromMenu() {}

std::string_view damagedFileAdvice() {
    return "a file of the game is missing or damaged: unpack or install the game again";
}

} // namespace platform
