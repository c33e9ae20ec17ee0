#pragma once

#include <filesystem>
#include <span>
#include <string_view>

// Every file of the game's asset tree that it reads, each named once with how it is kept
// and when it is wanted. The tree lies two levels above the executable's folder, which is
// the working directory while the game runs.
namespace assets {

// How a picture is kept once decoded.
enum class Keep {
    picture,       // the box round its visible pixels, as a texture
    whole_picture, // the whole canvas as a texture: the phone turns and scales it
    canvas,        // a button's visible pixels, in main memory: the button makes its texture
};

// When a picture is wanted, which is also the order of decoding.
enum class When {
    first_frame, // the first frame shows it: nothing is drawn before it is in
    opening,     // shown by the opening once the phone unlocks
    wardrobe,    // the wardrobe is built once all of these are in
    on_demand,   // one of the endings: checked once everything else is in, so that a broken
                 // file is found early, and loaded again when the ending is chosen
};

struct File {
    std::string_view name; // in img/
    Keep keep;
    When when;
};

// The pictures, in the order they are decoded.
std::span<const File> pictures();
// The list's entry for a picture; a name that is not on the list is a fault of the game's
// own code, and throws std::invalid_argument naming it.
const File& picture(std::string_view name);

// Where a file of the asset tree is, from its folder in the tree ("img", "music", "ui").
std::filesystem::path path(std::string_view folder, std::string_view name);
inline std::filesystem::path imagePath(std::string_view name) {
    return path("img", name);
}
// A tune, named as the desktop carries it (WAV). A build whose download must be small (the
// browser's) carries it as Ogg Vorbis instead: then the .ogg of the same name, when only it is
// there. A tune that is neither keeps its own name, for the error to say.
std::filesystem::path musicPath(std::string_view name);
// The same for a sound of another folder of the tree ("sfx").
std::filesystem::path soundPath(std::string_view folder, std::string_view name);

} // namespace assets
