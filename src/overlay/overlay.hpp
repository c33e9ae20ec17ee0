#pragma once

#include "input/action.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <map>
#include <utility>
#include <vector>

// What the game draws over its scenes for play by keys and pad: a mark around the control in
// focus and a hint that names the buttons in use, from the first key or pad button until the
// mouse moves; and the volume, with the music's and the effects' mutes, for a moment after
// one of them changed. Nothing otherwise.
class Overlay {
public:
    enum Hint { NO_HINT = 0, OPENING_HINT = 1, DRESSING_HINT = 2 };

    // Shows the focus and the hints for these buttons, or hides them (NONE).
    void setPrompts(Prompts prompts);
    Prompts getPrompts() const;
    // Shows the volume badge for about 1.5 s: `level` of `max_level`, the music muted or not,
    // and beside it the effects' badge, muted or not.
    void showVolume(int level, int max_level, bool muted, bool effects_muted);
    bool volumeShown() const;

    void update();
    // Whether the badge is still counting down to going away.
    bool moving() const;
    void draw(sf::RenderTarget& target, Hint hint, const std::vector<sf::FloatRect>& focus);

private:
    // Its pictures are read the first time anything shows, not at start-up.
    void load();

    bool loaded = false;
    sf::Texture frame;
    std::map<std::pair<Prompts, Hint>, sf::Texture> hints;
    sf::Texture badge, badge_step, badge_muted, effects_badge, effects_muted;
    Prompts prompts = Prompts::NONE;
    int volume_updates = 0;
    int volume_steps = 0;
    bool volume_muted = false;
    bool volume_effects_muted = false;
};
