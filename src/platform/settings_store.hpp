#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The desktop's side of keeping the settings (settings_posix.cpp, settings_windows.cpp):
// settingsPath() itself, and the few file and process calls saveSettings needs.
namespace platform {

// Writes `contents` into `temporary` (made anew or emptied), flushes it to the disk, and
// renames it over `file`, which is replaced whole or not at all. Nothing when that worked;
// otherwise what failed, in a few words, and `temporary` is gone.
std::optional<std::string> replaceFile(const std::filesystem::path& file,
                                       const std::filesystem::path& temporary,
                                       std::string_view contents);

// This process's id, and whether a process with that id still runs.
unsigned long processId();
bool processRuns(unsigned long id);

} // namespace platform
