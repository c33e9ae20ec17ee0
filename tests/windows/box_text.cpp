// Test helper for Wine: prints the text that the message box titled "Fit Check" shows to the
// player (the text of each of its static controls, one after the other), as UTF-8 on standard
// output. Waits up to SECONDS (default 30) for the box; status 1 when none came.
//
//   box_text.exe [SECONDS]
#include <cwchar>
#include <string>
#include <windows.h>

namespace {

BOOL CALLBACK collect(HWND child, LPARAM into) {
    wchar_t kind[32] = {};
    GetClassNameW(child, kind, 32);
    if (_wcsicmp(kind, L"Static") != 0) {
        return TRUE;
    }
    wchar_t text[8192] = {};
    DWORD_PTR length = 0;
    // Asked of the control itself: another process's control answers through its messages.
    SendMessageTimeoutW(child, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        5000, &length);
    if (length > 0) {
        *reinterpret_cast<std::wstring*>(into) += std::wstring(text, length) + L"\n";
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const int seconds = argc > 1 ? _wtoi(argv[1]) : 30;
    for (int waited = 0; waited <= seconds * 10; ++waited) {
        if (HWND box = FindWindowW(L"#32770", L"Fit Check")) {
            std::wstring text;
            EnumChildWindows(box, &collect, reinterpret_cast<LPARAM>(&text));
            const int size =
                    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
            std::string out(static_cast<std::size_t>(size), '\0');
            WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                size, nullptr, nullptr);
            DWORD written = 0;
            WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()),
                      &written, nullptr);
            return 0;
        }
        Sleep(100);
    }
    return 1;
}
