#pragma once

#include "assets/asset_list.hpp"
#include "assets/picture_decoder.hpp"
#include "picture/picture.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A picture decoded off the drawing thread, handed over whole.
struct DecodedPicture {
    const assets::File* file = nullptr;
    sf::Image pixels;     // what its texture takes, or a button's visible pixels
    PictureLayout layout; // pictures only
    // Not decoded: the file looked damaged. The drawing thread loads it again, so that the
    // library says what is wrong with it (its lines go to one stream, which only the drawing
    // thread writes) and the game ends there; or, if the library reads it after all, uses it.
    bool unread = false;
};

// What a picture keeps of its decoded canvas: for a picture, its visible box (or the whole
// canvas) and where it stands; for a button, its visible pixels.
DecodedPicture kept(const assets::File& file, sf::Image canvas);

// Decodes the game's pictures in the order of their list: the first frame's at once, the
// rest once the first frame is on screen, at most a couple ahead of the drawing thread.
// With a worker thread, that thread decodes; without, the drawing thread decodes one
// picture whenever it takes one and none is waiting (a browser page has no threads), or,
// given a platform's decoder, asks it for the pictures in order, a couple ahead, and takes
// its answers between frames.
//
// For tests, read only when set:
//   FITCHECK_TEST_DECODE_DELAY_MS=N  the worker takes N ms longer for every picture;
//   FITCHECK_TRACE_LOADING=1         one line on standard error per step of the loading
//                                    ("loading: MS ms WHAT", counted from the start).
class AssetLoader {
public:
    enum class Mode { worker_thread, between_frames };

    explicit AssetLoader(Mode mode, std::unique_ptr<PictureDecoder> aside = nullptr);
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;
    ~AssetLoader();

    // The first frame is on screen: the rest may follow.
    void goOn();
    // Decodes this picture next, even if it was decoded before (an ending, once chosen).
    void want(const assets::File& file);
    // A decoded picture, when one is waiting; between frames, one is decoded first if none
    // is. With `opening_only`, only one that the opening shows.
    std::optional<DecodedPicture> take(bool opening_only = false);
    // The same, waiting for one (the pictures of the first frame). Nothing when there is
    // nothing more to decode.
    std::optional<DecodedPicture> takeWaiting();
    // Whether takeWaiting() can wait. Not for a platform's decoder: its answers come only
    // while the program hands the platform its turn, between frames.
    bool canWait() const;
    // Whether pictures are still to be decoded or taken.
    bool busy() const;
    // Whether take() would give a picture now, or between frames decode one.
    bool due() const;

    // A line of the test trace, when it is on.
    static void trace(const std::string& line);

private:
    struct Job {
        const assets::File* file;
        bool check_only; // decoded only to find a broken file early
    };

    void work(std::stop_token stop);
    // Whether a job may start now, and the next one (the lock held).
    bool startable() const;
    std::optional<Job> next();
    // Decodes off the lock and stores the result (the lock held when called and after).
    void run(std::unique_lock<std::mutex>& lock, const Job& job, const std::stop_token& stop = {});
    // Stores a job's result (the lock held).
    void store(const Job& job, DecodedPicture result);
    // With a platform's decoder: takes its answers in as they have come, and asks for the
    // next pictures, as many as may wait (the lock held).
    void keepAsideBusy();

    const Mode mode;
    const std::unique_ptr<PictureDecoder> aside;
    std::deque<Job> asked; // what `aside` decodes now, in order
    // The inflated rows of the picture being decoded, kept from one picture to the next:
    // only ever touched by the thread that decodes.
    std::vector<unsigned char> rows;
    const std::chrono::milliseconds delay;
    mutable std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<Job> jobs;               // still to decode, in order
    std::deque<DecodedPicture> decoded; // decoded, not yet taken
    int decoding = 0;                   // jobs being decoded now
    bool rest_released = false;
    std::jthread worker; // last: it stops and joins before the rest goes
};
