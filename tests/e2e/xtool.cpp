// xtool: small X11 and picture helpers for the end-to-end test.
//
//   xtool close WINDOW_ID               ask the window to close (WM_DELETE_WINDOW), as a
//                                       window manager's close button does
//   xtool shot WINDOW_ID OUT.png        save the window's contents as a PNG
//   xtool pixel FILE.png X Y            print the pixel's R G B A
//   xtool opaque-point BUTTON.png [OTHER.png ...]
//                                       print "X Y" of a solid pixel of BUTTON (alpha > 128)
//                                       that is solid in no OTHER picture, as deep inside
//                                       the solid area as possible
//   xtool match SHOT.png REF.png [EXCLUDE.png ...]
//                                       print the percentage of REF's fully opaque pixels
//                                       (leaving out those solid in any EXCLUDE) that SHOT
//                                       shows with the same colour, and how many were compared
//   xtool match-at SHOT.png REF.png X Y W H
//                                       like match, for the part of REF at (0, 0) sized W by H,
//                                       placed with its top-left corner at (X, Y) of SHOT
//   xtool scaled-match BIG.png SMALL.png LEFT TOP WIDTH HEIGHT RING
//                                       SMALL is BIG drawn at another size: print the shares
//                                       (percent) of SMALL's pixels that show the colour of a
//                                       BIG pixel they stand for, inside the rectangle (BIG
//                                       coordinates), in a band RING pixels wide around it, and
//                                       everywhere else
//
// Window ids are accepted in decimal (as xdotool prints them) or hex (0x...).
#include <SFML/Graphics/Image.hpp>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int solid_alpha = 128;
constexpr int colour_tolerance = 12;

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "xtool: " << message << '\n';
    std::exit(2);
}

Window parseWindow(const char* text) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(text, &end, 0);
    if (end == text || *end != '\0' || id == 0)
        fail(std::string("not a window id: ") + text);
    return static_cast<Window>(id);
}

Display* openDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        fail("cannot open the X display (is DISPLAY set?)");
    return display;
}

int xErrorCode = 0;
int recordXError(Display*, XErrorEvent* event) {
    xErrorCode = event->error_code;
    return 0;
}

int closeWindow(Window window) {
    Display* display = openDisplay();
    XSetErrorHandler(recordXError);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    if (xErrorCode != 0)
        fail("X error " + std::to_string(xErrorCode) + " while sending the close request");
    return 0;
}

// The position of the lowest set bit of a colour mask and its width, to read any
// TrueColor layout.
struct Channel {
    int shift = 0;
    int bits = 0;
};
Channel channelOf(unsigned long mask) {
    Channel c;
    if (mask == 0)
        return c;
    while (!(mask & 1UL)) {
        mask >>= 1;
        ++c.shift;
    }
    while (mask & 1UL) {
        mask >>= 1;
        ++c.bits;
    }
    return c;
}
std::uint8_t channelValue(unsigned long pixel, Channel c) {
    if (c.bits == 0)
        return 0;
    const unsigned long max = (1UL << c.bits) - 1;
    return static_cast<std::uint8_t>(((pixel >> c.shift) & max) * 255 / max);
}

int screenshot(Window window, const std::string& out) {
    Display* display = openDisplay();
    XSetErrorHandler(recordXError);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || xErrorCode != 0)
        fail("no such window");
    XImage* ximage = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!ximage)
        fail("cannot read the window's contents (is it mapped and on screen?)");
    const Channel red = channelOf(ximage->red_mask);
    const Channel green = channelOf(ximage->green_mask);
    const Channel blue = channelOf(ximage->blue_mask);
    const auto width = static_cast<std::size_t>(ximage->width);
    const auto height = static_cast<std::size_t>(ximage->height);
    std::vector<std::uint8_t> rgba(width * height * 4, 255);
    const bool packed32 = ximage->bits_per_pixel == 32 && ximage->byte_order == LSBFirst;
    for (std::size_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(ximage->data) +
                          y * static_cast<std::size_t>(ximage->bytes_per_line);
        for (std::size_t x = 0; x < width; ++x) {
            unsigned long pixel;
            if (packed32) {
                const std::uint8_t* p = row + x * 4;
                pixel = p[0] | (p[1] << 8) | (p[2] << 16) |
                        (static_cast<unsigned long>(p[3]) << 24);
            } else {
                pixel = XGetPixel(ximage, static_cast<int>(x), static_cast<int>(y));
            }
            std::uint8_t* out = &rgba[(y * width + x) * 4];
            out[0] = channelValue(pixel, red);
            out[1] = channelValue(pixel, green);
            out[2] = channelValue(pixel, blue);
        }
    }
    XDestroyImage(ximage);
    const sf::Image image({static_cast<unsigned>(width), static_cast<unsigned>(height)},
                          rgba.data());
    XCloseDisplay(display);
    if (!image.saveToFile(out))
        fail("cannot write " + out);
    return 0;
}

