#include "picture/png.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <libdeflate.h>
#include <memory>
#include <string_view>
#include <vector>

namespace {

std::uint32_t bigEndian(const unsigned char* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
           at[3];
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};

// Sixteen bytes as one value (GCC's and Clang's vector types, SSE2 or WebAssembly SIMD where
// there is one): the Up filter adds them at once.
using Chunk = std::uint8_t __attribute__((vector_size(16)));

// PNG's Paeth predictor: of left, up and up-left, the one nearest to left + up - up-left,
// ties in that order; the same choice as the standard's steps, in fewer.
int paeth(int left, int up, int up_left) {
    const int threshold = 3 * up_left - (left + up);
    const int low = std::min(left, up), high = std::max(left, up);
    if (threshold <= low) {
        return high;
    }
    return high <= threshold ? low : up_left;
}

bool zero(const unsigned char* at, std::size_t size) {
    unsigned char any = 0;
    for (std::size_t i = 0; i < size; ++i) {
        any |= at[i];
    }
    return any == 0;
}

// Undoes one row's filter: `from` holds the row as filtered, `row` gets it unfiltered, given
// the row above as it was before filtering (zeros above the first). `row` may lie before
// `from` in the same buffer, the rows moved up against one another as they are read: every
// byte is read before anything is written over it. The first pixel, with none to its left,
// comes first: the loops after it need no test of where they are.
//
// Sub and Paeth go sixteen bytes at a time where their filtered bytes are zeros, as across
// the transparent three quarters of most of the game's canvases: Sub then repeats the pixel
// to the left, and Paeth, where the pixel to the left equals the one above it, copies the
// row above (its guess is then "up" in every byte, and stays so along the run).
bool unfilter(unsigned filter, unsigned char* row, const unsigned char* from,
              const unsigned char* above, std::size_t size) {
    constexpr std::size_t step = 4, run = 16; // bytes per pixel; per run tried at once
    const auto sum = [](unsigned a, unsigned b) {
        return static_cast<unsigned char>(a + b);
    };
    // Byte by byte from the second pixel on, but a run at a time where `whole` takes it.
    const auto unfilterRest = [&](auto one, auto whole) {
        for (std::size_t i = step; i < size;) {
            if (i + run <= size && zero(from + i, run) && whole(i)) {
                i += run;
                continue;
            }
            for (const std::size_t end = std::min(size, i + run); i < end; ++i) {
                row[i] = one(i);
            }
        }
    };
    switch (filter) {
    case 0:
        std::memmove(row, from, size);
        return true;
    case 1:
        for (std::size_t i = 0; i < step; ++i) {
            row[i] = from[i];
        }
        unfilterRest([&](std::size_t i) { return sum(from[i], row[i - step]); },
                     [&](std::size_t i) {
                         for (std::size_t k = 0; k < run; ++k) {
                             row[i + k] = row[i + k - step];
                         }
                         return true;
                     });
        return true;
    case 2: {
        std::size_t i = 0;
        for (; i + sizeof(Chunk) <= size; i += sizeof(Chunk)) {
            Chunk a, b;
            std::memcpy(&a, from + i, sizeof a);
            std::memcpy(&b, above + i, sizeof b);
            a += b;
            std::memcpy(row + i, &a, sizeof a);
        }
        for (; i < size; ++i) {
            row[i] = sum(from[i], above[i]);
        }
        return true;
    }
    case 3:
        for (std::size_t i = 0; i < step; ++i) {
            row[i] = sum(from[i], above[i] >> 1);
        }
        for (std::size_t i = step; i < size; ++i) {
            row[i] = sum(from[i], (unsigned{row[i - step]} + above[i]) >> 1);
        }
        return true;
    case 4:
        for (std::size_t i = 0; i < step; ++i) {
            row[i] = sum(from[i], above[i]); // the Paeth guess with nothing to the left
        }
        unfilterRest(
                [&](std::size_t i) {
                    return sum(from[i], static_cast<unsigned>(
                                                paeth(row[i - step], above[i], above[i - step])));
                },
                [&](std::size_t i) {
                    if (std::memcmp(row + i - step, above + i - step, step) != 0) {
                        return false;
                    }
                    std::memcpy(row + i, above + i, run);
                    return true;
                });
        return true;
    default:
        return false;
    }
}

} // namespace

