#include "scene.hpp"

#include <utility>

EndingScene::EndingScene(sf::RenderWindow*, std::function<void(int)> callback)
    : Scene(std::move(callback)), assets(nullptr) {}

EndingScene::EndingScene(sf::RenderWindow*, std::function<void(int)> callback,
                         const AssetStore& assets)
    : Scene(std::move(callback)), assets(&assets) {}

std::string_view EndingScene::picture(bool good_ending) {
    return good_ending ? "Good_End.png" : "Bad_End.png";
}

EndingScene::~EndingScene() = default;

void EndingScene::setEnding(bool good_ending) {
    // The game has the chosen picture in by now, so that the click decodes nothing; a scene
    // built on its own loads it here.
    texBackground = assets ? assets->picture(picture(good_ending)) : nullptr;
    if (!texBackground) {
        texBackground = AssetStore::load(picture(good_ending));
    }
    musBackground =
            sf::Music(assets::musicPath(good_ending ? "good_ending.wav" : "bad_ending.wav"));
    // The good ending celebrates on and on; the bad one is a single phrase.
    musBackground.setLooping(good_ending);
    setMusicMuted(music_muted);
}

const sf::Music& EndingScene::music() const {
    return musBackground;
}

void EndingScene::update() {}

void EndingScene::draw(sf::RenderWindow& window) {
    // Nothing chosen yet (a scene built on its own): black.
    if (!texBackground) {
        window.clear(sf::Color::Black);
    } else {
        clearUnder(window, *texBackground);
        drawPicture(window, *texBackground);
    }
    present(window, Overlay::NO_HINT, {});
}

void EndingScene::handleEvent(sf::Event*) {}

void EndingScene::releaseFocus() {
    musBackground.pause();
}

void EndingScene::gainFocus() {
    musBackground.play();
}

void EndingScene::setCallbacks() {}

void EndingScene::setMusicMuted(bool muted) {
    music_muted = muted;
    musBackground.setVolume(muted ? 0.f : 100.f);
}

bool EndingScene::moving() const {
    return false;
}
