// The loading of the game's pictures: their order, progress whether or not frames are drawn,
// a broken file reported once and named, a name not on the list refused, and decoding
// between frames with no thread at all.
#include "assets/asset_list.hpp"
#include "assets/asset_loader.hpp"
#include "assets/asset_store.hpp"
#include "support.hpp"

#include <SFML/System/Err.hpp>
#include <SFML/System/Exception.hpp>
#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Mode = AssetLoader::Mode;
using When = assets::When;
using namespace std::chrono_literals;

// The list's names in order, of the pictures wanted `when`.
std::vector<std::string> listed(bool first_frame) {
    std::vector<std::string> names;
    for (const assets::File& file : assets::pictures()) {
        if ((file.when == When::first_frame) == first_frame && file.when != When::on_demand) {
            names.emplace_back(file.name);
        }
    }
    return names;
}

int threads() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(dir)) {
            count += entry->d_name[0] != '.';
        }
        closedir(dir);
    }
    return count;
}

// A copy of the asset tree two levels above a folder that the test makes the working
// directory while it lives, as the game's own folder is; one picture in it replaced.
class DamagedTree {
public:
    DamagedTree(const std::string& name, const std::string& bytes)
        : root(std::filesystem::temp_directory_path() /
               ("fitcheck-loader-" + std::to_string(::getpid()))),
          before(std::filesystem::current_path()) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "build/bin");
        std::filesystem::create_directories(root / "assets");
        std::filesystem::copy(test::asset("img"), root / "assets/img");
        std::ofstream(root / "assets/img" / name, std::ios::binary | std::ios::trunc) << bytes;
        std::filesystem::current_path(root / "build/bin");
    }
    ~DamagedTree() {
        std::filesystem::current_path(before);
        std::filesystem::remove_all(root);
    }

private:
    std::filesystem::path root, before;
};

