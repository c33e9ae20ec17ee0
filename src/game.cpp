#include "game.hpp"

#include <SFML/Audio/Listener.hpp>
#include <algorithm>
#include <chrono>
#include <string>

namespace {
const std::string img = "../../assets/img/";

// What the wardrobe shows, all of which must be decoded before it is built.
std::vector<std::filesystem::path> dressingFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* name :
         {"Scene2_UI_BGR", "UI_Wardrobe_Glow", "UI_Wardrobe_Lines", "UI_Ready_Button"}) {
        files.push_back(img + name + ".png");
    }
    for (const std::string item : {"Shoes", "Pants", "Shirt"}) {
        for (int i = 1; i <= (item == "Shirt" ? 4 : 3); ++i) {
            files.push_back(img + "Scene2_UI_" + item + std::to_string(i) + ".png");
        }
        files.push_back(img + "UI_Wardrobe_" + item + "Next.png");
        files.push_back(img + "UI_Wardrobe_" + item + "Prev.png");
    }
    return files;
}

// Texture handing-over per frame: a few pictures, well inside a frame of the swing.
constexpr auto hand_over_budget = std::chrono::milliseconds(4);
} // namespace

std::unique_ptr<AssetLoader> Game::startLoading() {
    using Kind = AssetLoader::Kind;
    using When = AssetLoader::When;
    std::vector<AssetLoader::Item> items = {
            // The opening's first frame: the bedroom, the locked hand, its thumb, the button.
            {img + "Scene1_UI_BGR.png", Kind::picture, When::first_frame},
            {img + "Scene1_UI_Hand_Cropped_Locked.png", Kind::whole_picture, When::first_frame},
            {img + "Scene1_UI_Thumb.png", Kind::whole_picture, When::first_frame},
            {img + "UI_GetDressed_Button.png", Kind::canvas, When::first_frame},
            // The locked hand at full size, shown as the thumb comes up early in the swing: a
            // whole canvas, whose texture made during the swing would make a frame of it late.
            {img + "Scene1_UI_Hand_Locked.png", Kind::whole_picture, When::first_frame},
            // What the phone shows once it unlocks at the end of the swing.
            {img + "Scene1_UI_Hand_Cropped.png", Kind::picture, When::promised},
            {img + "UI_Post1.png", Kind::picture, When::promised},
            {img + "UI_Post2.png", Kind::picture, When::promised},
            {img + "UI_Post3.png", Kind::picture, When::promised},
            {img + "Scene1_UI_Hand.png", Kind::picture, When::promised},
    };
    for (const std::filesystem::path& file : dressingFiles()) {
        const std::string name = file.filename().string();
        const bool button = name.starts_with("UI_Wardrobe_Shoes") ||
                            name.starts_with("UI_Wardrobe_Pants") ||
                            name.starts_with("UI_Wardrobe_Shirt") || name == "UI_Ready_Button.png";
        items.push_back({file, button ? Kind::canvas : Kind::picture, When::later});
    }
    // Only one ending is ever shown, and only at the end: both are checked now, so that a
    // broken one is found at once, and the one chosen is loaded when it is.
    items.push_back({img + "Good_End.png", Kind::picture, When::checked});
    items.push_back({img + "Bad_End.png", Kind::picture, When::checked});
    return std::make_unique<AssetLoader>(std::move(items));
}

Game::Game(sf::RenderWindow& window, std::unique_ptr<AssetLoader> loader)
    : window(window), loader(std::move(loader)) {
    scenes.resize(3);
    build(0);
    if (!this->loader) {
        build(1);
    }
    build(2);
    currentScene = scenes[0].get();
    currentScene->gainFocus();
}

void Game::build(std::size_t index) {
    // The callbacks only ever run from inside the frame loop, once a scene is current.
    if (index == 0) {
        scenes[0] = std::make_unique<OpeningScene>(&window, [this](int) { switchTo(1); });
    } else if (index == 1) {
        scenes[1] = std::make_unique<DressingScene>(&window, [this](int outcome) {
            currentScene->releaseFocus();
            currentScene = scenes[2].get();
            currentScene->setEnding(outcome != 0);
            currentScene->gainFocus();
        });
        AssetLoader::trace("built the wardrobe");
    } else {
        scenes[2] = std::make_unique<EndingScene>(&window, [](int) {});
    }
    scenes[index]->setCallbacks();
    scenes[index]->overlay = &overlay_;
}

void Game::switchTo(std::size_t index) {
    if (!scenes[index]) {
        AssetLoader::trace("switch waits for the wardrobe");
        pending = index;
        return;
    }
    currentScene->releaseFocus();
    currentScene = scenes[index].get();
    currentScene->gainFocus();
    // Made between frames once the wardrobe is ready, a switch must still be shown.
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
}

void Game::update() {
    currentScene->update();
    overlay_.update();
}

void Game::draw() {
    currentScene->draw(window);
    undrawn = false;
    if (loader && !loaded) {
        AssetLoader::trace("frame"); // when each frame of the loading time was drawn
    }
    if (!drawn) {
        drawn = true;
        AssetLoader::trace("first frame");
        if (loader) {
            loader->goOn();
        }
    }
    load();
}

void Game::load() {
    if (!loader) {
        return;
    }
    // While the scene moves, only what it is about to show: making a large texture takes a
    // frame's time under a software renderer, unseen while nothing moves.
    loader->handOver(pending ? std::chrono::hours(1) : hand_over_budget,
                     !pending && currentScene->moving());
    // Built while the opening rests (the buttons crop their pictures on this thread), or
    // at once when the player has asked for it.
    if (!scenes[1] && (pending || !currentScene->moving()) && loader->ready(dressingFiles())) {
        build(1);
        if (pending) {
            switchTo(*std::exchange(pending, std::nullopt));
            AssetLoader::trace("switched to the wardrobe");
            for (const sf::Event& event : std::exchange(held, {})) {
                if (!handleEvent(event)) {
                    break;
                }
            }
            for (const auto& [action, prompts] : std::exchange(held_actions, {})) {
                handleAction(action, prompts);
            }
        }
    }
    if (!loaded && scenes[1] && !loader->busy()) {
        loaded = true;
        AssetLoader::handBackFreedMemory();
        AssetLoader::trace("all loaded");
    }
}

bool Game::moving() const {
    // Until a frame has seen everything loaded: a worker may finish the last picture
    // between frames, and the frame after it still has to close the loading.
    return undrawn || currentScene->moving() || overlay_.moving() || (loader && !loaded);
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
