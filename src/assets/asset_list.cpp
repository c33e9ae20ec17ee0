#include "assets/asset_list.hpp"

#include <array>
#include <stdexcept>
#include <string>
#include <system_error>

namespace assets {

namespace {
using enum Keep;
using enum When;

constexpr std::array files{
        // The opening's first frame: the bedroom, the locked hand, its thumb, the button; and
        // the locked hand at full size, shown as the thumb comes up early in the swing.
        File{"Scene1_UI_BGR.png", picture, first_frame},
        File{"Scene1_UI_Hand_Cropped_Locked.png", whole_picture, first_frame},
        File{"Scene1_UI_Thumb.png", whole_picture, first_frame},
        File{"UI_GetDressed_Button.png", canvas, first_frame},
        File{"Scene1_UI_Hand_Locked.png", whole_picture, first_frame},
        // What the phone shows once it unlocks at the end of the swing.
        File{"Scene1_UI_Hand_Cropped.png", picture, opening},
        File{"UI_Post1.png", picture, opening},
        File{"UI_Post2.png", picture, opening},
        File{"UI_Post3.png", picture, opening},
        File{"Scene1_UI_Hand.png", picture, opening},
        // The wardrobe.
        File{"Scene2_UI_BGR.png", picture, wardrobe},
        File{"UI_Wardrobe_Glow.png", picture, wardrobe},
        File{"UI_Wardrobe_Lines.png", picture, wardrobe},
        File{"UI_Ready_Button.png", canvas, wardrobe},
        File{"Scene2_UI_Shoes1.png", picture, wardrobe},
        File{"Scene2_UI_Shoes2.png", picture, wardrobe},
        File{"Scene2_UI_Shoes3.png", picture, wardrobe},
        File{"UI_Wardrobe_ShoesNext.png", canvas, wardrobe},
        File{"UI_Wardrobe_ShoesPrev.png", canvas, wardrobe},
        File{"Scene2_UI_Pants1.png", picture, wardrobe},
        File{"Scene2_UI_Pants2.png", picture, wardrobe},
        File{"Scene2_UI_Pants3.png", picture, wardrobe},
        File{"UI_Wardrobe_PantsNext.png", canvas, wardrobe},
        File{"UI_Wardrobe_PantsPrev.png", canvas, wardrobe},
        File{"Scene2_UI_Shirt1.png", picture, wardrobe},
        File{"Scene2_UI_Shirt2.png", picture, wardrobe},
        File{"Scene2_UI_Shirt3.png", picture, wardrobe},
        File{"Scene2_UI_Shirt4.png", picture, wardrobe},
        File{"UI_Wardrobe_ShirtNext.png", canvas, wardrobe},
        File{"UI_Wardrobe_ShirtPrev.png", canvas, wardrobe},
        // Only one ending is ever shown, and only at the end: kept, both would cost their
        // memory all game.
        File{"Good_End.png", picture, on_demand},
        File{"Bad_End.png", picture, on_demand},
};
} // namespace

std::span<const File> pictures() {
    return files;
}

const File& picture(std::string_view name) {
    for (const File& file : files) {
        if (file.name == name) {
            return file;
        }
    }
    throw std::invalid_argument("not on the game's list of pictures: " + std::string(name));
}

std::filesystem::path path(std::string_view folder, std::string_view name) {
    return std::filesystem::path("../../assets") / folder / name;
}

std::filesystem::path musicPath(std::string_view name) {
    return soundPath("music", name);
}

std::filesystem::path soundPath(std::string_view folder, std::string_view name) {
    std::filesystem::path file = path(folder, name);
    if (std::error_code error; !std::filesystem::exists(file, error)) {
        if (std::filesystem::path ogg = std::filesystem::path(file).replace_extension(".ogg");
            std::filesystem::exists(ogg, error)) {
            return ogg;
        }
    }
    return file;
}

} // namespace assets