sf::Image load(const std::string& path) {
    try {
        return sf::Image(path);
    } catch (const std::exception& error) {
        fail("cannot load " + path + ": " + error.what());
    }
}

unsigned parseCoordinate(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0)
        fail(std::string("not a pixel coordinate: ") + text);
    return static_cast<unsigned>(value);
}

int printPixel(const std::string& path, unsigned x, unsigned y) {
    const sf::Image image = load(path);
    if (x >= image.getSize().x || y >= image.getSize().y)
        fail("pixel outside the picture");
    const sf::Color c = image.getPixel({x, y});
    std::cout << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b) << ' ' << int(c.a) << '\n';
    return 0;
}

bool solidAt(const sf::Image& image, unsigned x, unsigned y) {
    return x < image.getSize().x && y < image.getSize().y && image.getPixel({x, y}).a > solid_alpha;
}

int opaquePoint(const std::string& buttonPath, const std::vector<std::string>& otherPaths) {
    const sf::Image button = load(buttonPath);
    std::vector<sf::Image> others;
    for (const std::string& path : otherPaths)
        others.push_back(load(path));
    const int w = static_cast<int>(button.getSize().x);
    const int h = static_cast<int>(button.getSize().y);

    // Chamfer distance (3 straight, 4 diagonal) from each usable pixel to the nearest
    // unusable one; the picture's border and its first row and column count as unusable.
    constexpr int far = 1 << 29;
    std::vector<int> dist(static_cast<std::size_t>(w) * h, 0);
    auto at = [&](int x, int y) -> int& {
        return dist[static_cast<std::size_t>(y) * w + x];
    };
    auto get = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : at(x, y);
    };
    for (int y = 1; y < h; ++y) {
        for (int x = 1; x < w; ++x) {
            const auto ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
            bool usable = solidAt(button, ux, uy);
            for (const sf::Image& other : others)
                usable = usable && !solidAt(other, ux, uy);
            at(x, y) = usable ? far : 0;
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y))
                at(x, y) = std::min({at(x, y), get(x - 1, y) + 3, get(x, y - 1) + 3,
                                     get(x - 1, y - 1) + 4, get(x + 1, y - 1) + 4});
    int bestX = -1, bestY = -1, best = 0;
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
            if (at(x, y)) {
                at(x, y) = std::min({at(x, y), get(x + 1, y) + 3, get(x, y + 1) + 3,
                                     get(x + 1, y + 1) + 4, get(x - 1, y + 1) + 4});
                if (at(x, y) >= best) {
                    best = at(x, y);
                    bestX = x;
                    bestY = y;
                }
            }
    if (bestX < 0)
        fail(buttonPath + " has no solid pixel that is not covered by the other pictures");
    std::cout << bestX << ' ' << bestY << '\n';
    return 0;
}

int match(const std::string& shotPath, const std::string& refPath,
          const std::vector<std::string>& excludePaths) {
    const sf::Image shot = load(shotPath);
    const sf::Image ref = load(refPath);
    std::vector<sf::Image> excluded;
    for (const std::string& path : excludePaths)
        excluded.push_back(load(path));
    const unsigned w = std::min(shot.getSize().x, ref.getSize().x);
    const unsigned h = std::min(shot.getSize().y, ref.getSize().y);
    long compared = 0, same = 0;
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const sf::Color r = ref.getPixel({x, y});
            if (r.a != 255)
                continue;
            bool skip = false;
            for (const sf::Image& e : excluded)
                skip = skip || solidAt(e, x, y);
            if (skip)
                continue;
            const sf::Color s = shot.getPixel({x, y});
            ++compared;
            if (std::abs(int(s.r) - int(r.r)) <= colour_tolerance &&
                std::abs(int(s.g) - int(r.g)) <= colour_tolerance &&
                std::abs(int(s.b) - int(r.b)) <= colour_tolerance)
                ++same;
        }
    }
    const double percent = compared ? 100.0 * double(same) / double(compared) : 0.0;
    std::cout << static_cast<int>(percent) << ' ' << compared << '\n';
    return 0;
}

bool sameColour(sf::Color a, sf::Color b) {
    return std::abs(int(a.r) - int(b.r)) <= colour_tolerance &&
           std::abs(int(a.g) - int(b.g)) <= colour_tolerance &&
           std::abs(int(a.b) - int(b.b)) <= colour_tolerance;
}

