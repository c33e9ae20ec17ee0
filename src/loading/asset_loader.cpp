#include "loading/asset_loader.hpp"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <stdexcept>

namespace {
// Two workers: the machines the game is for have at least two cores, and the drawing
// thread mostly waits on the X server and the driver while the window opens.
constexpr int worker_count = 2;
// Decoded pictures waiting for the drawing thread, at most: each holds up to a whole canvas.
constexpr int max_queued = 2;

struct Decoded {
    sf::Image pixels;
    PictureLayout layout;
    std::string error;
    bool plainly_broken = false; // found so without the library: to be loaded again to report
};

// Whether the file is there and reads as a whole PNG, from its first and last bytes. The
// library's error lines go through one stream that two threads must not write at once, so
// a file that is plainly broken (missing, empty, cut short, of another kind) is left to
// the drawing thread to load again and report.
bool looksWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size < 20) {
        return false;
    }
    std::string head(8, '\0'), tail(8, '\0');
    in.seekg(0);
    in.read(head.data(), 8);
    in.seekg(size - 8);
    in.read(tail.data(), 8);
    return in && head == "\x89PNG\r\n\x1a\n" && tail.starts_with("IEND");
}

// Reads and decodes one file; for a picture, also finds its visible box and keeps only
// what its texture will hold. Nothing here touches OpenGL.
Decoded decode(const AssetLoader::Item& item) {
    Decoded decoded;
    if (!looksWhole(item.file)) {
        decoded.error = "broken";
        decoded.plainly_broken = true;
        return decoded;
    }
    try {
        sf::Image canvas(item.file);
        if (item.kind == AssetLoader::Kind::canvas) {
            CroppedCanvas cropped = cropCanvas(canvas);
            decoded.layout.size = cropped.size;
            decoded.layout.box = cropped.box;
            decoded.pixels = std::move(cropped.pixels);
        } else {
            decoded.layout = layoutOf(canvas, item.kind == AssetLoader::Kind::whole_picture);
            decoded.pixels =
                    keptPixels(std::move(canvas), decoded.layout); // no copy when kept whole
        }
    } catch (const std::exception& error) {
        // The library has already said on standard error which file and why.
        decoded.error = error.what();
    }
    return decoded;
}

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
        std::cerr << ("loading: " + std::to_string(ms.count()) + " ms " + line + '\n');
    }
}

AssetLoader::AssetLoader(std::vector<Item> items) : delay(testDelay()) {
    for (Item& item : items) {
        entries.emplace_back().item = std::move(item);
    }
    // Decoding starts first: the first texture made starts OpenGL, which takes as long.
    for (int i = 0; i < worker_count; ++i) {
        workers.emplace_back([this, i](std::stop_token stop) { work(stop, i); });
    }
    for (Entry& entry : entries) {
        if (entry.item.when == When::promised) {
            auto promise = std::make_shared<Picture>();
            promise->pending = true;
            sharePicture(entry.item.file, entry.item.kind == Kind::whole_picture, promise);
            const std::lock_guard lock(mutex);
            entry.promise = std::move(promise);
        }
    }
    setPictureSource(this);
}

AssetLoader::~AssetLoader() {
    setPictureSource(nullptr);
    for (std::jthread& worker : workers) {
        worker.request_stop();
    }
}

void AssetLoader::work(std::stop_token stop, int index) {
    // Both workers decode the first frame's pictures; after that frame one goes on alone:
    // the drawing thread has the other core, and a decoding holds two or three whole
    // canvases at its height, so two at once would raise the game's peak memory.
    const bool first_frame_only = index > 0;
    std::unique_lock lock(mutex);
    while (!stop.stop_requested()) {
        Entry* next = nullptr;
        const auto found = [&] {
            // Not too far ahead of the drawing thread: decoded pictures wait in memory.
            if (rest_released && handOverQueue() >= max_queued) {
                return false;
            }
            for (Entry& entry : entries) {
                if (entry.state == State::waiting && (entry.item.when == When::first_frame ||
                                                      (rest_released && !first_frame_only))) {
                    next = &entry;
                    return true;
                }
            }
            return false;
        };
        if (!changed.wait(lock, stop,
                          [&] { return found() || (first_frame_only && rest_released); }) ||
            !next) {
            return;
        }
        next->state = State::decoding;
        decodeAndStore(lock, *next);
        if (rest_released) {
            lock.unlock();
            handBackFreed();
            lock.lock();
        }
        if (delay.count() > 0) {
            changed.wait_for(lock, stop, delay, [] { return false; });
        }
        if (stop.stop_requested()) {
            return;
        }
        next->state = next->error.empty() ? State::decoded : State::failed;
        if (next->item.when == When::checked && next->error.empty()) {
            next->pixels = sf::Image();
            next->state = State::taken;
        }
        trace((next->error.empty() ? "decoded " : "broken ") + next->item.file.string());
        changed.notify_all();
    }
}

void AssetLoader::decodeAndStore(std::unique_lock<std::mutex>& lock, Entry& entry) {
    lock.unlock();
    Decoded decoded = decode(entry.item);
    lock.lock();
    entry.pixels = std::move(decoded.pixels);
    entry.layout = std::move(decoded.layout);
    entry.error = std::move(decoded.error);
    entry.plainly_broken = decoded.plainly_broken;
}

void AssetLoader::goOn() {
    handBackFreed(); // what the first frame's decodings left
    reuseFreedBuffers();
    {
        const std::lock_guard lock(mutex);
        rest_released = true;
    }
    changed.notify_all();
}

