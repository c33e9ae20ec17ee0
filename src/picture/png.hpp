#pragma once

#include <SFML/Graphics/Image.hpp>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

// Whether the bytes are a whole PNG: its signature, then chunks whose checksums hold, from
// the header to the end. The reader below reads only what this finds whole; the rest is left
// to the library, on the drawing thread, to name what is wrong.
bool wholePng(std::span<const unsigned char> bytes);

// The game's own reading of its pictures: 8-bit RGBA PNGs without interlacing, the kind every
// picture of the game is. libdeflate inflates the data, several times faster than the
// library's decoder; the chunks, their checksums and the row filters are read here.
//
// Nothing for any other kind, nor for a file that is not a whole PNG (its signature, its
// chunks' checksums, its data's checksum, as many rows as its header says): then the library
// reads the file itself, and says what is wrong with it. Touches neither OpenGL nor the
// library's error stream, so it runs on any thread.
std::optional<sf::Image> decodePng(std::span<const unsigned char> bytes);
// The same with the buffer of the inflated rows kept by the caller between pictures: for a
// 1920x1080 picture a fresh one costs as much again as the decoding, in its 8 MB of pages.
std::optional<sf::Image> decodePng(std::span<const unsigned char> bytes,
                                   std::vector<unsigned char>& rows);

// The same, leaving the pixels in `rows` (RGBA, row after row from its start) and giving only
// their size: what is kept of them is copied out by the caller, not the whole canvas first.
std::optional<sf::Vector2u> decodePngRows(std::span<const unsigned char> bytes,
                                          std::vector<unsigned char>& rows);

// The same for a file; nothing also when it cannot be read.
std::optional<sf::Image> readPng(const std::filesystem::path& file);
std::optional<sf::Image> readPng(const std::filesystem::path& file,
                                 std::vector<unsigned char>& rows);
std::optional<sf::Vector2u> readPngRows(const std::filesystem::path& file,
                                        std::vector<unsigned char>& rows);
