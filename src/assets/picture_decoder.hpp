#pragma once

#include <SFML/Graphics/Image.hpp>
#include <filesystem>
#include <optional>

// Pictures decoded beside the program by the platform itself, where it has a way that needs
// none of the program's own threads: a browser page's worker, which also fetches the file.
// It answers in the order it was asked.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;

    // Starts on the picture of this file, after those asked for before.
    virtual void ask(const std::filesystem::path& file) = 0;
    // Whether the answer for the oldest picture asked for and not yet answered has come.
    virtual bool answered() const = 0;
    // That answer, once it has come: the pixels; or none, when the platform could not decode
    // the file. Then the program decodes it itself, from the file where `ask` named it, which
    // the platform has put there if it found it.
    virtual std::optional<sf::Image> answer() = 0;
};
