#pragma once

#include "helpers.hpp"

#include <SFML/Graphics/Image.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Decodes the game's pictures on worker threads, in the order the game needs them; the
// drawing thread hands them to OpenGL between frames, a few at a time. While it
// lives it is the picture source of helpers.hpp: a scene that loads a picture it has gets
// the decoded one, and anything else is decoded on the spot as before.
//
// For tests, read only when set:
//   FITCHECK_TEST_DECODE_DELAY_MS=N  every decoding takes N ms longer (a slow disk or CPU);
//   FITCHECK_TRACE_LOADING=1         one line on standard error per step and per frame drawn
//                                    while loading ("loading: MS ms ...").
class AssetLoader : public PictureSource {
public:
    enum class Kind {
        picture,       // loadPicture(file)
        whole_picture, // loadPicture(file, true)
        canvas,        // loadCanvas(file): a button's picture
    };
    enum class When {
        first_frame, // decoded at once: the first frame shows it
        promised,    // decoded after the first frame; shared at once as a picture to fill in
        later,       // decoded after the first frame
        checked,     // decoded after the first frame to find a broken file early, then let go:
                     // loaded again when shown (kept, it would cost its memory all game)
    };
    struct Item {
        std::filesystem::path file;
        Kind kind;
        When when;
    };

    // Starts decoding the first frame's items. Call on the drawing thread: it also
    // installs the loader as the picture source and shares its promised pictures.
    explicit AssetLoader(std::vector<Item> items);
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;
    ~AssetLoader() override;

    // The first frame is on screen: decode the rest.
    void goOn();
    // How the C library keeps memory: one heap for every thread (first thing in the
    // program, before any thread), and after loading (once everything is loaded).
    static void shareOneHeap();
    static void handBackFreedMemory();
    // Between frames: hands decoded pictures to OpenGL for at most `budget` (at least one),
    // or only the promised ones. A file found broken raises the library's error, naming
    // the file.
    void handOver(std::chrono::steady_clock::duration budget, bool promised_only = false);
    // Whether every one of these files is decoded and handed over (or found broken).
    bool ready(const std::vector<std::filesystem::path>& files) const;
    // Whether anything is still to be decoded or handed over.
    bool busy() const;

    std::optional<CroppedCanvas> takeCanvas(const std::filesystem::path& file) override;
    std::optional<Picture> takePicture(const std::filesystem::path& file, bool whole) override;
    void fillIn(const Picture& picture) override;

    // A line of the test trace, when it is on.
    static void trace(const std::string& line);

private:
    enum class State { waiting, decoding, decoded, handed_over, failed, taken };
    struct Entry {
        Item item;
        State state = State::waiting;
        sf::Image pixels;     // the canvas, or only what the picture keeps of it
        PictureLayout layout; // pictures only
        std::optional<Picture> picture;
        std::shared_ptr<Picture> promise; // promised pictures, until filled in
        std::string error;
        bool plainly_broken = false;
    };

    void work(std::stop_token stop, int index);
    // While the rest loads, freed decoding buffers are kept for the next decoding.
    static void reuseFreedBuffers();
    // A worker's decoding done: its freed buffers go back to the system.
    static void handBackFreed();
    // Decodes an entry, off the lock.
    void decodeAndStore(std::unique_lock<std::mutex>& lock, Entry& entry);
    Entry* find(const std::filesystem::path& file, Kind kind);
    // Waits until the entry is decoded or broken; raises its error when broken.
    void awaitDecoded(std::unique_lock<std::mutex>& lock, Entry& entry);
    // Hands it over, making its texture.
    void handOver(Entry& entry);
    // Decoded pictures not yet handed over.
    int handOverQueue() const;
    [[noreturn]] static void raise(const Entry& entry);

    std::deque<Entry> entries; // never grows or shrinks once made: workers keep pointers
    bool rest_released = false;
    std::chrono::milliseconds delay{0};
    mutable std::mutex mutex;
    std::condition_variable_any changed;
    std::vector<std::jthread> workers; // last: they stop and join before the rest goes
};
