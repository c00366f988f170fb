// Where takes live, and how the takes a crash left are found: mended, emptied ones removed,
// live ones left alone, newest first.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sys/file.h>
#include <unistd.h>

#include "platform/mci/takes.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/orphan_scan.h"
#include "platform/mci/waveaudio/take_folder.h"
#include "platform/mci/waveaudio/wave_file.h"
#include "platform/mci/waveaudio/wave_format.h"
#include "tests/mci/bindfs_mount.h"
#include "tests/mci/wave_fixture.h"
#include "tests/support/skips.h"


namespace {

namespace fs = std::filesystem;

class Takes : public ::testing::Test {
protected:
    ScratchDir m_scratch;
    ScopedEnv m_env{{"XDG_STATE_HOME", m_scratch.Path("state")}, {"TMPDIR", m_scratch.Path("tmp")}};
    std::string m_folder = m_scratch.Path("state/miravell");

    void SetUp() override { fs::create_directories(m_scratch.Path("tmp")); }

    // A take file as a crash leaves it: the header says headerFrames, the disk holds dataFrames.
    // Unmarked, it is a take as the release before the mark wrote them.
    std::string LeaveTake(const std::string& stamp, uint64_t headerFrames, uint64_t dataFrames, bool marked = true) {
        fs::create_directories(m_folder);
        std::string path = m_folder + "/take-" + stamp + "-ABCDEF.wav";
        const WaveFormat format = PcmFormat(1, 8000, 16);
        std::vector<uint8_t> header = BuildWaveHeader(FmtBodyOf(format), headerFrames * 2, true, marked);
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
        std::vector<char> data(dataFrames * 2, 7);
        file.write(data.data(), static_cast<std::streamsize>(data.size()));
        return path;
    }
};

// The state folder, or the folder its link names, must be the user's and closed to others (who
// could delete or swap takes); otherwise takes go to the private fallback.
TEST_F(Takes, LiveInTheStateFolderOrElseInTheTemporaryFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> state;  // XDG_STATE_HOME; "@" stands for the scratch folder
        std::optional<std::string> home;
        std::string want;
        // The state folder as found, made under the scratch folder before the case.
        std::function<void()> arrange = {};
        bool needsRoot = false;
    };
    fs::create_directories(m_scratch.Path("home"));
    std::ofstream(m_scratch.Path("a-file")) << "not a folder";
    const std::string fallback = "@/tmp/miravell-" + std::to_string(geteuid());
    // A state folder with the given mode (and owner), or a link there to such a folder.
    auto folderAt = [this](const std::string& state, fs::perms mode, bool viaLink, uid_t owner) {
        const std::string folder = m_scratch.Path(state + (viaLink ? "-target" : "/miravell"));
        fs::create_directories(folder);
        fs::permissions(folder, mode);
        ASSERT_EQ(chown(folder.c_str(), owner, static_cast<gid_t>(-1)), 0);
        if (viaLink) {
            fs::create_directories(m_scratch.Path(state));
            fs::create_directory_symlink(folder, m_scratch.Path(state + "/miravell"));
        }
    };
    const fs::perms wide = fs::perms::all, groupWrite = fs::perms::owner_all | fs::perms::group_all;
    const uid_t me = geteuid();
    for (const Case& c :
         {Case{"state home set", "@/state", std::nullopt, "@/state/miravell"},
          Case{"state home unset", std::nullopt, "@/home", "@/home/.local/state/miravell"},
          Case{"state home relative, so ignored", "relative/state", "@/home", "@/home/.local/state/miravell"},
          Case{"state folder cannot be made", "@/a-file/state", "@/home", fallback},
          Case{"a link to a folder of ours", "@/linked", std::nullopt, "@/linked/miravell",
               [&] { folderAt("linked", fs::perms::owner_all, true, me); }},
          Case{"a link to a folder others may write", "@/linked-wide", std::nullopt, fallback,
               [&] { folderAt("linked-wide", wide, true, me); }},
          Case{"others may write the folder", "@/wide", std::nullopt, fallback, [&] { folderAt("wide", wide, false, me); }},
          Case{"the group may write the folder", "@/group", std::nullopt, fallback,
               [&] { folderAt("group", groupWrite, false, me); }},
          Case{"another user's folder", "@/theirs", std::nullopt, fallback,
               [&] { folderAt("theirs", fs::perms::owner_all, false, 65534); }, true},
          Case{"a link to another user's folder", "@/linked-theirs", std::nullopt, fallback,
               [&] { folderAt("linked-theirs", fs::perms::owner_all, true, 65534); }, true}}) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.name << ": only root can give a folder to another user\n";
            continue;
        }
        if (c.arrange)
            c.arrange();
        auto fill = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v)
                return v;
            std::string s = *v;
            return s.rfind('@', 0) == 0 ? m_scratch.dir() + s.substr(1) : s;
        };
        ScopedEnv env{{"XDG_STATE_HOME", fill(c.state)}, {"HOME", fill(c.home)}};
        const std::string want = *fill(c.want);
        std::string path;
        int fd = take_store::Create(BuildWaveHeader(FmtBodyOf(PcmFormat(1, 8000, 16)), 0, true, true), &path);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(want, fs::path(path).parent_path().string());
        EXPECT_TRUE(take_store::IsTake(path));
        int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_FALSE(take_store::Lock(other)) << "locked while it is recorded";
        close(other);
        close(fd);
        fs::remove(path);
    }
    EXPECT_FALSE(mciIsTakeFile(m_scratch.Path("a-file").c_str()));
    EXPECT_FALSE(mciIsTakeFile((m_scratch.dir() + "/take-20260101-000000-ABCDEF.wav").c_str())) << "not in a take folder";
}

