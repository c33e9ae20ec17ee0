/*
 * Reads a small text file of name = value lines into a Settings value and writes it back, falling
 * back to defaults when the file is missing or bad. Loading checks what kind of file it is and how
 * large, then parses line by line into a list of problems that is summed up in one log message.
 * Saving checks its input, makes the folder, clears leftovers of dead processes and hands the
 * formatted text to platform::replaceFile. The two public functions wrap these paths and turn
 * standard exceptions into a log message and a plain result. Nothing is remembered between calls.
 */
#include "settings.hpp"

#include "platform/settings_store.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Our file is a hundred bytes; anything this large is not one of ours, and is not read whole.
constexpr std::size_t max_file_size = 64 * 1024;

// A path as the player would type it (UTF-8 on every platform), for messages.
std::string shown(const fs::path& path) {
    const std::u8string text = path.u8string();
    return "\"" + std::string(text.begin(), text.end()) + "\"";
}

// A piece of a line fit for a message: printable ASCII, at most 24 characters.
std::string quoted(std::string_view text) {
    // The limit counts bytes, so a two-byte UTF-8 letter shows as two question marks.
    std::string out = "\"";
    for (const char c : text.substr(0, 24)) {
        out += (c >= ' ' && c <= '~') ? c : '?';
    }
    return out + (text.size() > 24 ? "...\"" : "\"");
}

// Returns a view into the caller's text, valid only as long as that text. Taking '\r' as blank
// makes files with Windows line ends read the same.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r';
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Changes ASCII letters only, whatever the locale.
std::string lowercase(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

// Case does not matter, so "TRUE" counts; "1", "yes" and an empty value give nothing.
std::optional<bool> parseBool(std::string_view value) {
    const std::string word = lowercase(value);
    if (word == "true") {
        return true;
    }
    if (word == "false") {
        return false;
    }
    return std::nullopt;
}

// Loading and saving share this rule, so a save cannot write a volume that the next load would
// refuse.
bool validVolume(int volume) {
    return volume >= 0 && volume <= Settings::max_volume && volume % Settings::volume_step == 0;
}

// The whole value must be a number: from_chars stops at the first character that does not fit, so
// "10abc" leaves end short of the value's end and is refused. An empty or overflowing value sets
// error, and "-2" parses but fails validVolume.
std::optional<int> parseVolume(std::string_view value) {
    int volume = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), volume);
    if (error != std::errc{} || end != value.data() + value.size() || !validVolume(volume)) {
        return std::nullopt;
    }
    return volume;
}

// What was wrong with one line of the file.
struct Problem {
    // Counted from 1, with blank lines and comments included, as an editor shows it.
    int line;
    std::string text;
};

