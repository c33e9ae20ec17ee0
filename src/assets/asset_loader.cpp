#include "assets/asset_loader.hpp"

#include "picture/png.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
// Decoded pictures waiting for the drawing thread, at most: each holds up to a whole canvas.
constexpr std::size_t max_waiting = 2;

// Of a canvas's layout, what a picture keeps: a button only where its box stands.
PictureLayout keptLayout(const assets::File& file, PictureLayout layout) {
    if (file.keep == assets::Keep::canvas) {
        layout.opaque = layout.whole = false;
    }
    return layout;
}

PictureLayout layoutFor(const assets::File& file, CanvasPixels canvas) {
    return keptLayout(file, layoutOf(canvas, file.keep == assets::Keep::whole_picture));
}

// What a picture keeps of its canvas decoded into `rows`, as kept() below keeps it of an
// image: only the box copied out of the rows, never the whole canvas first.
DecodedPicture keptOfRows(const assets::File& file, std::vector<unsigned char>& rows,
                          sf::Vector2u size) {
    DecodedPicture result;
    result.file = &file;
    result.layout = layoutFor(file, {rows.data(), size});
    result.pixels = keptPixels(rows, size, result.layout);
    return result;
}

// What the platform kept of a picture, as the game keeps it.
DecodedPicture keptBy(const assets::File& file, KeptPixels answer) {
    DecodedPicture result;
    result.file = &file;
    result.pixels = std::move(answer.pixels);
    result.layout = keptLayout(file, answer.layout);
    return result;
}

// Reads and decodes one file; for a picture, also finds its visible box and keeps only what
// its texture will hold. Only checked, it keeps nothing: an ending checked ahead would
// otherwise copy out a whole canvas while nearly every texture is in. Nothing here touches
// OpenGL or the library's error stream.
DecodedPicture decode(const assets::File& file, std::vector<unsigned char>& rows, bool check_only) {
    const std::optional<sf::Vector2u> size = readPngRows(assets::imagePath(file.name), rows);
    if (!size || check_only) {
        DecodedPicture result;
        result.file = &file;
        result.unread = !size;
        return result;
    }
    return keptOfRows(file, rows, *size);
}

// What the platform is asked to keep of a picture: nothing of one only checked.
PictureDecoder::Keep keepAsked(const assets::File& file, bool check_only) {
    if (check_only) {
        return PictureDecoder::Keep::nothing;
    }
    return file.keep == assets::Keep::whole_picture ? PictureDecoder::Keep::whole_canvas
                                                    : PictureDecoder::Keep::box;
}

} // namespace

DecodedPicture kept(const assets::File& file, sf::Image canvas) {
    DecodedPicture result;
    result.file = &file;
    result.layout = layoutFor(file, {canvas.getPixelsPtr(), canvas.getSize()});
    result.pixels = keptPixels(std::move(canvas), result.layout); // no copy when kept whole
    return result;
}

namespace {
std::chrono::milliseconds testDelay() {
    const char* value = std::getenv("FITCHECK_TEST_DECODE_DELAY_MS");
    return std::chrono::milliseconds(value ? std::atoi(value) : 0);
}
} // namespace

void AssetLoader::trace(const std::string& line) {
    static const bool on = std::getenv("FITCHECK_TRACE_LOADING") != nullptr;
    static const auto start = std::chrono::steady_clock::now();
    if (on) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
        // Through C's stream, which locks: the worker traces too.
        std::fputs(("loading: " + std::to_string(ms.count()) + " ms " + line + '\n').c_str(),
                   stderr);
    }
}

AssetLoader::AssetLoader(Mode mode, std::unique_ptr<PictureDecoder> aside)
    : mode(mode), aside(mode == Mode::between_frames ? std::move(aside) : nullptr),
      delay(testDelay()) {
    for (const assets::File& file : assets::pictures()) {
        jobs.push_back({&file, file.when == assets::When::on_demand});
    }
    if (mode == Mode::worker_thread) {
        worker = std::jthread([this](std::stop_token stop) { work(std::move(stop)); });
    }
    // The parameter of the same name has been moved from by now, so only the member tells whether
    // a decoder is in use.
    if (this->aside) {
        const std::lock_guard lock(mutex);
        keepAsideBusy();
    }
}

AssetLoader::~AssetLoader() = default;

// Call with the mutex held. Pictures being decoded count as waiting: with one decoded and one
// under way the sum is 2, so nothing starts until take() removes one.
bool AssetLoader::startable() const {
    return !jobs.empty() && decoded.size() + static_cast<std::size_t>(decoding) < max_waiting &&
           (rest_released || jobs.front().file->when == assets::When::first_frame);
}

std::optional<AssetLoader::Job> AssetLoader::next() {
    if (!startable()) {
        return std::nullopt;
    }
    Job job = jobs.front();
    jobs.pop_front();
    return job;
}

void AssetLoader::run(std::unique_lock<std::mutex>& lock, const Job& job,
                      const std::stop_token& stop) {
    ++decoding;
    lock.unlock();
    DecodedPicture result = decode(*job.file, rows, job.check_only);
    lock.lock();
    if (jobs.empty()) {
        rows = {}; // its 8 MB, until an ending is wanted
    }
    if (delay.count() > 0 && mode == Mode::worker_thread) {
        changed.wait_for(lock, stop, delay, [] { return false; });
    }
    store(job, std::move(result));
}

