// Checks that the committed pictures suit the places where the game draws them:
// canvas sizes, opaque backgrounds, the phone's see-through screen, the thumb's
// pivot, and buttons that stay clickable and apart.
#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr unsigned kWidth = 1920;
constexpr unsigned kHeight = 1080;

// Half-open pixel box [x0, x1) x [y0, y1).
struct Box {
    unsigned x0, y0, x1, y1;
};

// Loads each picture once and keeps it until the program ends. The returned reference stays good
// while more pictures are added, because std::map does not move its elements. A picture that
// cannot be loaded throws from the constructor, which fails the running test and leaves nothing in
// the cache.
const sf::Image& picture(const std::string& name) {
    static std::map<std::string, sf::Image> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name,
                           sf::Image(std::string(FITCHECK_ASSETS_DIR) + "/img/" + name + ".png"))
                     .first;
    return it->second;
}

std::uint8_t alphaAt(const sf::Image& img, unsigned x, unsigned y) {
    // Pixels are stored row by row, four bytes each, with alpha last. In a picture 1920 wide,
    // pixel (2, 1) has its alpha at (1920 + 2) * 4 + 3 = 7691. There is no range check, so the
    // caller keeps x and y inside the picture.
    return img.getPixelsPtr()[(static_cast<std::size_t>(y) * img.getSize().x + x) * 4 + 3];
}

// Number of pixels in the box (clipped to the picture) whose alpha satisfies pred.
template <class Pred> std::size_t countIn(const sf::Image& img, Box b, Pred pred) {
    // The box is a copy, so clipping it does not touch the caller's. Clipping lets a rule give a
    // box taller than the picture to mean "down to the bottom".
    b.x1 = std::min(b.x1, img.getSize().x);
    b.y1 = std::min(b.y1, img.getSize().y);
    std::size_t n = 0;
    for (unsigned y = b.y0; y < b.y1; ++y)
        for (unsigned x = b.x0; x < b.x1; ++x)
            if (pred(alphaAt(img, x, y)))
                ++n;
    return n;
}

bool solid(std::uint8_t a) {
    // Strictly above the middle: alpha 129 is solid, 128 is not.
    return a > 128;
} // what a button counts as clickable

// Bounding box of the clickable pixels; empty (x0 >= x1) when there are none.
Box solidBounds(const sf::Image& img) {
    // Starts inside out, so the first solid pixel sets all four sides. With no solid pixel it
    // stays that way, for example {1920, 1080, 0, 0}.
    Box b{img.getSize().x, img.getSize().y, 0, 0};
    for (unsigned y = 0; y < img.getSize().y; ++y)
        for (unsigned x = 0; x < img.getSize().x; ++x)
            if (solid(alphaAt(img, x, y))) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                // One past the pixel, to keep the box half-open: a single solid pixel at (5, 7)
                // gives {5, 7, 6, 8}.
                b.x1 = std::max(b.x1, x + 1);
                b.y1 = std::max(b.y1, y + 1);
            }
    return b;
}

// Names as picture() takes them, without folder or extension. The dressing buttons are in this
// list, and the pixel-by-pixel comparison of buttons relies on their having this size.
const std::vector<std::string> kWindowSized = {"Scene1_UI_BGR",
                                               "Scene1_UI_Hand",
                                               "Scene1_UI_Hand_Cropped",
                                               "Scene1_UI_Hand_Locked",
                                               "Scene1_UI_Hand_Cropped_Locked",
                                               "Scene1_UI_Thumb",
                                               "UI_GetDressed_Button",
                                               "Scene2_UI_BGR",
                                               "Scene2_UI_Shoes1",
                                               "Scene2_UI_Shoes2",
                                               "Scene2_UI_Shoes3",
                                               "Scene2_UI_Pants1",
                                               "Scene2_UI_Pants2",
                                               "Scene2_UI_Pants3",
                                               "Scene2_UI_Shirt1",
                                               "Scene2_UI_Shirt2",
                                               "Scene2_UI_Shirt3",
                                               "Scene2_UI_Shirt4",
                                               "UI_Wardrobe_Glow",
                                               "UI_Wardrobe_Lines",
                                               "UI_Wardrobe_ShoesNext",
                                               "UI_Wardrobe_ShoesPrev",
                                               "UI_Wardrobe_PantsNext",
                                               "UI_Wardrobe_PantsPrev",
                                               "UI_Wardrobe_ShirtNext",
                                               "UI_Wardrobe_ShirtPrev",
                                               "UI_Ready_Button",
                                               "Good_End",
                                               "Bad_End"};