// On NFS and FUSE file systems such as bindfs a rename cannot refuse to replace (it fails with
// EINVAL): the take still lives in the state folder, named by a hard link, and no hidden name is
// left beside it.
TEST_F(Takes, AStateFolderWithoutTheNoReplaceRenameStillHoldsTheTake) {
    BindfsMount fuse(m_scratch.Path("state-backing"), m_scratch.Path("state"));
    if (!fuse.Mounted())
        GTEST_SKIP() << Lacking(Lack::Fuse, "cannot mount a FUSE file system here (bindfs and /dev/fuse are needed)");
    std::string path;
    const int fd = take_store::Create(BuildWaveHeader(FmtBodyOf(PcmFormat(1, 8000, 16)), 0, true, true), &path);
    ASSERT_GE(fd, 0) << "no take could be made";
    close(fd);
    EXPECT_EQ(fs::path(path).parent_path().string(), m_folder) << "the take went to the fallback folder";
    EXPECT_TRUE(take_store::IsTake(path));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_folder))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{fs::path(path).filename().string()}) << "a hidden name was left";
}

TEST_F(Takes, OrphansAreMendedOfferedNewestFirstAndEmptyOnesGo) {
    const std::string older = LeaveTake("20261201-100000", 8000, 8000);     // whole: 1 s
    const std::string newer = LeaveTake("20261202-100000", 8000, 24000);    // header a crash behind: 3 s on disk
    const std::string empty = LeaveTake("20261203-100000", 0, 0);
    std::ofstream(m_folder + "/notes.wav") << "not a take";

    std::vector<OrphanTake> takes = mciFindOrphanTakes();
    ASSERT_EQ(2u, takes.size());
    EXPECT_EQ(newer, takes[0].path);
    EXPECT_EQ(3000u, takes[0].dwLength);
    EXPECT_EQ(older, takes[1].path);
    EXPECT_EQ(1000u, takes[1].dwLength);
    std::tm when{};
    localtime_r(&takes[1].recorded, &when);
    EXPECT_EQ(2026 - 1900, when.tm_year);
    EXPECT_EQ(11, when.tm_mon);
    EXPECT_EQ(1, when.tm_mday);
    EXPECT_EQ(10, when.tm_hour);
    EXPECT_FALSE(fs::exists(empty)) << "a take without sound is removed";
    EXPECT_TRUE(fs::exists(m_folder + "/notes.wav"));

    // The mended header holds what reached the disk, for any reader.
    std::shared_ptr<Content> content;
    ASSERT_EQ(0u, OpenWaveFile(newer, &content));
    EXPECT_EQ(24000u, content->frames);
}

