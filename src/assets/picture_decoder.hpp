#pragma once

#include <SFML/Graphics/Image.hpp>
#include <filesystem>
#include <optional>

// Pictures decoded beside the program by the platform itself, where it has a way that needs
// none of the program's own threads: a browser page's worker, which also fetches the file.
// One picture at a time.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;

    // Starts on the picture of this file.
    virtual void ask(const std::filesystem::path& file) = 0;
    // Whether the answer for the picture asked for has come.
    virtual bool answered() const = 0;
    // The answer, once it has come: the pixels; or none, when the platform could not decode
    // the file. Then the program decodes it itself, from the file where `ask` named it, which
    // the platform has put there if it found it.
    virtual std::optional<sf::Image> answer() = 0;
};
