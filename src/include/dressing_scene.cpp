#include "scene.hpp"

DressingScene::DressingScene(sf::RenderWindow* window, std::function<void(int)> callback)
    : Scene(std::move(callback)), window(window),
      musBackground("../../assets/music/dressing_scene_bg_music.wav"), phone(window, false) {
    textures.emplace("background", loadPicture("../../assets/img/Scene2_UI_BGR.png"));
    textures.emplace("glow", loadPicture("../../assets/img/UI_Wardrobe_Glow.png"));
    textures.emplace("lines", loadPicture("../../assets/img/UI_Wardrobe_Lines.png"));

    clothes.reserve(3);
    clothes.emplace_back(ClothesSelector::SHOES);
    clothes.emplace_back(ClothesSelector::PANTS);
    clothes.emplace_back(ClothesSelector::SHIRT);
    // The selectors' buttons are bound to the selectors, so wire them only now that
    // they stand at their final places; `clothes` never changes after this.
    for (ClothesSelector& selector : clothes) {
        selector.setCallbacks();
    }

    musBackground.setLooping(true);
    musBackground.setVolume(10.f);
    phone.setCallbacks();
}

DressingScene::~DressingScene() = default;

void DressingScene::setCallbacks() {
    buttons.emplace_back(
            [this] {
                // The outfit that is trending: every selector on its second garment.
                const bool good =
                        clothes[0].option == 1 && clothes[1].option == 1 && clothes[2].option == 1;
                this->callback(good ? 1 : 0);
            },
            loadCanvas("../../assets/img/UI_Ready_Button.png"), std::nullopt);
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
    clearUnder(window, textures.at("background"));
    drawPicture(window, textures.at("background"));
    for (ClothesSelector& selector : clothes) {
        selector.draw(window);
    }
    drawPicture(window, textures.at("glow"));
    drawPicture(window, textures.at("lines"));
    for (ClothesSelector& selector : clothes) {
        selector.drawButtons(window);
    }
    phone.draw(window);
    for (Button& button : buttons) {
        button.draw(window);
    }
    window.display();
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
    return phone.moving();
}
