#include "assets/asset_store.hpp"

#include "picture/png.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

AssetStore::AssetStore(std::unique_ptr<AssetLoader> loader) : loader(std::move(loader)) {}

AssetStore::AssetStore()
    : AssetStore(std::make_unique<AssetLoader>(AssetLoader::Mode::between_frames)) {
    goOn();
    while (loading()) {
        update(false);
    }
}

AssetStore::AssetStore(std::span<const std::string_view> names) {
    for (const std::string_view name : names) {
        const assets::File& file = assets::picture(name);
        if (!has(file.name)) {
            std::optional<sf::Image> canvas = readPng(assets::imagePath(file.name));
            arrive(canvas ? kept(file, std::move(*canvas)) : DecodedPicture{&file, {}, {}, true});
        }
    }
}

std::shared_ptr<const Picture> AssetStore::load(std::string_view name) {
    // A store of that one picture: the picture outlives it.
    const std::string_view names[] = {name};
    return AssetStore(names).picture(name);
}

namespace {
// What one step of a moving scene's loading uploads at most, in bytes: about half a
// millisecond here.
constexpr std::size_t strip_bytes = 512 * 1024;
// The steps one frame of a moving scene takes, as long as they stay within an eighth of the
// time since the last frame's, and within these: on a renderer whose frames are slow (where
// uploads are slow too), a strip a frame would have the phone wait for its feed long after
// the swing, and an eighth more keeps such a frame in step with its neighbours. Where frames
// come fast, a millisecond: every picture still comes in during the swing.
constexpr std::chrono::milliseconds least_budget{1};
constexpr std::chrono::milliseconds most_budget{25};
} // namespace

bool AssetStore::update(bool moving) {
    const auto start = std::chrono::steady_clock::now();
    const auto since = start - std::exchange(last_update, start);
    if (!moving) {
        return step(false);
    }
    const auto budget =
            std::clamp<std::chrono::steady_clock::duration>(since / 8, least_budget, most_budget);
    bool any = false;
    while (std::chrono::steady_clock::now() - start < budget && step(true)) {
        any = true;
    }
    return any;
}

bool AssetStore::step(bool moving) {
    if (making) {
        continueMaking(!moving);
        return true;
    }
    if (!loader) {
        return false;
    }
    // In a page (a platform's decoder, whose pictures come between frames), taking a picture
    // in costs its frame more: there the rest waits while the opening moves.
    std::optional<DecodedPicture> decoded = loader->take(moving && !loader->canWait());
    if (!decoded) {
        return false;
    }
    const sf::Vector2u size = decoded->pixels.getSize();
    if (!moving || decoded->unread || decoded->file->keep == assets::Keep::canvas ||
        std::size_t{4} * size.x * size.y <= strip_bytes) {
        arrive(std::move(*decoded));
        return true;
    }
    Making next{std::move(*decoded), {}, 0};
    if (!next.picture.texture.resize(size)) {
        arrive(std::move(next.decoded)); // made whole, or the library's error raised
        return true;
    }
    static_cast<PictureLayout&>(next.picture) = next.decoded.layout;
    making = std::move(next);
    continueMaking(false);
    return true;
}

void AssetStore::continueMaking(bool whole) {
    const sf::Image& pixels = making->decoded.pixels;
    const sf::Vector2u size = pixels.getSize();
    const unsigned rows =
            whole ? size.y - making->row
                  : std::min(size.y - making->row,
                             std::max(1u, static_cast<unsigned>(strip_bytes / (4 * size.x))));
    making->picture.texture.update(pixels.getPixelsPtr() + std::size_t{4} * size.x * making->row,
                                   {size.x, rows}, {0, making->row});
    making->row += rows;
    if (making->row == size.y) {
        const assets::File& file = *making->decoded.file;
        pictures[file.name] = std::make_shared<Picture>(std::move(making->picture));
        making.reset();
        AssetLoader::trace("handed over " + assets::imagePath(file.name).string());
    }
}

void AssetStore::await(assets::When when) {
    while (!ready(when)) {
        std::optional<DecodedPicture> decoded = loader ? loader->takeWaiting() : std::nullopt;
        if (!decoded) {
            throw std::logic_error("the loader ran out before the pictures wanted first");
        }
        arrive(std::move(*decoded));
    }
}

bool AssetStore::canAwait() const {
    return loader && loader->canWait();
}

void AssetStore::goOn() {
    if (loader) {
        loader->goOn();
    }
}

void AssetStore::want(std::string_view name) {
    if (!has(name) && loader) {
        loader->want(assets::picture(name));
    }
}

void AssetStore::arrive(DecodedPicture decoded) {
    const assets::File& file = *decoded.file;
    if (decoded.unread) {
        // The library says what is wrong with it, naming the file, and raises its error; if
        // it reads the file after all, the picture is used.
        decoded = kept(file, sf::Image(assets::imagePath(file.name)));
    }
    if (file.keep == assets::Keep::canvas) {
        canvases[file.name] =
                CroppedCanvas{decoded.layout.size, decoded.layout.box, std::move(decoded.pixels)};
    } else {
        pictures[file.name] =
                std::make_shared<Picture>(makePicture(decoded.pixels, decoded.layout));
    }
    AssetLoader::trace("handed over " + assets::imagePath(file.name).string());
}

bool AssetStore::ready(assets::When when) const {
    for (const assets::File& file : assets::pictures()) {
        if (file.when == when && !has(file.name)) {
            return false;
        }
    }
    return true;
}

bool AssetStore::has(std::string_view name) const {
    return pictures.contains(name) || canvases.contains(name);
}

bool AssetStore::loading() const {
    return making || (loader && loader->busy());
}

bool AssetStore::due() const {
    return making || (loader && loader->due());
}

std::shared_ptr<const Picture> AssetStore::picture(std::string_view name) const {
    if (assets::picture(name).keep == assets::Keep::canvas) {
        throw std::invalid_argument("a button's picture, not a picture: " + std::string(name));
    }
    const auto found = pictures.find(name);
    return found != pictures.end() ? found->second : nullptr;
}

CroppedCanvas AssetStore::canvas(std::string_view name) const {
    if (assets::picture(name).keep != assets::Keep::canvas) {
        throw std::invalid_argument("a picture, not a button's: " + std::string(name));
    }
    return canvases.at(name);
}

void AssetStore::letGo(std::span<const std::string_view> names) {
    for (const std::string_view name : names) {
        if (const auto found = pictures.find(name); found != pictures.end()) {
            *found->second = Picture{};
        }
    }
}
