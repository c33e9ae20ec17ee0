#include "game.hpp"

Game::Game(sf::RenderWindow& window) : window(window) {
    // The callbacks only ever run from inside the frame loop, once a scene is current.
    const auto toDressing = [this](int) {
        currentScene->releaseFocus();
        currentScene = scenes[1].get();
        currentScene->gainFocus();
    };
    const auto toEnding = [this](int outcome) {
        currentScene->releaseFocus();
        currentScene = scenes[2].get();
        currentScene->setEnding(outcome != 0);
        currentScene->gainFocus();
    };
    const auto stay = [](int) {
    };

    scenes.push_back(std::make_unique<OpeningScene>(&window, toDressing));
    scenes.push_back(std::make_unique<DressingScene>(&window, toEnding));
    scenes.push_back(std::make_unique<EndingScene>(&window, stay));
    for (const auto& scene : scenes) {
        scene->setCallbacks();
    }
    currentScene = scenes[0].get();
    currentScene->gainFocus();
}

bool Game::handleEvent(const sf::Event& event) {
    if (event.is<sf::Event::Closed>()) {
        return false;
    }
    // Read afresh for every event: a click may have just moved the game on.
    sf::Event copy = event;
    currentScene->handleEvent(&copy);
    return true;
}

void Game::frame() {
    update();
    draw();
}

void Game::update() {
    currentScene->update();
}

void Game::draw() {
    currentScene->draw(window);
}

bool Game::moving() const {
    return currentScene->moving();
}

Scene* Game::current() const {
    return currentScene;
}

Scene* Game::scene(std::size_t index) const {
    return scenes.at(index).get();
}
