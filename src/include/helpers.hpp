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

// A picture from a full-window canvas. Most of each canvas is fully transparent, and a
// fully transparent pixel changes nothing where it is drawn, so only the box around the
// visible pixels is kept and drawn. A picture that is drawn turned or scaled keeps its
// whole canvas instead, and is drawn whole but cut to where its box lands: a texture of
// another size would round a few texture coordinates the other way.
struct Picture {
    sf::Texture texture; // the box's pixels, or the whole canvas (empty when nothing shows)
    sf::IntRect box;     // where the visible pixels stand on the canvas
    sf::Vector2u size;   // the whole canvas
    bool opaque = false; // every pixel of the canvas solid
    bool whole = false;  // `texture` holds the whole canvas
    // The squares of the canvas grid that hold visible pixels, when the picture is drawn
    // only where they can reach: a whole canvas, or a large box that is mostly empty.
    std::vector<sf::IntRect> squares;
};

// The smallest rectangle holding every pixel of `image` (or of `area` of it) that is not
// fully transparent; empty when there is none.
sf::IntRect visibleBounds(const sf::Image& image, std::optional<sf::IntRect> area = std::nullopt);

Picture cropPicture(const sf::Image& canvas, bool whole = false);
// Loads a picture file; a missing or broken file raises the library's loading error.
Picture loadPicture(const std::filesystem::path& file, bool whole = false);
// The same file's picture for everyone who shows it while any of them still does.
std::shared_ptr<const Picture> sharedPicture(const std::filesystem::path& file, bool whole = false);

// Clears the target to black, unless `background` is about to cover every pixel of it
// with solid ones: then the clear could never show.
void clearUnder(sf::RenderTarget& target, const Picture& background);

// Draws the picture as its whole canvas would be drawn with `states`. A fully solid one is
// drawn without blending: over solid pixels blending gives the source colour anyway.
void drawPicture(sf::RenderTarget& target, const Picture& picture,
                 sf::RenderStates states = sf::RenderStates::Default);
