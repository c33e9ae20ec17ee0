// The game's own PNG reading: every picture of the game read to exactly the bytes the
// library's decoder gives, each row filter undone as the library does, and a damaged file or
// one of another kind refused (the library then reads it and says what is wrong), never read
// wrong.
#include "picture/png.hpp"
#include "support.hpp"

#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> gamePictures() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(test::asset("img"))) {
        if (entry.path().extension() == ".png") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The checksum PNG puts after each chunk, worked out here on its own.
std::uint32_t crc(const unsigned char* data, std::size_t size) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
    }
    return c ^ 0xffffffffu;
}

void putBigEndian(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
    }
}

std::size_t lengthAt(const Bytes& png, std::size_t at) {
    return std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
           std::size_t{png[at + 2]} << 8 | png[at + 3];
}

// The offsets of the chunks of this type, in order.
std::vector<std::size_t> chunksOf(const Bytes& png, const std::string& type) {
    std::vector<std::size_t> found;
    for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + lengthAt(png, at)) {
        if (std::equal(type.begin(), type.end(), png.begin() + static_cast<long>(at) + 4)) {
            found.push_back(at);
        }
    }
    return found;
}

// The checksum of the chunk at `at` made right again after a change inside it.
void mendChecksum(Bytes& png, std::size_t at) {
    const std::size_t length = lengthAt(png, at);
    putBigEndian(&png[at + 8 + length], crc(&png[at + 4], length + 4));
}

void appendChunk(Bytes& png, const std::string& type, const Bytes& data) {
    const std::size_t at = png.size();
    png.resize(at + 12 + data.size());
    putBigEndian(&png[at], static_cast<std::uint32_t>(data.size()));
    std::copy(type.begin(), type.end(), png.begin() + static_cast<long>(at) + 4);
    std::copy(data.begin(), data.end(), png.begin() + static_cast<long>(at) + 8);
    mendChecksum(png, at);
}

// A small RGBA PNG of these rows, each its filter byte then its bytes as filtered, the data
// stored uncompressed (a zlib stream of one stored block).
Bytes makePng(std::uint32_t width, std::uint32_t height, const Bytes& rows) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header(13);
    putBigEndian(&header[0], width);
    putBigEndian(&header[4], height);
    header[8] = 8;
    header[9] = 6;
    appendChunk(png, "IHDR", header);
    const std::size_t size = rows.size();
    Bytes data{0x78,
               0x01,
               0x01,
               static_cast<unsigned char>(size),
               static_cast<unsigned char>(size >> 8),
               static_cast<unsigned char>(~size),
               static_cast<unsigned char>(~size >> 8)};
    data.insert(data.end(), rows.begin(), rows.end());
    std::uint32_t a = 1, b = 0;
    for (const unsigned char byte : rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    data.resize(data.size() + 4);
    putBigEndian(&data[data.size() - 4], b << 16 | a);
    appendChunk(png, "IDAT", data);
    appendChunk(png, "IEND", {});
    return png;
}

bool sameBytes(const sf::Image& library, const sf::Image& ours) {
    const std::size_t size = std::size_t{4} * library.getSize().x * library.getSize().y;
    return library.getSize() == ours.getSize() &&
           std::equal(library.getPixelsPtr(), library.getPixelsPtr() + size, ours.getPixelsPtr());
}

// The PNG of these rows (see makePng) read by us to the bytes the library reads.
::testing::AssertionResult readAsTheLibraryReads(std::uint32_t width, std::uint32_t height,
                                                 const Bytes& rows) {
    const Bytes png = makePng(width, height, rows);
    sf::Image library;
    if (!library.loadFromMemory(png.data(), png.size())) {
        return ::testing::AssertionFailure() << "the library cannot read it";
    }
    const std::optional<sf::Image> ours = decodePng(png);
    if (!ours) {
        return ::testing::AssertionFailure() << "we cannot read it";
    }
    if (!sameBytes(library, *ours)) {
        return ::testing::AssertionFailure() << "our bytes differ from the library's";
    }
    return ::testing::AssertionSuccess();
}

TEST(Png, ReadsEveryPictureToTheLibrarysBytes) {
    const std::vector<std::filesystem::path> files = gamePictures();
    ASSERT_FALSE(files.empty());
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const sf::Image library(file);
        const std::optional<sf::Image> ours = readPng(file);
        ASSERT_TRUE(ours.has_value());
        EXPECT_TRUE(sameBytes(library, *ours));
    }
}

// Each filter, in the first row too (where the row above counts as zeros) and at the first
// pixel of a row (where the pixel to the left does), against the library.
TEST(Png, UndoesEveryFilterAsTheLibraryDoes) {
    constexpr std::uint32_t width = 3, height = 5, row = 4 * width;
    std::uint32_t noise = 12345;
    for (unsigned first = 0; first < 5; ++first) {
        SCOPED_TRACE("first row's filter " + std::to_string(first));
        Bytes rows;
        for (unsigned y = 0; y < height; ++y) {
            rows.push_back(static_cast<unsigned char>((first + y) % 5));
            for (unsigned i = 0; i < row; ++i) {
                noise = noise * 1103515245u + 12345u;
                rows.push_back(static_cast<unsigned char>(noise >> 16));
            }
        }
        EXPECT_TRUE(readAsTheLibraryReads(width, height, rows));
    }
}

