// The loading of the game's pictures: their order, progress whether or not frames are drawn,
// a broken file reported once and named, a name not on the list refused, decoding between
// frames with no thread at all, and a page's decoder asked a couple of pictures ahead.
#include "assets/asset_list.hpp"
#include "assets/asset_loader.hpp"
#include "assets/asset_store.hpp"
#include "assets/picture_decoder.hpp"
#include "game.hpp"
#include "support.hpp"

#include <SFML/System/Err.hpp>
#include <SFML/System/Exception.hpp>
#include <algorithm>
#include <chrono>
#include <deque>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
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

// What the loader keeps of each picture, cut out of the rows it decoded into, is exactly what
// is kept of the library's own image of the file: the same box, layout and bytes.
TEST(Loader, KeepsOfEachPictureWhatTheLibrarysImageGives) {
    AssetLoader loader(Mode::between_frames);
    loader.goOn();
    for (const assets::File& file : assets::pictures()) {
        loader.want(file); // the endings too, which are otherwise only checked
        const std::optional<DecodedPicture> ours = loader.take();
        ASSERT_TRUE(ours.has_value()) << file.name;
        ASSERT_EQ(ours->file, &file);
        SCOPED_TRACE(file.name);
        const DecodedPicture library = kept(file, sf::Image(assets::imagePath(file.name)));
        EXPECT_EQ(ours->layout.box, library.layout.box);
        EXPECT_EQ(ours->layout.size, library.layout.size);
        EXPECT_EQ(ours->layout.opaque, library.layout.opaque);
        EXPECT_EQ(ours->layout.whole, library.layout.whole);
        const sf::Vector2u size = ours->pixels.getSize();
        ASSERT_EQ(size, library.pixels.getSize());
        EXPECT_TRUE(std::equal(ours->pixels.getPixelsPtr(),
                               ours->pixels.getPixelsPtr() + std::size_t{4} * size.x * size.y,
                               library.pixels.getPixelsPtr()));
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

// While the opening moves (its hand swinging, here held mid-swing by drawing no update), the
// pictures of the wardrobe still come in, so that every one is in before the swing ends;
// large ones in strips. Held back until the scene rests, they came only after the swing.
TEST(Loader, TheWardrobesPicturesComeInWhileTheOpeningMoves) {
    for (const Mode mode : {Mode::worker_thread, Mode::between_frames}) {
        SCOPED_TRACE(mode == Mode::worker_thread ? "worker thread" : "between frames");
        sf::RenderWindow& window = test::window();
        Game game(window, Game::startLoading(mode));
        game.update();
        game.draw(); // the first frame: the rest may come
        ASSERT_TRUE(game.current()->moving()) << "the opening starts with its swing";
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (!game.assets().ready(When::wardrobe) && std::chrono::steady_clock::now() < end) {
            game.load();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_TRUE(game.assets().ready(When::wardrobe)) << "the wardrobe's pictures held back";
        EXPECT_TRUE(game.current()->moving()) << "the swing went on without updates";
        EXPECT_EQ(game.current(), game.scene(0));
    }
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
        const test::DamagedTree tree("img", c.file, c.bytes);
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

// A page's worker as the loader meets it: it answers when the test lets it, with what is kept
// of the pixels of the file asked for (its box, its whole canvas, or nothing, as asked), or
// with none for the files it is told it cannot decode.
struct PageState {
    std::vector<std::string> asked;
    std::set<std::string> asked_whole;
    std::set<std::string> asked_checked;
    bool answering = false;
    std::set<std::string> undecodable;
};

class FakePage final : public PictureDecoder {
public:
    explicit FakePage(PageState& state) : state(state) {}

    void ask(const std::filesystem::path& file, Keep keep) override {
        asked.push_back({file, keep});
        EXPECT_LE(asked.size(), 2u) << "more than two pictures on their way";
        state.asked.push_back(file.filename().string());
        if (keep == Keep::whole_canvas) {
            state.asked_whole.insert(file.filename().string());
        } else if (keep == Keep::nothing) {
            state.asked_checked.insert(file.filename().string());
        }
    }
    bool answered() const override { return !asked.empty() && state.answering; }
    std::optional<KeptPixels> answer() override {
        EXPECT_TRUE(answered());
        const auto [file, keep] = asked.front();
        asked.pop_front();
        sf::Image image;
        if (state.undecodable.contains(file.filename().string()) || !image.loadFromFile(file)) {
            return std::nullopt;
        }
        KeptPixels kept{{}, layoutOf(image, keep == Keep::whole_canvas)};
        if (keep != Keep::nothing) {
            kept.pixels = keptPixels(std::move(image), kept.layout);
        }
        return kept;
    }

private:
    PageState& state;
    std::deque<std::pair<std::filesystem::path, Keep>> asked; // in order, not yet answered
};

std::unique_ptr<AssetLoader> pageLoader(PageState& state) {
    return std::make_unique<AssetLoader>(Mode::between_frames, std::make_unique<FakePage>(state));
}

// The page is asked for the pictures in the list's order, two ahead at most, the first
// frame's at once and the rest once it is on screen; nothing is taken before its answer,
// and the loader never waits for one (the answers come only between frames).
TEST(Loader, APagesDecoderIsAskedInTheListsOrderTwoAhead) {
    PageState page;
    const std::unique_ptr<AssetLoader> loader = pageLoader(page);
    EXPECT_FALSE(loader->canWait());
    const std::vector<std::string> first = listed(true);
    const std::vector<std::string> first_two(first.begin(), first.begin() + 2);
    EXPECT_EQ(page.asked, first_two);
    EXPECT_FALSE(loader->due());
    EXPECT_FALSE(loader->take().has_value());
    EXPECT_FALSE(loader->takeWaiting().has_value()); // at once: it does not wait
    EXPECT_EQ(page.asked.size(), 2u);

    page.answering = true;
    EXPECT_TRUE(loader->due());
    std::vector<std::string> taken;
    while (std::optional<DecodedPicture> picture = loader->take()) {
        EXPECT_FALSE(picture->unread) << picture->file->name;
        taken.emplace_back(picture->file->name);
    }
    EXPECT_EQ(taken, listed(true));
    EXPECT_FALSE(loader->due()); // the rest waits for the first frame
    loader->goOn();
    EXPECT_EQ(takeAll(*loader, 60s), listed(false));
    std::vector<std::string> all = listed(true);
    const std::vector<std::string> rest = listed(false);
    all.insert(all.end(), rest.begin(), rest.end());
    std::set<std::string> checked;
    for (const assets::File& file : assets::pictures()) {
        if (file.when == When::on_demand) {
            all.emplace_back(file.name); // checked last, for a broken file found early
            checked.emplace(file.name);
        }
    }
    EXPECT_EQ(page.asked, all);
    EXPECT_EQ(page.asked_checked, checked) << "only checked: none of their pixels wanted back";
    std::set<std::string> whole;
    for (const assets::File& file : assets::pictures()) {
        if (file.keep == assets::Keep::whole_picture) {
            whole.emplace(file.name);
        }
    }
    EXPECT_EQ(page.asked_whole, whole) << "the whole canvas asked for where it is kept";
}

// What the page could not decode is decoded by the game itself, from the file: a whole
// picture is used; a damaged one is reported by the library, named, and its error raised.
TEST(Loader, WhatThePagesDecoderCannotReadIsReadHere) {
    test::window();
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        const std::string name = "UI_Post2.png";
        const test::DamagedTree tree("img", name, damaged ? noisyBody(name) : fileBytes(name));
        PageState page;
        page.answering = true;
        page.undecodable = {name};
        std::ostringstream said;
        std::streambuf* const previous = sf::err().rdbuf(said.rdbuf());
        std::string raised;
        bool in = false;
        {
            AssetStore store(pageLoader(page));
            EXPECT_FALSE(store.canAwait());
            try {
                while (store.loading() && !store.has(name)) {
                    store.update(false);
                    if (store.ready(When::first_frame)) {
                        store.goOn();
                    }
                }
                in = store.picture(name) != nullptr;
            } catch (const sf::Exception& error) {
                raised = error.what();
            }
        }
        sf::err().rdbuf(previous);
        EXPECT_NE(std::find(page.asked.begin(), page.asked.end(), name), page.asked.end());
        if (damaged) {
            EXPECT_EQ(raised, "Failed to open image from file");
            EXPECT_NE(said.str().find("Provided path: ../../assets/img/" + name), std::string::npos)
                    << said.str();
        } else {
            EXPECT_TRUE(in);
            EXPECT_EQ(raised, "");
            EXPECT_EQ(said.str(), "");
        }
    }
}

// With a page's decoder the game cannot wait for the opening's first pictures: nothing is
// current or drawn until they are in, what the player does meanwhile waits, and then the
// opening shows and what was held reaches it.
TEST(Loader, TheOpeningShowsOnceThePagesPicturesAreIn) {
    sf::RenderWindow& window = test::window();
    PageState page;
    Game game(window, pageLoader(page));
    EXPECT_EQ(game.current(), nullptr);
    EXPECT_EQ(game.scene(0), nullptr);
    EXPECT_FALSE(game.moving());
    game.update();
    game.draw(); // nothing to draw yet, and no first frame
    EXPECT_FALSE(game.load());
    EXPECT_EQ(page.asked.size(), 2u) << "the rest asked for before the first frame";
    EXPECT_TRUE(game.handleAction(Action::ACCEPT, Prompts::KEYS)); // held for the opening

    page.answering = true;
    bool switched = false;
    for (int pass = 0; pass < 100 && !switched; ++pass) {
        switched = game.load();
    }
    ASSERT_TRUE(switched);
    ASSERT_NE(game.scene(0), nullptr);
    EXPECT_EQ(game.current(), game.scene(0));
    EXPECT_TRUE(game.moving()) << "the opening must be drawn";
    const sf::Image shot = test::screenshot(window, [&] { game.draw(); });
    const sf::Image bedroom(test::asset("img/Scene1_UI_BGR.png"));
    EXPECT_TRUE(test::near(shot.getPixel({20, 540}), bedroom.getPixel({20, 540}), 2));
    // The held key asked for the wardrobe, which waits for its own pictures.
    EXPECT_EQ(game.current(), game.scene(0));
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (game.current() != game.scene(1) && std::chrono::steady_clock::now() < end) {
        game.load();
    }
    EXPECT_EQ(game.current(), game.scene(1));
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