bool wholePng(std::span<const unsigned char> bytes) {
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P',  'N',  'G',
                                                            '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < signature.size() ||
        !std::equal(signature.begin(), signature.end(), bytes.begin())) {
        return false;
    }
    std::size_t at = signature.size();
    bool first = true, data = false;
    while (bytes.size() - at >= 12) {
        const std::size_t length = bigEndian(&bytes[at]);
        if (length > bytes.size() - at - 12) {
            return false;
        }
        const unsigned char* type = &bytes[at + 4];
        if (libdeflate_crc32(0, type, length + 4) != bigEndian(type + 4 + length)) {
            return false;
        }
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        if (first && name != "IHDR") {
            return false;
        }
        first = false;
        data = data || name == "IDAT";
        if (name == "IEND") {
            return data;
        }
        at += length + 12;
    }
    return false;
}

std::optional<sf::Vector2u> decodePngRows(std::span<const unsigned char> bytes,
                                          std::vector<unsigned char>& rows) {
    if (!wholePng(bytes)) {
        return std::nullopt;
    }
    // wholePng found the signature, then IHDR first, every chunk whole, up to IEND.
    const unsigned char* header = &bytes[16];
    const std::uint32_t width = bigEndian(header), height = bigEndian(header + 4);
    if (bigEndian(&bytes[8]) != 13 || width == 0 || height == 0 || width > 1u << 14 ||
        height > 1u << 14 || header[8] != 8 || header[9] != 6 || header[10] != 0 ||
        header[11] != 0 || header[12] != 0) {
        return std::nullopt; // not 8-bit RGBA without interlacing, or too large for a texture
    }
    std::vector<unsigned char> data;
    for (std::size_t at = 8; bytes.size() - at >= 12;) {
        const std::size_t length = bigEndian(&bytes[at]);
        const std::string_view name(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        if (name == "IDAT") {
            data.insert(data.end(), &bytes[at + 8], &bytes[at + 8] + length);
        } else if (name == "IEND") {
            break;
        }
        at += length + 12;
    }
    // Each row its filter byte, then its bytes. Deflate makes at most 1,032 bytes of one: a
    // header that asks for more than its data can hold gets no memory for it.
    const std::size_t row_size = std::size_t{4} * width, stride = row_size + 1;
    if (stride * height / 1032 > data.size()) {
        return std::nullopt;
    }
    rows.resize(stride * height);
    const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
            libdeflate_alloc_decompressor());
    // Without the size it wrote, libdeflate succeeds only when the data fills the rows
    // exactly; it checks the data's checksum too.
    if (!decompressor ||
        libdeflate_zlib_decompress(decompressor.get(), data.data(), data.size(), rows.data(),
                                   rows.size(), nullptr) != LIBDEFLATE_SUCCESS) {
        return std::nullopt;
    }
    // In place, row by row, each moved up against the one before as it is unfiltered.
    const std::vector<unsigned char> zeros(row_size);
    unsigned char* pixels = rows.data();
    for (std::size_t y = 0; y < height; ++y) {
        unsigned char* row = pixels + y * row_size;
        if (!unfilter(rows[y * stride], row, &rows[y * stride + 1],
                      y == 0 ? zeros.data() : row - row_size, row_size)) {
            return std::nullopt;
        }
    }
    return sf::Vector2u{width, height};
}

std::optional<sf::Image> decodePng(std::span<const unsigned char> bytes,
                                   std::vector<unsigned char>& rows) {
    const std::optional<sf::Vector2u> size = decodePngRows(bytes, rows);
    if (!size) {
        return std::nullopt;
    }
    return sf::Image(*size, rows.data());
}

std::optional<sf::Image> decodePng(std::span<const unsigned char> bytes) {
    std::vector<unsigned char> rows;
    return decodePng(bytes, rows);
}

namespace {
std::optional<std::vector<unsigned char>> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(
            static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
        return std::nullopt;
    }
    return bytes;
}
} // namespace

std::optional<sf::Image> readPng(const std::filesystem::path& file,
                                 std::vector<unsigned char>& rows) {
    const std::optional<std::vector<unsigned char>> bytes = readBytes(file);
    return bytes ? decodePng(*bytes, rows) : std::nullopt;
}

std::optional<sf::Vector2u> readPngRows(const std::filesystem::path& file,
                                        std::vector<unsigned char>& rows) {
    const std::optional<std::vector<unsigned char>> bytes = readBytes(file);
    return bytes ? decodePngRows(*bytes, rows) : std::nullopt;
}

std::optional<sf::Image> readPng(const std::filesystem::path& file) {
    std::vector<unsigned char> rows;
    return readPng(file, rows);
}
