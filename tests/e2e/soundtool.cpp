// Reads a recording of the game's sound (raw 16-bit little-endian stereo at 44.1 kHz, as
// parec writes it) for the sound test:
//
//   soundtool onset FILE FROM [LEVEL]   the first frame at or after FROM where a sample's
//                                       magnitude passes LEVEL (default 200): its number,
//                                       or -1
//   soundtool gaps FILE FROM TO         the runs of digital silence (both channels exactly 0
//                                       for 32 frames or more) in [FROM, TO): how many, and
//                                       their frames in all
//   soundtool energy FILE FROM TO       the sum of the squared samples in [FROM, TO), both
//                                       channels, in full-scale units
//   soundtool peak FILE FROM TO         the largest magnitude in [FROM, TO)
//
// FROM and TO are frame numbers; TO past the end stops at the end.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::vector<std::int16_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "soundtool: cannot read " << path << '\n';
        std::exit(2);
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

long number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') {
        std::cerr << "soundtool: not a number: " << text << '\n';
        std::exit(2);
    }
    return value;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: soundtool onset|gaps|energy|peak FILE FROM [TO|LEVEL]\n";
        return 2;
    }
    const std::string what = argv[1];
    const std::vector<std::int16_t> samples = readAll(argv[2]);
    const long frames = static_cast<long>(samples.size() / 2);
    const long from = std::clamp(number(argv[3]), 0L, frames);
    const auto at = [&](long frame, int channel) {
        return static_cast<int>(samples[static_cast<std::size_t>(2 * frame + channel)]);
    };
    if (what == "onset") {
        const long level = argc > 4 ? number(argv[4]) : 200;
        for (long f = from; f < frames; ++f) {
            if (std::abs(at(f, 0)) > level || std::abs(at(f, 1)) > level) {
                std::cout << f << '\n';
                return 0;
            }
        }
        std::cout << -1 << '\n';
        return 0;
    }
    if (argc < 5) {
        std::cerr << "soundtool: " << what << " needs FROM and TO\n";
        return 2;
    }
    const long to = std::clamp(number(argv[4]), from, frames);
    if (what == "gaps") {
        long gaps = 0, silent = 0, run = 0;
        for (long f = from; f <= to; ++f) {
            if (f < to && at(f, 0) == 0 && at(f, 1) == 0) {
                ++run;
                continue;
            }
            if (run >= 32) {
                ++gaps;
                silent += run;
            }
            run = 0;
        }
        std::cout << gaps << ' ' << silent << '\n';
        return 0;
    }
    if (what == "energy") {
        double sum = 0.0;
        for (long f = from; f < to; ++f) {
            for (int c = 0; c < 2; ++c) {
                const double x = at(f, c) / 32768.0;
                sum += x * x;
            }
        }
        std::cout << sum << '\n';
        return 0;
    }
    if (what == "peak") {
        int peak = 0;
        for (long f = from; f < to; ++f) {
            peak = std::max({peak, std::abs(at(f, 0)), std::abs(at(f, 1))});
        }
        std::cout << peak << '\n';
        return 0;
    }
    std::cerr << "soundtool: unknown command " << what << '\n';
    return 2;
}
