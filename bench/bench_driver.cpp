// Runs the game and the bare baseline alternately on the current X display and reports
// the game's figures as ratios to the baseline's:
//   - start-up: from the moment the process is started to the first frame on screen,
//     for the real game executable (fitcheck), the baseline and the floor (floor.cpp: the
//     same window, nothing decoded; start-up only), seen from outside by
//     watching a pixel of the opening background appear on the X server; also the same
//     span measured inside the timed harness (game_bench);
//   - frame time per scene (median and 95th percentile of every measured pass), and
//     what a pass costs in process and main-thread CPU time;
//   - peak resident memory: of the harness over every scene, and of the real game
//     after start-up;
//   - instructions per frame under callgrind, in total and in the program's own code
//     (instructions executed in the program's own executable, i.e. not in SFML, Mesa
//     or the C library).
//
// bench_driver --bin DIR --assets DIR [--rounds N] [--frames N] [--callgrind-frames N]
//              [--work DIR] [--out FILE]

#include <SFML/Graphics/Image.hpp>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The scenes that the two programs measure, in play order: the hand swinging up, the
// unlocked opening, the wardrobe with the phone parked and taken out, the ending.
constexpr const char* scenes[] = {"swing", "opening", "dressing", "phone", "ending"};

// The goal for a scene's frame time, as a ratio to the baseline.
std::string frameGoal(const std::string& scene)
{
    // The returned text goes into the Goal column of the frame-time rows as it is. No code
    // compares it with the measured ratio, so missing a goal neither stops the run nor changes the
    // exit status.
    if (scene == "swing" || scene == "opening") {
        return "≤ 0.45";
    }
    if (scene == "dressing" || scene == "phone") {
        return "≤ 0.20";
    }
    // Of the present scenes "ending" lands here, and so would a newly added one that has no branch
    // above.
    return "≤ 1.00";
}

// Reads the same system-wide clock that Recorder::firstFrame reads in the measured program. A
// value taken here and passed as --launch can therefore be subtracted from a time taken in the
// other process.
long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Being marked as never returning, it can stand as the last statement of a function with a result,
// as startupProbe does when its search finds nothing.
[[noreturn]] void die(const std::string& message)
{
    std::cerr << "bench_driver: " << message << '\n';
    std::exit(1);
}

// --- processes -------------------------------------------------------------------------

pid_t spawn(const std::vector<std::string>& args, const fs::path& out, const fs::path& err)
{
    // A stdout that is not a terminal is buffered, so the progress line is pushed out before the
    // long wait for the child.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) {
        die("fork failed");
    }
    if (pid == 0) {
        // Standard output starts empty for each process, so a reader finds just that run's lines.
        // Standard error is appended instead, and messages of earlier rounds stay in the file.
        const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // Descriptors 1 and 2 survive execv, so the new program writes to these files without
        // knowing about them.
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        std::vector<char*> argv;
        // The pointers borrow the strings in the child's own copy of `args`, which lives until
        // execv replaces the process. The cast is there because execv takes non-const pointers.
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        // execv does not search PATH, so the first argument has to be a path to the executable.
        // The environment is passed on, including the DISPLAY that Desktop also connects to.
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and stream buffers inherited
        // from the driver, and waitFor then reports status 127, the shell's code for a command
        // that could not be run.
        _exit(127);
    }
    return pid;
}