void AssetLoader::shareOneHeap() {
#if defined(__GLIBC__)
    // glibc's own heaps per thread would keep tens of megabytes of the workers' freed
    // buffers apart, where nothing reuses them. Set before any thread starts.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void AssetLoader::reuseFreedBuffers() {
#if defined(__GLIBC__)
    // From the first frame on, a decoding's large buffers stay in the heap when freed, for
    // the next decoding to reuse: fresh memory costs a page fault every 4 KiB, most of a
    // decoding's time on a virtual machine. Not before it: kept then, they stood beside the
    // window's and OpenGL's start and raised the early peak by about 10 MiB.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

void AssetLoader::handBackFreed() {
#if defined(__GLIBC__)
    // Kept, a decoding's freed buffers would raise the game's peak memory by tens of
    // megabytes, the heap breaking up around the textures that stay.
    malloc_trim(0);
#endif
}

void AssetLoader::handBackFreedMemory() {
#if defined(__GLIBC__)
    // Everything is loaded: from now on large buffers go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
#endif
    handBackFreed();
}

AssetLoader::Entry* AssetLoader::find(const std::filesystem::path& file, Kind kind) {
    for (Entry& entry : entries) {
        if (entry.item.file == file && entry.item.kind == kind) {
            return &entry;
        }
    }
    return nullptr;
}

void AssetLoader::raise(const Entry& entry) {
    if (entry.plainly_broken) {
        // Loaded again here, so the library says what is wrong with it and throws.
        (void)sf::Image(entry.item.file);
    }
    throw std::runtime_error(entry.error + ": " + entry.item.file.string());
}

void AssetLoader::awaitDecoded(std::unique_lock<std::mutex>& lock, Entry& entry) {
    if (entry.state == State::waiting) {
        // Not started: decode it here rather than wait for a worker to get to it.
        entry.state = State::decoding;
        decodeAndStore(lock, entry);
        entry.state = entry.error.empty() ? State::decoded : State::failed;
        trace("decoded on the spot " + entry.item.file.string());
    }
    changed.wait(lock, [&] { return entry.state != State::decoding; });
    if (entry.state == State::failed) {
        raise(entry);
    }
}

void AssetLoader::handOver(Entry& entry) {
    if (entry.item.kind == Kind::canvas) {
        // A button makes its own texture when it is made.
        entry.state = State::handed_over;
        return;
    }
    if (!entry.picture) {
        entry.picture = makePicture(entry.pixels, std::move(entry.layout));
        entry.pixels = sf::Image();
    }
    if (entry.promise) {
        *entry.promise = std::move(*entry.picture);
        entry.picture.reset();
        entry.promise.reset();
        entry.state = State::taken;
    } else {
        entry.state = State::handed_over;
    }
    trace("handed over " + entry.item.file.string());
}

void AssetLoader::handOver(std::chrono::steady_clock::duration budget, bool promised_only) {
    const auto start = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex);
    for (const Entry& entry : entries) {
        if (entry.state == State::failed) {
            raise(entry);
        }
    }
    bool handed = false;
    for (Entry& entry : entries) {
        if (entry.state == State::decoded && (entry.promise || !promised_only)) {
            handOver(entry);
            handed = true;
            if (std::chrono::steady_clock::now() - start >= budget) {
                break;
            }
        }
    }
    if (handed) {
        changed.notify_all(); // a worker kept from running too far ahead may go on
    }
}

int AssetLoader::handOverQueue() const {
    int queued = 0;
    for (const Entry& entry : entries) {
        queued += entry.state == State::decoded && entry.item.kind != Kind::canvas;
    }
    return queued;
}

bool AssetLoader::ready(const std::vector<std::filesystem::path>& files) const {
    const std::lock_guard lock(mutex);
    for (const std::filesystem::path& file : files) {
        for (const Entry& entry : entries) {
            if (entry.item.file == file &&
                (entry.state == State::waiting || entry.state == State::decoding ||
                 (entry.state == State::decoded && entry.item.kind != Kind::canvas))) {
                return false;
            }
        }
    }
    return true;
}

bool AssetLoader::busy() const {
    const std::lock_guard lock(mutex);
    for (const Entry& entry : entries) {
        if (entry.state == State::waiting || entry.state == State::decoding ||
            entry.state == State::decoded) {
            return true;
        }
    }
    return false;
}

std::optional<CroppedCanvas> AssetLoader::takeCanvas(const std::filesystem::path& file) {
    std::unique_lock lock(mutex);
    Entry* entry = find(file, Kind::canvas);
    if (!entry || entry->state == State::taken) {
        return std::nullopt;
    }
    awaitDecoded(lock, *entry);
    entry->state = State::taken;
    return CroppedCanvas{entry->layout.size, entry->layout.box, std::move(entry->pixels)};
}

std::optional<Picture> AssetLoader::takePicture(const std::filesystem::path& file, bool whole) {
    std::unique_lock lock(mutex);
    Entry* entry = find(file, whole ? Kind::whole_picture : Kind::picture);
    if (!entry || entry->state == State::taken || entry->promise) {
        return std::nullopt;
    }
    awaitDecoded(lock, *entry);
    if (entry->state == State::taken) {
        return std::nullopt; // only checked, and let go
    }
    if (entry->state != State::handed_over) {
        handOver(*entry);
    }
    entry->state = State::taken;
    Picture picture = std::move(*entry->picture);
    entry->picture.reset();
    return picture;
}

void AssetLoader::fillIn(const Picture& picture) {
    std::unique_lock lock(mutex);
    for (Entry& entry : entries) {
        if (entry.promise.get() == &picture) {
            awaitDecoded(lock, entry);
            handOver(entry);
            return;
        }
    }
}
