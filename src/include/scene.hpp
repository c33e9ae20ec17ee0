#pragma once

#include "object.hpp"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics.hpp>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One full-window screen of the game. Scenes hand out callbacks bound to themselves,
// so they live on the heap at one address and are never copied or moved.
class Scene {
public:
    Scene(std::function<void(int)> callback);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    virtual void update() = 0;
    virtual void draw(sf::RenderWindow& window) = 0;
    virtual void handleEvent(sf::Event* event) = 0;
    virtual void releaseFocus() = 0;
    virtual void gainFocus() = 0;
    virtual void setCallbacks() = 0;
    virtual ~Scene() = 0;
    virtual void setEnding(bool good_ending) = 0;
    // Whether anything on it is still moving, so that the game must go on updating it.
    virtual bool moving() const = 0;

    // Asks the game for the next scene; the argument carries the outcome.
    std::function<void(int)> callback;
};

class OpeningScene : public Scene {
public:
    OpeningScene(sf::RenderWindow* window, std::function<void(int)> callback);

    void update() override;
    void draw(sf::RenderWindow& window) override;
    void handleEvent(sf::Event* event) override;
    void releaseFocus() override;
    void gainFocus() override;
    void setCallbacks() override;
    ~OpeningScene() override;
    void setEnding(bool good_ending) override;
    bool moving() const override;

private:
    sf::RenderWindow* window; // to map the pointer for the buttons
    Picture texBackground;
    sf::Music musBackground;
    Phone phone;
    std::vector<Button> buttons;
};

class DressingScene : public Scene {
public:
    DressingScene(sf::RenderWindow* window, std::function<void(int)> callback);

    void update() override;
    void draw(sf::RenderWindow& window) override;
    void handleEvent(sf::Event* event) override;
    void releaseFocus() override;
    void gainFocus() override;
    void setCallbacks() override;
    ~DressingScene() override;
    void setEnding(bool good_ending) override;
    bool moving() const override;

private:
    sf::RenderWindow* window; // to map the pointer for the buttons
    std::map<std::string, Picture> textures;
    sf::Music musBackground;
    Phone phone;
    std::vector<ClothesSelector> clothes;
    std::vector<Button> buttons;
};

class EndingScene : public Scene {
public:
    EndingScene(sf::RenderWindow* window, std::function<void(int)> callback);

    void update() override;
    void draw(sf::RenderWindow& window) override;
    void handleEvent(sf::Event* event) override;
    void releaseFocus() override;
    void gainFocus() override;
    void setCallbacks() override;
    ~EndingScene() override;
    void setEnding(bool good_ending) override;
    bool moving() const override;

private:
    Picture texBackground;
    sf::Music musBackground;
};
