#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Context.hpp>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

// The start-up checks and failures of the game, said where the player sees them
// (platform/error_report.hpp).
namespace startup {

// While it lives, what SFML writes to sf::err() goes on to standard error as before and is
// also kept, so that an error window can quote the library's lines, which name the file
// that failed.
class LibraryLog {
public:
    LibraryLog();
    ~LibraryLog();
    LibraryLog(const LibraryLog&) = delete;
    LibraryLog& operator=(const LibraryLog&) = delete;

    // The last few kilobytes written.
    std::string text() const;
    // While held, what the library writes is kept but not yet passed on; letting go passes
    // it on, unless `drop`.
    void hold();
    void letGo(bool drop);

private:
    class Tee;
    std::unique_ptr<Tee> tee;
    std::streambuf* previous = nullptr;
};

// Whether OpenGL answers at all, asked on a context of its own before any window is made
// (without OpenGL, SFML's first drawing call would crash). Call with the library's lines
// held (LibraryLog::hold), until drawingWorks has seen the window's context. Says why when
// it does not answer, in the game's one line alone: the library's lines about pixel formats
// help no player. When it answers, the context asked is left in `probe`: kept until the
// window has its own, it keeps the library's shared context, which the window then need not
// make anew. Where a context before the window would take the window's place (a page's
// one WebGL context), nothing is asked and the answer is yes.
bool openGLAnswers(std::optional<sf::Context>& probe);

// Whether the window got an OpenGL context that the game can draw with. When it did not,
// closes the window and says why, again in the game's line alone (the library's lines stay
// held to the end); when it did, what the library said on the way goes on to standard error.
bool drawingWorks(sf::RenderWindow& window, LibraryLog& log);

// A picture or tune that could not be loaded, or another failure while starting: says what
// failed, after the library's own lines. Returns the exit status, 1.
int failed(std::string_view what, const LibraryLog& log);

} // namespace startup
