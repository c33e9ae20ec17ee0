// xtool: small X11 and picture helpers for the end-to-end test.
//
//   xtool close WINDOW_ID               ask the window to close (WM_DELETE_WINDOW), as a
//                                       window manager's close button does
//   xtool shot WINDOW_ID OUT.png        save the window's contents as a PNG
//   xtool pixel FILE.png X Y            print the pixel's R G B A
//   xtool rgba FILE.png                 write the picture's RGBA bytes as the library decodes
//                                       them, row after row, to standard output
//   xtool opaque-point BUTTON.png [OTHER.png ...]
//                                       print "X Y" of a solid pixel of BUTTON (alpha > 128)
//                                       that is solid in no OTHER picture, as deep inside
//                                       the solid area as possible
//   xtool match SHOT.png REF.png [EXCLUDE.png ...]
//                                       print the percentage of REF's fully opaque pixels
//                                       (leaving out those solid in any EXCLUDE) that SHOT
//                                       shows with the same colour, and how many were compared
//   xtool match-at SHOT.png REF.png X Y W H [RX RY]
//                                       like match, for the part of REF at (0, 0) (or at
//                                       (RX, RY)) sized W by H, placed with its top-left corner
//                                       at (X, Y) of SHOT
//   xtool stack OUT.png PIC.png [PIC.png ...]
//                                       the pictures one below the other, as the phone's feed
//   xtool scaled-match BIG.png SMALL.png LEFT TOP WIDTH HEIGHT RING
//                                       SMALL is BIG drawn at another size: print the shares
//                                       (percent) of SMALL's pixels that show the colour of a
//                                       BIG pixel they stand for, inside the rectangle (BIG
//                                       coordinates), in a band RING pixels wide around it, and
//                                       everywhere else
//   xtool letterbox SHOT.png REF.png [EXCLUDE.png|X,Y,W,H ...]
//                                       SHOT shows the 1920x1080 scene fitted, 16:9, in the
//                                       middle of the window between bars: print the share
//                                       (percent) of the picture's pixels that show REF (a
//                                       scene-sized picture) scaled there, leaving out what is
//                                       solid in an EXCLUDE or inside a scene rectangle; how
//                                       many were compared; how many bar pixels are not
//                                       exactly black, of how many; and the picture's LEFT
//                                       TOP WIDTH HEIGHT in the window. With XTOOL_DIFF=OUT.png
//                                       it also writes SHOT with the pixels that differ in
//                                       red and the lit bar pixels in blue
//   xtool compose OUT.png PIC.png [PIC.png ...] [--within MASK.png ...]
//                                       draw the pictures one over the other, blended by
//                                       their alpha as the game draws them, into OUT; with
//                                       masks, OUT is transparent wherever no MASK is solid
//   xtool scene-point WINDOW_ID X Y     print the desktop position "X Y" where the scene point
//                                       (X, Y) is drawn in the window as it is now
//   xtool watch TITLE TIMEOUT_S REF.png X Y W H [REF.png X Y W H ...]
//                                       wait for a viewable window named TITLE, then poll a
//                                       few pixels of it in a tight loop: print the time
//                                       (seconds since the window was found) at which each
//                                       scene area (X, Y, W, H) in turn first shows the part
//                                       of REF at (0, 0) sized W by H there (as match-at)
//   xtool cover WINDOW_ID X Y W H HOLD_MS TIMEOUT_MS
//                                       lay a window of our own over that area of the window
//                                       (window coordinates) for HOLD_MS, take it away, and
//                                       print the milliseconds until the screen there shows
//                                       what it showed before
//   xtool scribble WINDOW_ID X Y W H    paint the area of the window magenta from outside the
//                                       game (no expose event: only a redraw paints it over)
//
// Window ids are accepted in decimal (as xdotool prints them) or hex (0x...).
#include <SFML/Graphics/Image.hpp>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iomanip>
#include <iostream>
#include <string>
#include <thread>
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