// Blocks until the child ends and folds both kinds of ending into one number: the exit code, or
// 128 plus the signal. A child killed by signal 11 gives 139, so callers can test for anything but
// 0.
int waitFor(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file that cannot be opened gives an empty string, which timedRun would read as a run without
// any lines.
std::string slurp(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes the kernel's high-water mark of resident memory, so memory already given back still
// counts. The process must still be running, because a dead one has no such line; the result is
// then -1.
long peakRssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // "VmHWM:" is 6 characters long, and atol skips the blanks before the number and stops
            // at the unit after it.
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// --- pictures --------------------------------------------------------------------------

// A solid point of a button picture that is solid in none of `others` and lies outside
// `avoid`, as deep inside the button as possible (the tests pick their clicks the same way).
sf::Vector2i solidPoint(const fs::path& picture, const std::vector<fs::path>& others,
                        std::optional<sf::IntRect> avoid = std::nullopt)
{
    const sf::Image image(picture);
    std::vector<sf::Image> other_images;
    for (const fs::path& other : others) {
        other_images.emplace_back(other);
    }
    const sf::Vector2u size = image.getSize();
    const auto usable = [&](unsigned x, unsigned y) {
        // Alpha 129 counts as solid and 128 does not. The same x and y are used for the other
        // pictures below, so those must be at least as large as this one.
        if (x == 0 || y == 0 || image.getPixel({x, y}).a <= 128) {
            return false;
        }
        // The rectangle's left and top edges belong to it, its right and bottom edges do not.
        if (avoid && avoid->contains({static_cast<int>(x), static_cast<int>(y)})) {
            return false;
        }
        return std::none_of(other_images.begin(), other_images.end(),
                            [&](const sf::Image& other) { return other.getPixel({x, y}).a > 128; });
    };
    // (-1, -1) marks that nothing has been found. A usable point has a depth of at least 1, so the
    // first one already beats the starting depth of 0.
    sf::Vector2i best{-1, -1};
    unsigned best_depth = 0;
    for (unsigned y = 1; y < size.y; y += 2) {
        // Going over odd coordinates alone tests about a quarter of the pixels. Row 0 and column
        // 0, which usable refuses, are never visited as centres.
        for (unsigned x = 1; x < size.x; x += 2) {
            if (!usable(x, y)) {
                continue;
            }
            unsigned depth = 1;
            // Grows four arms, left, right, up and down, until one meets an unusable pixel or the
            // picture's edge; diagonals are not looked at. With x = 21 in a tall strip solid from
            // 11 to 31, the arms hold up to 10 pixels and the depth ends at 11. Comparing x with
            // depth + 1 first keeps the unsigned x - depth from wrapping below zero. The cap of
            // 100 bounds the work on large pictures.
            while (depth < 100 && x >= depth + 1 && y >= depth + 1 && x + depth < size.x && y + depth < size.y &&
                   usable(x - depth, y) && usable(x + depth, y) && usable(x, y - depth) && usable(x, y + depth)) {
                ++depth;
            }
            // The strict comparison keeps the first of equally deep points in scan order, so the
            // same pictures give the same click in every run.
            if (depth > best_depth) {
                best_depth = depth;
                best = {static_cast<int>(x), static_cast<int>(y)};
            }
        }
    }
    if (best.x < 0) {
        die("no solid point in " + picture.string());
    }
    return best;
}

// Makes the "x,y" form of the harness's click arguments: the point (960, 540) becomes "960,540".
std::string pointArg(sf::Vector2i p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// --- the X server ----------------------------------------------------------------------

class Desktop {
public:
    // A null name makes Xlib take the display from DISPLAY. The object owns the connection until
    // its destructor closes it, so it is handed on by reference.
    Desktop()
    {
        display = XOpenDisplay(nullptr);
        if (!display) {
            die("no X display (run it through 'make bench', which starts Xvfb)");
        }
        // Windows lie inside the root window, so an image read from the root shows what is on
        // screen at that spot, whichever program drew it.
        root = DefaultRootWindow(display);
    }
    ~Desktop() { XCloseDisplay(display); }

    // Coordinates are those of the whole screen, not of the game's window. If no image comes back,
    // the result has bits set above the low 24 and so cannot equal a probe's colour.
    unsigned long pixel(int x, int y)
    {
        XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            return ~0UL;
        }
        // The mask drops whatever the server keeps above the three colour bytes, leaving the
        // 0xRRGGBB form that Probe::expected has.
        const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
        // The image is allocated anew for each call, and startupRun polls in a tight loop, so it
        // has to be released here.
        XDestroyImage(image);
        return value;
    }

private:
    Display* display = nullptr;
    Window root = 0;
};

// The game's window stands at (500, 200) on the virtual screen.
constexpr int window_x = 500;
// Both offsets must agree with the position that bench::openWindow sets, or startupRun would watch
// the wrong spot on the screen.
constexpr int window_y = 200;

struct Probe {
    sf::Vector2i point;     // in the window
    unsigned long expected; // 0xRRGGBB
};

// A pixel of the opening background that nothing else covers in the first frame: the
// get-dressed button and the hand pictures are transparent there.
Probe startupProbe(const fs::path& img)
{
    const sf::Image background(img / "Scene1_UI_BGR.png");
    std::vector<sf::Image> covers;
    for (const char* name : {"UI_GetDressed_Button.png", "Scene1_UI_Hand.png", "Scene1_UI_Hand_Cropped.png",
                             "Scene1_UI_Hand_Locked.png", "Scene1_UI_Hand_Cropped_Locked.png", "Scene1_UI_Thumb.png"}) {
        covers.emplace_back(img / name);
    }
    // Top-left corner region: the hand starts turned to the right, away from it.
    for (unsigned y = 8; y < 200; y += 8) {
        // Both axes run from 8 to 192 in steps of 8, at most 24 × 24 = 576 candidates, and the
        // first that passes is taken.
        for (unsigned x = 8; x < 200; x += 8) {
            // Any alpha above 0 counts as covering here, unlike the 128 of solidPoint: even a
            // faint pixel would be blended over the background and change the colour that is
            // waited for.
            const bool covered = std::any_of(covers.begin(), covers.end(),
                                             [&](const sf::Image& cover) { return cover.getPixel({x, y}).a != 0; });
            const sf::Color c = background.getPixel({x, y});
            // Packs the channels as Desktop::pixel returns them: red 0x12, green 0x34 and blue
            // 0x56 give 0x123456.
            const unsigned long rgb = (c.r << 16) | (c.g << 8) | c.b;
            // Black is refused because the baseline clears its window to black, so a black pixel
            // could match without the background being drawn; white is refused too. Full opacity
            // makes the colour on screen the picture's own.
            if (!covered && c.a == 255 && rgb != 0 && rgb != 0xFFFFFF) {
                return {{static_cast<int>(x), static_cast<int>(y)}, rgb};
            }
        }
    }
    die("no usable probe pixel in the opening background");
}

// The time runs from just before the process is created to the poll that saw the probe colour. The
// memory is in kB, or -1 if it could not be read.
struct StartupRun {
    double ms;
    long rss_kb;
};

// Starts `program`, waits for its first frame on screen, lets it run a little, reads its
// peak resident memory and ends it.
StartupRun startupRun(Desktop& screen, const Probe& probe, const std::vector<std::string>& args,
                      const fs::path& work)
{
    const std::string& program = args.front();
    const int sx = window_x + probe.point.x;
    const int sy = window_y + probe.point.y;
    // The previous window must be gone.
    for (int i = 0; i < 400 && screen.pixel(sx, sy) == probe.expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const long long start = monotonicNs();
    const pid_t pid = spawn(args, work / "startup.out", work / "startup.err");
    long long seen = 0;
    while (monotonicNs() - start < 60'000'000'000LL) {
        if (screen.pixel(sx, sy) == probe.expected) {
            seen = monotonicNs();
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            die(program + " ended before showing a frame (see " + (work / "startup.err").string() + ")");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (!seen) {
        kill(pid, SIGKILL);
        waitFor(pid);
        die(program + " showed no opening frame within 60 s");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long rss = peakRssKb(pid);
    kill(pid, SIGKILL);
    waitFor(pid);
    return {static_cast<double>(seen - start) / 1e6, rss};
}

// --- timed runs ------------------------------------------------------------------------

struct Samples {
    // The runs of all rounds are appended here one after another, so the medians and percentiles
    // taken from these lists in the report span every round.
    std::map<std::string, std::vector<double>> wall, cpu, thread; // ms per frame, by scene
    std::vector<double> startup_ms, startup_cpu_ms;
    std::vector<double> rss_kb;
    std::string renderer;
    // One value per run, in run order: "<scene> median", "<scene> p95", "<scene> cpu", "startup".
    std::map<std::string, std::vector<double>> per_run;
};

// Declared ahead because timedRun needs it before its definition below.
double quantile(std::vector<double> values, double q);

void timedRun(const std::vector<std::string>& args_in, const fs::path& work, const std::string& name, int frames,
              Samples& into)
{
    // Works on a copy, since the caller passes the same argument list again in the next round.
    std::vector<std::string> args = args_in;
    // Read right before the process is created; the harness subtracts it from its own reading of
    // the same clock once its first frame has been presented.
    const long long launch = monotonicNs();
    // The options go in after the program's path, which must stay first because spawn executes
    // args[0].
    args.insert(args.begin() + 1, {"--launch", std::to_string(launch), "--frames", std::to_string(frames)});
    const fs::path out = work / (name + ".out");
    const pid_t pid = spawn(args, out, work / (name + ".err"));
    if (const int status = waitFor(pid); status != 0) {
        die(args[0] + " failed with status " + std::to_string(status) + " (see " + (work / (name + ".err")).string() +
            ")");
    }
    // The output is read after the process has ended with status 0, so it is complete, including
    // the frame lines that Recorder::finish prints at the very end.
    std::istringstream lines(slurp(out));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        // The line's first word decides how the rest is read, and lines with other keys are passed
        // over. Times arrive in nanoseconds and are kept in milliseconds: 16,700,000 becomes 16.7.
        if (key == "frame") {
            std::string scene;
            double wall = 0, cpu = 0, thread = 0;
            fields >> scene >> wall >> cpu >> thread;
            into.wall[scene].push_back(wall / 1e6);
            into.cpu[scene].push_back(cpu / 1e6);
            into.thread[scene].push_back(thread / 1e6);
        } else if (key == "startup_ns") {
            double v = 0;
            fields >> v;
            into.startup_ms.push_back(v / 1e6);
        } else if (key == "startup_cpu_ns") {
            double v = 0;
            fields >> v;
            into.startup_cpu_ms.push_back(v / 1e6);
        } else if (key == "maxrss_kb") {
            double v = 0;
            fields >> v;
            into.rss_kb.push_back(v);
        } else if (key == "renderer") {
            // The renderer's name can contain spaces, so the whole rest of the line is taken once
            // the blank after the key is skipped.
            std::getline(fields >> std::ws, into.renderer);
        }
    }
    // This run's own figures, from the frames it added.
    for (const char* scene : scenes) {
        const auto last = [&](const std::vector<double>& all) {
            const auto n = std::min(all.size(), static_cast<std::size_t>(frames));
            return std::vector<double>(all.end() - static_cast<std::ptrdiff_t>(n), all.end());
        };
        into.per_run[std::string(scene) + " median"].push_back(quantile(last(into.wall[scene]), 0.5));
        into.per_run[std::string(scene) + " p95"].push_back(quantile(last(into.wall[scene]), 0.95));
        into.per_run[std::string(scene) + " cpu"].push_back(quantile(last(into.cpu[scene]), 0.5));
    }
    if (!into.startup_ms.empty()) {
        into.per_run["startup"].push_back(into.startup_ms.back());
    }
    // The swing's frame most out of step in this run: its time over the mean of its two
    // neighbours' (a picture handed over in one piece shows as one long frame).
    const auto& swing = into.wall["swing"];
    const std::size_t first = swing.size() - std::min(swing.size(), static_cast<std::size_t>(frames));
    double step = 0;
    for (std::size_t i = first + 1; i + 1 < swing.size(); ++i) {
        // With neighbours of 10 and 14 ms a frame of 30 ms gives 30 / 12 = 2.5, while an even pace
        // stays near 1. The first and last frame are left out for want of a second neighbour, and
        // with fewer than three frames the value stays 0.
        step = std::max(step, swing[i] / ((swing[i - 1] + swing[i + 1]) / 2));
    }
    into.per_run["swing step"].push_back(step);
}

// Takes the values by copy because it sorts them, and the callers' lists have to stay in run
// order.
double quantile(std::vector<double> values, double q)
{
    if (values.empty()) {
        // NAN marks a missing figure and is carried through to the table, where a 0 would look
        // like a measurement.
        return NAN;
    }
    std::sort(values.begin(), values.end());
    // Nearest rank.
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    // The result is a value that was really measured, never an average of two. For 300 values and
    // q = 0.95 the rank is 285, at index 284; for four values and q = 0.5 the rank is 2, the lower
    // of the middle two. The bounds keep q = 0 on the first value and a q above 1 on the last.
    return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

double median(const std::vector<double>& values) { return quantile(values, 0.5); }

// --- callgrind -------------------------------------------------------------------------

struct Instructions {
    double total = 0; // every instruction of the process, all threads
    double own = 0;   // instructions executed in the program's own executable
    double audio = 0; // in the audio library: music streaming, which runs on its own clock
};

// Reads one callgrind dump: its total and the self cost of the functions in `own_object`.
Instructions readCallgrind(const fs::path& file, const std::string& own_object, std::string& scene)
{
    std::ifstream in(file);
    std::string line;
    std::map<std::string, std::string> objects; // "(id)" -> name
    std::string current_object;
    bool after_calls = false;
    Instructions result;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        const char c = line[0];
        // Cost lines start with a position, which is a number or a shorthand relative to the
        // previous line: "+3", "-2" or "*". The other lines are headers or name the place that the
        // following costs belong to.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '*') {
            if (after_calls) {
                // Adding this line would count the callee's instructions a second time, as they
                // are listed under the callee as well.
                after_calls = false; // the inclusive cost of a call, not the caller's own
                continue;
            }
            std::istringstream fields(line);
            // The position is read as text because "*" and the relative forms are not plain
            // numbers. The value after it is the instruction count.
            std::string position;
            double ir = 0;
            fields >> position >> ir;
            // Object names are full paths while `own_object` is a bare file name, so just the last
            // part is compared.
            const std::string object = fs::path(current_object).filename();
            if (object == own_object) {
                result.own += ir;
            } else if (object.rfind("libsfml-audio", 0) == 0) {
                result.audio += ir;
            }
            continue;
        }
        after_calls = false;
        if (line.rfind("ob=", 0) == 0) {
            std::string rest = line.substr(3);
            if (rest[0] == '(') {
                const auto close = rest.find(')');
                const std::string id = rest.substr(0, close + 1);
                // In "(3) /bin/x" the bracket closes at index 2, so the id is "(3)" and the name
                // begins two characters further on, at index 4, past the blank. A line that ends
                // at the bracket carries the id alone.
                if (close + 1 < rest.size()) {
                    objects[id] = rest.substr(close + 2);
                }
                current_object = objects[id];
            } else {
                current_object = rest;
            }
        } else if (line.rfind("calls=", 0) == 0) {
            after_calls = true;
        } else if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) {
            // atof reads the first number after the colon and ignores what follows. If a dump has
            // both lines, the later one stands.
            result.total = std::atof(line.c_str() + line.find(':') + 1);
        } else if (line.rfind("desc: Trigger: Client Request: ", 0) == 0) {
            // Recorder::run passes its scene's name to CALLGRIND_DUMP_STATS_AT, and callgrind
            // writes it into the dump's description. That is how a dump is matched to its scene;
            // without such a line `scene` is left as the caller set it.
            scene = line.substr(std::strlen("desc: Trigger: Client Request: "));
        }
    }
    return result;
}

// Runs `args` under callgrind with instrumentation only around the measured frames, and
// returns the instructions per frame of each scene.
std::map<std::string, Instructions> callgrindRun(const std::vector<std::string>& args_in, const fs::path& work,
                                                 const std::string& name, int frames)
{
    const fs::path dir = work / ("callgrind-" + name);
    // All dumps found in the directory are read below, so those of an earlier run must not remain
    // there.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // With instrumentation off at the start, loading and warm-up run faster and are not counted,
    // until Recorder::run switches it on before its measured frames. The full path is needed
    // because spawn does not search PATH.
    std::vector<std::string> args = {"/usr/bin/valgrind", "--tool=callgrind", "--instr-atstart=no",
                                     "--callgrind-out-file=" + (dir / "out").string()};
    args.insert(args.end(), args_in.begin(), args_in.end());
    // Three warm-up passes with --quick-warmup mean one bare update and two drawn frames. The
    // opening gets more: with 5 frames the baseline warms up for 60 - 1 - 5 = 54 passes, of which
    // 52 are bare updates.
    args.insert(args.end(), {"--frames", std::to_string(frames), "--warmup", "3", "--quick-warmup"});
    const pid_t pid = spawn(args, dir / "stdout", dir / "stderr");
    if (const int status = waitFor(pid); status != 0) {
        die("callgrind run of " + args_in[0] + " failed with status " + std::to_string(status) + " (see " +
            (dir / "stderr").string() + ")");
    }
    const std::string own_object = fs::path(args_in[0]).filename();
    std::map<std::string, Instructions> result;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string file = entry.path().filename();
        // The prefix must stand at the very start of the name, which also leaves out the "stdout"
        // and "stderr" files in the same directory.
        if (file.rfind("out.", 0) != 0) {
            continue; // the final dump at exit holds nothing measured
        }
        std::string scene;
        Instructions ir = readCallgrind(entry.path(), own_object, scene);
        // A dump that was not requested by the program has no scene name and is dropped.
        if (!scene.empty()) {
            ir.total /= frames;
            ir.own /= frames;
            ir.audio /= frames;
            result[scene] = ir;
        }
    }
    return result;
}

// --- the report ------------------------------------------------------------------------

std::string fixed(double value, int decimals)
{
    char buffer[64];
    // snprintf never writes past the buffer; a longer text would be cut off.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string withCommas(double value)
{
    std::string digits = std::to_string(static_cast<long long>(std::llround(value)));
    // Works from the right, so an inserted comma does not shift the places still to come: 1234567
    // becomes "1234,567" at i = 4 and "1,234,567" at i = 1. Stopping above 0 keeps "123" from
    // getting a leading comma.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return digits;
}

std::string cpuModel()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0) {
            // The first processor listed speaks for the machine. The 2 skips the colon and the
            // blank after it.
            return line.substr(line.find(':') + 2);
        }
    }
    return "unknown";
}

} // namespace

