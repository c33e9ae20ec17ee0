#include "game.hpp"

#include <SFML/Audio/Listener.hpp>
#include <algorithm>
#include <string>

namespace {
AssetStore makeStore(std::unique_ptr<AssetLoader> loader) {
    if (loader) {
        return AssetStore(std::move(loader));
    }
    return AssetStore();
}
} // namespace

std::unique_ptr<AssetLoader> Game::startLoading(AssetLoader::Mode mode,
                                                std::unique_ptr<PictureDecoder> aside) {
    return std::make_unique<AssetLoader>(mode, std::move(aside));
}

Game::Game(sf::RenderWindow& window, std::unique_ptr<AssetLoader> loader)
    : window(window), streaming(loader != nullptr), store(makeStore(std::move(loader))) {
    if (store.canAwait()) {
        store.await(assets::When::first_frame);
    }
    scenes.resize(3);
    if (store.ready(assets::When::first_frame)) {
        build(0);
    }
    if (store.ready(assets::When::wardrobe)) {
        build(1);
    }
    build(2);
    if (scenes[0]) {
        currentScene = scenes[0].get();
        currentScene->gainFocus();
    } else {
        switchTo(0); // it waits for its pictures, which come in between frames
    }
}

void Game::build(std::size_t index) {
    // The callbacks only ever run from inside the frame loop, once a scene is current.
    if (index == 0) {
        scenes[0] = std::make_unique<OpeningScene>(
                &window, [this](int) { switchTo(1); }, store);
    } else if (index == 1) {
        scenes[1] = std::make_unique<DressingScene>(
                &window, [this](int outcome) { switchTo(2, outcome); }, store);
        AssetLoader::trace("built the wardrobe");
    } else {
        scenes[2] = std::make_unique<EndingScene>(
                &window, [](int) {}, store);
    }
    scenes[index]->setCallbacks();
    scenes[index]->overlay = &overlay_;
    scenes[index]->setCues([this](Cue cue) { effects.play(cue); });
    scenes[index]->setMusicMuted(muted_);
}

namespace {
const char* sceneName(std::size_t index) {
    return index == 0 ? "the opening" : index == 1 ? "the wardrobe" : "the ending";
}
} // namespace

bool Game::canShow(std::size_t index, int outcome) const {
    if (index == 2) {
        return store.has(EndingScene::picture(outcome != 0));
    }
    return scenes[index] != nullptr;
}

void Game::switchTo(std::size_t index, int outcome) {
    if (index == 2) {
        // Only the ending chosen is loaded, now, ahead of anything else.
        store.want(EndingScene::picture(outcome != 0));
        store.update(false);
    }
    if (!canShow(index, outcome)) {
        AssetLoader::trace(std::string("switch waits for ") + sceneName(index));
        pending = {index, outcome};
        return;
    }
    if (currentScene) {
        currentScene->releaseFocus();
    }
    currentScene = scenes[index].get();
    if (index == 2) {
        currentScene->setEnding(outcome != 0);
    }
    currentScene->gainFocus();
    if (index == 1) {
        // The game never goes back, and the ending's picture is decoded while the wardrobe
        // shows: what the opening alone showed goes now (the hand's pictures stay, for the
        // wardrobe's phone).
        const std::vector<std::string_view> wardrobe = DressingScene::pictureNames();
        std::vector<std::string_view> opening_only = OpeningScene::pictureNames();
        std::erase_if(opening_only, [&](std::string_view name) {
            return std::ranges::find(wardrobe, name) != wardrobe.end();
        });
        store.letGo(opening_only);
    }
    // Made between frames once the pictures are in, a switch must still be shown.
    undrawn = true;
}

bool Game::handleEvent(const sf::Event& event) {
    if (event.is<sf::Event::Closed>()) {
        return false;
    }
    if (pending) {
        held.push_back(event);
        return true;
    }
    // Read afresh for every event: a click may have just moved the game on.
    sf::Event copy = event;
    currentScene->handleEvent(&copy);
    return true;
}

