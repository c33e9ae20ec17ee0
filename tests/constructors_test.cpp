// Every widget and scene built on its own, through its plain constructor, with no game and
// no store: in an asset tree that holds only the files it shows, it loads them itself and
// draws them where the literal draw puts them, pixel for pixel; without one of them it
// fails to build. The ending built on its own loads the chosen picture and music itself.

#include "literal_draw.hpp"
#include "scene.hpp"
#include "support.hpp"

#include <SFML/Audio/Music.hpp>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The constructors callers build them with, exactly these argument types.
using Callback = std::function<void(int)>;
// These checks run at compile time and build nothing: a constructor that no longer accepts these
// argument types stops the test from compiling instead of failing in some later run.
static_assert(std::is_constructible_v<ClothesSelector, ClothesSelector::ClothesTypes>);
static_assert(std::is_constructible_v<Phone, sf::RenderWindow*, bool>);
static_assert(std::is_constructible_v<OpeningScene, sf::RenderWindow*, Callback>);
static_assert(std::is_constructible_v<DressingScene, sf::RenderWindow*, Callback>);
static_assert(std::is_constructible_v<EndingScene, sf::RenderWindow*, Callback>);
static_assert(
        std::is_constructible_v<Button, callback_type, sf::Texture, std::optional<sf::IntRect>>);

