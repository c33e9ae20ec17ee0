// The game's four pieces of music: their WAV format, lengths, levels and loop seams,
// read straight from the files in the repository's asset tree, and that SFML opens them.

#include <SFML/Audio.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;
// 32768 × 10^(-1/20) is about 29204.5, rounded down.
constexpr int kPeakLimit = 29204;         // -1 dBFS of 16-bit full scale
// 2205 frames, whatever the channel count.
constexpr int kWindow = kSampleRate / 20; // 50 ms

struct Piece {
    const char* file;
    double minSeconds;
    double maxSeconds;
    // Selects the branch of the seam test: continuity across the join when true, a fade to near
    // silence when false.
    bool loops;
    // Treated as a linear amplitude factor, so 100 leaves the level alone and 10 lowers it by 20
    // dB.
    float volume; // its scene's volume for it, of 100
};

const Piece kPieces[] = {
        {"opening_scene_bg_music.wav", 20.0, 40.0, true, 100.f},
        {"dressing_scene_bg_music.wav", 20.0, 40.0, true, 10.f},
        {"good_ending.wav", 10.0, 40.0, true, 100.f},
        {"bad_ending.wav", 3.0, 8.0, false, 100.f},
};
// The level every piece is heard at, RMS, once its scene's volume has scaled it (the mix's
// loudness is measured by a BS.1770 meter in tests/sound).
constexpr double kHeardRms = -28.8;

// GoogleTest finds this by argument-dependent lookup and prints the file name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const Piece& piece, std::ostream* os) {
    *os << piece.file;
}

std::string musicPath(const std::string& file) {
    return std::string(FITCHECK_ASSETS_DIR) + "/music/" + file;
}

// The zero and false defaults matter: readWav returns early on a malformed file, and callers check
// hasFmt, hasData and channels before doing any arithmetic.
struct Wav {
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
    bool hasFmt = false;
    bool hasData = false;
    std::vector<std::int16_t> samples; // interleaved

