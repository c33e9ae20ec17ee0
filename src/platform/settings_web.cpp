// Keeping the settings in a browser: the page's localStorage keeps the settings file's text
// under one key. The game reads and writes the file as on a desktop; in a page it lives in
// memory, made from the stored text when the game asks where it is, and every save goes to
// both. What is stored is read as any settings file is: a bad value gives its default.
#include "platform/settings_store.hpp"
#include "settings.hpp"

#include <cstdlib>
#include <emscripten/em_js.h>
#include <fstream>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The stored text, or null when there is none or the page may keep none (storage turned
// off, a sandboxed frame). The caller frees it.
EM_JS(char*, fitcheck_stored_settings, (), {
    try {
        const text = localStorage.getItem('fitcheck.settings');
        return text == null ? 0 : stringToNewUTF8(text);
    } catch (e) {
        return 0;
    }
});

// Null when the text is kept, else why not. The caller frees it.
EM_JS(char*, fitcheck_store_settings, (const char* text), {
    try {
        localStorage.setItem('fitcheck.settings', UTF8ToString(text));
        return 0;
    } catch (e) {
        return stringToNewUTF8(String(e && e.message || e));
    }
});

EM_JS_DEPS(fitcheck_settings, "$stringToNewUTF8,$UTF8ToString");

struct Free {
    void operator()(char* text) const { std::free(text); }
};
using JsText = std::unique_ptr<char, Free>;

// Named after where the text really is, as the game's messages show it.
const fs::path settings_file = fs::path("/localStorage") / "fitcheck.settings";

} // namespace

std::optional<fs::path> settingsPath() {
    std::error_code error;
    fs::create_directories(settings_file.parent_path(), error);
    if (const JsText text{fitcheck_stored_settings()}) {
        std::ofstream(settings_file, std::ios::binary | std::ios::trunc) << text.get();
    } else {
        // Nothing stored: no file, the defaults.
        fs::remove(settings_file, error);
    }
    return settings_file;
}

namespace platform {

std::optional<std::string> replaceFile(const fs::path& file, const fs::path&,
                                       std::string_view contents) {
    // The page's storage first: a file it does not keep would outlive the page's run alone.
    const std::string text(contents);
    if (const JsText why{fitcheck_store_settings(text.c_str())}) {
        return "the page may not keep them: " + std::string(why.get());
    }
    // In memory a write cannot be cut short, so no temporary beside it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        return "cannot write " + file.filename().string();
    }
    return std::nullopt;
}

unsigned long processId() {
    // The page's one program.
    return 1;
}

bool processRuns(unsigned long id) {
    return id == processId();
}

} // namespace platform
