// Whole paths and file identity: what the replace question shows, and whether a save's target
// is the open file under another name.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/winapi/winapi.h"

namespace {

namespace fs = std::filesystem;

// Resolves name into a 4096-byte buffer and returns what was written, or "(failed)" when the call
// returns 0 or a value not below the buffer size (a too-small buffer gets the size it needs). The
// marker keeps any failure apart from every real path in the expectations.
std::string Full(const char* name) {
    char buffer[4096];
    DWORD n = GetFullPathNameA(name, sizeof buffer, buffer, nullptr);
    return n == 0 || n >= sizeof buffer ? std::string("(failed)") : std::string(buffer, n);
}

TEST(Paths, FullPathsAreWorkedOutByNameKeepingTheirBytes) {
    const std::string cwd = fs::current_path().string();
    struct Case {
        std::string name;
        std::string full;
    };
    // Each case pairs an input with the full path expected. A relative name joins the current
    // directory. Dot and dot-dot parts and doubled slashes collapse, and dot-dot at the root stays
    // at the root. A trailing slash is kept, and a byte that is not UTF-8 passes through
    // unchanged.
    for (const Case& c : {Case{"/music/take.wav", "/music/take.wav"}, Case{"take.wav", cwd + "/take.wav"},
                          Case{"./a/../take.wav", cwd + "/take.wav"}, Case{"/music//x/./../take.wav", "/music/take.wav"},
                          Case{"/../take.wav", "/take.wav"}, Case{"/music/", "/music/"}, Case{"/", "/"},
                          Case{"/bin\xe9/sample.wav", "/bin\xe9/sample.wav"}}) {
        EXPECT_EQ(c.full, Full(c.name.c_str())) << c.name;
    }
    // An empty name is expected to fail, not to resolve to the current directory.
    EXPECT_EQ("(failed)", Full(""));

    char small[8];
    LPSTR part = nullptr;
    // The path is 15 characters, so with only 8 bytes the return is 16, the size including the
    // terminating null.
    EXPECT_EQ(std::strlen("/music/take.wav") + 1, GetFullPathNameA("/music/take.wav", sizeof small, small, &part))
        << "too small a buffer gets the size it needs";
    char buffer[64];
    // With room, the return is the length without the null, and part points at the last component
    // inside buffer.
    EXPECT_EQ(15u, GetFullPathNameA("/music/take.wav", sizeof buffer, buffer, &part));
    EXPECT_STREQ("take.wav", part);
}

TEST(Paths, SameFileThroughLinksAndOtherNames) {
    // The process id in the name keeps parallel runs from sharing a directory.
    const fs::path dir = fs::temp_directory_path() / ("miravell-same-file-" + std::to_string(getpid()));
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "take.wav") << "RIFF";
    std::ofstream(dir / "other.wav") << "RIFF";
    // take.wav gets a symbolic link and a hard link, while other.wav has the same bytes but is a
    // separate file.
    fs::create_symlink(dir / "take.wav", dir / "link.wav");
    fs::create_hard_link(dir / "take.wav", dir / "hard.wav");
    const std::string take = (dir / "take.wav").string();
    EXPECT_TRUE(IsSameFileA(take.c_str(), take.c_str()));
    EXPECT_TRUE(IsSameFileA(take.c_str(), (dir / "link.wav").c_str()));
    EXPECT_TRUE(IsSameFileA(take.c_str(), (dir / "hard.wav").c_str()));
    // A path that goes down into sub and back up must be resolved before the comparison.
    EXPECT_TRUE(IsSameFileA(take.c_str(), (dir / "sub" / ".." / "take.wav").c_str()));
    EXPECT_FALSE(IsSameFileA(take.c_str(), (dir / "other.wav").c_str())) << "same content, another file";
    // A missing second path gives false rather than an error.
    EXPECT_FALSE(IsSameFileA(take.c_str(), (dir / "missing.wav").c_str()));
    EXPECT_FALSE(IsSameFileA((dir / "missing.wav").c_str(), (dir / "missing.wav").c_str())) << "nothing is no file";
    fs::remove_all(dir);
}

}  // namespace