    // Zero channels gives 0 rather than a division by zero. An incomplete last frame is dropped:
    // 11 stereo samples make 5 frames.
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
    // No bounds check, so frame must be below frames() and channel below channels.
    int at(std::size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

// The top byte is widened to unsigned before its shift, since a value of 128 or more shifted by 24
// does not fit a signed int. Bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Parses the RIFF/WAVE container by hand; fails the test on a malformed file.
Wav readWav(const std::string& path) {
    Wav wav;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // The length test comes first so that the two tag comparisons never read past a short or empty
    // buffer, which is also what an unopened file leaves behind.
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        ADD_FAILURE() << path << " is not a RIFF/WAVE file";
        return wav;
    }
    // The size field leaves out the 8 bytes of the tag and of the field itself.
    EXPECT_EQ(le32(&bytes[4]) + 8u, bytes.size()) << "RIFF size field of " << path;
    std::size_t pos = 12;
    // Walks the chunks in whatever order they come. Unknown ones are skipped, and fewer than 8
    // trailing bytes cannot hold a header and end the walk.
    while (pos + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + pos, bytes.begin() + pos + 4);
        const std::uint32_t size = le32(&bytes[pos + 4]);
        const std::size_t body = pos + 8;
        if (body + size > bytes.size()) {
            ADD_FAILURE() << "chunk '" << id << "' runs past the end of " << path;
            return wav;
        }
        if (id == "fmt " && size >= 16) {
            wav.hasFmt = true;
            wav.format = le16(&bytes[body]);
            wav.channels = le16(&bytes[body + 2]);
            wav.sampleRate = static_cast<int>(le32(&bytes[body + 4]));
            wav.blockAlign = le16(&bytes[body + 12]);
            wav.bitsPerSample = le16(&bytes[body + 14]);
        } else if (id == "data") {
            wav.hasData = true;
            // Samples are decoded as 16-bit regardless of what the fmt chunk says;
            // IsPcm44100Hz16Bit is what confirms that width.
            wav.samples.resize(size / 2);
            for (std::size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = static_cast<std::int16_t>(le16(&bytes[body + 2 * i]));
        }
        // Chunks are padded to an even length that their size field does not count: a size of 5
        // advances 6 bytes.
        pos = body + size + (size & 1u);
    }
    return wav;
}

// Pools all channels into one mean, so count and wav.channels must both be above zero.
double rms(const Wav& wav, std::size_t first, std::size_t count) {
    double sum = 0.0;
    for (std::size_t f = first; f < first + count; ++f)
        for (int c = 0; c < wav.channels; ++c)
            sum += static_cast<double>(wav.at(f, c)) * wav.at(f, c);
    return std::sqrt(sum / static_cast<double>(count * wav.channels));
}

double dbfs(double level) {
    // The floor keeps digital silence finite, at about -150 dBFS, where log10(0) would give minus
    // infinity. A level of 16384 gives about -6.
    return 20.0 * std::log10(std::max(level, 1e-3) / 32768.0);
}

class Music : public ::testing::TestWithParam<Piece> {
protected:
    void SetUp() override {
        wav = readWav(musicPath(GetParam().file));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests below can
        // divide by wav.channels.
        ASSERT_TRUE(wav.hasFmt && wav.hasData) << GetParam().file;
        ASSERT_GT(wav.channels, 0);
    }
    Wav wav;
};

TEST_P(Music, IsPcm44100Hz16Bit) {
    EXPECT_EQ(wav.format, 1); // PCM
    EXPECT_EQ(wav.sampleRate, kSampleRate);
    EXPECT_EQ(wav.bitsPerSample, 16);
    EXPECT_TRUE(wav.channels == 1 || wav.channels == 2);
    EXPECT_EQ(wav.blockAlign, 2 * wav.channels);
    EXPECT_EQ(wav.samples.size() % wav.channels, 0u);
}

TEST_P(Music, LengthIsWithinItsBounds) {
    const double seconds = static_cast<double>(wav.frames()) / kSampleRate;
    EXPECT_GE(seconds, GetParam().minSeconds);
    EXPECT_LE(seconds, GetParam().maxSeconds);
}

TEST_P(Music, PeaksBelowMinusOneDbfsAndIsHeardAtTheMixLevel) {
    // An int, because the magnitude of -32768 is one more than 16 bits can hold.
    int peak = 0;
    for (std::int16_t s : wav.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LE(peak, kPeakLimit);
    // At volume 10 the second term is -20 dB, so that file needs an RMS near -8.8 dBFS to be heard
    // at -28.8.
    const double heard =
            dbfs(rms(wav, 0, wav.frames())) + 20.0 * std::log10(GetParam().volume / 100.0);
    EXPECT_NEAR(heard, kHeardRms, 2.0) << "RMS as its scene plays it, dBFS";
}

TEST_P(Music, LoopsWithoutSeamOrEndsInAFade) {
    const std::size_t n = wav.frames();
    // Keeps n - kWindow from wrapping below zero and the first and last windows from overlapping.
    ASSERT_GT(n, 4u * kWindow);
    if (!GetParam().loops) {
        // Played once: it starts cleanly and dies away instead of stopping short.
        EXPECT_LT(dbfs(rms(wav, n - kWindow, kWindow)), dbfs(rms(wav, 0, n)) - 30.0)
                << "ends abruptly";
        // 64 is about -54 dBFS and 512 about -36, so the start may be louder than the end.
        for (int c = 0; c < wav.channels; ++c) {
            EXPECT_LE(std::abs(wav.at(n - 1, c)), 64) << "last sample of channel " << c;
            EXPECT_LE(std::abs(wav.at(0, c)), 512) << "first sample of channel " << c;
        }
        return;
    }
    for (int c = 0; c < wav.channels; ++c) {
        // Sample steps on both sides of the seam: the last 50 ms and the first 50 ms.
        std::vector<int> steps;
        for (std::size_t f = n - kWindow; f + 1 < n; ++f)
            steps.push_back(std::abs(wav.at(f + 1, c) - wav.at(f, c)));
        for (std::size_t f = 0; f + 1 < static_cast<std::size_t>(kWindow); ++f)
            steps.push_back(std::abs(wav.at(f + 1, c) - wav.at(f, c)));
        // Only the middle element has to be in place. A median is barely moved by a few sharp
        // transients, which would inflate a mean and hide a click.
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        const int median = steps[steps.size() / 2];
        // When the piece repeats, frame 0 follows frame n - 1 directly.
        const int jump = std::abs(wav.at(0, c) - wav.at(n - 1, c));
        // The limit scales with how fast the waveform normally moves: a median step of 100 allows
        // 316. The 16 leaves some room where the median is near zero.
        EXPECT_LE(jump, 3 * median + 16)
                << "channel " << c << ": seam jump " << jump << ", median step " << median;
    }
    const double tail = dbfs(rms(wav, n - kWindow, kWindow));
    const double head = dbfs(rms(wav, 0, kWindow));
    EXPECT_GT(tail, -40.0) << "the loop ends in silence";
    EXPECT_GT(head, -40.0) << "the loop starts with silence";
    EXPECT_NEAR(tail, head, 6.0) << "level jumps at the seam";
}

TEST_P(Music, OpensWithSfml) {
    const std::string path = musicPath(GetParam().file);
    EXPECT_NO_THROW({
        sf::Music music(path);
        EXPECT_NEAR(music.getDuration().asSeconds(),
                    static_cast<double>(wav.frames()) / kSampleRate, 0.01);
    });
    // SFML's sample count covers all channels, so it is compared with the interleaved vector and
    // not with frames().
    EXPECT_NO_THROW({
        sf::InputSoundFile file(path);
        EXPECT_EQ(file.getSampleRate(), static_cast<unsigned>(kSampleRate));
        EXPECT_EQ(file.getChannelCount(), static_cast<unsigned>(wav.channels));
        EXPECT_EQ(file.getSampleCount(), wav.samples.size());
    });
}

INSTANTIATE_TEST_SUITE_P(music, Music, ::testing::ValuesIn(kPieces),
                         [](const ::testing::TestParamInfo<Piece>& info) {
                             // GoogleTest does not accept a dot in a parameter name, so
                             // good_ending.wav becomes goodending. The results must stay unique
                             // across kPieces.
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             std::erase_if(name, [](char ch) { return ch == '_'; });
                             return name;
                         });

TEST(music, DressingMusicIsLoudEnoughForOneTenthVolume) {
    // The wardrobe plays its music at volume 10 of 100, so the file itself is mastered dense.
    const Wav wav = readWav(musicPath("dressing_scene_bg_music.wav"));
    // A plain TEST does not run the fixture's SetUp, so the check is repeated here.
    ASSERT_TRUE(wav.hasData && wav.channels > 0);
    EXPECT_GT(dbfs(rms(wav, 0, wav.frames())), -11.0);
}

TEST(music, AllFourFitInEighteenMegabytes) {
    std::uintmax_t total = 0;
    // file_size throws if a piece is missing, which also fails the test.
    for (const Piece& piece : kPieces)
        total += std::filesystem::file_size(musicPath(piece.file));
    EXPECT_LE(total, 18u * 1024u * 1024u);
}

} // namespace
