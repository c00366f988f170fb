// A recording whose process dies keeps a take that libsndfile reads and the next start offers;
// signals that end the process finish the take first; a disk that fills during a recording ends
// it with a failure report and keeps what was written.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <initializer_list>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/mci/takes.h"
#include "platform/mci/waveaudio/recorder.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/wave_format.h"
#include "tests/mci/sound_server.h"
#include "tests/mci/tiny_disk.h"
#include "tests/mci/wave_fixture.h"
#include "tests/support/skips.h"

namespace {

// The child side: this same program, started with MIRAVELL_RECORD_UNTIL_KILLED set, records
// (before any test or Qt starts) until it is killed.
const int g_child = [] {
    if (std::getenv("MIRAVELL_RECORD_UNTIL_KILLED") == nullptr)
        return 0;
    // A sync interval the test chose, in ms, so that it need not wait two seconds for the first.
    if (const char* syncMs = std::getenv("MIRAVELL_RECORD_SYNC_MS")) {
        RecorderTimes times;
        times.syncEvery = std::chrono::milliseconds(std::atol(syncMs));
        Recorder::SetTimes(times);
    }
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
    // With MIRAVELL_RECORD_LENGTHS, what it has captured so far (ms), a line every few ms: the test
    // holds what the next start offers against what was captured before the kill.
    const char* lengths = std::getenv("MIRAVELL_RECORD_LENGTHS");
    const int out = lengths != nullptr ? ::open(lengths, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // bounded even if nobody kills it
    while (std::chrono::steady_clock::now() < until) {
        if (out >= 0) {
            const std::string line = std::to_string(StatusOr(id, MCI_STATUS_LENGTH, 0)) + "\n";
            (void)!write(out, line.data(), line.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(out >= 0 ? 2 : 100));
    }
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

// The ending signals start at their defaults in the child, except those in `keepIgnored`.
RecordingChild StartRecordingChild(const std::string& folder, std::initializer_list<int> keepIgnored = {},
                                   std::vector<std::string> env = {}) {
    const std::vector<std::string> before = ListDir(folder);
    RecordingChild child;
    env.push_back("MIRAVELL_RECORD_UNTIL_KILLED=1");
    child.pid = SpawnSelf(env, keepIgnored);
    if (child.pid < 0)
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

// The frames a take's header states (libsndfile reads no more than that), or -1.
sf_count_t HeaderFrames(const std::string& file) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (sf == nullptr)
        return -1;
    sf_close(sf);
    return info.frames;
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
    RecordingChild child = StartRecordingChild(m_tmp, {}, {"MIRAVELL_RECORD_SYNC_MS=400"});
    ASSERT_FALSE(child.file.empty()) << "the child never started recording";
    EXPECT_FALSE(Offered(child.file)) << "a take being recorded is not an orphan";

    // Let it record past a durable point (its header, brought up at a sync, holds a second), then
    // kill it without warning.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(PumpUntil([&] { return HeaderFrames(child.file) >= 8000; }, 10s)) << "no sync brought the header up";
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

// The last length a recording child published (ms), 0 when none.
DWORD LastPublished(const std::string& lengths) {
    std::ifstream in(lengths);
    DWORD last = 0;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && !in.eof())
            last = static_cast<DWORD>(std::stoul(line));
    return last;
}

// When a child is killed: `at` into its take, or, afterAWrite, 900 ms after the writer handed
// sound to the kernel (the take file grew) near that moment: a writer that turns every 250 ms has
// turned three times more by then, one that turns every second has not.
struct KillMoment {
    std::chrono::milliseconds at;
    bool afterAWrite;
};
constexpr auto kAfterAWrite = std::chrono::milliseconds(900);

// Children recording from the current input are killed at each moment of their take; what the
// next start offers holds all that the child had captured half a second before the kill, by the
// child's own count: the promise. capped: the take cannot hold more than the time it was alive
// (a paced input that runs ahead of the clock, as a null sink's monitor can, is not).
void KillAtMoments(const std::string& folder, const std::string& scratch, std::initializer_list<KillMoment> moments,
                   bool capped) {
    int round = 0;
    for (const KillMoment& moment : moments) {
        SCOPED_TRACE(std::to_string(moment.at.count()) + " ms into the take" + (moment.afterAWrite ? ", after a write" : ""));
        const std::string lengths = scratch + "/lengths-" + std::to_string(round++);
        RecordingChild child = StartRecordingChild(folder, {}, {"MIRAVELL_RECORD_LENGTHS=" + lengths});
        ASSERT_FALSE(child.file.empty()) << "the child never started recording";
        // The take is named before its sound starts: the time from here bounds what it can hold.
        const auto named = std::chrono::steady_clock::now();
        auto killAt = named + moment.at;
        if (moment.afterAWrite) {
            std::this_thread::sleep_until(named + moment.at - kAfterAWrite);
            const auto size = std::filesystem::file_size(child.file);
            const auto limit = std::chrono::steady_clock::now() + 3s;
            while (std::filesystem::file_size(child.file) == size && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(1ms);
            ASSERT_GT(std::filesystem::file_size(child.file), size) << "the writer handed nothing to the kernel for 3 s";
            killAt = std::chrono::steady_clock::now() + kAfterAWrite;
        }
        std::this_thread::sleep_until(killAt);
        ASSERT_EQ(SIGKILL, EndChild(child.pid, SIGKILL));
        const double alive = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - named).count();
        const DWORD captured = LastPublished(lengths);
        ASSERT_GT(captured, 500u) << "the child captured more than a crash may lose: the bound below can fail";
        std::optional<OrphanTake> take = Offered(child.file);
        ASSERT_TRUE(take) << "a killed take is offered at the next start";
        EXPECT_GE(take->dwLength + 500, captured) << "more than the last half second of what was captured was lost";
        if (capped) {
            EXPECT_LE(static_cast<double>(take->dwLength), alive + 20);
        }
        std::filesystem::remove(child.file);
    }
}

// Killed at any moment, a take loses at most the last half second: the rest reached the kernel.
// (The disk driver's own buffer is 50 ms.) Early in the take, and just before a slow writer's turn.
TEST_F(Crash, KilledAtAnyMomentLosesAtMostTheLastHalfSecond) {
    WriteAllBytes(m_in, RawTone(8000 * 6, 1, 8000, 16));
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    KillAtMoments(m_tmp, m_scratch.dir(), {{700ms, false}, {1500ms, true}, {3500ms, true}}, true);
}

class CrashOnServer : public Crash, public testing::WithParamInterface<SoundServer::Kind> {};

// The same bound on a sound server: its 20 ms fragments add little to the writer's turn. A paced
// tone is the input; a listener at 20 ms keeps the null sink's blocks as small as a microphone's.
TEST_P(CrashOnServer, KilledAtAnyMomentLosesAtMostTheLastHalfSecond) {
    std::string why;
    auto server = SoundServer::Start(GetParam(), m_scratch.Path("server"), &why);
    if (!server)
        GTEST_SKIP() << why;
    const std::string tone = m_scratch.Path("tone.raw");
    WriteAllBytes(tone, RawTone(44100 * 30, 2, 44100, 16));
    ASSERT_GT(server->Spawn({"pacat", "--record", "--latency-msec=20", "--device=in.monitor", "/dev/null"}), 0);
    ASSERT_GT(server->Spawn({"pacat", "--playback", "--device=in", "--format=s16le", "--rate=44100", "--channels=2", tone}), 0);
    std::this_thread::sleep_for(2300ms);  // past the null sink's first burst
    KillAtMoments(m_tmp, m_scratch.dir(), {{1500ms, true}, {3500ms, true}}, false);
}

INSTANTIATE_TEST_SUITE_P(Servers, CrashOnServer, testing::Values(SoundServer::Kind::PulseAudio, SoundServer::Kind::PipeWire),
                         [](const testing::TestParamInfo<SoundServer::Kind>& i) {
                             return std::string(i.param == SoundServer::Kind::PulseAudio ? "PulseAudio" : "PipeWire");
                         });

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

enum class Full { SmallDisk, FileSizeLimit };

struct FullCase {
    const char* name;
    Full how;
};

class FullDisk : public WaveAudioTest, public testing::WithParamInterface<FullCase> {};

// A disk that fills while recording ends the recording with a failure report whose cause the
// device tells (a full disk), and keeps what was written. A file size limit (no root needed) and a
// small file system (root) make the same write fail.
TEST_P(FullDisk, EndsTheRecordingWithAFailureReportThatSaysSo) {
    const FullCase c = GetParam();
    const std::string small = m_scratch.Path("small");
    mkdir(small.c_str(), 0700);
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    const struct rlimit before = limit;
    std::optional<TinyDisk> disk;
    if (c.how == Full::SmallDisk) {
        disk.emplace(small, "size=64k");
        if (!disk->Mounted())
            GTEST_SKIP() << Lacking(Lack::Root, "cannot mount a small file system here");
        setenv("XDG_STATE_HOME", small.c_str(), 1);
    }
    WriteAllBytes(m_in, RawTone(44100, 2, 44100, 16));
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 2, 44100, 16), 0u);
    if (c.how == Full::FileSizeLimit) {
        // Set here, so that only the recording meets it: the device must not die of SIGXFSZ.
        limit.rlim_cur = 64 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForNotifications(sink, 1));
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_FAILURE);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FAILURE), MCIERR_DISK_FULL) << "the cause reaches the window";
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    setrlimit(RLIMIT_FSIZE, &before);
    PumpFor(100ms);
    EXPECT_EQ(sink.Of(MM_MCINOTIFY).size(), 1u) << "the failure was the report; the stop adds none";
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FAILURE), MCIERR_DISK_FULL) << "and stays known after the stop";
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
    // A new recording starts without a cause.
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FAILURE), 0u);
    CloseWave(id);
    m_open.clear();
}