void Game::frame() {
    update();
    draw();
    load();
}

void Game::update() {
    if (currentScene) {
        currentScene->update();
    }
    overlay_.update();
}

void Game::draw() {
    if (!currentScene) {
        return; // the opening's pictures are still on their way
    }
    currentScene->draw(window);
    undrawn = false;
    if (streaming && !all_loaded) {
        AssetLoader::trace("frame"); // when each frame of the loading time was drawn
    }
    if (!drawn) {
        drawn = true;
        AssetLoader::trace("first frame");
        store.goOn();
    }
}

bool Game::load() {
    // While the scene moves, large textures are made in strips: made whole, one takes a
    // frame's time under a software renderer, unseen only while nothing moves.
    store.update(!pending && currentScene->moving());
    if (!scenes[0] && store.ready(assets::When::first_frame)) {
        build(0);
    }
    // Built while the opening rests, or at once when the player has asked for it.
    if (!scenes[1] && (pending || !currentScene->moving()) && store.ready(assets::When::wardrobe)) {
        build(1);
    }
    bool switched = false;
    if (pending && canShow(pending->first, pending->second)) {
        const auto [index, outcome] = *std::exchange(pending, std::nullopt);
        switchTo(index, outcome);
        switched = true;
        AssetLoader::trace(std::string("switched to ") + sceneName(index));
        for (const sf::Event& event : std::exchange(held, {})) {
            if (!handleEvent(event)) {
                break;
            }
        }
        for (const auto& [action, prompts] : std::exchange(held_actions, {})) {
            handleAction(action, prompts);
        }
    }
    if (!all_loaded && scenes[1] && !store.loading()) {
        all_loaded = true;
        AssetLoader::trace("all loaded");
    }
    return switched;
}

bool Game::loadingDue() const {
    return store.due();
}

bool Game::loaded() const {
    return all_loaded;
}

bool Game::moving() const {
    return undrawn || (currentScene && currentScene->moving()) || overlay_.moving();
}

Scene* Game::current() const {
    return currentScene;
}

Scene* Game::scene(std::size_t index) const {
    return scenes.at(index).get();
}

const AssetStore& Game::assets() const {
    return store;
}
bool Game::handleAction(Action action, Prompts prompts) {
    switch (action) {
    case Action::TOGGLE_MUTE:
        setVolume(volume_, !muted_);
        overlay_.showVolume(volume_, max_volume, muted_, effects.muted());
        return true;
    case Action::TOGGLE_EFFECTS:
        setEffectsMuted(!effects.muted());
        overlay_.showVolume(volume_, max_volume, muted_, effects.muted());
        return true;
    case Action::VOLUME_DOWN:
    case Action::VOLUME_UP:
        // A step unmutes the music, the effects keep their mute: the player wants to hear
        // the change, and the music is what is always playing.
        setVolume(volume_ + (action == Action::VOLUME_UP ? volume_step : -volume_step), false);
        overlay_.showVolume(volume_, max_volume, muted_, effects.muted());
        return true;
    default:
        break;
    }
    if (pending) {
        // For the scene that is still being built, after the events before them.
        held_actions.emplace_back(action, prompts);
        return true;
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
    if (!pending) {
        currentScene->scrollFeed(pixels);
    }
}

void Game::setVolume(int level, bool muted) {
    volume_ = std::clamp(level, 0, max_volume);
    muted_ = muted;
    // One volume over all the sound, so that every scene's own loudness keeps its share.
    sf::Listener::setGlobalVolume(100.f * mix_gain * static_cast<float>(volume_) /
                                  static_cast<float>(normal_volume));
    for (const std::unique_ptr<Scene>& scene : scenes) {
        if (scene) {
            scene->setMusicMuted(muted_);
        }
    }
}

void Game::setEffectsMuted(bool muted) {
    effects.setMuted(muted);
}

bool Game::effectsMuted() const {
    return effects.muted();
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