const std::vector<std::string> kPosts = {"UI_Post1", "UI_Post2", "UI_Post3"};

constexpr Box kWindow{0, 0, kWidth, kHeight};
constexpr Box kFeedHole{742, 77, 1248, 983}; // see-through in both the plain and the mirrored pose
// 508 wide and 906 tall, the same numbers the posts are checked against. It is two columns wider
// than kFeedHole; the rules below want those two, 1248 and 1249, covered by the hand's picture.
constexpr Box kScreen{742, 77, 1250, 983};   // where the feed is drawn
constexpr Box kHandoutScreen{740, 77, 1251,
                             984}; // the taken-out phone's screen, x 740..1250, y 77..983
constexpr Box kParkedHitbox{1400, 420, 1760, 1030};

// EXPECT does not stop the loop, so one run names every picture of the wrong size.
TEST(assets, WindowSizedPicturesCoverTheWindow) {
    for (const auto& name : kWindowSized) {
        SCOPED_TRACE(name);
        EXPECT_EQ(picture(name).getSize(), sf::Vector2u(kWidth, kHeight));
    }
}

TEST(assets, PostsShareWidthAndHeightAndOutgrowTheScreen) {
    unsigned total = 0;
    for (const auto& name : kPosts) {
        SCOPED_TRACE(name);
        const auto size = picture(name).getSize();
        // The width of kScreen, 1250 - 742, so a post fills the screen from side to side.
        EXPECT_EQ(size.x, 508u);
        EXPECT_EQ(size.y, picture(kPosts.front()).getSize().y);
        total += size.y;
    }
    // 906 is the height of kScreen, 983 - 77. The stacked posts must be strictly taller: three of
    // 302 make exactly 906 and fail, three of 303 make 909 and pass.
    EXPECT_GT(total, 906u);
}

// Opaque and Transparent are the strict pair, alpha exactly 255 or exactly 0. Solid and Clear only
// ask on which side of the clickable limit a pixel falls: alpha 100 is Clear but not Transparent,
// 200 is Solid but not Opaque.
enum class Rule { Opaque, Transparent, Solid, Clear };

struct RegionRule {
    std::string name;
    Box box;
    Rule rule;
    // Added to the picture's name in the trace, so a failure says what the rule is for.
    const char* why;
};

// Each row holds one rule for one box of one picture, and a picture may have several rows. The
// height of 100000 for the posts is cut by countIn to their real height, so the table need not
// know it. The boxes are half-open: {794, 969, 795, 970} is the single pixel (794, 969).
const std::vector<RegionRule> kRegionRules = {
        {"Scene1_UI_BGR", kWindow, Rule::Opaque, "backgrounds fill the window"},
        {"Scene2_UI_BGR", kWindow, Rule::Opaque, "backgrounds fill the window"},
        {"Good_End", kWindow, Rule::Opaque, "endings fill the window"},
        {"Bad_End", kWindow, Rule::Opaque, "endings fill the window"},
        {"UI_Post1", {0, 0, 508, 100000}, Rule::Opaque, "posts are opaque"},
        {"UI_Post2", {0, 0, 508, 100000}, Rule::Opaque, "posts are opaque"},
        {"UI_Post3", {0, 0, 508, 100000}, Rule::Opaque, "posts are opaque"},
        {"Scene1_UI_Hand", kFeedHole, Rule::Transparent,
         "the feed shows through the unlocked screen"},
        {"Scene1_UI_Hand_Cropped", kFeedHole, Rule::Transparent,
         "the feed shows through the unlocked screen"},
        {"Scene1_UI_Hand",
         {1248, 77, 1250, 983},
         Rule::Solid,
         "bezel covers the feed's last columns when mirrored"},
        {"Scene1_UI_Hand_Cropped",
         {1248, 77, 1250, 983},
         Rule::Solid,
         "bezel covers the feed's last columns when mirrored"},
        {"Scene1_UI_Hand_Locked", kScreen, Rule::Opaque, "a locked phone shows its lock screen"},
        {"Scene1_UI_Hand_Cropped_Locked", kScreen, Rule::Opaque,
         "a locked phone shows its lock screen"},
        {"Scene1_UI_Thumb",
         {794, 969, 795, 970},
         Rule::Opaque,
         "the thumb's pivot lies on the thumb"},
        {"Scene1_UI_Thumb",
         {794, 649, 795, 671},
         Rule::Solid,
         "the thumb's tip reaches up to y 649"},
        {"Scene1_UI_Thumb", {0, 0, kWidth, 630}, Rule::Clear, "nothing of the thumb above its tip"},
        {"UI_GetDressed_Button", kScreen, Rule::Clear,
         "the get-dressed button leaves the phone screen free"},
};

