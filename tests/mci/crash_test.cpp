// A recording whose process dies keeps a take that libsndfile reads and the next start offers;
// signals that end the process finish the take first; a disk that fills during a recording ends
// it with a failure report and keeps what was written.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <cstring>
#include <cstdlib>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/mci/takes.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/wave_format.h"
#include "tests/mci/wave_fixture.h"

extern char** environ;

namespace {

// The child side: this same program, started with MIRAVELL_RECORD_UNTIL_KILLED set, records
// (before any test or Qt starts) until it is killed.
const int g_child = [] {
    if (std::getenv("MIRAVELL_RECORD_UNTIL_KILLED") == nullptr)
        return 0;
    MCIDEVICEID id = 0;
    MCI_OPEN_PARMSA open;
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = "";
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open)))
        _exit(2);
    id = open.wDeviceID;
    if (SetFormat(id, 1, 8000, 16) != 0)
        _exit(3);
    MCI_RECORD_PARMS record;
    if (mciSendCommandA(id, MCI_RECORD, 0, reinterpret_cast<DWORD_PTR>(&record)) != 0)
        _exit(4);
    std::this_thread::sleep_for(std::chrono::seconds(60));  // bounded even if nobody kills it
    _exit(5);
}();

using Crash = WaveAudioTest;

const int64_t kTakeHeader = static_cast<int64_t>(BuildWaveHeader(FmtBodyOf(PcmFormat(1, 8000, 16)), 0, true, true).size());

// Starts a child that records from m_in until it is signalled; returns its pid and, once it has
// begun, its take file.
struct RecordingChild {
    pid_t pid = 0;
    std::string file;
};

RecordingChild StartRecordingChild(const std::string& folder) {
    const std::vector<std::string> before = ListDir(folder);
    setenv("MIRAVELL_RECORD_UNTIL_KILLED", "1", 1);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    RecordingChild child;
    const int spawned = posix_spawn(&child.pid, self, nullptr, nullptr, argv, environ);
    unsetenv("MIRAVELL_RECORD_UNTIL_KILLED");
    if (spawned != 0)
        return child;
    for (int i = 0; i < 1000 && child.file.empty(); ++i) {
        std::this_thread::sleep_for(10ms);
        // A take is named once it is locked; before that it is hidden under a dotted name.
        for (const std::string& name : ListDir(folder))
            if (name.rfind("take-", 0) == 0 && std::find(before.begin(), before.end(), name) == before.end())
                child.file = folder + "/" + name;
    }
    return child;
}

// How the child ended: the signal that ended it, or -1.
int EndChild(pid_t pid, int signal) {
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

std::optional<OrphanTake> Offered(const std::string& file) {
    for (const OrphanTake& take : mciFindOrphanTakes())
        if (take.path == file)
            return take;
    return std::nullopt;
}

TEST_F(Crash, KilledWhileRecordingLeavesAReadableTakeThatIsOfferedBack) {
    const std::vector<uint8_t> tone = RawTone(8000 * 4, 1, 8000, 16);
    WriteAllBytes(m_in, tone);
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    RecordingChild child = StartRecordingChild(m_tmp);
    ASSERT_FALSE(child.file.empty()) << "the child never started recording";
    EXPECT_FALSE(Offered(child.file)) << "a take being recorded is not an orphan";

    // Let it record past a durable point, then kill it without warning.
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2500ms);
    ASSERT_EQ(SIGKILL, EndChild(child.pid, SIGKILL));
    const double recordedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    SF_INFO info{};
    SNDFILE* sf = sf_open(child.file.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.samplerate, 8000);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    EXPECT_GE(info.frames, 8000) << "at least a second of the recording is in the header";
    std::vector<short> samples(static_cast<size_t>(info.frames));
    EXPECT_EQ(sf_readf_short(sf, samples.data(), info.frames), info.frames);
    sf_close(sf);
    EXPECT_EQ(std::memcmp(samples.data(), tone.data(), std::min(tone.size(), samples.size() * 2)), 0);

    // The next start offers it, its header brought up to what reached the disk.
    std::optional<OrphanTake> take = Offered(child.file);
    ASSERT_TRUE(take);
    EXPECT_NEAR(recordedMs, take->dwLength, 2000.0) << "a crash loses at most the last two seconds";
    EXPECT_LE(std::abs(std::difftime(std::time(nullptr), take->recorded)), 120.0);
    SF_INFO mended{};
    sf = sf_open(child.file.c_str(), SFM_READ, &mended);
    ASSERT_NE(sf, nullptr);
    EXPECT_EQ(take->dwLength, mended.frames * 1000 / 8000);
    sf_close(sf);
}

// The ways a desktop ends a program (logout, lost terminal, Ctrl+C) finish the take first.
TEST_F(Crash, EndingSignalsFinishTheTakeForTheNextStart) {
    WriteAllBytes(m_in, RawTone(8000 * 4, 1, 8000, 16));
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        RecordingChild child = StartRecordingChild(m_tmp);
        ASSERT_FALSE(child.file.empty());
        std::this_thread::sleep_for(1500ms);
        EXPECT_EQ(signal, EndChild(child.pid, signal)) << "the process ends as the signal asks";
        struct stat st {};
        ASSERT_EQ(stat(child.file.c_str(), &st), 0) << "the take stays";
        SF_INFO info{};
        SNDFILE* sf = sf_open(child.file.c_str(), SFM_READ, &info);
        ASSERT_NE(sf, nullptr);
        sf_close(sf);
        EXPECT_GE(info.frames, 8000);
        EXPECT_GE(info.frames * 2 + kTakeHeader, st.st_size) << "the header holds everything written: finished, not caught up";
        EXPECT_TRUE(Offered(child.file));
        std::filesystem::remove(child.file);
    }
}

TEST_F(Crash, FullTemporaryDiskEndsTheRecordingWithAFailureReport) {
    const std::string small = m_scratch.Path("small");
    mkdir(small.c_str(), 0700);
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    setenv("XDG_STATE_HOME", small.c_str(), 1);
    WriteAllBytes(m_in, RawTone(44100, 2, 44100, 16));
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 2, 44100, 16), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForNotifications(sink, 1));
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_FAILURE);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    PumpFor(100ms);
    EXPECT_EQ(sink.Of(MM_MCINOTIFY).size(), 1u) << "the failure was the report; the stop adds none";
    const DWORD length = StatusOr(id, MCI_STATUS_LENGTH);
    EXPECT_GT(length, 0u);
    EXPECT_LT(length, 1000u);  // 64 KiB hold about a third of a second
    const std::string saved = m_scratch.Path("kept.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    SF_INFO info{};
    SNDFILE* sf = sf_open(saved.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr);
    EXPECT_EQ(info.frames * 1000 / 44100, length);
    sf_close(sf);
    CloseWave(id);
    m_open.clear();
    umount2(small.c_str(), MNT_DETACH);
}

}  // namespace