// An asset tree of its own holding only `pictures` and the music, with the working directory
// two levels below it, as the game's is, for as long as it lives.
class OnlyThese {
public:
    // The links and folders are all made before the working directory moves, so if one of them
    // throws, when no destructor runs, the process is still where it started. The seed and the
    // counter make the folder's name: seed 0 and the third tree give fitcheck-only-these-0-2.
    explicit OnlyThese(const std::vector<std::string>& pictures)
        : game_directory(std::filesystem::current_path()),
          root(std::filesystem::temp_directory_path() /
               ("fitcheck-only-these-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(counter++))) {
        // A tree left behind under the same name would make the creation of its links throw, as
        // they would already exist.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets/img");
        std::filesystem::create_directories(root / "a/b");
        // The music folder is linked whole, so the trees differ only in their pictures.
        std::filesystem::create_directory_symlink(test::asset("music"), root / "assets/music");
        // A name listed twice would throw here, since the second link finds the first in its
        // place.
        for (const std::string& name : pictures) {
            std::filesystem::create_symlink(test::asset("img/" + name), root / "assets/img" / name);
        }
        // From a/b, the path ../../assets/img/X leads to this tree's assets/img/X, so relative
        // paths that work for the game now reach only what was linked.
        std::filesystem::current_path(root / "a/b");
    }
    // A copy would restore the directory and delete the tree a second time, while the other object
    // still relies on it.
    OnlyThese(const OnlyThese&) = delete;
    OnlyThese& operator=(const OnlyThese&) = delete;
    ~OnlyThese() {
        // The process leaves the tree before it is deleted, so it never stands in a removed
        // folder. Deleting takes the links themselves and not the real assets they point to, and
        // the error code keeps a failed removal from throwing out of a destructor.
        std::filesystem::current_path(game_directory);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

private:
    static inline int counter = 0;
    std::filesystem::path game_directory;
    std::filesystem::path root;
};

// Draws the thing built, into the window, as its owner would (a scene presents its frame).
using Draw = std::function<void(sf::RenderWindow&)>;

// The tests call build inside an OnlyThese tree holding files, and literal after that tree is gone
// and the working directory is the game's again.
struct Case {
    std::string what;
    // Both tests hold this list to account: a picture left out makes the build throw in the first
    // one, and a picture that is not needed makes the build succeed without it in the second.
    std::vector<std::string> files; // every picture it shows, and nothing else
    // The Draw it returns owns what was built. It does so through a shared pointer, because
    // std::function needs a callable that can be copied.
    std::function<Draw()> build;    // builds it on its own and readies it for drawing
    Draw literal;                   // what the window must show
};

// Each phone case and both scenes with a phone use the whole list, whatever pose they show, so a
// phone is expected to load all of these when it is built, the locked and unlocked hands alike.
const std::vector<std::string> phone_files = {"Scene1_UI_Hand.png",
                                              "Scene1_UI_Hand_Cropped.png",
                                              "Scene1_UI_Hand_Locked.png",
                                              "Scene1_UI_Hand_Cropped_Locked.png",
                                              "Scene1_UI_Thumb.png",
                                              "UI_Post1.png",
                                              "UI_Post2.png",
                                              "UI_Post3.png"};

// Garments are numbered from 1: "Shoes" with 3 gives Scene2_UI_Shoes1.png to Scene2_UI_Shoes3.png,
// then the next and previous buttons, five names in all.
std::vector<std::string> selectorFiles(const std::string& item, int count) {
    std::vector<std::string> files;
    for (int i = 1; i <= count; ++i) {
        files.push_back("Scene2_UI_" + item + std::to_string(i) + ".png");
    }
    files.push_back("UI_Wardrobe_" + item + "Next.png");
    files.push_back("UI_Wardrobe_" + item + "Prev.png");
    return files;
}

// The first list is taken by value, so it can grow here without changing the caller's, and calls
// can be nested. The lists must not share a name, as OnlyThese links each name once.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The sprite has no position or scale, so the picture lands at the window's top-left corner in its
// own size.
void drawLiteralPicture(sf::RenderWindow& window, const std::string& name) {
    const sf::Texture texture(literal::img + name);
    window.draw(sf::Sprite(texture));
}

void drawLiteralButton(sf::RenderWindow& window, const std::string& name) {
    literal::drawButton(window, literal::ButtonPicture(name));
}

// Expected both of the phone alone with no updates and of the wired opening scene, so wiring that
// scene must not move its phone before the first update.
const literal::PhonePose opening_phone_tilted{
        false, 45.f, 1.f, 0.f, 0.f, false, 20.f * literal::degree, 0.f};

// The literal side draws garment number 1, so a new selector must start there. Garment first and
// buttons over it is the order on both sides.
Case selectorCase(ClothesSelector::ClothesTypes type, const std::string& item, int count) {
    return {item + " selector, wired", selectorFiles(item, count),
            [type]() -> Draw {
                auto selector = std::make_shared<ClothesSelector>(type);
                selector->setCallbacks();
                return [selector](sf::RenderWindow& window) {
                    window.clear(sf::Color::Black);
                    selector->draw(window);
                    selector->drawButtons(window);
                };
            },
            [item](sf::RenderWindow& window) {
                window.clear(sf::Color::Black);
                drawLiteralPicture(window, "Scene2_UI_" + item + "1.png");
                drawLiteralButton(window, "UI_Wardrobe_" + item + "Next.png");
                drawLiteralButton(window, "UI_Wardrobe_" + item + "Prev.png");
            }};
}

// With swing_updates at 0 the phone is neither wired nor updated and shows the pose it was built
// with. Otherwise it is wired first and then updated that many times without drawing in between.
Case phoneCase(const std::string& what, bool isOpening, int swing_updates,
               literal::PhonePose pose) {
    return {what, phone_files,
            [isOpening, swing_updates]() -> Draw {
                auto phone = std::make_shared<Phone>(&test::window(), isOpening);
                if (swing_updates > 0) {
                    phone->setCallbacks();
                    for (int i = 0; i < swing_updates; ++i) {
                        phone->update();
                    }
                }
                return [phone](sf::RenderWindow& window) {
                    window.clear(sf::Color::Black);
                    phone->draw(window);
                };
            },
            [pose](sf::RenderWindow& window) {
                window.clear(sf::Color::Black);
                literal::drawPhone(window, literal::PhonePictures{}, pose);
            }};
}

// There are three states: no value means setEnding is never called and the window must be black,
// while true and false each choose a picture. Testing `good` asks only whether a choice was made,
// so a chosen bad ending still passes.
Case endingCase(const std::string& what, std::optional<bool> good) {
    std::vector<std::string> files;
    if (good) {
        files.push_back(*good ? "Good_End.png" : "Bad_End.png");
    }
    return {what, files,
            [good]() -> Draw {
                auto scene = std::make_shared<EndingScene>(&test::window(), [](int) {});
                // The choice is made while building, because this is where the picture is loaded:
                // with the picture missing, the exception has to come out of build.
                if (good) {
                    scene->setEnding(*good);
                }
                // Unlike the widget cases, this does not clear the window first. The scene has to
                // cover or clear the whole frame itself to match the literal draw.
                return [scene](sf::RenderWindow& window) {
                    scene->draw(window);
                };
            },
            [files](sf::RenderWindow& window) {
                window.clear(sf::Color::Black);
                for (const std::string& file : files) {
                    drawLiteralPicture(window, file);
                }
            }};
}

// The widgets and scenes are not built here but when a case's build is called, once its tree
// stands.
std::vector<Case> cases() {
    std::vector<Case> all;
    all.push_back(selectorCase(ClothesSelector::SHOES, "Shoes", 3));
    all.push_back(selectorCase(ClothesSelector::PANTS, "Pants", 3));
    all.push_back(selectorCase(ClothesSelector::SHIRT, "Shirt", 4));
    all.push_back(phoneCase("opening phone before its swing", true, 0, opening_phone_tilted));
    // Fifty updates must be enough to bring the phone to its resting pose.
    all.push_back(phoneCase("opening phone swung up and unlocked", true, 50,
                            literal::openingPhoneAtRest()));
    all.push_back(phoneCase("dressing phone, parked", false, 0, literal::dressingPhoneParked()));
    all.push_back({"opening scene, wired",
                   joined({"Scene1_UI_BGR.png", "UI_GetDressed_Button.png"}, phone_files),
                   []() -> Draw {
                       auto scene = std::make_shared<OpeningScene>(&test::window(), [](int) {});
                       scene->setCallbacks();
                       return [scene](sf::RenderWindow& window) {
                           scene->draw(window);
                       };
                   },
                   [](sf::RenderWindow& window) {
                       window.clear(sf::Color::Black);
                       drawLiteralPicture(window, "Scene1_UI_BGR.png");
                       literal::drawPhone(window, literal::PhonePictures{}, opening_phone_tilted);
                       drawLiteralButton(window, "UI_GetDressed_Button.png");
                   }});
    // The list comes to 28 names: 4 of the scene's own, 5 for shoes, 5 for pants, 6 for shirts and
    // 8 for the phone.
    all.push_back(
            {"dressing scene, wired",
             joined(joined(joined(joined({"Scene2_UI_BGR.png", "UI_Wardrobe_Glow.png",
                                          "UI_Wardrobe_Lines.png", "UI_Ready_Button.png"},
                                         selectorFiles("Shoes", 3)),
                                  selectorFiles("Pants", 3)),
                           selectorFiles("Shirt", 4)),
                    phone_files),
             []() -> Draw {
                 auto scene = std::make_shared<DressingScene>(&test::window(), [](int) {});
                 scene->setCallbacks();
                 return [scene](sf::RenderWindow& window) {
                     scene->draw(window);
                 };
             },
             [](sf::RenderWindow& window) {
                 // The order is the stacking from back to front, and it matters wherever pictures
                 // overlap: background, garments, glow and lines, arrow buttons, phone, and the
                 // ready button on top.
                 window.clear(sf::Color::Black);
                 drawLiteralPicture(window, "Scene2_UI_BGR.png");
                 for (const char* garment :
                      {"Scene2_UI_Shoes1.png", "Scene2_UI_Pants1.png", "Scene2_UI_Shirt1.png"}) {
                     drawLiteralPicture(window, garment);
                 }
                 drawLiteralPicture(window, "UI_Wardrobe_Glow.png");
                 drawLiteralPicture(window, "UI_Wardrobe_Lines.png");
                 for (const char* item : {"Shoes", "Pants", "Shirt"}) {
                     drawLiteralButton(window, std::string("UI_Wardrobe_") + item + "Next.png");
                     drawLiteralButton(window, std::string("UI_Wardrobe_") + item + "Prev.png");
                 }
                 literal::drawPhone(window, literal::PhonePictures{},
                                    literal::dressingPhoneParked());
                 drawLiteralButton(window, "UI_Ready_Button.png");
             }});
    all.push_back(endingCase("ending scene before an ending is chosen", std::nullopt));
    all.push_back(endingCase("ending scene, the good ending chosen", true));
    all.push_back(endingCase("ending scene, the bad ending chosen", false));
    return all;
}

// How many pixels differ, and the first of them.
std::string difference(const sf::Image& shown, const sf::Image& wanted) {
    // Sizes come first because getPixel must not be asked for a pixel outside the image.
    if (shown.getSize() != wanted.getSize()) {
        return "sizes differ";
    }
    long differing = 0;
    std::string first;
    for (unsigned y = 0; y < shown.getSize().y; ++y) {
        for (unsigned x = 0; x < shown.getSize().x; ++x) {
            const sf::Color a = shown.getPixel({x, y});
            const sf::Color b = wanted.getPixel({x, y});
            // The count rises only when the colours differ, and its old value is 0 only once, so
            // the text keeps the first difference in row order. With differences at 3,0 and 1,2 it
            // names 3,0 and the count ends at 2. Alpha is compared too, though only red, green and
            // blue are printed.
            if (a != b && differing++ == 0) {
                first = " (first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                        std::to_string(a.r) + " " + std::to_string(a.g) + " " +
                        std::to_string(a.b) + " against " + std::to_string(b.r) + " " +
                        std::to_string(b.g) + " " + std::to_string(b.b) + ")";
            }
        }
    }
    // Equal images give an empty string, so a failed expectation prints the count and the place by
    // itself.
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ" + first;
}

// The size must be that of the captured window: any other size would count as a difference
// whatever the pixels show.
sf::Image blackWindow() {
    return sf::Image({1920, 1080}, sf::Color::Black);
}

TEST(BuiltOnItsOwn, LoadsOnlyItsOwnFilesAndDrawsThemInPlace) {
    sf::RenderWindow& window = test::window();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        sf::Image shown;
        {
            const OnlyThese tree(c.files);
            Draw draw;
            // When this fails the test returns at once, and the tree's destructor still puts the
            // working directory back.
            ASSERT_NO_THROW(draw = c.build()) << "built with only its own files";
            draw(window);
            // The frame is captured before display, as the back buffer's contents are not defined
            // after the swap.
            shown = test::capture(window);
            window.display();
        } // what was built goes with `draw`, then its tree
        c.literal(window);
        const sf::Image wanted = test::capture(window);
        window.display();
        EXPECT_EQ(difference(shown, wanted), "");
        // Not a black window: the pictures are there.
        if (!c.files.empty()) {
            EXPECT_NE(difference(shown, blackWindow()), "");
        }
    }
}

TEST(BuiltOnItsOwn, FailsToBuildWithoutAnyOneOfItsFiles) {
    for (const Case& c : cases()) {
        // One picture is left out at a time, which makes 80 trees over all the cases. The ending
        // without a choice has no files and so adds none.
        for (std::size_t missing = 0; missing < c.files.size(); ++missing) {
            SCOPED_TRACE(c.what + " without " + c.files[missing]);
            std::vector<std::string> files = c.files;
            files.erase(files.begin() + static_cast<std::ptrdiff_t>(missing));
            const OnlyThese tree(files);
            EXPECT_THROW(c.build(), sf::Exception);
        }
    }
}

struct Ending {
    bool good;
    const char* picture;
    const char* music;
    bool loops;
};

TEST(BuiltOnItsOwn, EndingLoadsTheChosenPictureAndMusic) {
    sf::RenderWindow& window = test::window();
    for (const Ending e : {Ending{true, "Good_End.png", "good_ending.wav", true},
                           Ending{false, "Bad_End.png", "bad_ending.wav", false}}) {
        SCOPED_TRACE(e.picture);
        // Opened from the real assets before any tree exists, as the measure for the scene's own
        // music.
        const sf::Music file(test::asset(std::string("music/") + e.music));
        EndingScene scene(&window, [](int) {});
        EXPECT_EQ(scene.music().getDuration(), sf::Time::Zero) << "no music before the choice";
        {
            // Only the chosen picture is in the tree, so loading the other one as well would
            // throw. The tree is gone before the music plays.
            const OnlyThese tree({e.picture});
            scene.setEnding(e.good);
        }
        EXPECT_EQ(scene.music().getDuration(), file.getDuration());
        EXPECT_EQ(scene.music().getChannelCount(), file.getChannelCount());
        EXPECT_EQ(scene.music().isLooping(), e.loops);
        scene.gainFocus();
        EXPECT_EQ(scene.music().getStatus(), sf::SoundSource::Status::Playing);
        // Losing focus must pause the music and not stop it, so that its position is kept.
        scene.releaseFocus();
        EXPECT_EQ(scene.music().getStatus(), sf::SoundSource::Status::Paused);
    }
}

TEST(BuiltOnItsOwn, EndingOnTheGamesStoreTakesThePictureItHas) {
    sf::RenderWindow& window = test::window();
    const std::string_view names[] = {"Good_End.png"};
    // The store is filled before the empty tree takes over the working directory, while the
    // picture can still be found.
    const AssetStore store(names);
    // Neither picture is in this tree: the scene on the game's store decodes nothing, the
    // scene on its own has to load the file and cannot.
    const OnlyThese tree({});
    EndingScene with_store(
            &window, [](int) {}, store);
    ASSERT_NO_THROW(with_store.setEnding(true));
    EndingScene alone(&window, [](int) {});
    EXPECT_THROW(alone.setEnding(true), sf::Exception);

    with_store.draw(window);
    const sf::Image shown = test::capture(window);
    window.display();
    EXPECT_NE(difference(shown, blackWindow()), "");
    // Not being black would also be true of a wrong picture, so the pixel at the centre of the
    // 1920x1080 frame is compared with the file's own.
    EXPECT_EQ(shown.getPixel({960, 540}),
              sf::Image(test::asset("img/Good_End.png")).getPixel({960, 540}));
}

} // namespace
