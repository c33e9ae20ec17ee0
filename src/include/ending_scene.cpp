#include "scene.hpp"

EndingScene::EndingScene(sf::RenderWindow*, std::function<void(int)> callback)
    : Scene(std::move(callback)) {}

EndingScene::~EndingScene() = default;

void EndingScene::setEnding(bool good_ending) {
    texBackground = loadPicture(good_ending ? "../../assets/img/Good_End.png"
                                            : "../../assets/img/Bad_End.png");
    musBackground = sf::Music(good_ending ? "../../assets/music/good_ending.wav"
                                          : "../../assets/music/bad_ending.wav");
    // The good ending celebrates on and on; the bad one is a single phrase.
    musBackground.setLooping(good_ending);
}

void EndingScene::update() {}

void EndingScene::draw(sf::RenderWindow& window) {
    clearUnder(window, texBackground);
    drawPicture(window, texBackground);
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

bool EndingScene::moving() const {
    return false;
}
