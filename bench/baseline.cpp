// The bare minimum that the game's rules ask for, and nothing else: the same window,
// the same files loaded the same number of times and in the same order (the phone's
// pictures twice, one set per phone; each button's picture also downloaded once into
// main memory, as every button keeps one for its hit test), the same music opened and
// played, and per frame the same sprites drawn with the same views and transforms, as
// plain locals with no scenes, widgets, maps or callbacks. The game is measured
// against it (bench_driver runs both).

#include "bench_common.hpp"

#include <SFML/Audio/Music.hpp>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string img = "../../assets/img/";
const std::string music = "../../assets/music/";

// One phone's pictures, loaded as the game's phone loads them.
struct PhonePictures {
    sf::Texture frame{img + "Scene1_UI_Hand.png"};
    sf::Texture frame_cropped{img + "Scene1_UI_Hand_Cropped.png"};
    sf::Texture frame_locked{img + "Scene1_UI_Hand_Locked.png"};
    sf::Texture frame_cropped_locked{img + "Scene1_UI_Hand_Cropped_Locked.png"};
    sf::Texture thumb{img + "Scene1_UI_Thumb.png"};
    std::array<sf::Texture, 3> posts{sf::Texture(img + "UI_Post1.png"), sf::Texture(img + "UI_Post2.png"),
                                     sf::Texture(img + "UI_Post3.png")};
};

struct ButtonPicture {
    explicit ButtonPicture(const std::string& file) : tex(img + file), image(tex.copyToImage()) {}
    sf::Texture tex;
    sf::Image image;
};

constexpr float degree = 0.017453292f;
const sf::FloatRect phone_screen({742.f, 77.f}, {508.f, 906.f});
const sf::Vector2f hand_hinge(600.f, 1080.f);
const sf::Vector2f hinge_position(794.f, 969.f);
constexpr float thumb_angle = 20.f * degree; // the thumb at rest

// The phone as it is drawn at rest: the feed (when unlocked) through a viewport, the
// hand under its transform, the thumb turned about its pivot.
void drawPhone(sf::RenderWindow& window, const PhonePictures& phone, bool unlocked, float scale, float shift_x,
               bool flipped)
{
    sf::View viewport(sf::FloatRect({0.f, 0.f}, phone_screen.size));
    const sf::View last_view = window.getView();
    const sf::Vector2f size = last_view.getSize();
    viewport.setViewport(sf::FloatRect({phone_screen.position.x / size.x, phone_screen.position.y / size.y},
                                       {phone_screen.size.x / size.x, phone_screen.size.y / size.y}));
    window.setView(viewport);
    if (unlocked) {
        sf::RectangleShape background({1000.f, 10000.f});
        background.setFillColor(sf::Color::White);
        background.setPosition({0.f, -5000.f});
        window.draw(background);
        float top = 0.f;
        for (const sf::Texture& post : phone.posts) {
            sf::Sprite sprite(post);
            sprite.setPosition({0.f, top});
            window.draw(sprite);
            top += static_cast<float>(post.getSize().y);
        }
    }
    window.setView(last_view);

    sf::Transform outer;
    outer.translate(hand_hinge);
    outer.rotate(sf::degrees(0.f));
    outer.scale({scale, scale});
    if (flipped) {
        outer.scale({-1.f, 1.f});
    }
    outer.translate(-hand_hinge);
    outer.translate({shift_x, 0.f});
    window.draw(sf::Sprite(unlocked ? phone.frame_cropped : phone.frame_cropped_locked), sf::RenderStates(outer));

    sf::Transform hinge;
    hinge.translate(hinge_position);
    hinge.rotate(sf::radians(thumb_angle));
    hinge.translate(-hinge_position);
    window.draw(sf::Sprite(phone.thumb), sf::RenderStates(outer * hinge));
}

} // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::parse(argc, argv);
    bench::Recorder recorder(options);

    bench::enterOwnDirectory();
    sf::RenderWindow window;
    bench::openWindow(window);

    // Start-up loads, in the game's order.
    const sf::Texture opening_background(img + "Scene1_UI_BGR.png");
    sf::Music opening_music(music + "opening_scene_bg_music.wav");
    const PhonePictures opening_phone;
    sf::Music dressing_music(music + "dressing_scene_bg_music.wav");
    const PhonePictures dressing_phone;
    const sf::Texture dressing_background(img + "Scene2_UI_BGR.png");
    const sf::Texture glow(img + "UI_Wardrobe_Glow.png");
    const sf::Texture lines(img + "UI_Wardrobe_Lines.png");
    std::vector<sf::Texture> garments;
    garments.reserve(10);
    for (const char* item : {"Shoes", "Pants", "Shirt"}) {
        const int count = std::string(item) == "Shirt" ? 4 : 3;
        for (int i = 1; i <= count; ++i) {
            garments.emplace_back(img + "Scene2_UI_" + item + std::to_string(i) + ".png");
        }
    }
    std::vector<ButtonPicture> selector_buttons;
    selector_buttons.reserve(6);
    for (const char* item : {"Shoes", "Pants", "Shirt"}) {
        selector_buttons.emplace_back(std::string("UI_Wardrobe_") + item + "Next.png");
        selector_buttons.emplace_back(std::string("UI_Wardrobe_") + item + "Prev.png");
    }
    dressing_music.setLooping(true);
    dressing_music.setVolume(10.f);
    const ButtonPicture get_dressed("UI_GetDressed_Button.png");
    const ButtonPicture ready("UI_Ready_Button.png");
    opening_music.setLooping(true);
    opening_music.play();

    const auto poll = [&] {
        while (const std::optional event = window.pollEvent()) {
            if (event->is<sf::Event::Closed>()) {
                std::exit(0);
            }
        }
    };
    const auto opening = [&] {
        poll();
        window.clear(sf::Color::Black);
        window.draw(sf::Sprite(opening_background));
        drawPhone(window, opening_phone, true, 1.f, 0.f, false);
        window.draw(sf::Sprite(get_dressed.tex));
        window.display();
    };
    const sf::Texture* shown[3] = {&garments[0], &garments[3], &garments[6]};
    const auto dressing = [&] {
        poll();
        window.clear(sf::Color::Black);
        window.draw(sf::Sprite(dressing_background));
        for (const sf::Texture* garment : shown) {
            window.draw(sf::Sprite(*garment));
        }
        window.draw(sf::Sprite(glow));
        window.draw(sf::Sprite(lines));
        for (const ButtonPicture& button : selector_buttons) {
            window.draw(sf::Sprite(button.tex));
        }
        drawPhone(window, dressing_phone, false, 0.65f, -1900.f, true);
        window.draw(sf::Sprite(ready.tex));
        window.display();
    };

    const auto nothing_moves = [] {}; // the baseline's pictures stand still
    opening();
    recorder.firstFrame();
    if (options.hold) {
        for (;;) {
            opening();
        }
    }
    recorder.run("opening", std::max(options.warmup, 60), opening, nothing_moves);

    opening_music.pause();
    dressing_music.play();
    recorder.run("dressing", options.warmup, dressing, nothing_moves);

    dressing_music.pause();
    const sf::Texture ending_picture(img + "Bad_End.png");
    sf::Music ending_music(music + "bad_ending.wav");
    ending_music.setLooping(false);
    ending_music.play();
    const auto ending = [&] {
        poll();
        window.clear(sf::Color::Black);
        window.draw(sf::Sprite(ending_picture));
        window.display();
    };
    recorder.run("ending", options.warmup, ending, nothing_moves);
    recorder.finish(bench::rendererName());
    return 0;
}
