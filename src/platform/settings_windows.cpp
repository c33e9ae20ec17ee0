// Keeping the settings on Windows: the roaming application data folder, and a save that
// reaches the disk before it replaces the old file.
#include "platform/settings_store.hpp"
#include "settings.hpp"

#include <cstdlib>
#include <shlobj.h>
#include <system_error>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

// Call it right after the failing call: it reads GetLastError first.
std::string failure(std::string_view what, const fs::path& path) {
    const DWORD error = GetLastError();
    const std::u8string name = path.filename().u8string();
    return std::string(what) + " " + std::string(name.begin(), name.end()) + ": " +
           std::system_category().message(static_cast<int>(error));
}

} // namespace

std::optional<fs::path> settingsPath() {
    std::optional<fs::path> folder;
    PWSTR known = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &known) == S_OK &&
        known != nullptr && *known != L'\0') {
        folder = fs::path(known);
    }
    CoTaskMemFree(known);
    if (!folder) {
        if (const wchar_t* appdata = _wgetenv(L"APPDATA");
            appdata != nullptr && *appdata != L'\0') {
            folder = fs::path(appdata);
        }
    }
    if (!folder) {
        return std::nullopt;
    }
    return *folder / L"Fit Check" / L"settings.ini";
}

namespace platform {

std::optional<std::string> replaceFile(const fs::path& file, const fs::path& temporary,
                                       std::string_view contents) {
    const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return failure("cannot create", temporary);
    }
    // The data reaches the disk before the move makes it the file: after a crash or a
    // power cut the file is the old one or the new one, never empty or cut short.
    std::optional<std::string> error;
    while (!error && !contents.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, contents.data(), static_cast<DWORD>(contents.size()), &written,
                       nullptr) ||
            written == 0) {
            error = failure("cannot write", temporary);
        }
        contents.remove_prefix(written);
    }
    if (!error && !FlushFileBuffers(handle)) {
        error = failure("cannot flush", temporary);
    }
    CloseHandle(handle);
    if (!error && !MoveFileExW(temporary.c_str(), file.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = failure("cannot rename", temporary);
    }
    if (error) {
        DeleteFileW(temporary.c_str());
    }
    return error;
}

unsigned long processId() {
    return GetCurrentProcessId();
}

bool processRuns(unsigned long id) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) {
        // Access denied: it runs, as another user's.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

} // namespace platform