void AssetLoader::store(const Job& job, DecodedPicture result) {
    trace((result.unread ? "broken " : "decoded ") + assets::imagePath(job.file->name).string());
    --decoding;
    // An ending that was merely checked is dropped when sound; a broken one is still passed on, so
    // that the taker learns of it.
    if (!job.check_only || result.unread) {
        decoded.push_back(std::move(result));
    }
}

void AssetLoader::keepAsideBusy() {
    while (!asked.empty() && aside->answered()) {
        const Job job = asked.front();
        asked.pop_front();
        std::optional<KeptPixels> answer = aside->answer();
        // Where the platform could not decode it, the file is decoded here, as it would be
        // without the platform's help: a damaged one is found the same way.
        store(job, answer ? keptBy(*job.file, std::move(*answer))
                          : decode(*job.file, rows, job.check_only));
    }
    // Asked ahead, the platform goes on while the frame is drawn.
    while (std::optional<Job> job = next()) {
        ++decoding;
        asked.push_back(*job);
        aside->ask(assets::imagePath(job->file->name), keepAsked(*job->file, job->check_only));
    }
}

void AssetLoader::work(std::stop_token stop) {
    std::unique_lock lock(mutex);
    while (true) {
        std::optional<Job> job;
        // The predicate itself takes the job off the queue. After a stop request it is tried once
        // more, so the worker leaves only when no job may start.
        if (!changed.wait(lock, stop, [&] { return (job = next()).has_value(); })) {
            return;
        }
        run(lock, *job, stop);
        changed.notify_all();
    }
}

void AssetLoader::goOn() {
    {
        const std::lock_guard lock(mutex);
        rest_released = true;
        if (aside) {
            keepAsideBusy();
        }
    }
    changed.notify_all();
}

void AssetLoader::want(const assets::File& file) {
    {
        const std::lock_guard lock(mutex);
        // Entries are compared by address, so the file must be the list's own entry, not a copy.
        // Replacing a queued check avoids decoding the ending twice and makes store() keep it.
        std::erase_if(jobs, [&](const Job& job) { return job.file == &file; });
        jobs.push_front({&file, false});
        if (aside) {
            keepAsideBusy();
        }
    }
    changed.notify_all();
}

// Looks only at the front of the queue: with opening_only, a wardrobe picture there stays put and
// nothing is returned.
std::optional<DecodedPicture> AssetLoader::take(bool opening_only) {
    const auto wanted = [&](const assets::File& file) {
        return !opening_only || file.when == assets::When::first_frame ||
               file.when == assets::When::opening;
    };
    std::unique_lock lock(mutex);
    if (aside) {
        keepAsideBusy();
    } else if (decoded.empty() && mode == Mode::between_frames && !jobs.empty() &&
               wanted(*jobs.front().file)) {
        // Decodes one file at most per call, and may still yield nothing when that was a check of
        // a sound ending.
        if (const std::optional<Job> job = next()) {
            run(lock, *job);
        }
    }
    if (decoded.empty() || !wanted(*decoded.front().file)) {
        return std::nullopt;
    }
    DecodedPicture picture = std::move(decoded.front());
    decoded.pop_front();
    if (aside) {
        keepAsideBusy(); // room for the next one
    }
    lock.unlock();
    changed.notify_all(); // room for the worker to go on
    return picture;
}

std::optional<DecodedPicture> AssetLoader::takeWaiting() {
    if (aside) {
        return take(); // what has come: its answers come only between frames
    }
    while (true) {
        if (std::optional<DecodedPicture> picture = take()) {
            return picture;
        }
        std::unique_lock lock(mutex);
        // Nothing is decoded or under way and no job may start, so waiting would never end. The
        // wait below tests this too, since a last job that was only a check adds no picture.
        const auto stuck = [&] {
            return decoded.empty() && decoding == 0 &&
                   (jobs.empty() ||
                    (!rest_released && jobs.front().file->when != assets::When::first_frame));
        };
        if (stuck()) {
            return std::nullopt;
        }
        if (mode == Mode::worker_thread) {
            changed.wait(lock, [&] { return !decoded.empty() || stuck(); });
        }
    }
}

bool AssetLoader::busy() const {
    const std::lock_guard lock(mutex);
    return !jobs.empty() || decoding > 0 || !decoded.empty();
}

bool AssetLoader::due() const {
    const std::lock_guard lock(mutex);
    if (!decoded.empty()) {
        return true;
    }
    if (aside) {
        return (!asked.empty() && aside->answered()) || startable();
    }
    // No limit on waiting pictures is tested here, as decoded is known to be empty. With a worker
    // thread, only a finished picture makes this function true.
    return mode == Mode::between_frames && !jobs.empty() &&
           (rest_released || jobs.front().file->when == assets::When::first_frame);
}

// With the platform decoder, takeWaiting() can return nothing while answers are still to come.
bool AssetLoader::canWait() const {
    return !aside;
}
