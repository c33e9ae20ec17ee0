#include "startup_error.hpp"

#include "platform/error_report.hpp"
#include "platform/platform.hpp"

#include <SFML/System/Err.hpp>
#include <SFML/Window/Context.hpp>
#include <iostream>
#include <mutex>

namespace startup {

namespace {

// One line in a player's words: what is wrong and what to do about it.
constexpr std::string_view no_opengl =
        "fitcheck: this display offers no working OpenGL, which the game needs to draw: update "
        "the graphics driver, or start the game on the computer's own screen rather than over a "
        "remote desktop";

// Enough for the lines that name a file; the library may go on writing while the game runs.
constexpr std::size_t kept_bytes = 4096;

} // namespace

// Passes every character on to standard error's buffer and keeps the last ones. It takes
// everything even when standard error does not (a Windows program started by a
// double-click has none): a refusal would make sf::err() stop writing, here too. Locked:
// only the drawing thread should write the library's stream, but a line that another
// thread writes after all must not splice into another.
class LibraryLog::Tee : public std::streambuf {
public:
    explicit Tee(std::streambuf* out) : out(out) {}

    std::string text() const {
        const std::lock_guard lock(mutex);
        return kept.size() > kept_bytes ? kept.substr(kept.size() - kept_bytes) : kept;
    }
    void hold() {
        const std::lock_guard lock(mutex);
        held = true;
    }
    void letGo(bool drop) {
        const std::lock_guard lock(mutex);
        if (!drop) {
            out->sputn(held_back.data(), static_cast<std::streamsize>(held_back.size()));
            out->pubsync();
        }
        held = false;
        held_back.clear();
    }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const std::lock_guard lock(mutex);
        const char one = traits_type::to_char_type(c);
        keep(std::string_view(&one, 1));
        if (!held) {
            out->sputc(one);
        }
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::lock_guard lock(mutex);
        keep(std::string_view(text, static_cast<std::size_t>(count)));
        if (!held) {
            out->sputn(text, count);
        }
        return count;
    }
    int sync() override {
        const std::lock_guard lock(mutex);
        return held ? 0 : out->pubsync();
    }

private:
    mutable std::mutex mutex;
    std::streambuf* out;
    std::string kept;
    bool held = false;
    std::string held_back;

    void keep(std::string_view text) {
        if (held) {
            held_back += text;
        }
        kept += text;
        if (kept.size() > 2 * kept_bytes) {
            kept.erase(0, kept.size() - kept_bytes);
        }
    }
};

LibraryLog::LibraryLog() : tee(std::make_unique<Tee>(std::cerr.rdbuf())) {
    previous = sf::err().rdbuf(tee.get());
}

LibraryLog::~LibraryLog() {
    sf::err().rdbuf(previous);
}

std::string LibraryLog::text() const {
    return tee->text();
}

void LibraryLog::hold() {
    tee->hold();
}

void LibraryLog::letGo(bool drop) {
    tee->letGo(drop);
}

bool openGLAnswers(std::optional<sf::Context>& probe) {
    if (!platform::contextBeforeWindow()) {
        return true;
    }
    probe.emplace();
    if (probe->getSettings().majorVersion == 0 || !probe->setActive(true)) {
        probe.reset();
        // Held to the end: what is let go on the way out (textures freed without a context)
        // would only repeat the failure.
        platform::reportError(no_opengl);
        return false;
    }
    return true;
}

bool drawingWorks(sf::RenderWindow& window, LibraryLog& log) {
    // A display may give the probe a context and still refuse the window one.
    const bool works = window.getSettings().majorVersion > 0 && window.setActive(true);
    if (works) {
        log.letGo(false);
    } else {
        window.close();
        platform::reportError(no_opengl);
    }
    return works;
}

int failed(std::string_view what, const LibraryLog& log) {
    // The library's lines from its first failure on; earlier notes (vertical sync and the
    // like) would only bury the file's name.
    std::string said = log.text();
    if (const std::size_t first = said.find("Failed"); first != std::string::npos) {
        const std::size_t line_start = said.rfind('\n', first);
        said.erase(0, line_start == std::string::npos ? 0 : line_start + 1);
    }
    std::string line = "fitcheck: " + std::string(what);
    // The library names the file it could not load ("Provided path: ..."), or the game does.
    if (said.find("Provided path") != std::string::npos ||
        what.find("../../assets/") != std::string_view::npos) {
        line += " (" + std::string(platform::damagedFileAdvice()) + ")";
    }
    platform::reportError(line, said);
    return 1;
}

} // namespace startup
