// A save that fails names its cause, through the real device: each errno its own text, never
// "check the folder" for a name that is too long. Cases that need a file system of their own
// (read-only, full) or a user without root's rights run in a child process, which mounts in a
// mount namespace of its own or drops to "nobody"; nothing is left mounted when it ends.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "audio/wave_device.h"
#include "platform/winapi/winapi.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/skips.h"

namespace {

namespace fs = std::filesystem;

std::string ErrorText(MCIERROR err) {
    char text[256];
    mciGetErrorStringA(err, text, sizeof text);
    return text;
}

// A 16-bit mono WAV of silence, written by hand: these tests are about the target, not the source.
void WriteWave(const fs::path& path, uint32_t frames) {
    auto le32 = [](std::ofstream& f, uint32_t v) { f.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
    auto le16 = [](std::ofstream& f, uint16_t v) { f.put(char(v)).put(char(v >> 8)); };
    std::ofstream f(path, std::ios::binary);
    f << "RIFF";
    le32(f, 36 + frames * 2);
    f << "WAVEfmt ";
    le32(f, 16);
    le16(f, 1);
    le16(f, 1);
    le32(f, 44100);
    le32(f, 88200);
    le16(f, 2);
    le16(f, 16);
    f << "data";
    le32(f, frames * 2);
    std::string silence(frames * 2, '\0');
    f.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// What a child reports: whether it could set its case up, the save's error, files left behind.
struct ChildResult {
    bool prepared = false;
    MCIERROR error = 0;
    int leftovers = 0;
};

// Runs prepare and then the save in a child; the parent's device (opened already) is its copy.
ChildResult SaveInChild(CWaveDevice& wave, const std::function<bool()>& prepare, const fs::path& target,
                        const fs::path& watched) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        ChildResult r;
        r.prepared = prepare();
        if (r.prepared) {
            wave.Save(target.c_str());
            r.error = wave.m_dwLastError;
            std::error_code ec;
            for (auto it = fs::directory_iterator(watched, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
                ++r.leftovers;
        }
        (void)!write(fds[1], &r, sizeof r);
        _exit(0);
    }
    close(fds[1]);
    ChildResult r;
    if (pid < 0 || read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r))
        r = {};
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return r;
}

// A file system of its own at dir, seen by this process only.
bool MountPrivate(const fs::path& dir, const char* options, unsigned long flags) {
    return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", dir.c_str(), "tmpfs", flags, options) == 0;
}

class SaveErrorsTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("miravell-save-errors-" + std::to_string(getpid()));
    fs::path source = dir / "source.wav";
    FakeDesktop desktop;
    CWaveDevice wave;

    void SetUp() override {
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        WriteWave(source, 44100);  // 88 KB of sound, more than the small disk below holds
        ASSERT_EQ(1, wave.Open(source.c_str()));
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir / "locked", fs::perms::owner_all, ec);
        fs::remove_all(dir);
    }
};

TEST_F(SaveErrorsTest, EachCauseHasItsOwnText) {
    std::ofstream(dir / "notes.txt") << "a file, not a folder";
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(dir / "readonly");
    fs::create_directories(dir / "small");
    const bool root = geteuid() == 0;
    // Like /tmp: anyone may add files, only a file's owner may replace it; root's file is writable by all.
    fs::create_directories(dir / "sticky");
    fs::permissions(dir / "sticky", fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(dir / "sticky" / "theirs.wav") << "RIFF";
    fs::permissions(dir / "sticky" / "theirs.wav", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                       fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    auto becomeNobody = [] { return setgid(65534) == 0 && setuid(65534) == 0; };

    struct Case {
        const char* name;
        fs::path target;
        MCIERROR want;
        const char* text;
        std::function<bool()> inChild;  // empty: saved right here
        fs::path watched;               // a folder that must stay empty (nothing partial left)
    };
    const std::vector<Case> cases = {
        {"name too long", dir / (std::string(300, 'a') + ".wav"), MCIERR_NAME_TOO_LONG, "The file name is too long.", {}, {}},
        {"a file for a folder", dir / "notes.txt" / "take.wav", MCIERR_NOT_A_FOLDER,
         "A part of the path is a file, not a folder.", {}, {}},
        {"no such folder", dir / "missing" / "take.wav", MCIERR_NO_SUCH_FOLDER,
         "The folder does not exist.", {}, {}},
        // Root may write anywhere: the child gives its rights up first.
        {"no permission", dir / "locked" / "take.wav", MCIERR_NO_PERMISSION,
         "You do not have permission to write there.",
         root ? std::function<bool()>(becomeNobody) : std::function<bool()>(),
         dir / "locked"},
        {"read-only disk", dir / "readonly" / "take.wav", MCIERR_READ_ONLY_FILE_SYSTEM,
         "The disk there is read-only.",
         [this] { return MountPrivate(dir / "readonly", "size=1m", MS_RDONLY); }, dir / "readonly"},
        {"full disk", dir / "small" / "take.wav", MCIERR_DISK_FULL, "The disk is full.",
         [this] { return MountPrivate(dir / "small", "size=32k", 0); }, dir / "small"},
        // Refused before any question: the user could not replace it whatever they answered.
        {"another user's file in a sticky folder", dir / "sticky" / "theirs.wav", MCIERR_STICKY_FOLDER,
         "The file belongs to another user, and its folder lets only a file's owner replace it: it was left as it was.",
         // The way to the folder is opened to "nobody" too, or the path alone would refuse it.
         root ? std::function<bool()>([this, becomeNobody] {
             return chmod(fs::temp_directory_path().c_str(), 0755) == 0 && chmod(dir.c_str(), 0755) == 0 && becomeNobody();
         })
              : std::function<bool()>([] { return false; }),
         {}},
    };
    // Not made real here: a quota needs a file system with quotas switched on (the device's own
    // tests fail its writes with EDQUOT and EIO).
    std::set<std::string> texts;
    for (const Case& c : cases)
        texts.insert(c.text);
    EXPECT_EQ(cases.size(), texts.size()) << "each cause has a sentence of its own";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, ErrorText(c.want));
        if (c.inChild) {
            ChildResult r = SaveInChild(wave, c.inChild, c.target, c.watched);
            if (!r.prepared) {
                SkipPart(c.name, geteuid() != 0 ? Lacking(Lack::Root, "cannot set the case up") : "this machine does not allow setting the case up");
                continue;
            }
            EXPECT_EQ(c.want, r.error) << ErrorText(r.error);
            EXPECT_EQ(0, r.leftovers) << "a failed save leaves nothing behind";
            continue;
        }
        desktop.boxes.clear();
        EXPECT_EQ(0, wave.Save(c.target.c_str()));
        EXPECT_EQ(c.want, wave.m_dwLastError) << ErrorText(wave.m_dwLastError);
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ(c.text, desktop.boxes[0].text);
        if (!c.watched.empty()) {
            EXPECT_TRUE(fs::is_empty(c.watched));
        }
    }
    EXPECT_TRUE(fs::exists(source)) << "the content saved from is untouched";
}

}  // namespace
