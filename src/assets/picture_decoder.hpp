#pragma once

#include "picture/layout.hpp"

#include <SFML/Graphics/Image.hpp>
#include <filesystem>
#include <optional>

// A picture as the platform kept it: what its texture takes (the box around its visible
// pixels, or the whole canvas), and where that stands on the canvas.
struct KeptPixels {
    sf::Image pixels;
    PictureLayout layout;
};

// Pictures decoded beside the program by the platform itself, where it has a way that needs
// none of the program's own threads: a browser page's worker, which also fetches the file.
// It answers in the order it was asked.
class PictureDecoder {
public:
    // What to keep of a picture decoded: its box, its whole canvas, or nothing (it is only
    // checked, and the answer is its layout alone).
    enum class Keep { box, whole_canvas, nothing };

    virtual ~PictureDecoder() = default;

    // Starts on the picture of this file, after those asked for before.
    virtual void ask(const std::filesystem::path& file, Keep keep) = 0;
    // Whether the answer for the oldest picture asked for and not yet answered has come.
    virtual bool answered() const = 0;
    // That answer, once it has come: what was kept of the pixels; or none, when the platform
    // could not decode the file. Then the program decodes it itself, from the file where `ask`
    // named it, which the platform has put there if it found it.
    virtual std::optional<KeptPixels> answer() = 0;
};