// Another Miravell recording right now holds its take's lock: its take is not an orphan.
TEST_F(Takes, ATakeLockedByALiveRecordingIsLeftAlone) {
    const std::string live = LeaveTake("20261201-100000", 8000, 16000);
    int fd = open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_TRUE(take_store::Lock(fd));
    EXPECT_TRUE(mciFindOrphanTakes().empty());
    std::shared_ptr<Content> content;
    ASSERT_EQ(0u, OpenWaveFile(live, &content));
    EXPECT_EQ(8000u, content->frames) << "its header was not touched";
    close(fd);
    EXPECT_EQ(1u, mciFindOrphanTakes().size());
}

// A take that a recording pushes past 4 GiB gets an RF64 header while it records, so a kill
// then still leaves a file that reads (the data here is a hole, not 4 GiB written).
TEST_F(Takes, ATakePast4GiBReadsBackAsRF64) {
    fs::create_directories(m_folder);
    const std::string path = m_folder + "/take-20261201-100000-BIGBIG.wav";
    const WaveFormat format = PcmFormat(2, 44100, 16);
    const uint64_t bytes = (uint64_t{5} << 30) - (uint64_t{5} << 30) % 4;
    std::vector<uint8_t> header = BuildWaveHeader(FmtBodyOf(format), 0, true, true);
    const uint64_t headerBytes = header.size();
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    }
    ASSERT_EQ(0, truncate(path.c_str(), static_cast<off_t>(headerBytes + bytes)));
    std::vector<OrphanTake> takes = mciFindOrphanTakes();  // mends the header as the writer would
    ASSERT_EQ(1u, takes.size());
    EXPECT_EQ(FramesToMs(bytes / 4, 44100), takes[0].dwLength);
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(nullptr, sf) << sf_strerror(nullptr);
    EXPECT_EQ(static_cast<sf_count_t>(bytes / 4), info.frames);
    EXPECT_EQ(SF_FORMAT_RF64, info.format & SF_FORMAT_TYPEMASK);
    sf_close(sf);
}

// Files Miravell did not write as takes, named as takes are: a 2 s WAV as sox makes them, a
// 0.2 s 8 kHz WAV, and text. Wherever they lie (the temporary folder, the fallback take folder,
// the state folder) a start's scan leaves them as they are and offers none, and opening one and
// saving it elsewhere keeps it.
TEST_F(Takes, FilesThatAreNotOurTakesAreNeverTouchedOrOffered) {
    const std::string fallback = take_store::FallbackFolder();
    ASSERT_TRUE(mciFindOrphanTakes().empty());  // the first scan: from now on, unmarked files are not old takes
    for (const std::string& folder : {m_scratch.Path("tmp"), fallback, m_folder}) {
        SCOPED_TRACE(folder);
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        WriteToneWav(folder + "/take-1.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 88200);
        WriteToneWav(folder + "/take-2.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 1600);
        WriteAllBytes(folder + "/take-3.wav", std::vector<uint8_t>(4096, 'x'));
        std::map<std::string, std::vector<uint8_t>> before;
        for (const char* name : {"take-1.wav", "take-2.wav", "take-3.wav"})
            before[name] = ReadAllBytes(folder + "/" + name);
        EXPECT_TRUE(mciFindOrphanTakes().empty());
        for (const auto& [name, bytes] : before) {
            const std::string path = folder + "/" + name;
            EXPECT_EQ(ReadAllBytes(path), bytes) << name;
            EXPECT_FALSE(mciIsTakeFile(path.c_str())) << name;
        }
        MCIDEVICEID id = 0;
        ASSERT_EQ(OpenWave(folder + "/take-1.wav", &id), 0u);
        ASSERT_EQ(SaveAs(id, m_scratch.Path("elsewhere.wav")), 0u);
        ASSERT_EQ(Generic(id, MCI_DELETE), 0u) << "even a discard lets go of a file that is not a take";
        CloseWave(id);
        EXPECT_EQ(ReadAllBytes(folder + "/take-1.wav"), before["take-1.wav"]);
        for (const char* name : {"take-1.wav", "take-2.wav", "take-3.wav"})
            fs::remove(folder + "/" + name);
    }
}

// Takes of the release before the mark, in the state folder, are offered still, so an upgrade
// loses nothing; the same layout made after this release first looked is not one of them.
TEST_F(Takes, UnmarkedTakesOfTheReleaseBeforeAreOfferedOnlyIfOlderThanTheFirstScan) {
    const std::string old = LeaveTake("20261201-100000", 8000, 16000, /*marked=*/false);
    const struct timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, old.c_str(), hourAgo, 0), 0);
    std::vector<OrphanTake> takes = mciFindOrphanTakes();
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].path, old);
    EXPECT_EQ(takes[0].dwLength, 2000u) << "its header was brought up to its data";
    EXPECT_TRUE(mciIsTakeFile(old.c_str()));

    const std::string later = LeaveTake("20261202-100000", 8000, 8000, /*marked=*/false);
    const std::vector<uint8_t> laterBytes = ReadAllBytes(later);
    takes = mciFindOrphanTakes();
    ASSERT_EQ(takes.size(), 1u) << "still offered, though mended; the later one is not";
    EXPECT_EQ(takes[0].path, old);
    EXPECT_EQ(ReadAllBytes(later), laterBytes);
    EXPECT_FALSE(mciIsTakeFile(later.c_str()));
    // Not from the state folder either: an old layout in the fallback folder is nobody's take.
    const std::string fallback = take_store::FallbackFolder();
    fs::create_directories(fallback);
    fs::permissions(fallback, fs::perms::owner_all);
    fs::copy_file(old, fallback + "/take-20261201-100000-ABCDEF.wav");
    EXPECT_EQ(mciFindOrphanTakes().size(), 1u);
}