INSTANTIATE_TEST_SUITE_P(Ways, FullDisk,
                         testing::Values(FullCase{"SmallDisk", Full::SmallDisk}, FullCase{"FileSizeLimit", Full::FileSizeLimit}),
                         [](const testing::TestParamInfo<FullCase>& i) { return std::string(i.param.name); });


enum class Folder { Fine, Full, ReadOnly };

TinyDisk::State DiskState(Folder f) {
    return f == Folder::Full ? TinyDisk::State::Full : f == Folder::ReadOnly ? TinyDisk::State::ReadOnly : TinyDisk::State::AsMounted;
}

struct FolderCase {
    const char* name;
    Folder state;
    Folder fallback;
    bool falls;  // the take lands in the fallback folder (else Record fails)
    const char* why;  // in the error, for each folder
};

class TakeFolders : public WaveAudioTest, public testing::WithParamInterface<FolderCase> {};

// Record on a full or read-only state folder goes to the fallback folder without a word; only
// when both fail does it fail, saying which folders and why.
TEST_P(TakeFolders, RecordFallsBackSilentlyAndFailsOnlyWhenBothFail) {
    const FolderCase c = GetParam();
    const std::string stateHome = m_scratch.Path("statedisk");
    const std::string tmp = m_scratch.Path("tmpdisk");
    TinyDisk stateDisk(stateHome + "/miravell", "size=64k,mode=0700", DiskState(c.state));
    std::filesystem::create_directories(tmp);
    TinyDisk tmpDisk(tmp, "size=64k,mode=0700", DiskState(c.fallback));
    if (!stateDisk.Mounted() || (c.fallback != Folder::Fine && !tmpDisk.Mounted()))
        GTEST_SKIP() << Lacking(Lack::Root, "cannot mount a small file system here");
    setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    setenv("TMPDIR", tmp.c_str(), 1);
    const std::string fallback = tmp + "/miravell-" + std::to_string(geteuid());
    WriteAllBytes(m_in, RawTone(8000, 1, 8000, 16));
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 8000, 16), 0u);
    const MCIERROR err = RecordTo(id, sink.hwnd());
    if (c.falls) {
        ASSERT_EQ(err, 0u);
        ASSERT_TRUE(WaitForLength(id, 200));
        ASSERT_EQ(Generic(id, MCI_STOP), 0u);
        std::vector<std::string> takes;
        for (const std::string& name : ListDir(fallback))
            if (name.rfind("take-", 0) == 0)
                takes.push_back(name);
        EXPECT_EQ(takes.size(), 1u) << "the take is in the fallback folder";
        EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty()) << "and nothing went wrong";
        ASSERT_EQ(Generic(id, MCI_DELETE), 0u);
    } else {
        ASSERT_EQ(err, MCIERR_NO_TAKE_FOLDER);
        char text[512] = "";
        ASSERT_TRUE(mciGetErrorStringA(err, text, sizeof text));
        const std::string message = text;
        EXPECT_NE(message.find(stateHome + "/miravell: " + c.why), std::string::npos) << message;
        EXPECT_NE(message.find(fallback + ": " + c.why), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, TakeFolders,
                         testing::Values(FolderCase{"StateFull", Folder::Full, Folder::Fine, true, ""},
                                         FolderCase{"StateReadOnly", Folder::ReadOnly, Folder::Fine, true, ""},
                                         FolderCase{"BothFull", Folder::Full, Folder::Full, false, "The disk is full."},
                                         FolderCase{"BothReadOnly", Folder::ReadOnly, Folder::ReadOnly, false,
                                                    "The disk there is read-only."}),
                         [](const testing::TestParamInfo<FolderCase>& i) { return std::string(i.param.name); });

// A signal ignored when Miravell started (nohup, or a shell's trap '') stays ignored once it
// records; the ones it handles still finish the take.
TEST_F(Crash, ASignalIgnoredAtTheStartStaysIgnored) {
    WriteAllBytes(m_in, RawTone(8000 * 4, 1, 8000, 16));
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGHUP, &ignore, &previous);
    RecordingChild child = StartRecordingChild(m_tmp, {SIGHUP});
    sigaction(SIGHUP, &previous, nullptr);
    ASSERT_FALSE(child.file.empty());
    std::this_thread::sleep_for(300ms);  // its guard is in place once the take is named
    std::ifstream status("/proc/" + std::to_string(child.pid) + "/status");
    unsigned long long ignored = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigIgn:", 0) == 0)
            ignored = std::stoull(line.substr(7), nullptr, 16);
    EXPECT_TRUE(ignored & (1ull << (SIGHUP - 1))) << "SIGHUP is ignored still";
    kill(child.pid, SIGHUP);
    std::this_thread::sleep_for(500ms);
    int waitStatus = 0;
    EXPECT_EQ(waitpid(child.pid, &waitStatus, WNOHANG), 0) << "SIGHUP ended it";
    EXPECT_EQ(SIGTERM, EndChild(child.pid, SIGTERM));
    SF_INFO info{};
    SNDFILE* sf = sf_open(child.file.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr);
    sf_close(sf);
    EXPECT_GT(info.frames, 0);
}

}  // namespace