// Never fails as a whole: each bad line adds one problem and reading goes on. Names and the
// section heading must match exactly, in lower case; when a name comes twice, the later line
// decides.
Settings parse(std::string_view text, std::vector<Problem>& problems) {
    Settings settings;
    const Settings defaults;
    // Notepad starts a UTF-8 file with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    // Lines before any section count as the game's own, for a file written by hand.
    bool ours = true;
    int number = 0;
    while (!text.empty()) {
        ++number;
        // Without a final newline find gives npos, and the min turns that into the rest of the
        // text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        // Skips the newline too, if there is one. For "a\nb" the first pass removes 2 characters;
        // the second has end = 1 and removes min(2, 1) = 1, which ends the loop.
        text.remove_prefix(std::min(end + 1, text.size()));

        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        // A lone "[" fails the second test, so the line has at least two characters and size() - 2
        // cannot wrap.
        if (line.front() == '[' && line.back() == ']') {
            ours = trimmed(line.substr(1, line.size() - 2)) == "fitcheck";
            if (!ours) {
                problems.push_back({number, "unknown section " + quoted(line)});
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problems.push_back({number, "not a setting (name = value)"});
            continue;
        }
        // The unknown heading was already reported; its settings are skipped without a problem for
        // each.
        if (!ours) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        const auto bad = [&](std::string_view wanted) {
            problems.push_back({number, std::string(key) + " " + quoted(value) + " is not " +
                                                std::string(wanted)});
        };
        if (key == "fullscreen" || key == "muted" || key == "effects_muted") {
            // A pointer to the member lets one branch read all three flags.
            bool Settings::*const member = key == "fullscreen" ? &Settings::fullscreen
                                           : key == "muted"    ? &Settings::muted
                                                               : &Settings::effects_muted;
            if (const auto flag = parseBool(value)) {
                settings.*member = *flag;
            } else {
                // Undoes an earlier good line as well: "muted = true" followed by "muted = maybe"
                // ends at the default.
                settings.*member = defaults.*member;
                bad("true or false");
            }
        } else if (key == "volume") {
            if (const auto volume = parseVolume(value)) {
                settings.volume = *volume;
            } else {
                settings.volume = defaults.volume;
                bad("0 to 20 in steps of 2");
            }
        } else {
            problems.push_back({number, "unknown setting " + quoted(key)});
        }
    }
    return settings;
}

// The heading and names here must be ones parse knows, or the next load reports them and uses
// defaults.
std::string format(const Settings& settings) {
    const auto flag = [](bool on) {
        return on ? "true" : "false";
    };
    return std::string("# Fit Check settings, kept by the game. volume: 0 (silent) to 20 in "
                       "steps of 2, 10 the usual.\n[fitcheck]\nfullscreen = ") +
           flag(settings.fullscreen) + "\nmuted = " + flag(settings.muted) +
           "\nvolume = " + std::to_string(settings.volume) +
           "\neffects_muted = " + flag(settings.effects_muted) + "\n";
}

// The temporary file a save of this process writes: "settings.ini.<process id>.tmp" beside
// the file. A game killed in the middle of a save leaves its temporary behind; the next
// save of any game removes every one whose process no longer runs, so at most one per
// killed game lies there until then, and never more than one per running game.
fs::path temporaryFor(const fs::path& file, unsigned long process) {
    fs::path name = file.filename();
    // += extends the name itself, where / would begin a new path component.
    name += "." + std::to_string(process) + ".tmp";
    return file.parent_path() / name;
}

// Best effort: a folder that cannot be listed or a file that cannot be removed does not stop the
// save.
void removeStaleTemporaries(const fs::path& file) {
    const std::u8string prefix = file.filename().u8string() + u8".";
    const std::u8string_view suffix = u8".tmp";
    std::error_code error;
    for (fs::directory_iterator it(file.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        const std::u8string name = it->path().filename().u8string();
        // Demands at least one character between prefix and suffix, which also keeps the
        // subtraction below from wrapping. "settings.ini.tmp" has 16 characters against 13 + 4, so
        // it is passed over although both ends match by sharing a dot.
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(suffix)) {
            continue;
        }
        const std::u8string_view digits = std::u8string_view(name).substr(
                prefix.size(), name.size() - prefix.size() - suffix.size());
        // Ten digits hold any 32-bit id, and cannot overflow the sum below.
        if (digits.size() > 10 ||
            !std::ranges::all_of(digits, [](char8_t c) { return c >= u8'0' && c <= u8'9'; })) {
            continue;
        }
        unsigned long long number = 0;
        for (const char8_t c : digits) {
            number = number * 10 + static_cast<unsigned long long>(c - u8'0');
        }
        const auto process = static_cast<unsigned long>(number);
        // Where unsigned long has 32 bits, 4294967297 would be cut to 1 and stand for another
        // process; the comparison leaves such names alone.
        if (number != process || process == platform::processId() ||
            platform::processRuns(process)) {
            continue;
        }
        // Kept apart from error, which would end the loop after one failed removal.
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

Settings load(const fs::path& file, std::ostream& log) {
    const std::string defaults = "; using the default settings\n";
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    // Comes before the error test because a missing file may set error too. Having no file yet is
    // normal and is not logged.
    if (status.type() == fs::file_type::not_found) {
        return {};
    }
    if (error) {
        log << "fitcheck: settings file " << shown(file) << " cannot be read (" << error.message()
            << ")" << defaults;
        return {};
    }
    if (status.type() == fs::file_type::directory) {
        log << "fitcheck: settings file " << shown(file) << " is a folder" << defaults;
        return {};
    }
    if (status.type() != fs::file_type::regular) {
        // A pipe or a device could block the game or never end.
        log << "fitcheck: settings file " << shown(file) << " is not a regular file" << defaults;
        return {};
    }

    // Opening a stream need not set errno; clearing it keeps an older failure from being reported
    // as the reason.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        const int reason = errno;
        log << "fitcheck: settings file " << shown(file) << " cannot be read ("
            << (reason ? std::generic_category().message(reason) : "cannot open it") << ")"
            << defaults;
        return {};
    }
    // One byte over the limit is enough to tell: a count of 65537 means too large, without reading
    // on.
    std::string text(max_file_size + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file sets eofbit and failbit, as expected here; only badbit means the reading
    // itself failed.
    if (in.bad()) {
        log << "fitcheck: settings file " << shown(file) << " cannot be read (read error)"
            << defaults;
        return {};
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > max_file_size) {
        log << "fitcheck: settings file " << shown(file) << " is larger than "
            << max_file_size / 1024 << " KiB, not one the game wrote" << defaults;
        return {};
    }
    if (text.empty()) {
        log << "fitcheck: settings file " << shown(file) << " is empty" << defaults;
        return {};
    }

    std::vector<Problem> problems;
    const Settings settings = parse(text, problems);
    if (!problems.empty()) {
        log << "fitcheck: settings file " << shown(file) << ", line " << problems.front().line
            << ": " << problems.front().text;
        // A line adds at most one problem, so three problems read as "and 2 more bad lines".
        if (problems.size() > 1) {
            log << " (and " << problems.size() - 1 << " more bad line"
                << (problems.size() > 2 ? "s" : "") << ")";
        }
        log << "; using the defaults for what is bad\n";
    }
    return settings;
}

bool save(const fs::path& file, const Settings& settings, std::ostream& log) {
    const auto failed = [&](const std::string& why) {
        log << "fitcheck: cannot save the settings in " << shown(file) << " (" << why
            << "); they are kept for this run only\n";
        return false;
    };
    // Refused before anything on the disk is touched, so the old file stays.
    if (!validVolume(settings.volume)) {
        return failed("volume " + std::to_string(settings.volume) + " is out of range");
    }
    // Refuses a bare "settings.ini" and a path ending in a slash.
    if (file.filename().empty() || file.parent_path().empty()) {
        return failed("not a file in a folder");
    }
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    // An existing folder makes create_directories return false without an error, so the error code
    // is what counts.
    if (error) {
        return failed("cannot make the folder " + shown(file.parent_path()) + ": " +
                      error.message());
    }
    removeStaleTemporaries(file);
    if (const auto why = platform::replaceFile(file, temporaryFor(file, platform::processId()),
                                               format(settings))) {
        return failed(*why);
    }
    return true;
}

} // namespace

Settings loadSettings(const fs::path& file, std::ostream& log) {
    try {
        // The result is usable in every case; the log tells when something was wrong.
        return load(file, log);
    } catch (const std::exception& error) {
        // Out of memory, or a path the platform cannot spell: play with the defaults.
        log << "fitcheck: settings file cannot be read (" << error.what()
            << "); using the default settings\n";
        return {};
    }
}

bool saveSettings(const fs::path& file, const Settings& settings, std::ostream& log) {
    try {
        // True means replaceFile reported success; each false has been logged first.
        return save(file, settings, log);
    } catch (const std::exception& error) {
        log << "fitcheck: cannot save the settings (" << error.what()
            << "); they are kept for this run only\n";
        return false;
    }
}