struct FallbackCase {
    const char* name;
    enum { Link, OtherUser, WideMode } kind;
    bool usable;
};

class PrivateFallback : public Takes, public testing::WithParamInterface<FallbackCase> {};

// The fallback take folder lies in a shared folder: a link there, or a folder of another user,
// is refused; a folder of ours with a wide mode is made private.
TEST_P(PrivateFallback, OnlyAFolderOfOurOwnIsUsed) {
    const FallbackCase c = GetParam();
    if (c.kind == FallbackCase::OtherUser && geteuid() != 0)
        GTEST_SKIP() << Lacking(Lack::Root, "only root can give a folder to another user");
    std::ofstream(m_scratch.Path("a-file")) << "no state folder can be made under this";
    ScopedEnv env{{"XDG_STATE_HOME", m_scratch.Path("a-file/state")}};
    const std::string fallback = take_store::FallbackFolder();
    const std::string elsewhere = m_scratch.Path("elsewhere");
    fs::create_directories(elsewhere);
    switch (c.kind) {
    case FallbackCase::Link: fs::create_directory_symlink(elsewhere, fallback); break;
    case FallbackCase::OtherUser:
        fs::create_directory(fallback);
        fs::permissions(fallback, fs::perms::owner_all);
        ASSERT_EQ(chown(fallback.c_str(), 65534, 65534), 0);
        break;
    case FallbackCase::WideMode:
        fs::create_directory(fallback);
        fs::permissions(fallback, fs::perms::all);
        break;
    }
    std::string path;
    const int fd = take_store::Create(BuildWaveHeader(FmtBodyOf(PcmFormat(1, 8000, 16)), 0, true, true), &path);
    EXPECT_EQ(fd >= 0, c.usable);
    EXPECT_TRUE(ListDir(elsewhere).empty());
    if (c.usable) {
        EXPECT_EQ(fs::path(path).parent_path().string(), fallback);
        EXPECT_EQ(fs::status(fallback).permissions() & fs::perms::all, fs::perms::owner_all);
        close(fd);
    } else {
        EXPECT_NE(take_store::Failure().find(": It is a link or another user's folder."), std::string::npos)
            << take_store::Failure();
        char text[256] = "";
        ASSERT_TRUE(mciGetErrorStringA(MCIERR_NO_TAKE_FOLDER, text, sizeof text));
        EXPECT_NE(std::string(text).find(fallback), std::string::npos) << text;
        EXPECT_NE(std::string(text).find(m_scratch.Path("a-file/state/miravell")), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, PrivateFallback,
                         testing::Values(FallbackCase{"Link", FallbackCase::Link, false},
                                         FallbackCase{"OtherUser", FallbackCase::OtherUser, false},
                                         FallbackCase{"WideMode", FallbackCase::WideMode, true}),
                         [](const testing::TestParamInfo<FallbackCase>& i) { return std::string(i.param.name); });

}  // namespace
