// The settings kept between runs: where they live, what a bad file or a bad place does
// (the defaults, one line on the log, never an exception), and saves that leave a whole
// file even when the game is killed in the middle of one.
#include "settings.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR bytes and the byte order mark as they are. A file that cannot be opened
// reads as an empty string.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, and the
// code under test sees all the bytes.
void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Counts line ends, so a message without its final newline counts as zero lines, and a check for
// exactly one line also demands the newline.
int lines(const std::string& log) {
    return static_cast<int>(std::ranges::count(log, '\n'));
}

// The temporaries a save leaves beside the file while it writes.
std::vector<std::string> temporaries(const fs::path& folder) {
    // Takes settings.ini.123.tmp but not settings.ini or notes.1.tmp. The iterator throws when the
    // folder does not exist, so callers that cannot be sure of it ask is_directory() first.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("settings.ini.") && name.ends_with(".tmp")) {
            found.push_back(name);
        }
    }
    return found;
}

// A fresh folder of the test's own under the system's temporary folder, open to every user
// (the unprivileged checks below run as another one).
class Folder {
public:
    // mkdtemp() replaces the six X in place, which is why it gets the string's own writable
    // buffer, and it makes the folder for its owner alone. The permissions are then widened to
    // read and enter for all and write for the owner only, so that a child running as another user
    // can reach the files inside.
    Folder() {
        std::string name = (fs::temp_directory_path() / "fitcheck-settings-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path = name;
        fs::permissions(path, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    }
    // Gives the owner all rights back before deleting, because entries of a folder without write
    // permission cannot be removed by an ordinary user. Errors go to an ignored code, as a failed
    // cleanup should not decide a test.
    ~Folder() {
        std::error_code ignored;
        // A test may have taken the write permission away.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        // The iterator enters a folder only when it advances, after the body has already made that
        // folder accessible.
        for (const auto& entry : fs::recursive_directory_iterator(path, ignored)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(path, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other one is still in
    // use.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    fs::path path;
};

// Whether this process reads and writes past permission bits (root, as in CI).
bool privileged() {
    return geteuid() == 0;
}

// Runs `work` in a child process as the unprivileged user "nobody" and returns what it
// printed; nothing when the child cannot become that user (no permission to switch).
std::optional<std::string> asNobody(const std::function<std::string()>& work) {
    // The child sends its text through this pipe, as nothing it changes in its own memory reaches
    // the parent. The lambda passed in can still read the caller's variables, which fork() has
    // copied.
    int out[2];
    if (pipe(out) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const passwd* nobody = getpwnam("nobody");
        const uid_t uid = nobody ? nobody->pw_uid : 65534;
        const gid_t gid = nobody ? nobody->pw_gid : 65534;
        // The order matters: once setuid() has given up root, the process may no longer change its
        // groups. The last test catches a "nobody" that maps to user 0, where permission checks
        // would prove nothing.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0) {
            // _exit() leaves without running exit handlers or flushing output buffers copied from
            // the parent, which would otherwise be printed twice. Any status but 0 makes the
            // parent return nothing.
            _exit(77);
        }
        const std::string text = work();
        // A short write counts as a failure, so the parent does not take a cut-off text for the
        // full answer.
        const ssize_t written = ::write(out[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    // The parent has to close its own write end, or the read loop would never see the end of the
    // data.
    close(out[1]);
    std::string text;
    char buffer[4096];
    // Reads until the end before waiting. The other way round, a child with more output than the
    // pipe holds would block in write while the parent waits for it to exit.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}

// Booleans print as 0 or 1, so Settings{true, false, 14, true} becomes "1 0 14 1". Besides naming
// failures, this text carries loaded settings back from a child process.
std::string describe(const Settings& s) {
    return std::to_string(s.fullscreen) + " " + std::to_string(s.muted) + " " +
           std::to_string(s.volume) + " " + std::to_string(s.effects_muted);
}

// ---- Round trip ----

TEST(Settings, WhatIsSavedIsLoadedBackAndTheFileReadsPlainly) {
    Folder folder;
    // The folder is made when missing, two levels deep as in a fresh home.
    const fs::path file = folder.path / "config" / "fitcheck" / "settings.ini";
    // The volumes include both ends of the range, 0 and 20. All four rounds save to the same path,
    // so from the second on the save replaces an existing file.
    for (const Settings& settings :
         {Settings{true, true, 0, false}, Settings{false, false, 20, true},
          Settings{true, false, 14, true}, Settings{}}) {
        SCOPED_TRACE(describe(settings));
        std::ostringstream log;
        ASSERT_TRUE(saveSettings(file, settings, log));
        EXPECT_EQ(log.str(), "");
        EXPECT_EQ(loadSettings(file, log), settings);
        EXPECT_EQ(log.str(), "") << "a file the game wrote reads back without a word";
        const std::string text = read(file);
        EXPECT_NE(text.find("[fitcheck]\n"), std::string::npos) << text;
        EXPECT_NE(
                text.find(std::string("fullscreen = ") + (settings.fullscreen ? "true" : "false")),
                std::string::npos)
                << text;
        EXPECT_NE(text.find(std::string("muted = ") + (settings.muted ? "true" : "false")),
                  std::string::npos)
                << text;
        // The newline belongs to the search text: without it, "volume = 2" would also be found in
        // "volume = 20".
        EXPECT_NE(text.find("volume = " + std::to_string(settings.volume) + "\n"),
                  std::string::npos)
                << text;
        EXPECT_NE(text.find(std::string("effects_muted = ") +
                            (settings.effects_muted ? "true" : "false")),
                  std::string::npos)
                << text;
        EXPECT_TRUE(temporaries(file.parent_path()).empty());
    }
}

TEST(Settings, AMissingFileGivesTheDefaultsSilently) {
    Folder folder;
    // The second path lies in folders that do not exist. That counts as a missing file as well,
    // not as an error worth a line.
    for (const fs::path& file :
         {folder.path / "settings.ini", folder.path / "no" / "such" / "folder" / "settings.ini"}) {
        std::ostringstream log;
        EXPECT_EQ(loadSettings(file, log), Settings{});
        EXPECT_EQ(log.str(), "");
    }
}

TEST(Settings, AFileWrittenByHandIsRead) {
    Folder folder;
    const fs::path file = folder.path / "settings.ini";
    struct Case {
        const char* name;
        std::string text;
        Settings expected;
    };
    // What the text leaves out keeps its default: fullscreen alone gives {true, false, 10}. The
    // cases also fix that TRUE counts as true, that the spaces around the equals sign are
    // optional, and that the last line needs no line end.
    for (const Case& c : {
                 // Notepad: a byte order mark and CRLF line ends.
                 Case{"Notepad",
                      "\xEF\xBB\xBF[fitcheck]\r\nfullscreen = TRUE\r\nvolume=6\r\n",
                      {true, false, 6}},
                 Case{"no section, comments, blanks",
                      "; mine\n\n  muted =  true  \n# volume = 2\nvolume = 18",
                      {false, true, 18}},
                 Case{"only one setting", "[fitcheck]\nfullscreen = true\n", {true, false, 10}},
                 Case{"the last of two wins", "volume = 2\nvolume = 8\n", {false, false, 8}},
                 // A file from before the effects had a mute of their own reads as it did.
                 Case{"effects muted",
                      "[fitcheck]\neffects_muted = true\nmuted = false\n",
                      {false, false, 10, true}},
         }) {
        SCOPED_TRACE(c.name);
        write(file, c.text);
        std::ostringstream log;
        EXPECT_EQ(loadSettings(file, log), c.expected);
        EXPECT_EQ(log.str(), "");
    }
}

// ---- Bad files ----

struct BadFile {
    const char* name;
    // A function rather than a text, because some cases put a folder or a pipe where the file
    // should be.
    std::function<void(const fs::path&)> make;
    // Good lines count even beside bad ones, so this is not the plain defaults in every case.
    Settings expected;
    // What the one line on the log must say.
    std::string says;
};

// The fixed seed gives the same bytes on every run, so a failure can be repeated. At 4096 bytes
// the file stays under the 64 KiB limit and is refused for its content, not for its size.
std::string garbage() {
    std::mt19937 random(18);
    std::string bytes(4096, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// Holds a bad file to the common rules: no exception, the expected settings, and exactly one line
// that starts with the game's name, gives the reason and mentions the default.
void checkBadFile(const BadFile& c, const fs::path& file) {
    SCOPED_TRACE(c.name);
    std::ostringstream log;
    Settings settings;
    EXPECT_NO_THROW(settings = loadSettings(file, log));
    EXPECT_EQ(settings, c.expected) << describe(settings);
    EXPECT_EQ(lines(log.str()), 1) << log.str();
    EXPECT_NE(log.str().find(c.says), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("using the default"), std::string::npos) << log.str();
    EXPECT_TRUE(log.str().starts_with("fitcheck: ")) << log.str();
}

TEST(Settings, ABadFileGivesTheDefaultsForWhatIsBadAndOneLine) {
    // Builds the make function for cases that are only text. The inner lambda captures the bytes
    // by value, because it is called long after the argument is gone.
    const auto text = [](std::string bytes) {
        return [bytes](const fs::path& file) {
            write(file, bytes);
        };
    };
    const std::vector<BadFile> cases{
            {"empty", text(""), {}, "is empty"},
            {"binary garbage", text(garbage()), {}, "line 1: "},
            {"a 10 MB line", text(std::string(10 << 20, 'x')), {}, "larger than 64 KiB"},
            {"a 10 MB file of good lines",
             text([] {
                 // Each line has 18 bytes, so about 580,000 valid lines are needed to reach 10 MB.
                 // The expected result is still the plain defaults: beyond the size limit,
                 // fullscreen = true is not taken either.
                 std::string s;
                 while (s.size() < (10 << 20)) {
                     s += "fullscreen = true\n";
                 }
                 return s;
             }()),
             {},
             "larger than 64 KiB"},
            {"unknown settings and sections",
             text("[fitcheck]\nfullscreen = true\ncolour = red\nvolume = 4\n[other]\nmuted = "
                  "true\n"),
             {true, false, 4},
             "line 3: unknown setting \"colour\" (and 1 more bad line)"},
            {"volume above the range",
             text("muted = true\nvolume = 22\n"),
             {false, true, 10},
             "line 2: volume \"22\" is not 0 to 20 in steps of 2"},
            {"volume below the range",
             text("volume = -2\nfullscreen = true\n"),
             {true, false, 10},
             "volume \"-2\""},
            {"volume between steps", text("volume = 7\n"), {}, "volume \"7\""},
            {"volume not a number", text("volume = 1O\n"), {}, "volume \"1O\""},
            {"volume beyond int", text("volume = 99999999999999999999\n"), {}, "volume"},
            {"fullscreen neither true nor false",
             text("fullscreen = yes please\nvolume = 2\n"),
             {false, false, 2},
             "fullscreen \"yes please\" is not true or false"},
            {"muted as a number",
             text("muted = 1\nfullscreen = true\n"),
             {true, false, 10},
             "muted \"1\""},
            {"effects_muted neither true nor false",
             text("effects_muted = off\nmuted = true\n"),
             {false, true, 10, false},
             "line 1: effects_muted \"off\" is not true or false"},
            {"a line that is no setting",
             text("[fitcheck]\nfullscreen\nvolume = 12\n"),
             {false, false, 12},
             "line 2: not a setting"},
            {"a folder where the file should be",
             [](const fs::path& file) { fs::create_directory(file); },
             {},
             "is a folder"},
            {"a pipe where the file should be",
             [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
             {},
             "not a regular file"},
    };
    for (const BadFile& c : cases) {
        // A new folder per case, because a folder or pipe left in the file's place would get in
        // the way of the next case.
        Folder folder;
        const fs::path file = folder.path / "settings.ini";
        c.make(file);
        // Opening a pipe that has no writer blocks in the ordinary mode, so for that case it is
        // part of the check that this call returns at all.
        checkBadFile(c, file);
    }
}

TEST(Settings, AHugeFileIsNotReadWhole) {
    Folder folder;
    const fs::path file = folder.path / "settings.ini";
    write(file, std::string(10 << 20, 'x'));
    // The bytes this process has read from files so far (Linux's I/O accounting).
    const auto bytes_read = [] {
        // The file holds pairs of a name and a number. rchar sums up what the whole process has
        // got from read calls, so only the difference between two readings says something about
        // one load.
        std::ifstream io("/proc/self/io");
        std::string key;
        long long value = -1;
        while (io >> key >> value) {
            if (key == "rchar:") {
                return value;
            }
        }
        return -1LL;
    };
    const long long before = bytes_read();
    if (before < 0) {
        GTEST_SKIP() << "no /proc/self/io here to count the bytes read";
    }
    std::ostringstream log;
    EXPECT_EQ(loadSettings(file, log), Settings{});
    // The limit is 1,048,576 bytes against a file of 10,485,760. Reading /proc/self/io itself adds
    // a little to the count, which the wide margin absorbs.
    EXPECT_LT(bytes_read() - before, 1 << 20) << "a megabyte or more read of a 10 MB file";
}

TEST(Settings, AFileThatCannotBeReadGivesTheDefaultsAndOneLine) {
    Folder folder;
    const fs::path file = folder.path / "settings.ini";
    write(file, "fullscreen = true\n");
    fs::permissions(file, fs::perms::none);
    // make stays empty because the file is already there; only the expected settings and the
    // message are used.
    const BadFile c{"no permission to read", {}, {}, "cannot be read (Permission denied)"};
    if (!privileged()) {
        checkBadFile(c, file);
        return;
    }
    // Root reads any file: check as an unprivileged user in a child process instead.
    const auto result = asNobody([&] {
        // The child's log lives in its own memory, so settings and log travel back as one text,
        // divided by a bar. With the defaults it begins "0 0 10 0|", and what follows is the log.
        std::ostringstream log;
        const Settings settings = loadSettings(file, log);
        return describe(settings) + "|" + log.str();
    });
    if (!result) {
        GTEST_SKIP() << "running as root, and cannot switch to an unprivileged user to check "
                        "a file without read permission";
    }
    const std::string expected = describe(Settings{}) + "|";
    ASSERT_TRUE(result->starts_with(expected)) << *result;
    const std::string log = result->substr(expected.size());
    EXPECT_EQ(lines(log), 1) << log;
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    EXPECT_NE(log.find("using the default settings"), std::string::npos) << log;
}

// ---- Places that cannot be written ----

struct BadPlace {
    const char* name;
    // Makes the place in the folder; returns the settings file to save.
    std::function<fs::path(const fs::path&)> make;
    // A piece of the one line the failed save has to log.
    std::string says;
    bool unprivileged = false; // only fails for a user that permission bits stop
};

TEST(Settings, ASaveThatCannotBeDoneSaysSoOnceAndLeavesTheOldFile) {
    // The read-only folder case saves these settings first and must find them again after the
    // failed save, which tries to store different ones.
    const Settings good{true, true, 6};
    const std::vector<BadPlace> cases{
            {"the config folder is a file",
             [](const fs::path& folder) {
                 // With a plain file named config in the way, the folder fitcheck cannot be made
                 // below it.
                 write(folder / "config", "not a folder\n");
                 return folder / "config" / "fitcheck" / "settings.ini";
             },
             "cannot make the folder"},
            {"a folder where the file should be",
             [](const fs::path& folder) {
                 // The inner folder keeps settings.ini from being empty, and finding it again at
                 // the end proves that the save has not cleared the place.
                 fs::create_directories(folder / "settings.ini" / "inside");
                 return folder / "settings.ini";
             },
             "cannot rename"},
            {"a folder without write permission",
             [&](const fs::path& folder) {
                 // The good file has to be saved before the write permission goes; afterwards even
                 // this first save would fail.
                 const fs::path file = folder / "fitcheck" / "settings.ini";
                 std::ostringstream log;
                 EXPECT_TRUE(saveSettings(file, good, log));
                 fs::permissions(file.parent_path(),
                                 fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
                 return file;
             },
             "Permission denied", true},
            {"a config home without write permission",
             [](const fs::path& folder) {
                 fs::create_directory(folder / "config");
                 fs::permissions(folder / "config", fs::perms::owner_read | fs::perms::owner_exec |
                                                            fs::perms::others_read |
                                                            fs::perms::others_exec);
                 return folder / "config" / "fitcheck" / "settings.ini";
             },
             "Permission denied", true},
    };
    for (const BadPlace& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        const fs::path file = c.make(folder.path);
        // True only where make() has saved a file before; in the other cases there is no old
        // content to compare.
        const bool was_file = fs::is_regular_file(file);
        const std::string before = was_file ? read(file) : "";

        std::string log;
        // Starts as true so that a save which throws, and so never assigns it, fails the check
        // below.
        bool saved = true;
        if (c.unprivileged && privileged()) {
            const auto result = asNobody([&] {
                std::ostringstream out;
                const bool ok = saveSettings(file, Settings{false, false, 20}, out);
                return std::string(ok ? "saved|" : "failed|") + out.str();
            });
            if (!result) {
                std::cout << "skipped (" << c.name
                          << "): running as root, and cannot switch to an unprivileged user\n";
                // Leaves out this case alone; GTEST_SKIP would end the test and drop the remaining
                // cases with it.
                continue;
            }
            saved = result->starts_with("saved|");
            // The child's answer is "saved|" or "failed|" and then the log, so the log starts
            // right after the first bar.
            log = result->substr(result->find('|') + 1);
        } else {
            std::ostringstream out;
            EXPECT_NO_THROW(saved = saveSettings(file, Settings{false, false, 20}, out));
            log = out.str();
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(lines(log), 1) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        EXPECT_TRUE(log.starts_with("fitcheck: cannot save the settings")) << log;
        if (was_file) {
            EXPECT_EQ(read(file), before) << "the old file changed";
            std::ostringstream quiet;
            EXPECT_EQ(loadSettings(file, quiet), good);
        }
        // In the first case the parent folder was never made, and listing it would throw.
        if (fs::is_directory(file.parent_path())) {
            EXPECT_TRUE(temporaries(file.parent_path()).empty());
        }
        // Here the save gets as far as the rename, so its temporary has already been written and
        // must be removed again on failure.
        if (fs::is_directory(file)) {
            EXPECT_TRUE(fs::is_directory(file / "inside"))
                    << "the folder in the file's place changed";
            EXPECT_TRUE(temporaries(file.parent_path()).empty());
        }
    }
}

TEST(Settings, SettingsOutOfRangeAreNotSaved) {
    Folder folder;
    const fs::path file = folder.path / "settings.ini";
    std::ostringstream log;
    ASSERT_TRUE(saveSettings(file, Settings{true, false, 8}, log));
    const std::string before = read(file);
    // -2 and 22 lie outside 0 to 20, and 7 lies between two steps of 2. A refused save leaves the
    // earlier file untouched, byte for byte.
    for (const int volume : {-2, 7, 22}) {
        std::ostringstream out;
        EXPECT_FALSE(saveSettings(file, Settings{false, false, volume}, out));
        EXPECT_EQ(lines(out.str()), 1) << out.str();
        EXPECT_EQ(read(file), before);
    }
}

// ---- Where the settings live ----

// Sets or clears an environment variable for one scope.
class Environment {
public:
    // A null value clears the variable, while an empty one sets it to nothing; the path test needs
    // both. The old value is copied before the change, because setenv() and unsetenv() may
    // invalidate what getenv() returned.
    Environment(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            saved = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Puts back the earlier state, including the difference between unset and empty, which is why
    // saved is optional and not just a string.
    ~Environment() {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass string
    // literals.
    const char* name;
    std::optional<std::string> saved;
};

TEST(Settings, ThePlaceFollowsXdgConfigHomeElseHome) {
    struct Case {
        const char* name;
        const char* config_home;
        const char* home;
        const char* expected;
    };
    for (const Case& c : {
                 Case{"XDG_CONFIG_HOME set", "/srv/player/cfg", "/home/player",
                      "/srv/player/cfg/fitcheck/settings.ini"},
                 Case{"XDG_CONFIG_HOME unset", nullptr, "/home/player",
                      "/home/player/.config/fitcheck/settings.ini"},
                 Case{"XDG_CONFIG_HOME empty", "", "/home/player",
                      "/home/player/.config/fitcheck/settings.ini"},
                 Case{"XDG_CONFIG_HOME relative, which the XDG rules say to ignore", "cfg",
                      "/home/player", "/home/player/.config/fitcheck/settings.ini"},
         }) {
        SCOPED_TRACE(c.name);
        // Both variables are restored at the end of each round. The cases run in one process, so
        // settingsPath() has to look at the environment on every call; a path remembered from the
        // first case would fail the next.
        const Environment config_home("XDG_CONFIG_HOME", c.config_home);
        const Environment home("HOME", c.home);
        const auto path = settingsPath();
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, fs::path(c.expected));
    }
}

TEST(Settings, WithoutHomeThePlaceComesFromTheUserDatabase) {
    const Environment config_home("XDG_CONFIG_HOME", nullptr);
    const Environment home("HOME", nullptr);
    const passwd* user = getpwuid(getuid());
    const auto path = settingsPath();
    // A home that is absent or not an absolute path gives no place at all, which the function
    // reports with an empty optional.
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') {
        EXPECT_FALSE(path.has_value()) << "no home anywhere, yet a place: " << *path;
        return;
    }
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, fs::path(user->pw_dir) / ".config" / "fitcheck" / "settings.ini");
}

// ---- Saves killed in the middle ----

// The id of a process that has ended.
pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

TEST(Settings, ASaveRemovesTheTemporariesOfEndedGamesOnly) {
    Folder folder;
    const fs::path file = folder.path / "settings.ini";
    const std::string dead = "settings.ini." + std::to_string(endedProcess()) + ".tmp";
    // The parent of this test is still running, so a file with its id stands for a second game in
    // the middle of a save.
    const std::string running = "settings.ini." + std::to_string(getppid()) + ".tmp";
    // The last three carry no process id in the expected place or belong to another file, so a
    // save must not claim them.
    for (const std::string& name :
         {dead, running, std::string("settings.ini.tmp"), std::string("notes.1.tmp"),
          std::string("settings.ini.x.tmp")}) {
        write(folder.path / name, "half a save");
    }
    std::ostringstream log;
    ASSERT_TRUE(saveSettings(file, Settings{true, false, 10}, log));
    EXPECT_FALSE(fs::exists(folder.path / dead)) << "a killed game's temporary stays";
    for (const std::string& name :
         {running, std::string("settings.ini.tmp"), std::string("notes.1.tmp"),
          std::string("settings.ini.x.tmp")}) {
        EXPECT_TRUE(fs::exists(folder.path / name)) << name << " removed";
    }
}

TEST(Settings, AWriterKilledAtRandomMomentsAlwaysLeavesAWholeFile) {
    // Whatever a kill leaves behind has to load as one of these two; a mixture such as {true,
    // false, 16} would show a half-replaced file.
    const Settings first{true, false, 4};
    const Settings second{false, true, 16};
    // In the temporary folder, a memory file system under the test runner: saves take a
    // fraction of a millisecond there (a flush to a disk takes tens), so many complete
    // between kills, and the kills land in every part of a save.
    const Folder place;
    const fs::path& folder = place.path;
    const fs::path file = folder / "settings.ini";
    {
        // Makes sure a whole file exists from the start, even if the first writer dies before it
        // has finished a save.
        std::ostringstream log;
        ASSERT_TRUE(saveSettings(file, first, log));
    }

    std::mt19937 random(std::random_device{}());
    // A save takes about a tenth of a millisecond here, a few times that under the
    // sanitizers: each writer runs through a few to a few dozen of them.
    std::uniform_int_distribution<int> moment(0, 8'000);
    // left_temporary counts rounds whose own writer left its temporary, and changes counts rounds
    // that end on other settings than the round before.
    int left_temporary = 0, changes = 0;
    std::vector<std::string> killed;
    Settings last = first;
    const std::string writer = SETTINGS_WRITER;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Its standard output comes back through a pipe: the kill's clock starts at "ready".
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The writer gets the pipe as its standard output and closes the read end, which belongs
        // to this process alone.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // posix_spawn() wants pointers to non-const characters for historical reasons but does not
        // change the strings. The null pointer ends the list.
        std::vector<char*> argv{const_cast<char*>(writer.c_str()), const_cast<char*>(file.c_str()),
                                nullptr};
        pid_t pid = 0;
        const int spawned =
                posix_spawn(&pid, writer.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With the write end closed here, the writer holds the only one, so poll() below also
        // wakes up when the writer dies early instead of waiting the full 30 seconds. The status
        // check then reports that case.
        close(out[1]);
        ASSERT_EQ(spawned, 0);
        pollfd ready{out[0], POLLIN, 0};
        const bool started = poll(&ready, 1, 30'000) == 1;
        close(out[0]);
        if (started) {
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        }
        // SIGKILL cannot be caught, so the writer gets no chance to tidy up. Kill and wait come
        // before the checks on how it went, so a failed check leaves no writer running.
        kill(pid, SIGKILL);
        int status = 0;
        // Reaping the writer also makes its id count as ended, which lets the next save remove its
        // temporary.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(started) << "the writer did not start within 30 s";
        // The writer is meant to go on saving until it is killed, so any other ending means that
        // something went wrong in it.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the writer ended by itself (a save failed?), status " << status;

        std::ostringstream log;
        const Settings now = loadSettings(file, log);
        ASSERT_EQ(log.str(), "") << "after a kill the file does not parse cleanly";
        ASSERT_TRUE(now == first || now == second) << describe(now);
        // Adds 1 when the settings differ from the last round. Saves that happen to end on the
        // same settings are not counted, so this is a lower bound.
        changes += now != last;
        last = now;

        // A save first removes the temporaries of ended writers, then makes its own: so at
        // most one lies there, a killed writer's (this one's, or an earlier one's when this
        // one died before its first save).
        killed.push_back("settings.ini." + std::to_string(pid) + ".tmp");
        const std::vector<std::string> left = temporaries(folder);
        ASSERT_LE(left.size(), 1u);
        if (!left.empty()) {
            // A leftover has to carry the id of a writer killed in this test; it adds to the count
            // only if that was this round's writer, so one lying there for several rounds counts
            // once.
            EXPECT_NE(std::ranges::find(killed, left.front()), killed.end()) << left.front();
            left_temporary += left.front() == killed.back();
        }
    }
    std::cout << "200 kills: " << left_temporary << " in the middle of a save, the file replaced "
              << changes << " times\n";
    // The kills did land in the middle of saves, and saves did complete between them.
    EXPECT_GT(left_temporary, 0);
    EXPECT_GT(changes, 0);
    std::ostringstream log;
    // The last writer may have left a temporary too. This save comes from the test's own process
    // and has to clear that one as well as its own.
    ASSERT_TRUE(saveSettings(file, second, log));
    EXPECT_TRUE(temporaries(folder).empty()) << "the next save leaves no temporary behind";
}

} // namespace