int writeRgba(const std::string& path) {
    const sf::Image image = load(path);
    const std::size_t size = std::size_t{4} * image.getSize().x * image.getSize().y;
    std::cout.write(reinterpret_cast<const char*>(image.getPixelsPtr()),
                    static_cast<std::streamsize>(size));
    return std::cout.flush() ? 0 : 1;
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
            unsigned w, unsigned h, unsigned rx = 0, unsigned ry = 0) {
    const sf::Image shot = load(shotPath);
    const sf::Image ref = load(refPath);
    long compared = 0, same = 0;
    for (unsigned y = 0; y < h && ry + y < ref.getSize().y; ++y) {
        for (unsigned x = 0; x < w && rx + x < ref.getSize().x; ++x) {
            const sf::Color r = ref.getPixel({rx + x, ry + y});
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

int stack(const std::string& outPath, const std::vector<std::string>& picturePaths) {
    std::vector<sf::Image> pictures;
    sf::Vector2u size;
    for (const std::string& path : picturePaths) {
        pictures.push_back(load(path));
        size.x = std::max(size.x, pictures.back().getSize().x);
        size.y += pictures.back().getSize().y;
    }
    sf::Image out(size, sf::Color::Transparent);
    unsigned top = 0;
    for (const sf::Image& picture : pictures) {
        if (!out.copy(picture, {0, top}))
            fail("cannot stack " + outPath);
        top += picture.getSize().y;
    }
    if (!out.saveToFile(outPath))
        fail("cannot write " + outPath);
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

// --- the scene as the game fits it into its window ------------------------------------------

constexpr double scene_width = 1920.0;
constexpr double scene_height = 1080.0;

// The largest 16:9 rectangle that fits a window of that size, in its middle.
struct Box {
    double left = 0, top = 0, width = 0, height = 0, scale = 0;
};
Box letterboxOf(double width, double height) {
    const double scale = std::min(width / scene_width, height / scene_height);
    return {(width - scene_width * scale) / 2, (height - scene_height * scale) / 2,
            scene_width * scale, scene_height * scale, scale};
}

int letterbox(const std::string& shotPath, const std::string& refPath,
              const std::vector<std::string>& excludePaths) {
    const sf::Image shot = load(shotPath);
    const sf::Image ref = load(refPath);
    std::vector<sf::Image> excluded;
    std::vector<std::array<int, 4>> rectangles;
    for (const std::string& path : excludePaths) {
        std::array<int, 4> r{};
        char tail = 0;
        if (std::sscanf(path.c_str(), "%d,%d,%d,%d%c", &r[0], &r[1], &r[2], &r[3], &tail) == 4)
            rectangles.push_back(r);
        else
            excluded.push_back(load(path));
    }
    const int w = static_cast<int>(shot.getSize().x), h = static_cast<int>(shot.getSize().y);
    const int rw = static_cast<int>(ref.getSize().x), rh = static_cast<int>(ref.getSize().y);
    const Box box = letterboxOf(w, h);
    long compared = 0, same = 0, bar = 0, lit = 0;
    const char* diffPath = std::getenv("XTOOL_DIFF");
    sf::Image diff = shot;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const sf::Color s = shot.getPixel({unsigned(x), unsigned(y)});
            // A pixel the picture's edge cuts may be blended: neither bar nor picture.
            const bool outside = x + 1 <= box.left - 1 || x >= box.left + box.width + 1 ||
                                 y + 1 <= box.top - 1 || y >= box.top + box.height + 1;
            if (outside) {
                ++bar;
                if ((s.r | s.g | s.b) != 0) {
                    ++lit;
                    diff.setPixel({unsigned(x), unsigned(y)}, sf::Color::Blue);
                }
                continue;
            }
            if (x < box.left + 1 || x + 1 > box.left + box.width - 1 || y < box.top + 1 ||
                y + 1 > box.top + box.height - 1)
                continue;
            // The scene pixels this one stands for, one more on each side: a scaled draw
            // shows a colour within their range on every channel.
            const int sx0 = static_cast<int>(std::floor((x - box.left) / box.scale)) - 1;
            const int sy0 = static_cast<int>(std::floor((y - box.top) / box.scale)) - 1;
            const int sx1 = static_cast<int>(std::ceil((x + 1 - box.left) / box.scale)) + 1;
            const int sy1 = static_cast<int>(std::ceil((y + 1 - box.top) / box.scale)) + 1;
            int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
            bool usable = true;
            for (int sy = std::max(0, sy0); sy < std::min(rh, sy1) && usable; ++sy) {
                for (int sx = std::max(0, sx0); sx < std::min(rw, sx1) && usable; ++sx) {
                    const sf::Color r = ref.getPixel({unsigned(sx), unsigned(sy)});
                    usable = r.a == 255;
                    for (const sf::Image& e : excluded)
                        usable = usable && !solidAt(e, unsigned(sx), unsigned(sy));
                    for (const auto& [rx, ry, rw, rh] : rectangles)
                        usable = usable && !(sx >= rx && sx < rx + rw && sy >= ry && sy < ry + rh);
                    const int c[3] = {r.r, r.g, r.b};
                    for (int i = 0; i < 3; ++i) {
                        lo[i] = std::min(lo[i], c[i]);
                        hi[i] = std::max(hi[i], c[i]);
                    }
                }
            }
            if (!usable)
                continue;
            const int c[3] = {s.r, s.g, s.b};
            bool inRange = true;
            for (int i = 0; i < 3; ++i)
                inRange = inRange && c[i] >= lo[i] - colour_tolerance &&
                          c[i] <= hi[i] + colour_tolerance;
            ++compared;
            same += inRange ? 1 : 0;
            if (!inRange)
                diff.setPixel({unsigned(x), unsigned(y)}, sf::Color::Red);
        }
    }
    if (diffPath && *diffPath && !diff.saveToFile(diffPath))
        fail(std::string("cannot write ") + diffPath);
    const double percent = compared ? 100.0 * double(same) / double(compared) : 0.0;
    std::cout << static_cast<int>(percent) << ' ' << compared << ' ' << lit << ' ' << bar << ' '
              << std::lround(box.left) << ' ' << std::lround(box.top) << ' '
              << std::lround(box.width) << ' ' << std::lround(box.height) << '\n';
    return 0;
}

int compose(const std::string& outPath, const std::vector<std::string>& args) {
    std::vector<sf::Image> pictures, masks;
    bool within = false;
    for (const std::string& arg : args) {
        if (arg == "--within")
            within = true;
        else
            (within ? masks : pictures).push_back(load(arg));
    }
    if (pictures.empty())
        fail("compose needs a picture");
    sf::Image out = pictures[0];
    const sf::Vector2u size = out.getSize();
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            sf::Color d = out.getPixel({x, y});
            for (std::size_t i = 1; i < pictures.size(); ++i) {
                if (x >= pictures[i].getSize().x || y >= pictures[i].getSize().y)
                    continue;
                const sf::Color c = pictures[i].getPixel({x, y});
                auto over = [&](std::uint8_t src, std::uint8_t dst) {
                    return static_cast<std::uint8_t>((src * c.a + dst * (255 - c.a) + 127) / 255);
                };
                d = sf::Color(over(c.r, d.r), over(c.g, d.g), over(c.b, d.b), std::max(d.a, c.a));
            }
            bool inside = masks.empty();
            for (const sf::Image& m : masks)
                inside = inside || solidAt(m, x, y);
            if (!inside)
                d.a = 0;
            out.setPixel({x, y}, d);
        }
    }
    if (!out.saveToFile(outPath))
        fail("cannot write " + outPath);
    return 0;
}

