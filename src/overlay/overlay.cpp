#include "overlay/overlay.hpp"

#include "assets/asset_list.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <string>

namespace {
// The focus frame is drawn as nine slices: its corners as they are, its edges stretched.
constexpr float frame_corner = 48.f;
// How far the frame stands out around a control.
constexpr float frame_margin = 28.f;
// The badge shows for 90 updates, 1.5 s.
constexpr int volume_length = 90;

// Where the pictures stand in the scene, clear of the controls (the art generator's
// check_art.py holds the same places): the opening's hint in the bottom-left corner, the
// wardrobe's under the ready button, its right edge at dressing_hint_right; the badge in
// the top-right corner, its slots and its muted speaker at these places in it, and the
// effects' badge left of it.
const sf::Vector2f opening_hint_position(16.f, 952.f);
constexpr float dressing_hint_right = 1904.f;
constexpr float dressing_hint_top = 258.f;
const sf::Vector2f badge_position(1564.f, 16.f);
const sf::Vector2f badge_first_step(77.f, 21.f);
constexpr float badge_step_pitch = 24.f;
const sf::Vector2f badge_muted_position(14.f, 12.f);
const sf::Vector2f effects_badge_position(1488.f, 16.f);

sf::Texture loadTexture(const std::string& name) {
    sf::Texture texture(assets::path("ui", name));
    texture.setSmooth(true);
    return texture;
}

void drawNineSlice(sf::RenderTarget& target, const sf::Texture& texture, sf::FloatRect area) {
    const sf::Vector2f size(texture.getSize());
    const float c = frame_corner;
    // Column and row edges, on the screen and in the picture.
    const float xs[4] = {area.position.x, area.position.x + c, area.position.x + area.size.x - c,
                         area.position.x + area.size.x};
    const float ys[4] = {area.position.y, area.position.y + c, area.position.y + area.size.y - c,
                         area.position.y + area.size.y};
    const float us[4] = {0.f, c, size.x - c, size.x};
    const float vs[4] = {0.f, c, size.y - c, size.y};
    sf::VertexArray slices(sf::PrimitiveType::Triangles);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const auto corner = [&](int dx, int dy) {
                return sf::Vertex{{xs[column + dx], ys[row + dy]},
                                  sf::Color::White,
                                  {us[column + dx], vs[row + dy]}};
            };
            for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}) {
                slices.append(corner(dx, dy));
            }
        }
    }
    target.draw(slices, &texture);
}
} // namespace

void Overlay::load() {
    if (loaded) {
        return;
    }
    frame = loadTexture("focus_frame.png");
    const std::pair<Prompts, std::string> buttons[] = {{Prompts::KEYS, "keys"},
                                                       {Prompts::PAD_XBOX, "pad_xbox"},
                                                       {Prompts::PAD_PLAYSTATION, "pad_ps"}};
    for (const auto& [kind, name] : buttons) {
        hints.emplace(std::pair{kind, OPENING_HINT}, loadTexture("hint_" + name + "_opening.png"));
        hints.emplace(std::pair{kind, DRESSING_HINT},
                      loadTexture("hint_" + name + "_dressing.png"));
    }
    badge = loadTexture("volume_badge.png");
    badge_step = loadTexture("volume_step.png");
    badge_muted = loadTexture("volume_muted.png");
    effects_badge = loadTexture("effects_badge.png");
    effects_muted = loadTexture("effects_muted.png");
    loaded = true;
}

void Overlay::setPrompts(Prompts new_prompts) {
    if (new_prompts != Prompts::NONE) {
        load();
    }
    prompts = new_prompts;
}

Prompts Overlay::getPrompts() const {
    return prompts;
}

void Overlay::showVolume(int level, int max_level, bool muted, bool effects_muted) {
    load();
    volume_updates = volume_length;
    volume_steps = max_level > 0 ? level * 10 / max_level : 0;
    volume_muted = muted;
    volume_effects_muted = effects_muted;
}

bool Overlay::volumeShown() const {
    return volume_updates > 0;
}

void Overlay::update() {
    if (volume_updates > 0) {
        --volume_updates;
    }
}

bool Overlay::moving() const {
    return volume_updates > 0;
}

void Overlay::draw(sf::RenderTarget& target, Hint hint, const std::vector<sf::FloatRect>& focus) {
    if (prompts != Prompts::NONE) {
        for (const sf::FloatRect& area : focus) {
            drawNineSlice(target, frame,
                          {area.position - sf::Vector2f(frame_margin, frame_margin),
                           area.size + sf::Vector2f(2 * frame_margin, 2 * frame_margin)});
        }
        if (const auto found = hints.find({prompts, hint}); found != hints.end()) {
            sf::Sprite sprite(found->second);
            const float width = static_cast<float>(found->second.getSize().x);
            sprite.setPosition(hint == OPENING_HINT ? opening_hint_position
                                                    : sf::Vector2f(dressing_hint_right - width,
                                                                   dressing_hint_top));
            target.draw(sprite);
        }
    }
    if (volume_updates > 0) {
        sf::Sprite sprite(badge);
        sprite.setPosition(badge_position);
        target.draw(sprite);
        sf::Sprite step(badge_step);
        // Muted, the level stays shown: it is where the music comes back.
        for (int i = 0; i < volume_steps; ++i) {
            step.setPosition(badge_position + badge_first_step +
                             sf::Vector2f(badge_step_pitch * static_cast<float>(i), 0.f));
            target.draw(step);
        }
        if (volume_muted) {
            sf::Sprite cross(badge_muted);
            cross.setPosition(badge_position + badge_muted_position);
            target.draw(cross);
        }
        sf::Sprite effects(volume_effects_muted ? effects_muted : effects_badge);
        effects.setPosition(effects_badge_position);
        target.draw(effects);
    }
}