TEST(assets, RegionRules) {
    for (const auto& r : kRegionRules) {
        SCOPED_TRACE(r.name + ": " + r.why);
        const auto& img = picture(r.name);
        // Counts the pixels that break the rule, so each test in the switch is the rule's
        // opposite. Zero means the rule holds everywhere in the box, and a failure shows how many
        // pixels are off.
        std::size_t bad = 0;
        switch (r.rule) {
        case Rule::Opaque:
            bad = countIn(img, r.box, [](std::uint8_t a) { return a != 255; });
            break;
        case Rule::Transparent:
            bad = countIn(img, r.box, [](std::uint8_t a) { return a != 0; });
            break;
        case Rule::Solid:
            bad = countIn(img, r.box, [](std::uint8_t a) { return !solid(a); });
            break;
        case Rule::Clear:
            bad = countIn(img, r.box, [](std::uint8_t a) { return solid(a); });
            break;
        }
        EXPECT_EQ(bad, 0u);
    }
}

TEST(assets, CroppedHandsLeaveSomethingOut) {
    // One pass for the unlocked pair of pictures and one for the locked pair; the suffix comes
    // last in both names.
    for (const std::string locked : {"", "_Locked"}) {
        const std::string fullName = "Scene1_UI_Hand" + locked;
        const std::string croppedName = "Scene1_UI_Hand_Cropped" + locked;
        const auto& full = picture(fullName);
        const auto& cropped = picture(croppedName);
        SCOPED_TRACE(croppedName);
        const auto fullSolid = countIn(full, kWindow, solid);
        const auto croppedSolid = countIn(cropped, kWindow, solid);
        EXPECT_LT(croppedSolid, fullSolid);
        // Multiplied before dividing, as 9 / 10 alone would be 0 in whole numbers. With 400000
        // solid pixels in the full hand, the cropped one must have between 360001 and 399999.
        EXPECT_GT(croppedSolid, fullSolid * 9 / 10); // the same hand, only a detail missing
    }
}

struct SelectorButtons {
    // The middle part of the buttons' picture names: "Shoes" stands for UI_Wardrobe_ShoesNext and
    // UI_Wardrobe_ShoesPrev.
    std::string item;
    std::vector<std::string> garments;
};

const std::vector<SelectorButtons> kSelectors = {
        {"Shoes", {"Scene2_UI_Shoes1", "Scene2_UI_Shoes2", "Scene2_UI_Shoes3"}},
        {"Pants", {"Scene2_UI_Pants1", "Scene2_UI_Pants2", "Scene2_UI_Pants3"}},
        {"Shirt", {"Scene2_UI_Shirt1", "Scene2_UI_Shirt2", "Scene2_UI_Shirt3", "Scene2_UI_Shirt4"}},
};

// Built from kSelectors, so a selector added there is covered by the button tests as well. The
// three selectors give six names, and the ready button makes seven.
std::vector<std::string> dressingButtons() {
    std::vector<std::string> names;
    for (const auto& s : kSelectors) {
        names.push_back("UI_Wardrobe_" + s.item + "Next");
        names.push_back("UI_Wardrobe_" + s.item + "Prev");
    }
    names.push_back("UI_Ready_Button");
    return names;
}