// --- reading and watching a live window -----------------------------------------------------

struct WindowSize {
    int width = 0, height = 0;
    bool viewable = false;
};
WindowSize sizeOf(Display* display, Window window) {
    XWindowAttributes attributes{};
    xErrorCode = 0;
    if (!XGetWindowAttributes(display, window, &attributes) || xErrorCode != 0)
        return {};
    return {attributes.width, attributes.height, attributes.map_state == IsViewable};
}

std::pair<int, int> desktopPosition(Display* display, Window window) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y};
}

// The window's pixels in an area, as colours; empty when the area cannot be read.
std::vector<sf::Color> readArea(Display* display, Window window, int x, int y, int w, int h) {
    xErrorCode = 0;
    XImage* ximage = XGetImage(display, window, x, y, static_cast<unsigned>(w),
                               static_cast<unsigned>(h), AllPlanes, ZPixmap);
    XSync(display, False);
    if (!ximage || xErrorCode != 0) {
        if (ximage)
            XDestroyImage(ximage);
        return {};
    }
    const Channel red = channelOf(ximage->red_mask);
    const Channel green = channelOf(ximage->green_mask);
    const Channel blue = channelOf(ximage->blue_mask);
    std::vector<sf::Color> colours;
    colours.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const unsigned long pixel = XGetPixel(ximage, i, j);
            colours.emplace_back(channelValue(pixel, red), channelValue(pixel, green),
                                 channelValue(pixel, blue));
        }
    XDestroyImage(ximage);
    return colours;
}

