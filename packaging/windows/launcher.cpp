// fitcheck.exe, the program a player starts on Windows. The game reads its files at
// ../../assets from its own folder, so it lives in bin\x86_64 below this one, as in the
// Linux release. This starts it with the same arguments and standard handles, waits, and
// ends with its status. Both are GUI programs, so no console window opens; started from a
// console, this one lends the game that console, so --help and --version print there.
#include "platform/error_report.hpp"

#include <cpplocate/cpplocate.h>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <windows.h>

namespace {

// A kernel handle that closes itself.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(Handle&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        std::swap(handle, other.handle);
        return *this;
    }
    ~Handle() {
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
    HANDLE get() const { return handle; }
    explicit operator bool() const { return handle != nullptr; }

private:
    HANDLE handle = nullptr;
};

// A copy of one of our standard handles that the game inherits. Without one, when a console
// was lent to us, that console's input or output.
Handle forGame(DWORD which, bool console) {
    const HANDLE own = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (own != nullptr && own != INVALID_HANDLE_VALUE &&
        DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                        DUPLICATE_SAME_ACCESS)) {
        return Handle(copy);
    }
    if (!console) {
        return {};
    }
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const wchar_t* const name = which == STD_INPUT_HANDLE ? L"CONIN$" : L"CONOUT$";
    return Handle(CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
                              nullptr));
}

bool hasHandle(DWORD which) {
    const HANDLE own = GetStdHandle(which);
    return own != nullptr && own != INVALID_HANDLE_VALUE;
}

// Our command line without our own name, as Windows splits the name off: up to the closing
// quote when it starts with one, else up to the first blank.
std::wstring_view arguments(std::wstring_view line) {
    std::size_t end = 0;
    if (!line.empty() && line.front() == L'"') {
        end = line.find(L'"', 1);
        end = end == std::wstring_view::npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(L" \t");
        end = end == std::wstring_view::npos ? line.size() : end;
    }
    return line.substr(end);
}

// This executable's folder, found as the game finds its own.
std::wstring ownFolder() {
    try {
        return std::filesystem::path(cpplocate::getModulePath()).wstring();
    } catch (const std::exception&) {
        return {};
    }
}

// Says why the game did not start: on standard error when someone reads it, else in a
// message box, as a double-clicked program has nowhere else to say it.
int failed(const std::wstring& line) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(), size,
                        nullptr, nullptr);
    platform::reportError(text);
    return 1;
}

} // namespace

int main() {
    const bool console = (!hasHandle(STD_OUTPUT_HANDLE) || !hasHandle(STD_ERROR_HANDLE)) &&
                         AttachConsole(ATTACH_PARENT_PROCESS);
    const Handle input = forGame(STD_INPUT_HANDLE, console);
    const Handle output = forGame(STD_OUTPUT_HANDLE, console);
    const Handle error = forGame(STD_ERROR_HANDLE, console);

    const std::wstring folder = ownFolder();
    const std::wstring game = folder + L"\\bin\\x86_64\\fitcheck-game.exe";
    std::wstring command = L"\"" + game + L"\"" + std::wstring(arguments(GetCommandLineW()));

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input.get();
    start.hStdOutput = output.get();
    start.hStdError = error.get();
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(game.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, nullptr, &start, &started)) {
        const DWORD code = GetLastError();
        return failed(L"fitcheck: cannot start the game's program " + game + L" (error " +
                      std::to_wstring(code) + L"): unpack the whole zip again, with its folders");
    }
    const Handle process(started.hProcess);
    const Handle thread(started.hThread);

    // Ending the launcher (from the task manager, say) ends the game with it.
    const Handle job(CreateJobObjectW(nullptr, nullptr));
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                sizeof limits);
        AssignProcessToJobObject(job.get(), process.get());
    }
    ResumeThread(thread.get());

    WaitForSingleObject(process.get(), INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.get(), &status);
    return static_cast<int>(status);
}
