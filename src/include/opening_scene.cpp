/*
 * Holds the behaviour that scenes inherit when they override nothing, and the opening scene, which
 * shows a phone and a button. A scene's draw ends in present, which adds the overlay and shows the
 * frame. The opening scene's constructor starts the phone's swing, and setCallbacks adds the
 * button, without which drawing, events and keys still work. The click says its cue and then calls
 * the game's callback with 0.
 */
#include "scene.hpp"

#include <algorithm>
#include <memory>
#include <utility>

Scene::Scene(std::function<void(int)> callback) : callback(std::move(callback)) {}

Scene::~Scene() = default;

bool Scene::handleAction(Action) {
    return false;
}

void Scene::scrollFeed(float) {}

void Scene::setCues(CueSink sink) {
    cues = std::move(sink);
}

void Scene::say(Cue cue) const {
    if (cues) {
        cues(cue);
    }
}

// Must be the last step of a draw: the overlay goes over the scene, and display ends the frame.
void Scene::present(sf::RenderWindow& window, Overlay::Hint hint,
                    const std::vector<sf::FloatRect>& focus) {
    if (overlay) {
        overlay->draw(window, hint, focus);
    }
    window.display();
}

OpeningScene::OpeningScene(sf::RenderWindow* window, std::function<void(int)> callback)
    : OpeningScene(window, std::move(callback),
                   AssetSource(std::make_unique<const AssetStore>(pictureNames()))) {}

OpeningScene::OpeningScene(sf::RenderWindow* window, std::function<void(int)> callback,
                           const AssetStore& assets)
    : OpeningScene(window, std::move(callback), AssetSource(assets)) {}

OpeningScene::OpeningScene(sf::RenderWindow* window, std::function<void(int)> callback,
                           AssetSource source)
    : Scene(std::move(callback)), window(window), assets(std::move(source)),
      texBackground(assets->picture("Scene1_UI_BGR.png")),
      musBackground(assets::musicPath("opening_scene_bg_music.wav")), phone(window, true, *assets) {
    musBackground.setLooping(true);
    // Starts the hand's swing from 45 degrees to 0, at 0.9 degrees per update over 50 updates,
    // after which the phone is due to unlock.
    phone.setCallbacks();
}

OpeningScene::~OpeningScene() = default;

std::vector<std::string_view> OpeningScene::pictureNames() {
    std::vector<std::string_view> names{"Scene1_UI_BGR.png", "UI_GetDressed_Button.png"};
    for (const std::string_view name : Phone::pictureNames()) {
        names.push_back(name);
    }
    return names;
}

void OpeningScene::setCallbacks() {
    buttons.emplace_back(
            [this] {
                say(Cue::PRESS);
                this->callback(0);
            },
            assets->canvas("UI_GetDressed_Button.png"), std::nullopt);
}

void OpeningScene::update() {
    phone.update();
    for (Button& button : buttons) {
        button.update();
    }
}

void OpeningScene::draw(sf::RenderWindow& window) {
    clearUnder(window, *texBackground);
    drawPicture(window, *texBackground);
    phone.draw(window);
    std::vector<sf::FloatRect> focus;
    for (Button& button : buttons) {
        button.draw(window);
        focus.push_back(button.bounds());
    }
    present(window, Overlay::OPENING_HINT, focus);
}

void OpeningScene::handleEvent(sf::Event* event) {
    // The phone gets the raw event because it maps pointer positions itself; a mapped one would be
    // converted twice.
    phone.handleEvent(event);
    // The button is hit where it shows, whatever the window's size.
    sf::Event mapped = mappedThroughView(*event, *window);
    for (Button& button : buttons) {
        button.handleEvent(&mapped);
    }
}

void OpeningScene::releaseFocus() {
    // Pausing keeps the position, so play in gainFocus resumes there.
    musBackground.pause();
}

void OpeningScene::gainFocus() {
    musBackground.play();
}

void OpeningScene::setEnding(bool) {}

bool OpeningScene::moving() const {
    return phone.moving() || std::any_of(buttons.begin(), buttons.end(),
                                         [](const Button& button) { return button.moving(); });
}

bool OpeningScene::handleAction(Action action) {
    // ACCEPT belongs to the button; other actions go to the phone, which refuses to scroll while
    // it is locked or dragged.
    if (action == Action::ACCEPT && !buttons.empty()) {
        buttons.front().click();
        return true;
    }
    return phone.handleAction(action);
}

void OpeningScene::scrollFeed(float pixels) {
    phone.scrollFeed(pixels);
}

void OpeningScene::setMusicMuted(bool muted) {
    music_muted = muted;
    musBackground.setVolume(muted ? 0.f : 100.f);
}

void OpeningScene::setCues(CueSink sink) {
    // The phone takes a copy before the original is moved into the base class.
    phone.setCues(sink);
    Scene::setCues(std::move(sink));
}
