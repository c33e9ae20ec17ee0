// Keeping the settings on Linux and other POSIX desktops: the XDG config folder, and a
// save that reaches the disk before it replaces the old file.
#include "platform/settings_store.hpp"
#include "settings.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/types.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An environment variable that names an absolute folder; relative ones are ignored, as
// the XDG rules for XDG_CONFIG_HOME ask.
std::optional<fs::path> folderFrom(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

std::optional<fs::path> home() {
    if (auto folder = folderFrom("HOME")) {
        return folder;
    }
    // No HOME (started by a service, say): the home folder in the user database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return fs::path(found->pw_dir);
    }
    return std::nullopt;
}

// Call it right after the failing call: it reads errno first.
std::string failure(std::string_view what, const fs::path& path) {
    const int error = errno;
    return std::string(what) + " " + path.filename().string() + ": " +
           std::generic_category().message(error);
}

// Writes the whole of `contents`, retrying after signals and short writes.
bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

std::optional<fs::path> settingsPath() {
    std::optional<fs::path> config = folderFrom("XDG_CONFIG_HOME");
    if (!config) {
        if (const auto folder = home()) {
            config = *folder / ".config";
        }
    }
    if (!config) {
        return std::nullopt;
    }
    return *config / "fitcheck" / "settings.ini";
}

namespace platform {

std::optional<std::string> replaceFile(const fs::path& file, const fs::path& temporary,
                                       std::string_view contents) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return failure("cannot create", temporary);
    }
    // The data reaches the disk before the rename makes it the file: after a crash or a
    // power cut the file is the old one or the new one, never empty or cut short.
    std::optional<std::string> error;
    if (!writeAll(fd, contents)) {
        error = failure("cannot write", temporary);
    } else if (::fsync(fd) != 0) {
        error = failure("cannot flush", temporary);
    }
    if (::close(fd) != 0 && !error) {
        error = failure("cannot write", temporary);
    }
    if (!error && ::rename(temporary.c_str(), file.c_str()) != 0) {
        error = failure("cannot rename", temporary);
    }
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename itself is kept once the folder is flushed; the file is whole either way.
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

unsigned long processId() {
    return static_cast<unsigned long>(::getpid());
}

bool processRuns(unsigned long id) {
    const auto pid = static_cast<pid_t>(id);
    if (pid <= 0 || static_cast<unsigned long>(pid) != id) {
        return false;
    }
    // EPERM: it runs, as another user's.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace platform
