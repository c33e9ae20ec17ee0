#include "support.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace test {

sf::RenderWindow& window() {
    static sf::RenderWindow instance(sf::VideoMode({1920, 1080}), "Fit Check tests",
                                     sf::Style::Default, sf::State::Windowed);
    return instance;
}

const AssetStore& assets() {
    static const std::unique_ptr<AssetStore> store = [] {
        window(); // the textures need the window's context first
        // Decoded on a thread of its own while this one makes the textures.
        auto made = std::make_unique<AssetStore>(
                std::make_unique<AssetLoader>(AssetLoader::Mode::worker_thread));
        made->await(assets::When::first_frame);
        made->goOn();
        made->want("Good_End.png");
        made->want("Bad_End.png");
        while (made->loading()) {
            if (!made->update(false)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return made;
    }();
    return *store;
}

namespace {
// SFML closes its X display when the last graphics resource goes away and cannot open it
// again in the same process, so every test program keeps the window open from the start,
// as the game itself does.
class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        enterGameDirectory();
        window();
    }
};
[[maybe_unused]] ::testing::Environment* const window_environment =
        ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
} // namespace

sf::Image capture(sf::RenderWindow& target) {
    sf::Texture texture(target.getSize());
    texture.update(target);
    return texture.copyToImage();
}

sf::Image screenshot(sf::RenderWindow& target, const std::function<void()>& present) {
    present();
    // Mesa's software renderer keeps the back buffer across a swap: it still holds the
    // frame just presented, read back through the window's own context.
    return capture(target);
}

sf::Event press(sf::Vector2i position, sf::Mouse::Button button) {
    return sf::Event::MouseButtonPressed{button, position};
}

sf::Event release(sf::Vector2i position, sf::Mouse::Button button) {
    return sf::Event::MouseButtonReleased{button, position};
}

sf::Event move(sf::Vector2i position) {
    return sf::Event::MouseMoved{position};
}

std::filesystem::path asset(const std::string& name) {
    return std::filesystem::path(FITCHECK_ASSETS_DIR) / name;
}

sf::Vector2i solidPoint(const std::string& picture, const std::vector<std::string>& others) {
    const sf::Image image(asset("img/" + picture));
    std::vector<sf::Image> other_images;
    for (const std::string& other : others) {
        other_images.emplace_back(asset("img/" + other));
    }
    const sf::Vector2u size = image.getSize();
    const auto usable = [&](unsigned x, unsigned y) {
        if (x == 0 || y == 0 || image.getPixel({x, y}).a <= 128) {
            return false;
        }
        return std::none_of(other_images.begin(), other_images.end(), [&](const sf::Image& other) {
            return other.getPixel({x, y}).a > 128;
        });
    };
    // Distance to the nearest unusable pixel along the four axes, on a coarse grid.
    sf::Vector2i best{-1, -1};
    unsigned best_depth = 0;
    for (unsigned y = 1; y < size.y; y += 2) {
        for (unsigned x = 1; x < size.x; x += 2) {
            if (!usable(x, y)) {
                continue;
            }
            unsigned depth = 1;
            while (depth < 200 && x >= depth + 1 && y >= depth + 1 && x + depth < size.x &&
                   y + depth < size.y && usable(x - depth, y) && usable(x + depth, y) &&
                   usable(x, y - depth) && usable(x, y + depth)) {
                ++depth;
            }
            if (depth > best_depth) {
                best_depth = depth;
                best = {static_cast<int>(x), static_cast<int>(y)};
            }
        }
    }
    return best;
}

void enterGameDirectory() {
    // Tests live beside the game in <build>/bin, two levels below the asset tree.
    std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path());
}

bool near(sf::Color a, sf::Color b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

DamagedTree::DamagedTree(const std::string& folder, const std::string& name,
                         const std::string& bytes)
    : root(std::filesystem::temp_directory_path() /
           ("fitcheck-damaged-" + std::to_string(::getpid()))),
      before(std::filesystem::current_path()) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "build/bin");
    std::filesystem::create_directories(root / "assets");
    std::filesystem::copy(asset(folder), root / "assets" / folder);
    std::ofstream(root / "assets" / folder / name, std::ios::binary | std::ios::trunc) << bytes;
    std::filesystem::current_path(root / "build/bin");
}

DamagedTree::~DamagedTree() {
    std::filesystem::current_path(before);
    std::filesystem::remove_all(root);
}

} // namespace test