std::string fileBytes(const std::string& name) {
    std::ifstream in(test::asset("img/" + name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG whose signature, header and end are whole, and whose body is noise.
std::string noisyBody(const std::string& name) {
    std::string bytes = fileBytes(name);
    std::uint32_t state = 12345;
    for (std::size_t i = 100; i + 100 < bytes.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Takes every picture the loader hands over, in order, polling as a resting frame loop
// does; fails after `limit`.
std::vector<std::string> takeAll(AssetLoader& loader, std::chrono::seconds limit) {
    std::vector<std::string> names;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (loader.busy() && std::chrono::steady_clock::now() < end) {
        if (std::optional<DecodedPicture> picture = loader.take()) {
            names.emplace_back(picture->file->name);
        } else {
            std::this_thread::sleep_for(20ms);
        }
    }
    EXPECT_FALSE(loader.busy()) << "still loading after " << limit.count() << " s";
    return names;
}

TEST(Loader, FirstFramePicturesFirstThenTheRestInTheListsOrder) {
    for (const Mode mode : {Mode::worker_thread, Mode::between_frames}) {
        SCOPED_TRACE(mode == Mode::worker_thread ? "worker thread" : "between frames");
        AssetLoader loader(mode);
        std::vector<std::string> first;
        while (std::optional<DecodedPicture> picture = loader.takeWaiting()) {
            EXPECT_FALSE(picture->unread) << picture->file->name;
            first.emplace_back(picture->file->name);
        }
        // Nothing more before the first frame is on screen. (The thread that waits decodes
        // too: these may come in another order.)
        std::sort(first.begin(), first.end());
        std::vector<std::string> wanted = listed(true);
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(first, wanted);
        std::this_thread::sleep_for(100ms);
        EXPECT_FALSE(loader.take().has_value());
        EXPECT_TRUE(loader.busy());

        loader.goOn();
        EXPECT_EQ(takeAll(loader, 60s), listed(false));
    }
}

// With no frame drawn for a while, the worker decodes a couple ahead and waits, holding no
// more; taken, the rest follow, all within a bounded time.
TEST(Loader, GoesOnWithoutFramesAndHoldsAtMostTwoAhead) {
    AssetLoader loader(Mode::worker_thread);
    while (loader.takeWaiting()) {
    }
    loader.goOn();
    std::this_thread::sleep_for(1500ms);
    int waiting = 0;
    while (loader.take()) {
        ++waiting;
    }
    EXPECT_GE(waiting, 1);
    EXPECT_LE(waiting, 2);
    const std::vector<std::string> rest = takeAll(loader, 30s);
    EXPECT_EQ(rest.size() + static_cast<std::size_t>(waiting), listed(false).size());
}

// An ending asked for is decoded next, ahead of the rest, and handed over whole: checked
// earlier, it was let go.
TEST(Loader, AWantedPictureComesNext) {
    AssetLoader loader(Mode::between_frames);
    while (loader.takeWaiting()) {
    }
    loader.goOn();
    loader.want(assets::picture("Bad_End.png"));
    const std::optional<DecodedPicture> next = loader.take();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->file->name, "Bad_End.png");
    EXPECT_EQ(next->pixels.getSize(), sf::Vector2u(1920, 1080));
}

TEST(Loader, NoThreadBetweenFrames) {
    const int before = threads();
    AssetLoader loader(Mode::between_frames);
    EXPECT_EQ(threads(), before);
    EXPECT_TRUE(loader.due());
    loader.goOn();
    EXPECT_EQ(takeAll(loader, 60s).size(), listed(true).size() + listed(false).size());
    EXPECT_EQ(threads(), before);
    {
        AssetLoader worker(Mode::worker_thread);
        EXPECT_EQ(threads(), before + 1);
    }
}

TEST(Loader, NamesNotOnTheListAreRefused) {
    test::window();
    EXPECT_THROW((void)assets::picture("Scene1_UI_Hand2.png"), std::invalid_argument);
    const AssetStore& store = test::assets();
    EXPECT_THROW((void)store.picture("nothing.png"), std::invalid_argument);
    EXPECT_THROW((void)store.canvas("nothing.png"), std::invalid_argument);
    // Each is kept one way: a button's picture is no texture, a picture no button's pixels.
    EXPECT_THROW((void)store.picture("UI_Ready_Button.png"), std::invalid_argument);
    EXPECT_THROW((void)store.canvas("UI_Post1.png"), std::invalid_argument);
    EXPECT_NE(store.picture("UI_Post1.png"), nullptr);
    EXPECT_EQ(store.canvas("UI_Ready_Button.png").size, sf::Vector2u(1920, 1080));
    // Every file is listed once.
    std::set<std::string_view> names;
    for (const assets::File& file : assets::pictures()) {
        EXPECT_TRUE(names.insert(file.name).second) << file.name;
        EXPECT_TRUE(std::filesystem::exists(test::asset("img/" + std::string(file.name))));
    }
    EXPECT_EQ(names.size(), 32u);
}

// A picture found damaged by the worker is reported by the drawing thread alone: the
// library's lines once, naming the file, and its error raised there, with no frame drawn.
TEST(Loader, ABrokenPictureIsReportedOnceAndNamed) {
    test::window();
    struct Case {
        const char* file;
        std::string bytes;
    };
    const std::string post = fileBytes("UI_Post2.png");
    for (const Case& c : {Case{"UI_Post2.png", ""}, Case{"UI_Post2.png", post.substr(0, 3000)},
                          Case{"Scene2_UI_Shirt3.png", noisyBody("Scene2_UI_Shirt3.png")},
                          Case{"UI_Wardrobe_Glow.png", "GIF89a, not a picture at all"}}) {
        SCOPED_TRACE(std::string(c.file) + ", " + std::to_string(c.bytes.size()) + " bytes");
        const DamagedTree tree(c.file, c.bytes);
        std::ostringstream said;
        std::streambuf* const previous = sf::err().rdbuf(said.rdbuf());
        std::string raised;
        {
            AssetStore store(std::make_unique<AssetLoader>(Mode::worker_thread));
            store.await(When::first_frame);
            store.goOn();
            const auto end = std::chrono::steady_clock::now() + 30s;
            try {
                while (store.loading() && std::chrono::steady_clock::now() < end) {
                    if (!store.update(false)) {
                        std::this_thread::sleep_for(20ms);
                    }
                }
            } catch (const sf::Exception& error) {
                raised = error.what();
            }
        }
        sf::err().rdbuf(previous);
        EXPECT_EQ(raised, "Failed to open image from file");
        const std::string text = said.str();
        const std::string path = "Provided path: ../../assets/img/" + std::string(c.file);
        const std::size_t at = text.find(path);
        EXPECT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.find(path, at + 1), std::string::npos) << "named twice:\n" << text;
        const std::size_t failed = text.find("Failed to load image");
        EXPECT_EQ(text.find("Failed to load image", failed + 1), std::string::npos)
                << "reported twice:\n"
                << text;
    }
}

} // namespace

// A tune is read from its WAV; where only an Ogg of the same name is there (the browser's
// build carries them so), from that; where neither is, its own name is kept for the error.
TEST(Loader, ATuneIsItsWavElseTheOggOfItsName) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("fitcheck-tunes-" + std::to_string(::getpid()));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "build/bin");
    std::filesystem::create_directories(root / "assets/music");
    for (const char* file : {"both.wav", "both.ogg", "ogg_only.ogg", "wav_only.wav"}) {
        std::ofstream(root / "assets/music" / file) << "x";
    }
    std::filesystem::current_path(root / "build/bin");
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {{"both.wav", "both.wav"},
                 {"ogg_only.wav", "ogg_only.ogg"},
                 {"wav_only.wav", "wav_only.wav"},
                 {"neither.wav", "neither.wav"}};
    for (const auto& c : cases) {
        EXPECT_EQ(assets::musicPath(c.asked), std::filesystem::path("../../assets/music") / c.found)
                << c.asked;
    }
    std::filesystem::current_path(before);
    std::filesystem::remove_all(root);
}
