/*
 * Shows one garment of a clothing type and steps through that type's garments in a ring with a
 * next and a previous button. The constructors fetch the garment pictures; setCallbacks must then
 * run once, because it builds the buttons that stepForward, stepBack, moving and buttonBounds
 * index without a check. Mouse clicks and key steps end in the same two callbacks, which change
 * option and then send cues, and draw shows the picture that option points at.
 */
#include "object.hpp"

#include <memory>
#include <string>
#include <utility>

namespace {
const char* itemName(ClothesSelector::ClothesTypes type) {
    switch (type) {
    case ClothesSelector::SHOES:
        return "Shoes";
    case ClothesSelector::PANTS:
        return "Pants";
    case ClothesSelector::SHIRT:
        return "Shirt";
    }
    return "";
}

std::size_t optionCount(ClothesSelector::ClothesTypes type) {
    return type == ClothesSelector::SHIRT ? 4 : 3;
}
} // namespace

ClothesSelector::ClothesSelector(ClothesTypes type)
    : ClothesSelector(type, AssetSource(std::make_unique<const AssetStore>(pictureNames(type)))) {}

ClothesSelector::ClothesSelector(ClothesTypes type, const AssetStore& assets)
    : ClothesSelector(type, AssetSource(assets)) {}

ClothesSelector::ClothesSelector(ClothesTypes type, AssetSource assets)
    : assets(std::move(assets)), option(0), type(type) {
    const std::string item_name = itemName(type);
    const std::size_t num_options = optionCount(type);
    for (std::size_t i = 0; i < num_options; ++i) {
        // The parameter assets has been moved from and hides the member, hence this->. Files count
        // from 1 and options from 0, so option 0 of the shoes is Scene2_UI_Shoes1.png.
        tex_options.push_back(
                this->assets->picture("Scene2_UI_" + item_name + std::to_string(i + 1) + ".png"));
    }
    option = 0;
}

std::vector<std::string_view> ClothesSelector::pictureNames(ClothesTypes type) {
    // The list's own entries, so that the names outlive the call.
    const std::string item_name = itemName(type);
    std::vector<std::string> files;
    for (std::size_t i = 0; i < optionCount(type); ++i) {
        files.push_back("Scene2_UI_" + item_name + std::to_string(i + 1) + ".png");
    }
    files.push_back("UI_Wardrobe_" + item_name + "Next.png");
    files.push_back("UI_Wardrobe_" + item_name + "Prev.png");
    std::vector<std::string_view> names;
    for (const std::string& file : files) {
        names.push_back(assets::picture(file).name);
    }
    return names;
}

ClothesSelector::~ClothesSelector() = default;

void ClothesSelector::setCallbacks() {
    const std::string item_name = itemName(type);
    // Unsigned arithmetic with n added before the modulo: stepping back from 0 gives n - 1.
    const auto step_forward = [this] {
        const std::size_t n = tex_options.size();
        // With four shirts, option 3 steps to (3 + 1) % 4 = 0.
        option = static_cast<int>((static_cast<std::size_t>(option) + 1) % n);
        // The sink is read at the click, so setCues may come before or after setCallbacks.
        if (cues) {
            cues(Cue::PRESS_NEXT);
            cues(Cue::SWISH_NEXT);
        }
    };
    const auto step_back = [this] {
        const std::size_t n = tex_options.size();
        // With n = 3, 0 - 1 wraps to the largest size_t, adding 3 wraps it back to 2, and 2 % 3 =
        // 2.
        option = static_cast<int>((static_cast<std::size_t>(option) - 1 + n) % n);
        if (cues) {
            cues(Cue::PRESS_PREVIOUS);
            cues(Cue::SWISH_PREVIOUS);
        }
    };
    // Room for both buttons first: a Button has no move constructor, so growing the list
    // would copy the next button, picture and hit-test image included.
    buttons.reserve(2);
    // Next is at index 0 and previous at index 1; the step methods rely on this order.
    buttons.emplace_back(step_forward, assets->canvas("UI_Wardrobe_" + item_name + "Next.png"),
                         std::nullopt);
    buttons.emplace_back(step_back, assets->canvas("UI_Wardrobe_" + item_name + "Prev.png"),
                         std::nullopt);
}

void ClothesSelector::setCues(CueSink sink) {
    cues = std::move(sink);
}

void ClothesSelector::update() {
    for (Button& button : buttons) {
        button.update();
    }
}

void ClothesSelector::draw(sf::RenderWindow& window) {
    drawPicture(window, *tex_options[static_cast<std::size_t>(option)]);
}

// Apart from draw, so that the scene can lay its glow and lines over the garments but under the
// buttons.
void ClothesSelector::drawButtons(sf::RenderWindow& window) {
    for (Button& button : buttons) {
        button.draw(window);
    }
}

void ClothesSelector::handleEvent(sf::Event* event) {
    for (Button& button : buttons) {
        button.handleEvent(event);
    }
}

void ClothesSelector::stepForward() {
    buttons[0].click();
}

void ClothesSelector::stepBack() {
    buttons[1].click();
}

bool ClothesSelector::moving() const {
    return buttons[0].moving() || buttons[1].moving();
}

std::vector<sf::FloatRect> ClothesSelector::buttonBounds() const {
    // Previous comes first here, the reverse of the list's order.
    return {buttons[1].bounds(), buttons[0].bounds()};
}
