#pragma once

// Shared pieces of the game's tests: one real window, pointer events and pixel reads.

#include "assets/asset_store.hpp"

#include <SFML/Graphics.hpp>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test {

// The game's 1920x1080 window, opened once per test program (tests run under Xvfb).
sf::RenderWindow& window();
// Every picture of the game, both endings included, loaded once per test program.
const AssetStore& assets();

// What has been drawn into the window since the last clear, before it is presented.
sf::Image capture(sf::RenderWindow& window);

// What the window shows once `present` has drawn and presented a frame.
sf::Image screenshot(sf::RenderWindow& window, const std::function<void()>& present);

sf::Event press(sf::Vector2i position, sf::Mouse::Button button = sf::Mouse::Button::Left);
sf::Event release(sf::Vector2i position, sf::Mouse::Button button = sf::Mouse::Button::Left);
sf::Event move(sf::Vector2i position);

// A path inside the repository's asset tree, e.g. asset("img/UI_Post1.png").
std::filesystem::path asset(const std::string& name);

// A solid pixel of a button picture that is solid in none of `others`, as deep inside
// the button as possible, so a click there hits it whatever the art looks like.
sf::Vector2i solidPoint(const std::string& picture, const std::vector<std::string>& others = {});

// The game loads its files relative to its own directory; tests run from the build's bin/.
void enterGameDirectory();

// A copy of one folder of the asset tree ("img", "sfx") with one of its files replaced by
// `bytes`, two levels above a folder that is the working directory while it lives, as the
// game's own folder is.
class DamagedTree {
public:
    DamagedTree(const std::string& folder, const std::string& name, const std::string& bytes);
    DamagedTree(const DamagedTree&) = delete;
    DamagedTree& operator=(const DamagedTree&) = delete;
    ~DamagedTree();

private:
    std::filesystem::path root, before;
};

bool near(sf::Color a, sf::Color b, int tolerance = 2);

} // namespace test
