// Wuffs' PNG decoder for the decoding benchmark: its single-file release, with only the
// modules a PNG needs.
#include "wuffs_png.hpp"

#include <memory>
#include <vector>

#define WUFFS_IMPLEMENTATION
#define WUFFS_CONFIG__MODULES
#define WUFFS_CONFIG__MODULE__BASE
#define WUFFS_CONFIG__MODULE__ADLER32
#define WUFFS_CONFIG__MODULE__CRC32
#define WUFFS_CONFIG__MODULE__DEFLATE
#define WUFFS_CONFIG__MODULE__PNG
#define WUFFS_CONFIG__MODULE__ZLIB
#include "release/c/wuffs-v0.4.c"

// Decodes a picture in two passes over one reader: the header gives the size, the caller's buffers
// are fitted to it, then the frame is decoded into them and copied out. Any step that fails gives
// nullopt.
bool wuffsAvailable() {
    return true;
}

std::optional<sf::Image> wuffsDecodePng(std::span<const unsigned char> bytes,
                                        WuffsBuffers& buffers) {
    const wuffs_png__decoder::unique_ptr decoder = wuffs_png__decoder::alloc();
    if (!decoder) {
        return std::nullopt;
    }
    // The reader wants a mutable pointer, hence the cast; true says no more bytes will follow.
    wuffs_base__io_buffer source = wuffs_base__ptr_u8__reader(
            const_cast<unsigned char*>(bytes.data()), bytes.size(), true);
    wuffs_base__image_config config;
    if (!decoder->decode_image_config(&config, &source).is_ok()) {
        return std::nullopt;
    }
    const std::uint32_t width = config.pixcfg.width(), height = config.pixcfg.height();
    // Asks for straight-alpha RGBA whatever the file holds, as sf::Image takes it.
    config.pixcfg.set(WUFFS_BASE__PIXEL_FORMAT__RGBA_NONPREMUL, WUFFS_BASE__PIXEL_SUBSAMPLING__NONE,
                      width, height);
    std::vector<unsigned char>& pixels = buffers.pixels;
    // Widened before multiplying: 1920 by 1080 needs 8294400 bytes. A smaller picture later reuses
    // the memory.
    pixels.resize(std::size_t{4} * width * height);
    wuffs_base__pixel_buffer buffer;
    if (!buffer.set_from_slice(&config.pixcfg,
                               wuffs_base__make_slice_u8(pixels.data(), pixels.size()))
                 .is_ok()) {
        return std::nullopt;
    }
    std::vector<unsigned char>& work = buffers.work;
    // Known only once the header is decoded.
    work.resize(decoder->workbuf_len().max_incl);
    // SRC overwrites what the previous picture left in the buffer.
    if (!decoder->decode_frame(&buffer, &source, WUFFS_BASE__PIXEL_BLEND__SRC,
                               wuffs_base__make_slice_u8(work.data(), work.size()), nullptr)
                 .is_ok()) {
        return std::nullopt;
    }
    return sf::Image({width, height}, pixels.data());
}
