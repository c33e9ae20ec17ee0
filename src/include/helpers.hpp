#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Event.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Every click and arrival callback in the game takes nothing and returns nothing.
using callback_type = std::function<void()>;

// A float that walks toward its target by at most `speed` per update, snaps onto the
// target once it is within 1e-6, and then runs its pending callback once.
class TargetedValue {
public:
    TargetedValue(float initial);

    void update();
    void setTarget(float target);
    void setSpeed(float speed);
    // Speed that covers the distance left in `time` updates; call after setTarget.
    void setTimer(float time);
    float getValue() const;
    float getTarget() const;
    // Whether an update would change anything: still on its way, or a callback pending.
    bool moving() const;
    void setCallback(callback_type callback);

private:
    float value;
    float target;
    float speed;
    std::optional<callback_type> callback_opt;
};

template <typename T> sf::Vector2<T> operator/(sf::Vector2<T> a, sf::Vector2<T> b) {
    return {a.x / b.x, a.y / b.y};
}

// Whether the pixel at `pos` lies inside the image and is solid (alpha above 128).
// Row 0 and column 0 never count.
bool isOpaque(sf::Vector2u pos, sf::Image& image);

// A copy of `event` whose pointer position is mapped through the window's current view,
// so that a picture drawn at the window's origin is hit where it shows, also after a resize.
sf::Event mappedThroughView(sf::Event event, const sf::RenderWindow& window);

// Where the visible pixels of a full-window canvas stand, worked out from its pixels alone
// (no OpenGL), so that it can be done away from the thread that draws.
struct PictureLayout {
    sf::IntRect box;     // where the visible pixels stand on the canvas
    sf::Vector2u size;   // the whole canvas
    bool opaque = false; // every pixel of the canvas solid
    bool whole = false;  // the texture holds the whole canvas
    // The squares of the canvas grid that hold visible pixels, when the picture is drawn
    // only where they can reach: a whole canvas, or a large box that is mostly empty.
    std::vector<sf::IntRect> squares;
};

// A picture from a full-window canvas. Most of each canvas is fully transparent, and a
// fully transparent pixel changes nothing where it is drawn, so only the box around the
// visible pixels is kept and drawn. A picture that is drawn turned or scaled keeps its
// whole canvas instead, and is drawn whole but cut to where its box lands: a texture of
// another size would round a few texture coordinates the other way.
struct Picture : PictureLayout {
    sf::Texture texture; // the box's pixels, or the whole canvas (empty when nothing shows)
    // Promised by a picture source and not filled in yet: drawn, it is filled in first.
    bool pending = false;
};

// The smallest rectangle holding every pixel of `image` (or of `area` of it) that is not
// fully transparent; empty when there is none.
sf::IntRect visibleBounds(const sf::Image& image, std::optional<sf::IntRect> area = std::nullopt);

PictureLayout layoutOf(const sf::Image& canvas, bool whole = false);
// The pixels the picture's texture takes: the box alone, or the whole canvas.
sf::Image keptPixels(sf::Image canvas, const PictureLayout& layout);
// The picture of pixels that keptPixels gave, handed to OpenGL (on the drawing thread).
Picture makePicture(const sf::Image& kept, PictureLayout layout);
Picture cropPicture(const sf::Image& canvas, bool whole = false);

// A button's picture: where its visible pixels stand on the canvas, and those pixels alone
// in main memory (a button keeps them for its hit test and makes its texture from them).
struct CroppedCanvas {
    sf::Vector2u size; // the whole canvas
    sf::IntRect box;   // the visible pixels' box (empty when nothing shows)
    sf::Image pixels;  // the box's pixels
};
CroppedCanvas cropCanvas(const sf::Image& canvas);

// Pictures decoded ahead of need on other threads. While one is installed, the loading
// functions below take from it what it has, and decode on the spot what it has not.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    // The decoded file, once decoded if it is on its way; nothing if the source has no
    // such file. A file found broken raises the library's error.
    virtual std::optional<CroppedCanvas> takeCanvas(const std::filesystem::path& file) = 0;
    virtual std::optional<Picture> takePicture(const std::filesystem::path& file, bool whole) = 0;
    // Fills in a picture it promised (see sharePicture), waiting for its pixels if need be.
    virtual void fillIn(const Picture& picture) = 0;
};
// Installs the source (nullptr: none); called on the drawing thread.
void setPictureSource(PictureSource* source);

// A button's picture file; a missing or broken file raises the library's error.
CroppedCanvas loadCanvas(const std::filesystem::path& file);
// Loads a picture file; a missing or broken file raises the library's loading error.
Picture loadPicture(const std::filesystem::path& file, bool whole = false);
// The same file's picture for everyone who shows it while any of them still does.
std::shared_ptr<const Picture> sharedPicture(const std::filesystem::path& file, bool whole = false);
// Makes `picture` the one sharedPicture hands out for that file while anyone holds it.
void sharePicture(const std::filesystem::path& file, bool whole,
                  const std::shared_ptr<const Picture>& picture);

// Clears the target to black, unless `background` is about to cover every pixel of it
// with solid ones: then the clear could never show.
void clearUnder(sf::RenderTarget& target, const Picture& background);

// Draws the picture as its whole canvas would be drawn with `states`. A fully solid one is
// drawn without blending: over solid pixels blending gives the source colour anyway.
void drawPicture(sf::RenderTarget& target, const Picture& picture,
                 sf::RenderStates states = sf::RenderStates::Default);