int scenePoint(Window window, unsigned sx, unsigned sy) {
    Display* display = openDisplay();
    XSetErrorHandler(recordXError);
    const WindowSize size = sizeOf(display, window);
    if (size.width == 0)
        fail("no such window");
    const Box box = letterboxOf(size.width, size.height);
    const auto [x, y] = desktopPosition(display, window);
    std::cout << x + static_cast<int>(std::floor(box.left + (sx + 0.5) * box.scale)) << ' '
              << y + static_cast<int>(std::floor(box.top + (sy + 0.5) * box.scale)) << '\n';
    XCloseDisplay(display);
    return 0;
}

// The viewable window with that name, searched through the whole tree (a window manager
// puts it inside a frame of its own, and GNOME's frame carries the same name: the deepest
// one is the game's); 0 while there is none.
Window findByName(Display* display, Window parent, const std::string& title) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    xErrorCode = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count) || xErrorCode != 0)
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        found = findByName(display, children[i], title);
        char* name = nullptr;
        if (!found && XFetchName(display, children[i], &name) && name) {
            if (title == name && sizeOf(display, children[i]).viewable)
                found = children[i];
        }
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return found;
}

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Scene points of a picture whose neighbourhood is one flat colour, wide enough that a
// window pixel at that scale shows exactly that colour.
struct Probe {
    unsigned x, y;
    sf::Color colour;
};
// The probes stand at scene points: the REF pixel (x, y) is drawn at (x0 + x, y0 + y).
std::vector<Probe> flatProbes(const sf::Image& ref, unsigned x0, unsigned y0, unsigned w,
                              unsigned h, double scale) {
    const int radius = static_cast<int>(std::ceil(1.5 / scale)) + 1;
    std::vector<Probe> probes;
    constexpr unsigned grid = 16;
    for (unsigned j = 0; j < grid; ++j) {
        for (unsigned i = 0; i < grid; ++i) {
            const unsigned x = (2 * i + 1) * w / (2 * grid);
            const unsigned y = (2 * j + 1) * h / (2 * grid);
            if (x >= ref.getSize().x || y >= ref.getSize().y)
                continue;
            const sf::Color c = ref.getPixel({x, y});
            bool flat = c.a == 255;
            for (int dy = -radius; dy <= radius && flat; ++dy)
                for (int dx = -radius; dx <= radius && flat; ++dx) {
                    const int px = int(x) + dx, py = int(y) + dy;
                    flat = px >= 0 && py >= 0 && px < int(ref.getSize().x) &&
                           py < int(ref.getSize().y) &&
                           ref.getPixel({unsigned(px), unsigned(py)}) == c;
                }
            if (flat)
                probes.push_back({x0 + x, y0 + y, c});
        }
    }
    // A few dozen, spread over the area, keep one poll to a millisecond or two.
    constexpr std::size_t most = 24;
    if (probes.size() > most) {
        std::vector<Probe> some;
        for (std::size_t i = 0; i < most; ++i)
            some.push_back(probes[i * probes.size() / most]);
        probes = some;
    }
    return probes;
}

struct Stage {
    sf::Image ref;
    unsigned x, y, w, h;
};

