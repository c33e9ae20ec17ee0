#pragma once

#include "sound/cue.hpp"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

// The short sounds of the cues, loaded once from assets/sfx and played on a few voices, so
// that two quick clicks give two sounds. Played through the same master volume as the music,
// with a mute of their own.
class Effects {
public:
    // Loads every effect. A missing or broken file raises the library's error, which names it.
    Effects();
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    // Starts the cue's sound on the voice that has been quiet longest; nothing when muted.
    void play(Cue cue);
    void setMuted(bool muted);
    bool muted() const;

    // The file each cue plays, in assets/sfx (WAV, or Ogg Vorbis where the download must be
    // small).
    static std::string_view file(Cue cue);
    static constexpr std::size_t cue_count = static_cast<std::size_t>(Cue::PUT_AWAY) + 1;

private:
    std::vector<sf::SoundBuffer> buffers; // by cue
    std::vector<sf::Sound> voices;
    std::size_t next_voice = 0;
    bool muted_ = false;
};
