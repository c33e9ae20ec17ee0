#pragma once

// What the two measured programs share: the same window, the same frame pass (events
// polled, then one update and draw) and the same timing and reporting, so that the game
// (game_bench) and the bare baseline (baseline) are measured in exactly the same way.
//
// Both programs take the same arguments:
//   --launch NS     CLOCK_MONOTONIC of the moment the driver started the process
//   --frames N      measured frames per scene (default 300)
//   --warmup N      unmeasured frames before each scene's measured ones (default 10).
//                   The hand's swing is measured from the first frame on, over at most
//                   40 frames of its 50; the unlocked opening then gets at least 60 frames
//                   in all and the taken-out phone at least 45 (its slide takes 40), so
//                   both stand still before their frames are measured
//   --hold          only start up and keep drawing the opening scene until killed
//   --quick-warmup  warm up with updates alone, drawing only the last two warm-up frames
//                   (for callgrind, where every drawn frame is slow)
// and print one line per figure: "key value...".

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <SFML/Graphics.hpp>
#include <SFML/Window/Context.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

inline long long now(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Options {
    long long launch = 0;
    int frames = 300;
    int warmup = 10;
    bool hold = false;
    bool quick_warmup = false;
};

inline Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--launch" && has_value) {
            options.launch = std::atoll(argv[++i]);
        } else if (arg == "--frames" && has_value) {
            options.frames = std::atoi(argv[++i]);
        } else if (arg == "--warmup" && has_value) {
            options.warmup = std::atoi(argv[++i]);
        } else if (arg == "--hold") {
            options.hold = true;
        } else if (arg == "--quick-warmup") {
            options.quick_warmup = true;
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            std::exit(2);
        }
    }
    return options;
}

// The game finds its files two levels above its own directory; so do both programs,
// which are built beside it.
inline void enterOwnDirectory()
{
    std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path());
}

// The same window as the game's entry point opens.
inline void openWindow(sf::RenderWindow& window)
{
    window.create(sf::VideoMode({1920, 1080}, 32), "SFML works!", sf::Style::Default, sf::State::Windowed);
    window.setPosition({500, 200});
}

inline std::string rendererName()
{
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int gl_renderer = 0x1F01;
    const auto get = reinterpret_cast<GetString>(sf::Context::getFunction("glGetString"));
    const unsigned char* name = get ? get(gl_renderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "unknown";
}

// Times frame passes and prints what it saw.
class Recorder {
public:
    explicit Recorder(const Options& options) : options(options)
    {
        samples.reserve(5 * static_cast<std::size_t>(options.frames));
    }

    // Call once the first frame has been presented.
    void firstFrame()
    {
        const long long t = now(CLOCK_MONOTONIC);
        if (options.launch > 0) {
            std::printf("startup_ns %lld\n", t - options.launch);
        }
        std::printf("startup_cpu_ns %lld\n", now(CLOCK_PROCESS_CPUTIME_ID));
        std::fflush(stdout);
    }

    // Runs `pass` (one pass of the frame loop) `warmup` times unmeasured, then `frames`
    // times measured (--frames unless given), and records each measured pass under
    // `scene`. With --quick-warmup all but the last two warm-up passes are replaced by
    // `update` (the scene's update).
    template <typename Pass, typename Update>
    void run(const char* scene, int warmup, Pass&& pass, Update&& update, int frames = -1)
    {
        if (frames < 0) {
            frames = options.frames;
        }
        for (int i = 0; i < warmup; ++i) {
            if (options.quick_warmup && i < warmup - 2) {
                update();
            } else {
                pass();
            }
        }
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < frames; ++i) {
            const long long wall0 = now(CLOCK_MONOTONIC);
            const long long cpu0 = now(CLOCK_PROCESS_CPUTIME_ID);
            const long long thread0 = now(CLOCK_THREAD_CPUTIME_ID);
            pass();
            const long long thread1 = now(CLOCK_THREAD_CPUTIME_ID);
            const long long cpu1 = now(CLOCK_PROCESS_CPUTIME_ID);
            const long long wall1 = now(CLOCK_MONOTONIC);
            samples.push_back({scene, wall1 - wall0, cpu1 - cpu0, thread1 - thread0});
        }
        CALLGRIND_DUMP_STATS_AT(scene);
        CALLGRIND_STOP_INSTRUMENTATION;
    }

    void finish(const std::string& renderer)
    {
        for (const Sample& sample : samples) {
            std::printf("frame %s %lld %lld %lld\n", sample.scene, sample.wall, sample.cpu, sample.thread);
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("maxrss_kb %ld\n", usage.ru_maxrss);
        std::printf("renderer %s\n", renderer.c_str());
        std::fflush(stdout);
    }

private:
    // Kept as plain numbers, in room set aside beforehand, so that recording a frame
    // adds next to nothing to the measured program's own instructions.
    struct Sample {
        const char* scene;
        long long wall, cpu, thread;
    };
    Options options;
    std::vector<Sample> samples;
};

// The scenes measured, in the order they are played.
inline constexpr const char* scenes[] = {"swing", "opening", "dressing", "phone", "ending"};
// Frames of the hand's swing that are measured: it lasts 50.
inline int swingFrames(const Options& options) { return std::min(options.frames, 40); }

} // namespace bench
