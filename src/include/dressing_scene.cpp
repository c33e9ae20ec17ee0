/*
 * Runs the wardrobe: three selectors, a ready button and a phone parked at the side. The
 * constructor wires the selectors and the phone and sorts the rows by height; setCallbacks adds
 * the ready button, and until then the code treats that button as absent. Keys go through
 * handleAction, which serves the phone first while it is out and otherwise moves the focus or acts
 * on the focused place. focusMarks follows the same cases, so the drawn frame shows where a key
 * will act.
 */
#include "scene.hpp"

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

namespace {
// The focus steps through the three garment rows, the ready button and, last, the phone.
constexpr std::size_t ready_place = 3;
constexpr std::size_t places = 5;
} // namespace

DressingScene::DressingScene(sf::RenderWindow* window, std::function<void(int)> callback)
    : DressingScene(window, std::move(callback),
                    AssetSource(std::make_unique<const AssetStore>(pictureNames()))) {}

DressingScene::DressingScene(sf::RenderWindow* window, std::function<void(int)> callback,
                             const AssetStore& assets)
    : DressingScene(window, std::move(callback), AssetSource(assets)) {}

DressingScene::DressingScene(sf::RenderWindow* window, std::function<void(int)> callback,
                             AssetSource source)
    : Scene(std::move(callback)), window(window), assets(std::move(source)),
      musBackground(assets::musicPath("dressing_scene_bg_music.wav")),
      phone(window, false, *assets) {
    // draw finds these by key with at(), which throws if a key is missing.
    textures.emplace("background", assets->picture("Scene2_UI_BGR.png"));
    textures.emplace("glow", assets->picture("UI_Wardrobe_Glow.png"));
    textures.emplace("lines", assets->picture("UI_Wardrobe_Lines.png"));

    // The selectors share the scene's pictures.
    clothes.emplace_back(ClothesSelector::SHOES, *assets);
    clothes.emplace_back(ClothesSelector::PANTS, *assets);
    clothes.emplace_back(ClothesSelector::SHIRT, *assets);
    // The selectors' buttons are bound to the selectors, so wire them only now that
    // they stand at their final places; `clothes` never changes after this.
    for (ClothesSelector& selector : clothes) {
        selector.setCallbacks();
    }

    musBackground.setLooping(true);
    musBackground.setVolume(10.f);
    phone.setCallbacks();

    // The keys step through the rows as the player sees them, whatever the list's order.
    rows_top_down.resize(clothes.size());
    std::iota(rows_top_down.begin(), rows_top_down.end(), std::size_t{0});
    // Sorts indices, since the selectors themselves must not move. If the shirt's row stood
    // highest and the shoes' lowest, the result would be 2, 1, 0. buttonBounds needs the buttons,
    // so this comes after the selectors' setCallbacks.
    std::sort(rows_top_down.begin(), rows_top_down.end(), [this](std::size_t a, std::size_t b) {
        return clothes[a].buttonBounds().front().position.y <
               clothes[b].buttonBounds().front().position.y;
    });
}

DressingScene::~DressingScene() = default;

// What the self-loading constructor puts in its store: the scene's own pictures, the selectors'
// and the phone's. A picture added to the scene has to be listed here too.
std::vector<std::string_view> DressingScene::pictureNames() {
    std::vector<std::string_view> names{"Scene2_UI_BGR.png", "UI_Wardrobe_Glow.png",
                                        "UI_Wardrobe_Lines.png", "UI_Ready_Button.png"};
    for (const ClothesSelector::ClothesTypes type :
         {ClothesSelector::SHOES, ClothesSelector::PANTS, ClothesSelector::SHIRT}) {
        for (const std::string_view name : ClothesSelector::pictureNames(type)) {
            names.push_back(name);
        }
    }
    for (const std::string_view name : Phone::pictureNames()) {
        names.push_back(name);
    }
    return names;
}

// Adds a ready button at each call, so call it once. The options are read at the click, not here.
void DressingScene::setCallbacks() {
    buttons.emplace_back(
            [this] {
                // The outfit that is trending: every selector on its second garment.
                const bool good =
                        clothes[0].option == 1 && clothes[1].option == 1 && clothes[2].option == 1;
                say(Cue::READY);
                // Options 1, 1, 1 pass 1; options 1, 1, 0 pass 0.
                this->callback(good ? 1 : 0);
            },
            assets->canvas("UI_Ready_Button.png"), std::nullopt);
}

void DressingScene::update() {
    for (ClothesSelector& selector : clothes) {
        selector.update();
    }
    for (Button& button : buttons) {
        button.update();
    }
    phone.update();
}

void DressingScene::draw(sf::RenderWindow& window) {
    clearUnder(window, *textures.at("background"));
    drawPicture(window, *textures.at("background"));
    for (ClothesSelector& selector : clothes) {
        selector.draw(window);
    }
    drawPicture(window, *textures.at("glow"));
    drawPicture(window, *textures.at("lines"));
    for (ClothesSelector& selector : clothes) {
        selector.drawButtons(window);
    }
    // Over the garments and their buttons; the ready button, drawn next, stays on top of the
    // phone.
    phone.draw(window);
    for (Button& button : buttons) {
        button.draw(window);
    }
    present(window, Overlay::DRESSING_HINT, focusMarks());
}

