#pragma once

#include "assets/asset_list.hpp"
#include "assets/asset_loader.hpp"
#include "picture/picture.hpp"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

// The game's pictures, made into textures on the drawing thread as the loader decodes
// them, and handed to the scenes that show them. Drawing never loads: a scene is built, or
// shows a picture, once the picture is in.
class AssetStore {
public:
    // Pictures come as the loader decodes them.
    explicit AssetStore(std::unique_ptr<AssetLoader> loader);
    // Every picture in at once, decoded on this thread (tests and tools).
    AssetStore();
    // Only these pictures, decoded now on this thread: what a widget or scene built on its
    // own shows. A file that cannot be read raises the library's error, naming it.
    explicit AssetStore(std::span<const std::string_view> names);
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    // Takes one picture from the loader, if one is waiting, and makes its texture. While the
    // scene moves, a large texture is made a strip a step, as many steps as fit in an eighth
    // of a frame (1 to 25 ms): a large texture takes a frame's time under a software renderer.
    // In a page, only what the opening shows is taken while it moves. Whether anything came
    // in. A picture the loader found damaged is loaded again here: the library says what is
    // wrong and raises its error.
    bool update(bool moving);
    // Takes pictures until every one wanted `when` is in: the first frame's.
    void await(assets::When when);
    // Whether await() can wait: not when the pictures come only between frames.
    bool canAwait() const;
    // The first frame is on screen: the loader decodes the rest.
    void goOn();
    // Asks for an on-demand picture.
    void want(std::string_view name);

    // Whether every picture wanted `when` is in.
    bool ready(assets::When when) const;
    bool has(std::string_view name) const;
    // Whether the loader still has pictures to come; whether one waits to be taken now.
    bool loading() const;
    bool due() const;

    // The picture, or nullptr while it is on its way. A name that is not on the list (or not
    // a picture) throws std::invalid_argument.
    std::shared_ptr<const Picture> picture(std::string_view name) const;
    // A button's pixels; the picture must be in.
    CroppedCanvas canvas(std::string_view name) const;
    // Lets go of these pictures' textures, which no scene will show again: a scene that still
    // holds one finds it empty, and draws nothing of it.
    void letGo(std::span<const std::string_view> names);

    // One picture (not a button's) decoded now on this thread, kept by whoever asked.
    static std::shared_ptr<const Picture> load(std::string_view name);

private:
    // One picture taken in, or one strip of the texture being made.
    bool step(bool moving);
    void arrive(DecodedPicture decoded);
    // Uploads the next strip of the texture being made (all of it when `whole`); once it is
    // done, the picture is in.
    void continueMaking(bool whole);

    // A texture made a strip at a time while the scene moves.
    struct Making {
        DecodedPicture decoded;
        Picture picture;
        unsigned row = 0;
    };
    std::optional<Making> making;
    // When update() last ran: about the time between two frames.
    std::chrono::steady_clock::time_point last_update;

    std::unique_ptr<AssetLoader> loader;
    std::map<std::string_view, std::shared_ptr<Picture>> pictures;
    std::map<std::string_view, CroppedCanvas> canvases;
};

// The store an object takes its pictures from: the game's, borrowed, or one of the object's
// own, which lives and goes with it.
class AssetSource {
public:
    AssetSource(const AssetStore& borrowed) : store(&borrowed) {}
    explicit AssetSource(std::unique_ptr<const AssetStore> own)
        : own(std::move(own)), store(this->own.get()) {}

    const AssetStore& operator*() const { return *store; }
    const AssetStore* operator->() const { return store; }

private:
    std::unique_ptr<const AssetStore> own;
    const AssetStore* store;
};