// Rows wide enough for runs of zeros to be taken whole: zeros that Sub turns into the pixel
// to the left and Paeth into the row above (a row of zeros after a noisy one), zeros where
// Paeth must still go byte by byte (a noisy pixel to their left), and runs cut short by one
// byte, each filter after several others, against the library.
TEST(Png, UndoesRunsOfZerosAsTheLibraryDoes) {
    constexpr std::uint32_t width = 21, height = 75, row = 4 * width;
    std::uint32_t noise = 777;
    const auto next = [&noise] {
        noise = noise * 1103515245u + 12345u;
        return noise >> 16;
    };
    Bytes rows;
    for (unsigned y = 0; y < height; ++y) {
        rows.push_back(static_cast<unsigned char>((y + y / 5) % 5));
        // All zeros; a noisy first pixel, then zeros; runs of 16 after the first pixel each
        // zeros, zeros but their last byte, or noise.
        const unsigned kind = y / 25;
        unsigned run = 0;
        for (unsigned i = 0; i < row; ++i) {
            if (i >= 4 && (i - 4) % 16 == 0) {
                run = next() % 3;
            }
            const bool noisy = kind == 1   ? i < 4
                               : kind == 2 ? i < 4 || run == 2 || (run == 1 && (i - 4) % 16 == 15)
                                           : false;
            rows.push_back(static_cast<unsigned char>(noisy ? next() : 0));
        }
        if (y % 25 == 0) { // a noisy row for the zeros after it to copy or repeat
            for (unsigned i = 0; i < row; ++i) {
                rows[rows.size() - row + i] = static_cast<unsigned char>(next());
            }
        }
    }
    EXPECT_TRUE(readAsTheLibraryReads(width, height, rows));
}

TEST(Png, RefusesWhatItCannotReadRight) {
    const Bytes good = fileBytes(test::asset("img/Scene2_UI_Shirt2.png"));
    ASSERT_TRUE(decodePng(good).has_value());
    const std::size_t header = chunksOf(good, "IHDR").front();
    const std::size_t data = chunksOf(good, "IDAT").front();
    const auto inHeader = [header](std::size_t offset, unsigned char value) {
        return [header, offset, value](Bytes& png) {
            png[header + 8 + offset] = value;
            mendChecksum(png, header);
        };
    };
    struct Case {
        std::string what;
        std::function<void(Bytes&)> damage;
    };
    const std::vector<Case> cases = {
            {"empty",
             [](Bytes& png) {
                 png.clear();
             }},
            {"the signature alone",
             [](Bytes& png) {
                 png.resize(8);
             }},
            {"cut in its header",
             [](Bytes& png) {
                 png.resize(20);
             }},
            {"cut in its data",
             [&](Bytes& png) {
                 png.resize(data + 100);
             }},
            {"cut before its end",
             [](Bytes& png) {
                 png.resize(png.size() - 12);
             }},
            {"not a PNG",
             [](Bytes& png) {
                 png.assign({'G', 'I', 'F', '8', '9', 'a'});
             }},
            {"its data noisy",
             [&](Bytes& png) {
                 png[data + 40] ^= 0x5a;
             }},
            {"its data noisy, the chunk's checksum mended",
             [&](Bytes& png) {
                 for (std::size_t i = data + 40; i < data + 60; ++i) {
                     png[i] ^= 0x5a;
                 }
                 mendChecksum(png, data);
             }},
            {"its data's checksum wrong, the chunk's mended",
             [](Bytes& png) {
                 const std::size_t last = chunksOf(png, "IDAT").back();
                 png[last + 8 + lengthAt(png, last) - 1] ^= 1; // Adler-32's last byte
                 mendChecksum(png, last);
             }},
            {"taller than its data", inHeader(7, 0x39)}, // 1080 + 1 rows
            {"16 bits a channel", inHeader(8, 16)},
            {"RGB without alpha", inHeader(9, 2)},
            {"interlaced", inHeader(12, 1)},
            {"a row's filter unknown",
             [](Bytes& png) {
                 png = makePng(1, 2, {0, 1, 2, 3, 4, 5, 1, 2, 3, 4});
             }},
            {"more data than its rows",
             [](Bytes& png) {
                 png = makePng(1, 1, {0, 1, 2, 3, 4, 0});
             }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes png = good;
        c.damage(png);
        EXPECT_FALSE(decodePng(png).has_value());
    }
    EXPECT_FALSE(readPng(test::asset("img/no_such_picture.png")).has_value());
}

} // namespace
