#include "sound/effects.hpp"

#include "assets/asset_list.hpp"

#include <SFML/System/Exception.hpp>
#include <string>

namespace {
// Enough for a click, its swish and the unlock chime over one another.
constexpr std::size_t voice_count = 6;

constexpr std::array<std::string_view, Effects::cue_count> files{
        "press.wav",      "press_next.wav",     "press_previous.wav", "ready.wav",
        "swish_next.wav", "swish_previous.wav", "focus.wav",          "unlock.wav",
        "take_out.wav",   "put_away.wav",
};
} // namespace

std::string_view Effects::file(Cue cue) {
    return files.at(static_cast<std::size_t>(cue));
}

Effects::Effects() {
    buffers.reserve(cue_count);
    for (const std::string_view name : files) {
        const std::filesystem::path path = assets::soundPath("sfx", name);
        try {
            buffers.emplace_back(path);
        } catch (const sf::Exception& error) {
            // The library names the file only when it cannot open it, not when its samples
            // stop short.
            throw sf::Exception(std::string(error.what()) + ": " + path.generic_string());
        }
    }
    // Made as they are first needed: without a sound device, the library says so once for
    // every one.
    voices.reserve(voice_count);
}

void Effects::play(Cue cue) {
    if (muted_) {
        return;
    }
    const sf::SoundBuffer& buffer = buffers.at(static_cast<std::size_t>(cue));
    if (voices.size() < voice_count) {
        voices.emplace_back(buffer).play();
        return;
    }
    // The voice started longest ago: by now it has nearly always ended.
    sf::Sound& voice = voices[next_voice];
    next_voice = (next_voice + 1) % voices.size();
    voice.stop();
    voice.setBuffer(buffer);
    voice.play();
}

void Effects::setMuted(bool muted) {
    muted_ = muted;
    if (muted_) {
        for (sf::Sound& voice : voices) {
            voice.stop();
        }
    }
}

bool Effects::muted() const {
    return muted_;
}