int main(int argc, char** argv)
{
    fs::path bin;
    fs::path assets;
    fs::path work = "bench-work";
    fs::path out_file;
    int rounds = 5;
    int frames = 300;
    int callgrind_frames = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            die("missing value for " + arg);
        }
        const std::string value = argv[++i];
        if (arg == "--bin") {
            bin = fs::absolute(value);
        } else if (arg == "--assets") {
            assets = fs::absolute(value);
        } else if (arg == "--work") {
            work = fs::absolute(value);
        } else if (arg == "--out") {
            out_file = fs::absolute(value);
        } else if (arg == "--rounds") {
            rounds = std::stoi(value);
        } else if (arg == "--frames") {
            frames = std::stoi(value);
        } else if (arg == "--callgrind-frames") {
            callgrind_frames = std::stoi(value);
        } else {
            die("unknown argument " + arg);
        }
    }
    if (bin.empty() || assets.empty()) {
        die("usage: bench_driver --bin DIR --assets DIR [--rounds N] [--frames N] [--callgrind-frames N] "
            "[--work DIR] [--out FILE]");
    }
    fs::create_directories(work);
    const fs::path img = assets / "img";
    const std::string game = (bin / "game_bench").string();
    const std::string baseline = (bin / "baseline").string();
    const std::string fitcheck = (bin / "fitcheck").string();
    const std::string floor_program = (bin / "floor").string();

    // Where the harness clicks: deep inside each button, clear of the others and of the phone.
    const sf::Vector2i to_dressing = solidPoint(img / "UI_GetDressed_Button.png", {});
    std::vector<fs::path> selector_buttons;
    for (const char* item : {"Shoes", "Pants", "Shirt"}) {
        for (const char* way : {"Next", "Prev"}) {
            selector_buttons.push_back(img / (std::string("UI_Wardrobe_") + item + way + ".png"));
        }
    }
    const sf::Vector2i to_ending =
        solidPoint(img / "UI_Ready_Button.png", selector_buttons, sf::IntRect({1400, 420}, {360, 610}));
    const std::vector<std::string> game_args = {game, "--click-dressing", pointArg(to_dressing), "--click-ending",
                                                pointArg(to_ending)};
    const std::vector<std::string> baseline_args = {baseline};

    Desktop screen;
    const Probe probe = startupProbe(img);
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06lx", probe.expected);
    const std::vector<std::string> floor_args = {floor_program, "--colour", colour};

    Samples game_samples;
    Samples base_samples;
    std::vector<double> game_startup;
    std::vector<double> base_startup;
    std::vector<double> game_startup_rss;
    std::vector<double> base_startup_rss;
    std::vector<double> floor_startup; // each round's, after its game and its baseline
    for (int round = 0; round < rounds; ++round) {
        const bool game_first = round % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool is_game = (turn == 0) == game_first;
            std::printf("round %d/%d: %s\n", round + 1, rounds, is_game ? "game" : "baseline");
            const StartupRun s =
                startupRun(screen, probe, {is_game ? fitcheck : baseline}, work);
            (is_game ? game_startup : base_startup).push_back(s.ms);
            (is_game ? game_startup_rss : base_startup_rss).push_back(static_cast<double>(s.rss_kb));
            timedRun(is_game ? game_args : baseline_args, work, is_game ? "game" : "baseline", frames,
                     is_game ? game_samples : base_samples);
        }
        std::printf("round %d/%d: floor\n", round + 1, rounds);
        floor_startup.push_back(startupRun(screen, probe, floor_args, work).ms);
    }

    std::map<std::string, Instructions> game_ir;
    std::map<std::string, Instructions> base_ir;
    if (callgrind_frames > 0) {
        std::printf("callgrind: game\n");
        game_ir = callgrindRun(game_args, work, "game", callgrind_frames);
        std::printf("callgrind: baseline\n");
        base_ir = callgrindRun(baseline_args, work, "baseline", callgrind_frames);
    }

    // The report.
    std::ostringstream r;
    // Ratios of the two runs of each round, which share the machine's load of the moment.
    const auto paired = [](const std::vector<double>& g, const std::vector<double>& b) -> std::string {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(g.size(), b.size()); ++i) {
            ratios.push_back(g[i] / b[i]);
        }
        if (ratios.empty()) {
            return "";
        }
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        return fixed(quantile(ratios, 0.5), 3) + " (" + fixed(*low, 2) + "–" + fixed(*high, 2) + ")";
    };
    const auto row = [&r](const std::string& what, double g, double b, int decimals, const std::string& goal,
                          const std::string& rounds_column = "") {
        r << "| " << what << " | " << fixed(g, decimals) << " | " << fixed(b, decimals) << " | " << fixed(g / b, 3)
          << " | " << rounds_column << " | " << goal << " |\n";
    };
    char date[64];
    const std::time_t t = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M %Z", std::localtime(&t));
    r << "Machine: " << std::thread::hardware_concurrency() << " CPUs (nproc), " << cpuModel() << "; renderer: "
      << game_samples.renderer << "; Xvfb 2560x1440x24; " << date << ".\n\n";
    r << "Runs: " << rounds << " rounds, game and baseline alternating (order swapped every round); " << frames
      << " measured frames per scene and run (the swing over its first " << std::min(frames, 40)
      << " frames; then, unmeasured, the rest of 60 opening frames, 10 in the parked wardrobe and 45 while the"
      << " phone is taken out, 10 in the ending);"
      << " callgrind over " << callgrind_frames << " frames per scene (after the opening's 60 updates and"
      << " two full warm-up frames in each scene).\n\n";
    r << "Game/baseline compares the medians (or percentiles) of all runs; the column after it takes the ratio"
      << " of the game's and the baseline's run in each round (the median of those ratios, and their range),"
      << " which cancels most of the drift in the machine's load between rounds.\n\n";
    r << "| Figure | Game | Baseline | Game/baseline | Per round: median (range) | Goal |\n"
      << "|---|---:|---:|---:|---:|---|\n";
    row("Start-up to first frame on screen, real executable (ms, median)", median(game_startup),
        median(base_startup), 1, "≤ 0.95", paired(game_startup, base_startup));
    row("Start-up to first frame on screen, real executable, against the floor: the same window, nothing "
        "decoded (ms, median; the baseline column holds the floor's)",
        median(game_startup), median(floor_startup), 1, "≤ 1.30", paired(game_startup, floor_startup));
    row("Start-up to first frame presented, timed harness (ms, median)", median(game_samples.startup_ms),
        median(base_samples.startup_ms), 1, "≤ 0.95",
        paired(game_samples.per_run["startup"], base_samples.per_run["startup"]));
    row("Start-up CPU time of the process, timed harness (ms, median)", median(game_samples.startup_cpu_ms),
        median(base_samples.startup_cpu_ms), 1, "");
    for (const char* scene : scenes) {
        const std::string s = scene;
        row("Frame time, " + s + " (ms, median)", median(game_samples.wall[scene]), median(base_samples.wall[scene]),
            2, frameGoal(s), paired(game_samples.per_run[s + " median"], base_samples.per_run[s + " median"]));
        row("Frame time, " + s + " (ms, 95th percentile)", quantile(game_samples.wall[scene], 0.95),
            quantile(base_samples.wall[scene], 0.95), 2, "",
            paired(game_samples.per_run[s + " p95"], base_samples.per_run[s + " p95"]));
    }
    {
        const auto& g = game_samples.per_run["swing step"];
        const auto& b = base_samples.per_run["swing step"];
        row("Swing, the frame most out of step: its time over its neighbours' mean (median of runs)", median(g),
            median(b), 2, "game ≤ 2",
            "largest: " + fixed(*std::max_element(g.begin(), g.end()), 2) + " and " +
                fixed(*std::max_element(b.begin(), b.end()), 2));
    }
    for (const char* scene : scenes) {
        row(std::string("Process CPU time per update+draw, ") + scene + " (ms, median)",
            median(game_samples.cpu[scene]), median(base_samples.cpu[scene]), 2, "",
            paired(game_samples.per_run[std::string(scene) + " cpu"], base_samples.per_run[std::string(scene) + " cpu"]));
        row(std::string("Main-thread CPU time per update+draw, ") + scene + " (ms, median)",
            median(game_samples.thread[scene]), median(base_samples.thread[scene]), 2, "");
    }
    row("Peak resident memory, whole run through every scene (MiB, median)", median(game_samples.rss_kb) / 1024,
        median(base_samples.rss_kb) / 1024, 1, "≤ 0.38", paired(game_samples.rss_kb, base_samples.rss_kb));
    row("Peak resident memory 0.5 s after the first frame, real executable (MiB, median)",
        median(game_startup_rss) / 1024, median(base_startup_rss) / 1024, 1, "≤ 0.38",
        paired(game_startup_rss, base_startup_rss));
    if (callgrind_frames > 0) {
        for (const char* scene : scenes) {
            const auto g = game_ir[scene];
            const auto b = base_ir[scene];
            r << "| Instructions per frame, " << scene << ", whole process but the music streaming | "
              << withCommas(g.total - g.audio) << " | " << withCommas(b.total - b.audio) << " | "
              << fixed((g.total - g.audio) / (b.total - b.audio), 3) << " | | |\n";
            r << "| Instructions per frame, " << scene << ", program's own code | " << withCommas(g.own) << " | "
              << withCommas(b.own) << " | " << fixed(g.own / b.own, 2) << " | | |\n";
        }
    }
    r << "\nAll start-up times (ms): game";
    for (double v : game_startup) {
        r << ' ' << fixed(v, 1);
    }
    r << "; baseline";
    for (double v : base_startup) {
        r << ' ' << fixed(v, 1);
    }
    r << "; floor";
    for (double v : floor_startup) {
        r << ' ' << fixed(v, 1);
    }
    r << ".\n";

    std::cout << '\n' << r.str();
    if (!out_file.empty()) {
        std::ofstream(out_file) << r.str();
        std::cout << "\n(written to " << out_file.string() << ")\n";
    }
    return 0;
}
