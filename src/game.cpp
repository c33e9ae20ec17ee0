#include "game.hpp"

#include <SFML/Audio/Listener.hpp>
#include <algorithm>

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
        scene->overlay = &overlay_;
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
    overlay_.update();
}

void Game::draw() {
    currentScene->draw(window);
}

bool Game::moving() const {
    return currentScene->moving() || overlay_.moving();
}

Scene* Game::current() const {
    return currentScene;
}

Scene* Game::scene(std::size_t index) const {
    return scenes.at(index).get();
}

bool Game::handleAction(Action action, Prompts prompts) {
    switch (action) {
    case Action::TOGGLE_MUTE:
        setVolume(volume_, !muted_);
        overlay_.showVolume(volume_, max_volume, muted_);
        return true;
    case Action::VOLUME_DOWN:
    case Action::VOLUME_UP:
        // A step unmutes: the player wants to hear the change.
        setVolume(volume_ + (action == Action::VOLUME_UP ? volume_step : -volume_step), false);
        overlay_.showVolume(volume_, max_volume, muted_);
        return true;
    default:
        break;
    }
    const bool used = currentScene->handleAction(action);
    // Escape that only leaves fullscreen is no sign of playing by keys.
    if (used || action != Action::BACK) {
        overlay_.setPrompts(prompts);
    }
    return used;
}

void Game::hidePrompts() {
    overlay_.setPrompts(Prompts::NONE);
}

void Game::scrollFeed(float pixels) {
    currentScene->scrollFeed(pixels);
}

void Game::setVolume(int level, bool muted) {
    volume_ = std::clamp(level, 0, max_volume);
    muted_ = muted;
    // One volume over all the music, so that every scene's own loudness keeps its share.
    sf::Listener::setGlobalVolume(
            muted_ ? 0.f : 100.f * static_cast<float>(volume_) / static_cast<float>(normal_volume));
}

int Game::volume() const {
    return volume_;
}

bool Game::muted() const {
    return muted_;
}

const Overlay& Game::overlay() const {
    return overlay_;
}
