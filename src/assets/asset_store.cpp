#include "assets/asset_store.hpp"

#include <stdexcept>
#include <string>

AssetStore::AssetStore(std::unique_ptr<AssetLoader> loader) : loader(std::move(loader)) {}

AssetStore::AssetStore()
    : AssetStore(std::make_unique<AssetLoader>(AssetLoader::Mode::between_frames)) {
    goOn();
    while (loading()) {
        update(false);
    }
}

bool AssetStore::update(bool moving) {
    std::optional<DecodedPicture> decoded = loader->take(moving);
    if (!decoded) {
        return false;
    }
    arrive(std::move(*decoded));
    return true;
}

void AssetStore::await(assets::When when) {
    while (!ready(when)) {
        std::optional<DecodedPicture> decoded = loader->takeWaiting();
        if (!decoded) {
            throw std::logic_error("the loader ran out before the pictures wanted first");
        }
        arrive(std::move(*decoded));
    }
}

void AssetStore::goOn() {
    loader->goOn();
}

void AssetStore::want(std::string_view name) {
    if (!has(name)) {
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
                std::make_shared<const Picture>(makePicture(decoded.pixels, decoded.layout));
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
    return loader->busy();
}

bool AssetStore::due() const {
    return loader->due();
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