int watch(const std::string& title, double timeout, std::vector<Stage> stages) {
    Display* display = openDisplay();
    XSetErrorHandler(recordXError);
    const Clock::time_point started = Clock::now();
    Window window = 0;
    while (!(window = findByName(display, DefaultRootWindow(display), title))) {
        if (secondsSince(started) > timeout)
            fail("no window named '" + title + "' appeared");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const Clock::time_point found = Clock::now();
    std::cout << "window 0x" << std::hex << window << std::dec << '\n';
    std::size_t stage = 0;
    std::vector<Probe> probes;
    WindowSize probedAt;
    double share = 0;
    while (stage < stages.size()) {
        if (secondsSince(found) > timeout) {
            std::cout << "stage " << stage + 1 << " not reached (last " << int(share) << "% of "
                      << probes.size() << " points)\n";
            return 1;
        }
        const WindowSize size = sizeOf(display, window);
        if (!size.viewable) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const Box box = letterboxOf(size.width, size.height);
        if (size.width != probedAt.width || size.height != probedAt.height) {
            const Stage& s = stages[stage];
            probes = flatProbes(s.ref, s.x, s.y, s.w, s.h, box.scale);
            if (probes.size() < 8)
                fail("too few flat points in the watched area");
            probedAt = size;
        }
        int hits = 0;
        for (const Probe& p : probes) {
            const int wx = static_cast<int>(std::floor(box.left + (p.x + 0.5) * box.scale));
            const int wy = static_cast<int>(std::floor(box.top + (p.y + 0.5) * box.scale));
            const std::vector<sf::Color> pixel = readArea(display, window, wx, wy, 1, 1);
            hits += !pixel.empty() && sameColour(pixel[0], p.colour) ? 1 : 0;
        }
        share = 100.0 * hits / double(probes.size());
        if (share >= 90) {
            std::cout << "stage " << stage + 1 << ' ' << std::fixed << std::setprecision(4)
                      << secondsSince(found) << ' ' << int(share) << '\n';
            ++stage;
            probedAt = {};
            continue;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    XCloseDisplay(display);
    return 0;
}

unsigned long magentaPixel(Display* display) {
    XColor colour{};
    Colormap map = DefaultColormap(display, DefaultScreen(display));
    if (!XParseColor(display, map, "#ff00ff", &colour) || !XAllocColor(display, map, &colour))
        fail("cannot allocate magenta");
    return colour.pixel;
}
bool isMagenta(sf::Color c) {
    return sameColour(c, sf::Color(255, 0, 255));
}

int cover(Window window, int x, int y, int w, int h, int holdMs, int timeoutMs) {
    Display* display = openDisplay();
    XSetErrorHandler(recordXError);
    // What the screen shows there: a window's own pixels under another window are undefined
    // (Xvfb gives black).
    const Window root = DefaultRootWindow(display);
    const auto [ax, ay] = desktopPosition(display, window);
    auto screen = [&, ax = ax, ay = ay] {
        return readArea(display, root, ax + x, ay + y, w, h);
    };
    const std::vector<sf::Color> before = screen();
    if (before.empty())
        fail("cannot read the screen where the window's area stands");
    auto share = [&](const std::vector<sf::Color>& now, auto&& same) {
        long n = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            n += same(now[i], before[i]) ? 1 : 0;
        return now.empty() ? 0.0 : 100.0 * double(n) / double(now.size());
    };
    auto magenta = [](sf::Color c, sf::Color) {
        return isMagenta(c);
    };
    if (share(before, magenta) > 10)
        fail("the area is magenta already: the cover would not show");

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = magentaPixel(display);
    const Window lid = XCreateWindow(display, root, ax + x, ay + y, static_cast<unsigned>(w),
                                     static_cast<unsigned>(h), 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, lid);
    XSync(display, False);
    const Clock::time_point mapped = Clock::now();
    while (share(screen(), magenta) < 99) {
        if (secondsSince(mapped) > 2)
            fail("the cover never showed on the screen");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    XDestroyWindow(display, lid);
    XSync(display, False);
    const Clock::time_point uncovered = Clock::now();
    double last = 0;
    while ((last = share(screen(), sameColour)) < 99) {
        if (secondsSince(uncovered) * 1000 > timeoutMs) {
            std::cout << "not repainted after " << timeoutMs << " ms (" << int(last)
                      << "% as before)\n";
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::cout << std::fixed << std::setprecision(1) << secondsSince(uncovered) * 1000 << '\n';
    XCloseDisplay(display);
    return 0;
}

int scribble(Window window, int x, int y, int w, int h) {
    Display* display = openDisplay();
    XSetErrorHandler(recordXError);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, magentaPixel(display));
    XFillRectangle(display, window, gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFreeGC(display, gc);
    XSync(display, False);
    if (xErrorCode != 0)
        fail("X error " + std::to_string(xErrorCode) + " while painting the window");
    XCloseDisplay(display);
    return 0;
}

int usage() {
    std::cerr << "usage: xtool close WINDOW_ID | shot WINDOW_ID OUT.png | pixel FILE.png X Y |\n"
                 "       rgba FILE.png |\n"
                 "       opaque-point BUTTON.png [OTHER.png ...] |\n"
                 "       match SHOT.png REF.png [EXCLUDE.png ...] |\n"
                 "       match-at SHOT.png REF.png X Y W H [RX RY] | stack OUT.png PIC.png... |\n"
                 "       scaled-match BIG.png SMALL.png LEFT TOP WIDTH HEIGHT RING |\n"
                 "       letterbox SHOT.png REF.png [EXCLUDE.png|X,Y,W,H ...] |\n"
                 "       compose OUT.png PIC.png [PIC.png ...] [--within MASK.png ...] |\n"
                 "       scene-point WINDOW_ID X Y |\n"
                 "       watch TITLE TIMEOUT_S REF.png X Y W H [REF.png X Y W H ...] |\n"
                 "       cover WINDOW_ID X Y W H HOLD_MS TIMEOUT_MS |\n"
                 "       scribble WINDOW_ID X Y W H\n";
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
    if (command == "rgba" && args.size() == 2)
        return writeRgba(args[1]);
    if (command == "opaque-point" && args.size() >= 2)
        return opaquePoint(args[1], {args.begin() + 2, args.end()});
    if (command == "match" && args.size() >= 3)
        return match(args[1], args[2], {args.begin() + 3, args.end()});
    if (command == "match-at" && args.size() == 7)
        return matchAt(args[1], args[2], parseCoordinate(argv[4]), parseCoordinate(argv[5]),
                       parseCoordinate(argv[6]), parseCoordinate(argv[7]));
    if (command == "match-at" && args.size() == 9)
        return matchAt(args[1], args[2], parseCoordinate(argv[4]), parseCoordinate(argv[5]),
                       parseCoordinate(argv[6]), parseCoordinate(argv[7]), parseCoordinate(argv[8]),
                       parseCoordinate(argv[9]));
    if (command == "stack" && args.size() >= 3)
        return stack(args[1], {args.begin() + 2, args.end()});
    if (command == "scaled-match" && args.size() == 8)
        return scaledMatch(args[1], args[2], parseCoordinate(argv[4]), parseCoordinate(argv[5]),
                           parseCoordinate(argv[6]), parseCoordinate(argv[7]),
                           parseCoordinate(argv[8]));
    if (command == "letterbox" && args.size() >= 3)
        return letterbox(args[1], args[2], {args.begin() + 3, args.end()});
    if (command == "compose" && args.size() >= 3)
        return compose(args[1], {args.begin() + 2, args.end()});
    if (command == "scene-point" && args.size() == 4)
        return scenePoint(parseWindow(argv[2]), parseCoordinate(argv[3]), parseCoordinate(argv[4]));
    if (command == "watch" && args.size() >= 8 && (args.size() - 3) % 5 == 0) {
        std::vector<Stage> stages;
        for (std::size_t i = 3; i < args.size(); i += 5)
            stages.push_back({load(args[i]), parseCoordinate(argv[i + 2]),
                              parseCoordinate(argv[i + 3]), parseCoordinate(argv[i + 4]),
                              parseCoordinate(argv[i + 5])});
        return watch(args[1], std::strtod(argv[3], nullptr), std::move(stages));
    }
    if (command == "cover" && args.size() == 8)
        return cover(parseWindow(argv[2]), int(parseCoordinate(argv[3])),
                     int(parseCoordinate(argv[4])), int(parseCoordinate(argv[5])),
                     int(parseCoordinate(argv[6])), int(parseCoordinate(argv[7])),
                     int(parseCoordinate(argv[8])));
    if (command == "scribble" && args.size() == 6)
        return scribble(parseWindow(argv[2]), int(parseCoordinate(argv[3])),
                        int(parseCoordinate(argv[4])), int(parseCoordinate(argv[5])),
                        int(parseCoordinate(argv[6])));
    return usage();
}
