// Where the default file name starts: beside the program when the user may write there,
// otherwise in the user's music folder, otherwise at home. Each row runs a copy of a small
// program from a folder it builds, with its own home and desktop folder settings.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "platform/winapi/shell_folders.h"

namespace {

namespace fs = std::filesystem;

// One row of the table: the program folder's mode, the user-dirs.dirs text and where it goes, and
// the folders made together decide the single path the probe must print.
struct FolderCase {
    const char* name;
    fs::perms programFolder;             // the mode of the folder the program runs from
    std::optional<std::string> userDirs;  // user-dirs.dirs; "@" stands for the scratch root
    bool configHomeSet;                   // the file sits in $XDG_CONFIG_HOME, else in ~/.config
    std::vector<std::string> folders;     // made under the scratch root; a trailing "!" makes it 0555
    std::string expected;                 // relative to the scratch root
};

// kWritable is mode 0755 and kReadOnly is 0555: the same except that the owner may not write, so a
// folder stays listable and searchable but unwritable for the test's user.
constexpr fs::perms kWritable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

// Rows follow the order the choice is made in: a writable program folder wins even over an
// existing XDG_MUSIC_DIR; otherwise that music folder if it exists and is writable, then
// home/Music, then home. Each expected path ends in "/", so (root / "bin/") compares with the
// probe's printed folder including its trailing slash.
const FolderCase kCases[] = {
    {"WritableProgramFolder", kWritable, "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n", true, {"home/Tunes", "home/Music"}, "bin/"},
    {"MusicDirRelativeToHome", kReadOnly, "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"$HOME/Tunes\"\n",
     true, {"home/Tunes", "home/Music"}, "home/Tunes/"},
    {"MusicDirAbsoluteWithEscapes", kReadOnly, "XDG_MUSIC_DIR=\"@/disk/My \\\"Sound\\\" Files/\"\n", false,
     {"disk/My \"Sound\" Files", "home/Music"}, "disk/My \"Sound\" Files/"},
    {"NoMusicDirButHomeMusic", kReadOnly, std::nullopt, true, {"home/Music"}, "home/Music/"},
    {"MusicDirMissingFallsToHomeMusic", kReadOnly, "XDG_MUSIC_DIR=\"$HOME/Gone\"\n", true, {"home/Music"}, "home/Music/"},
    {"MusicDirReadOnlyFallsToHome", kReadOnly, "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n", true, {"home/Tunes!"}, "home/"},
    {"NeitherFallsToHome", kReadOnly, "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", true, {"home/Videos"}, "home/"},
};

// Gives gtest the row's name, so a failure names the row instead of dumping the struct's bytes.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

// The search resumes after the inserted text, so a replacement is never scanned again; with root
// "/x", "@/disk" becomes "/x/disk".
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Runs the program with HOME and XDG_CONFIG_HOME as given, and returns what it printed.
std::string RunProgram(const fs::path& program, const fs::path& home, const std::optional<fs::path>& configHome) {
    // The pipe carries the child's standard output back; its standard error is left to the test's
    // own output.
    int out[2];
    if (pipe(out) != 0)
        return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        setenv("HOME", home.c_str(), 1);
        // Unset rather than left alone, so a row without its own config home never reads the test
        // runner's XDG_CONFIG_HOME.
        if (configHome)
            setenv("XDG_CONFIG_HOME", configHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // Runs the probe at its placed path, so it judges its own folder from where this row put
        // it.
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must close its write end, or read would never see end of file and the loop would
    // block after the child exits.
    close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A failing child yields a message that matches no expected path, so EXPECT_EQ shows what it
    // printed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the program failed: " + text;
    // Only the one newline printf added is dropped.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// remove_all cannot delete entries inside a 0555 folder; this gives the owner full rights on root
// and every directory below it first. Errors are swallowed, and the walk stops at the first one.
void MakeRemovable(const fs::path& root) {
    std::error_code ec;
    if (!fs::exists(root, ec))
        return;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

class DefaultFolder : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override {
        // Each row gets its own folder under the working directory; leftovers from an earlier run
        // are made removable and cleared.
        root = fs::current_path() / ("default_folder_" + std::string(GetParam().name));
        MakeRemovable(root);
        fs::remove_all(root);
        fs::create_directories(root / "home");
    }
    void TearDown() override {
        MakeRemovable(root);
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_P(DefaultFolder, IsChosenByWhoMayWriteWhere) {
    const FolderCase& c = GetParam();
    fs::create_directories(root / "bin");
    fs::path program = root / "bin" / "miravell";
    std::error_code ec;
    // A hard link is tried first; when it fails, for instance across file systems, the probe is
    // copied instead.
    fs::create_hard_link(PRINT_DEFAULT_FOLDER, program, ec);
    if (ec)
        fs::copy_file(PRINT_DEFAULT_FOLDER, program);
    // The mode is set only after the probe is in place, since a 0555 folder would refuse the link.
    fs::permissions(root / "bin", c.programFolder);

    std::optional<fs::path> configHome;
    if (c.configHomeSet)
        configHome = root / "config";
    if (c.userDirs) {
        // The file goes to $XDG_CONFIG_HOME or to ~/.config, and "@" becomes the scratch root so
        // absolute paths stay inside it.
        fs::path config = configHome ? *configHome : root / "home" / ".config";
        fs::create_directories(config);
        std::ofstream(config / "user-dirs.dirs") << Replace(*c.userDirs, "@", root.string());
    }
    // Taken by value so the "!" marker can be popped off.
    for (std::string folder : c.folders) {
        bool readOnly = folder.back() == '!';
        if (readOnly)
            folder.pop_back();
        fs::create_directories(root / folder);
        // Only the named folder gets 0555; parents made on the way keep the default mode.
        if (readOnly)
            fs::permissions(root / folder, kReadOnly);
    }

    EXPECT_EQ((root / c.expected).string(), RunProgram(program, root / "home", configHome));
}

// An installed program's folder is the system's, even for root, who may write there.
TEST(IsFolderWritable, SystemProgramFoldersAreNobodysToWrite) {
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"})
        EXPECT_FALSE(IsFolderWritableA(folder)) << folder;
    // The pid in the name keeps concurrent runs apart; a fresh folder owned by the test user must
    // count as writable.
    fs::path scratch = fs::temp_directory_path() / ("miravell-writable-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    EXPECT_TRUE(IsFolderWritableA(scratch.c_str()));
    fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(Rows, DefaultFolder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
