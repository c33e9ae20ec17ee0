#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

// The player's choices that outlive a run: fullscreen, the music's mute, the volume and the
// sound effects' mute, kept in a small INI file:
//
//     # Fit Check settings
//     [fitcheck]
//     fullscreen = false
//     muted = false
//     volume = 10
//     effects_muted = false
//
// When they are saved: only when the player changes one of them (never at start or at exit).
// So a file that could not be read or parsed, or that holds a bad value, stays exactly as it
// is while the game plays with the defaults for what was bad; the first change the player
// makes then replaces it with the settings the game really plays with. A good file is only
// ever replaced by another good one, and whole (see saveSettings).
struct Settings {
    bool fullscreen = false;
    bool muted = false;
    // The level of the music and the effects, 0 (silent) to 20 in steps of 2; 10 is the
    // game's usual loudness.
    int volume = 10;
    bool effects_muted = false;

    static constexpr int max_volume = 20;
    static constexpr int volume_step = 2;

    bool operator==(const Settings&) const = default;
};

// Where the settings live: $XDG_CONFIG_HOME/fitcheck/settings.ini, else
// ~/.config/fitcheck/settings.ini, on Linux; %APPDATA%\Fit Check\settings.ini on Windows.
// Nothing when no such folder can be named (no home at all).
std::optional<std::filesystem::path> settingsPath();

// Reads the settings. A missing file gives the defaults, silently. A file that cannot be
// read, is too large, is not a file, or has lines or values the game does not understand
// gives the defaults for whatever is bad (keeping the good values), and one line on `log`
// that says so. Never throws.
Settings loadSettings(const std::filesystem::path& file, std::ostream& log);

// Writes the settings so that the file is at every moment either the old one or the new
// one, whole: a temporary file beside it (the folder made when missing), flushed to the
// disk, then renamed over it. On failure the temporary goes, the old file stays as it was,
// one line goes on `log`, and the result is false. Never throws.
bool saveSettings(const std::filesystem::path& file, const Settings& settings, std::ostream& log);
