// The bare minimum that the game's rules ask for, and nothing else: the same window,
// the same files loaded the same number of times and in the same order (the phone's
// pictures twice, one set per phone; each button's picture also downloaded once into
// main memory, as every button keeps one for its hit test), the same music opened and
// played, and per frame the same sprites drawn with the same views and transforms, as
// plain locals with no scenes, widgets, maps or callbacks. The game is measured
// against it (bench_driver runs both).

#include "bench_common.hpp"
#include "literal_draw.hpp"

#include <SFML/Audio/Music.hpp>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using literal::ButtonPicture;
using literal::PhonePictures;
const std::string& img = literal::img;
const std::string music = "../../assets/music/";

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
    // The hand swings upright over 50 frames, locked, and then the phone unlocks.
    literal::PhonePose opening_pose = literal::openingPhoneAtRest();
    opening_pose.unlocked = false;
    opening_pose.rotation = 45.f;
    int swung = 0;
    const auto swing_step = [&] {
        if (swung < 50) {
            ++swung;
            opening_pose.rotation = 45.f - 0.9f * static_cast<float>(swung);
            opening_pose.unlocked = swung == 50;
        }
    };
    const auto opening = [&] {
        poll();
        swing_step();
        window.clear(sf::Color::Black);
        window.draw(sf::Sprite(opening_background));
        literal::drawPhone(window, opening_phone, opening_pose);
        window.draw(sf::Sprite(get_dressed.tex));
        window.display();
    };
    const sf::Texture* shown[3] = {&garments[0], &garments[3], &garments[6]};
    literal::PhonePose dressing_pose = literal::dressingPhoneParked();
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
        literal::drawPhone(window, dressing_phone, dressing_pose);
        window.draw(sf::Sprite(ready.tex));
        window.display();
    };

    const auto nothing_moves = [] {}; // past the swing, the baseline's pictures stand still
    opening();
    recorder.firstFrame();
    if (options.hold) {
        for (;;) {
            opening();
        }
    }
    const int swing = bench::swingFrames(options);
    recorder.run("swing", 0, opening, swing_step, swing);
    recorder.run("opening", std::max(options.warmup, 60 - 1 - swing), opening, swing_step);

    opening_music.pause();
    dressing_music.play();
    recorder.run("dressing", options.warmup, dressing, nothing_moves);
    dressing_pose = literal::dressingPhoneTakenOut();
    recorder.run("phone", std::max(options.warmup, 45), dressing, nothing_moves);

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
