// Decoding the game's pictures on one thread, each decoder in turn: milliseconds per picture
// (the median of the rounds, for each picture), with every result checked against the
// library's pixels. Run by make bench; on its own:
//
//   decode_bench [--rounds N] IMG_DIR
//
// The decoders: the library's (stb_image, as sf::Image reads a PNG), the game's own reading
// on libdeflate (src/picture/png.hpp, checksums checked), and Wuffs' PNG decoder when the
// benchmark is configured with FITCHECK_BENCH_WUFFS=ON (its checksums checked too). Then the
// library's and ours again as the game takes a picture in, decoded and cut down to what its
// texture keeps (its box, or its whole canvas), checked against what is kept of the
// library's pixels.
#include "assets/asset_list.hpp"
#include "picture/picture.hpp"
#include "picture/png.hpp"
#include "wuffs_png.hpp"

#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Decoder = std::function<std::optional<sf::Image>(std::span<const unsigned char>)>;

struct Candidate {
    std::string name;
    Decoder decode;
    bool keeps = false; // gives what the game keeps, not the whole canvas
};

struct File {
    std::string name;
    Bytes bytes;
    sf::Image library; // what the library reads: the pixels every decoder must give
    bool first_frame = false;
    bool whole = false; // the game keeps its whole canvas
    sf::Image kept;     // what the game keeps of the library's pixels
};

Bytes readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool same(const sf::Image& a, const sf::Image& b) {
    const std::size_t size = std::size_t{4} * a.getSize().x * a.getSize().y;
    return a.getSize() == b.getSize() &&
           std::equal(a.getPixelsPtr(), a.getPixelsPtr() + size, b.getPixelsPtr());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    std::filesystem::path dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            dir = arg;
        }
    }
    if (dir.empty()) {
        std::fprintf(stderr, "usage: decode_bench [--rounds N] IMG_DIR\n");
        return 2;
    }

    std::vector<File> files;
    for (const assets::File& listed : assets::pictures()) {
        File file{std::string(listed.name),
                  readAll(dir / listed.name),
                  {},
                  listed.when == assets::When::first_frame,
                  listed.keep == assets::Keep::whole_picture,
                  {}};
        if (!file.library.loadFromMemory(file.bytes.data(), file.bytes.size())) {
            std::fprintf(stderr, "decode_bench: cannot read %s\n", file.name.c_str());
            return 1;
        }
        file.kept = keptPixels(file.library, layoutOf(file.library, file.whole));
        files.push_back(std::move(file));
    }

    std::vector<Candidate> candidates = {
            {"library (stb_image)",
             [](std::span<const unsigned char> bytes) -> std::optional<sf::Image> {
                 sf::Image image;
                 if (!image.loadFromMemory(bytes.data(), bytes.size())) {
                     return std::nullopt;
                 }
                 return image;
             }},
            {"ours on libdeflate, a fresh buffer each time",
             [](std::span<const unsigned char> bytes) {
                 return decodePng(bytes);
             }},
            {"ours on libdeflate, its buffer kept (as the loader does)",
             [rows = std::vector<unsigned char>()](std::span<const unsigned char> bytes) mutable {
                 return decodePng(bytes, rows);
             }}};
    if (wuffsAvailable()) {
        candidates.push_back(
                {"Wuffs, its buffers kept",
                 [buffers = WuffsBuffers()](std::span<const unsigned char> bytes) mutable {
                     return wuffsDecodePng(bytes, buffers);
                 }});
    }
    bool whole = false; // of the file being decoded, for the two below
    candidates.push_back(
            {"library (stb_image), then what the game keeps cut out",
             [&whole](std::span<const unsigned char> bytes) -> std::optional<sf::Image> {
                 sf::Image image;
                 if (!image.loadFromMemory(bytes.data(), bytes.size())) {
                     return std::nullopt;
                 }
                 const PictureLayout layout = layoutOf(image, whole);
                 return keptPixels(std::move(image), layout);
             },
             true});
    candidates.push_back(
            {"ours, what the game keeps cut out of its rows (the loader, the page's worker)",
             [&whole, rows = std::vector<unsigned char>()](
                     std::span<const unsigned char> bytes) mutable -> std::optional<sf::Image> {
                 const std::optional<sf::Vector2u> size = decodePngRows(bytes, rows);
                 if (!size) {
                     return std::nullopt;
                 }
                 return keptPixels(rows, *size, layoutOf(CanvasPixels{rows.data(), *size}, whole));
             },
             true});

    bool all_same = true;
    std::printf("| decoder | ms per picture, all %zu | per 1920x1080 picture | the first frame's "
                "(sum) | all (sum) | against the library |\n",
                files.size());
    std::printf("| --- | --- | --- | --- | --- | --- |\n");
    double library_total[2] = {0, 0}; // the library's, decoding alone and as the game keeps
    for (Candidate& candidate : candidates) {
        std::vector<std::vector<double>> times(files.size());
        for (int round = -1; round < rounds; ++round) { // round -1 warms up, untimed
            for (std::size_t i = 0; i < files.size(); ++i) {
                whole = files[i].whole;
                const auto start = std::chrono::steady_clock::now();
                const std::optional<sf::Image> image = candidate.decode(files[i].bytes);
                const std::chrono::duration<double, std::milli> took =
                        std::chrono::steady_clock::now() - start;
                if (!image || !same(*image, candidate.keeps ? files[i].kept : files[i].library)) {
                    std::fprintf(stderr, "decode_bench: %s: %s differs from the library's\n",
                                 candidate.name.c_str(), files[i].name.c_str());
                    all_same = false;
                }
                if (round >= 0) {
                    times[i].push_back(took.count());
                }
            }
        }
        double total = 0, full = 0, first = 0;
        int full_count = 0;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const double ms = median(times[i]);
            total += ms;
            if (files[i].library.getSize() == sf::Vector2u(1920, 1080)) {
                full += ms;
                ++full_count;
            }
            if (files[i].first_frame) {
                first += ms;
            }
        }
        double& against = library_total[candidate.keeps ? 1 : 0];
        if (against == 0) {
            against = total;
        }
        std::printf("| %s | %.2f | %.2f | %.1f | %.1f | %.2fx as fast |\n", candidate.name.c_str(),
                    total / static_cast<double>(files.size()), full / full_count, first, total,
                    against / total);
    }
    std::printf("\n(one thread, the median of %d rounds for each picture; every result is the "
                "library's pixels, or what the game keeps of them%s)\n",
                rounds, all_same ? "" : " -- NOT SO: see above");
    return all_same ? 0 : 1;
}