void DressingScene::handleEvent(sf::Event* event) {
    // Buttons are hit where they show, whatever the window's size; the phone maps for itself.
    sf::Event mapped = mappedThroughView(*event, *window);
    for (ClothesSelector& selector : clothes) {
        selector.handleEvent(&mapped);
    }
    for (Button& button : buttons) {
        button.handleEvent(&mapped);
    }
    phone.handleEvent(event);
}

void DressingScene::releaseFocus() {
    musBackground.pause();
}

void DressingScene::gainFocus() {
    musBackground.play();
}

void DressingScene::setEnding(bool) {}

bool DressingScene::moving() const {
    return phone.moving() ||
           std::any_of(clothes.begin(), clothes.end(),
                       [](const ClothesSelector& selector) { return selector.moving(); }) ||
           std::any_of(buttons.begin(), buttons.end(),
                       [](const Button& button) { return button.moving(); });
}

// Returns whether the action was used.
bool DressingScene::handleAction(Action action) {
    if (phone.isOut()) {
        // The phone in hand takes the scrolling keys; accepting or backing out puts it away.
        if (action == Action::ACCEPT || action == Action::BACK) {
            // While the phone is still sliding out it is locked and putAway refuses, but the key
            // counts as used and does not reach the rows.
            phone.putAway();
            return true;
        }
        return phone.handleAction(action);
    }
    const auto moveFocus = [this](std::size_t to) {
        // A step against the end moves nothing, and says nothing.
        if (to != focus) {
            focus = to;
            say(Cue::FOCUS);
        }
        return true;
    };
    switch (action) {
    case Action::UP:
        // focus is unsigned: 0 - 1 would wrap to a huge place.
        return moveFocus(focus > 0 ? focus - 1 : 0);
    case Action::DOWN:
        return moveFocus(std::min(focus + 1, places - 1));
    case Action::NEXT:
        return moveFocus((focus + 1) % places);
    case Action::PREVIOUS:
        // Adding places first keeps the unsigned value from wrapping: from 0, (0 + 5 - 1) % 5 = 4.
        return moveFocus((focus + places - 1) % places);
    case Action::LEFT:
    case Action::RIGHT:
    case Action::ACCEPT:
        // In a row ACCEPT steps forward, as RIGHT does. focus counts rows from the top, and
        // rows_top_down turns it into the selector's index.
        if (focus < ready_place) {
            ClothesSelector& selector = clothes[rows_top_down[focus]];
            if (action == Action::LEFT) {
                selector.stepBack();
            } else {
                selector.stepForward();
            }
            return true;
        }
        // LEFT and RIGHT do nothing on the ready button or the phone, so they are reported as
        // unused.
        if (action != Action::ACCEPT) {
            return false;
        }
        if (focus == ready_place) {
            if (buttons.empty()) {
                return false;
            }
            buttons.front().click();
            return true;
        }
        // False while the phone is still sliding back to its parking place.
        return phone.takeOut();
    default:
        return false;
    }
}

void DressingScene::setMusicMuted(bool muted) {
    music_muted = muted;
    // Quiet: a tenth of full volume.
    musBackground.setVolume(muted ? 0.f : 10.f);
}

void DressingScene::setCues(CueSink sink) {
    // Copies go to the phone and the selectors; the base class gets the original last, since a
    // moved-from sink can't be handed on.
    phone.setCues(sink);
    for (ClothesSelector& selector : clothes) {
        selector.setCues(sink);
    }
    Scene::setCues(std::move(sink));
}

void DressingScene::scrollFeed(float pixels) {
    if (phone.isOut()) {
        phone.scrollFeed(pixels);
    }
}

std::vector<sf::FloatRect> DressingScene::focusMarks() const {
    if (phone.isOut()) {
        return {phone.focusArea()};
    }
    if (focus < ready_place) {
        // One frame round the whole row: its two buttons and the garment between them.
        const std::vector<sf::FloatRect> row = clothes[rows_top_down[focus]].buttonBounds();
        // The smallest box holding both buttons, whichever is on the left: with buttons 50 wide at
        // x = 100 and x = 500, low is 100, high is 550 and the frame is 450 wide.
        const sf::Vector2f low(std::min(row[0].position.x, row[1].position.x),
                               std::min(row[0].position.y, row[1].position.y));
        const sf::Vector2f high(
                std::max(row[0].position.x + row[0].size.x, row[1].position.x + row[1].size.x),
                std::max(row[0].position.y + row[0].size.y, row[1].position.y + row[1].size.y));
        return {sf::FloatRect(low, high - low)};
    }
    if (focus == ready_place) {
        return buttons.empty() ? std::vector<sf::FloatRect>{}
                               : std::vector<sf::FloatRect>{buttons.front().bounds()};
    }
    // The phone is not out here, so this is the parked phone's body.
    return {phone.focusArea()};
}