TEST(assets, DressingButtonsAreClickableAndOutOfTheWay) {
    for (const auto& name : dressingButtons()) {
        SCOPED_TRACE(name);
        const auto& img = picture(name);
        // Counts solid pixels over the whole picture, not the size of their bounding box, so a
        // thin outline does not pass for a large button.
        EXPECT_GT(countIn(img, kWindow, solid), 1000u) << "too small to click";
        // Only solid pixels matter in these checks: a faint glow of alpha 128 or less may reach
        // into the boxes.
        EXPECT_EQ(countIn(img, kParkedHitbox, solid), 0u) << "over the parked phone";
        EXPECT_EQ(countIn(img, kHandoutScreen, solid), 0u) << "over the taken-out phone's screen";
        EXPECT_EQ(countIn(img, {0, 0, kWidth, 1}, solid), 0u) << "on row 0";
        EXPECT_EQ(countIn(img, {0, 0, 1, kHeight}, solid), 0u) << "on column 0";
    }
    // This button is not in dressingButtons(), so it is measured separately; kRegionRules keeps it
    // off the phone's screen.
    EXPECT_GT(countIn(picture("UI_GetDressed_Button"), kWindow, solid), 1000u);
}

TEST(assets, NoTwoDressingButtonsShareAPixel) {
    const auto names = dressingButtons();
    // Starting j at i + 1 takes each pair once and never sets a button against itself: seven
    // buttons make 21 pairs.
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            SCOPED_TRACE(names[i] + " / " + names[j]);
            const auto& a = picture(names[i]);
            const auto& b = picture(names[j]);
            std::size_t shared = 0;
            // Compares the same coordinates in both pictures without clipping, so both must be
            // window-sized. Bounding boxes would be too coarse here: two boxes may overlap while
            // no solid pixel is shared.
            for (unsigned y = 0; y < kHeight; ++y)
                for (unsigned x = 0; x < kWidth; ++x)
                    if (solid(alphaAt(a, x, y)) && solid(alphaAt(b, x, y)))
                        ++shared;
            EXPECT_EQ(shared, 0u);
        }
}

TEST(assets, SelectorButtonsFlankTheirGarments) {
    for (const auto& s : kSelectors) {
        SCOPED_TRACE(s.item);
        const Box next = solidBounds(picture("UI_Wardrobe_" + s.item + "Next"));
        const Box prev = solidBounds(picture("UI_Wardrobe_" + s.item + "Prev"));
        // Keeps both buttons to the left of the taken-out phone's screen, which begins at x 740.
        // As x1 is exclusive, the last solid column is 733 at most.
        EXPECT_LT(next.x1, 735u);
        EXPECT_LT(prev.x1, 735u);
        for (const auto& g : s.garments) {
            SCOPED_TRACE(g);
            const Box garment = solidBounds(picture(g));
            // An empty box would make the comparisons below meaningless, hence ASSERT: it leaves
            // the whole test, including the garments and selectors still to come.
            ASSERT_LT(garment.x0, garment.x1) << "empty garment picture";
            EXPECT_GE(garment.x0, 120u);
            EXPECT_LE(garment.x1, 720u);
            // Equality is allowed because x1 is exclusive: a button ending at 200 and a garment
            // starting at 200 share no column.
            EXPECT_LE(prev.x1, garment.x0) << "previous button left of the garment";
            EXPECT_GE(next.x0, garment.x1) << "next button right of the garment";
            const unsigned buttonMiddle = (prev.y0 + prev.y1) / 2;
            // The 80 pixels of slack are added on either side and never subtracted, since unsigned
            // values would wrap below zero. A garment box from y 300 to 500 accepts a button
            // middle from 220 to 580.
            EXPECT_TRUE(buttonMiddle + 80 >= garment.y0 && buttonMiddle <= garment.y1 + 80)
                    << "button row far from the garment";
        }
    }
}

} // namespace
