// Where takes live, and how the takes a crash left are found: mended, emptied ones removed,
// live ones left alone, newest first.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

#include "platform/mci/takes.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/take_store.h"
#include "platform/mci/waveaudio/wave_file.h"
#include "platform/mci/waveaudio/wave_format.h"
#include "tests/mci/wave_fixture.h"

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

TEST_F(Takes, LiveInTheStateFolderOrElseInTheTemporaryFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> state;  // XDG_STATE_HOME; "@" stands for the scratch folder
        std::optional<std::string> home;
        std::string want;
    };
    fs::create_directories(m_scratch.Path("home"));
    std::ofstream(m_scratch.Path("a-file")) << "not a folder";
    for (const Case& c : {Case{"state home set", "@/state", std::nullopt, "@/state/miravell"},
                          Case{"state home unset", std::nullopt, "@/home", "@/home/.local/state/miravell"},
                          Case{"state home relative, so ignored", "relative/state", "@/home", "@/home/.local/state/miravell"},
                          Case{"state folder cannot be made", "@/a-file/state", "@/home",
                               "@/tmp/miravell-" + std::to_string(geteuid())}}) {
        SCOPED_TRACE(c.name);
        auto fill = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v)
                return v;
            std::string s = *v;
            return s.rfind('@', 0) == 0 ? m_scratch.dir() + s.substr(1) : s;
        };
        ScopedEnv env{{"XDG_STATE_HOME", fill(c.state)}, {"HOME", fill(c.home)}};
        const std::string want = *fill(c.want);
        EXPECT_EQ(want, take_store::Folder());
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

}  // namespace