int matchAt(const std::string& shotPath, const std::string& refPath, unsigned x0, unsigned y0,
            unsigned w, unsigned h) {
    const sf::Image shot = load(shotPath);
    const sf::Image ref = load(refPath);
    long compared = 0, same = 0;
    for (unsigned y = 0; y < std::min(h, ref.getSize().y); ++y) {
        for (unsigned x = 0; x < std::min(w, ref.getSize().x); ++x) {
            const sf::Color r = ref.getPixel({x, y});
            if (r.a != 255 || x0 + x >= shot.getSize().x || y0 + y >= shot.getSize().y)
                continue;
            ++compared;
            same += sameColour(shot.getPixel({x0 + x, y0 + y}), r) ? 1 : 0;
        }
    }
    const double percent = compared ? 100.0 * double(same) / double(compared) : 0.0;
    std::cout << static_cast<int>(percent) << ' ' << compared << '\n';
    return 0;
}

int scaledMatch(const std::string& bigPath, const std::string& smallPath, unsigned left,
                unsigned top, unsigned width, unsigned height, unsigned ring) {
    const sf::Image big = load(bigPath);
    const sf::Image small = load(smallPath);
    const double sx = double(big.getSize().x) / double(small.getSize().x);
    const double sy = double(big.getSize().y) / double(small.getSize().y);
    long compared[3] = {0, 0, 0}, same[3] = {0, 0, 0};
    for (unsigned y = 0; y < small.getSize().y; ++y) {
        for (unsigned x = 0; x < small.getSize().x; ++x) {
            // The BIG pixels this one stands for, and where its centre falls.
            const auto bx0 = static_cast<unsigned>(x * sx), by0 = static_cast<unsigned>(y * sy);
            const auto bx1 = std::min(big.getSize().x,
                                      std::max(bx0 + 1, static_cast<unsigned>((x + 1) * sx)));
            const auto by1 = std::min(big.getSize().y,
                                      std::max(by0 + 1, static_cast<unsigned>((y + 1) * sy)));
            const double cx = (x + 0.5) * sx, cy = (y + 0.5) * sy;
            const bool inside = cx >= left && cx < left + width && cy >= top && cy < top + height;
            const bool near = cx >= double(left) - ring && cx < double(left + width + ring) &&
                              cy >= double(top) - ring && cy < double(top + height + ring);
            const int region = inside ? 0 : near ? 1 : 2;
            bool found = false;
            for (unsigned by = by0; by < by1 && !found; ++by)
                for (unsigned bx = bx0; bx < bx1 && !found; ++bx)
                    found = sameColour(small.getPixel({x, y}), big.getPixel({bx, by}));
            ++compared[region];
            same[region] += found ? 1 : 0;
        }
    }
    for (int region = 0; region < 3; ++region) {
        const double percent =
                compared[region] ? 100.0 * double(same[region]) / double(compared[region]) : 0.0;
        std::cout << static_cast<int>(percent) << (region < 2 ? ' ' : '\n');
    }
    return 0;
}

int usage() {
    std::cerr << "usage: xtool close WINDOW_ID | shot WINDOW_ID OUT.png | pixel FILE.png X Y |\n"
                 "       opaque-point BUTTON.png [OTHER.png ...] |\n"
                 "       match SHOT.png REF.png [EXCLUDE.png ...] |\n"
                 "       match-at SHOT.png REF.png X Y W H |\n"
                 "       scaled-match BIG.png SMALL.png LEFT TOP WIDTH HEIGHT RING\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage();
    const std::string& command = args[0];
    if (command == "close" && args.size() == 2)
        return closeWindow(parseWindow(argv[2]));
    if (command == "shot" && args.size() == 3)
        return screenshot(parseWindow(argv[2]), args[2]);
    if (command == "pixel" && args.size() == 4)
        return printPixel(args[1], parseCoordinate(argv[3]), parseCoordinate(argv[4]));
    if (command == "opaque-point" && args.size() >= 2)
        return opaquePoint(args[1], {args.begin() + 2, args.end()});
    if (command == "match" && args.size() >= 3)
        return match(args[1], args[2], {args.begin() + 3, args.end()});
    if (command == "match-at" && args.size() == 7)
        return matchAt(args[1], args[2], parseCoordinate(argv[4]), parseCoordinate(argv[5]),
                       parseCoordinate(argv[6]), parseCoordinate(argv[7]));
    if (command == "scaled-match" && args.size() == 8)
        return scaledMatch(args[1], args[2], parseCoordinate(argv[4]), parseCoordinate(argv[5]),
                           parseCoordinate(argv[6]), parseCoordinate(argv[7]),
                           parseCoordinate(argv[8]));
    return usage();
}
