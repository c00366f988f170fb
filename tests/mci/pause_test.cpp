// A recording paused and resumed, on SDL's disk driver, PulseAudio and PipeWire: the take holds
// the recorded spans and nothing heard between them, the device says it is paused, a kill during
// the pause keeps what came before it, and a pause writes nothing and wakes nobody of ours.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/mci/takes.h"
#include "platform/mci/waveaudio/recorder.h"
#include "tests/mci/sound_server.h"
#include "tests/mci/wave_fixture.h"

namespace {

// The child side: this same program, started with MIRAVELL_PAUSE_CHILD=<file>, records for
// MIRAVELL_PAUSE_AFTER_MS, pauses, and writes the length it holds then into <file>; it waits to
// be killed.
const int g_pauseChild = [] {
    const char* report = std::getenv("MIRAVELL_PAUSE_CHILD");
    if (report == nullptr)
        return 0;
    MCI_OPEN_PARMSA open;
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = "";
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open)))
        _exit(2);
    const MCIDEVICEID id = open.wDeviceID;
    if (SetFormat(id, 2, 44100, 16) != 0)
        _exit(3);
    MCI_RECORD_PARMS record;
    if (mciSendCommandA(id, MCI_RECORD, 0, reinterpret_cast<DWORD_PTR>(&record)) != 0)
        _exit(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(std::getenv("MIRAVELL_PAUSE_AFTER_MS"))));
    if (Generic(id, MCI_PAUSE) != 0)
        _exit(5);
    // What still comes in was captured before the pause: the length settles, then stands.
    std::this_thread::sleep_for(300ms);
    const std::string tmp = std::string(report) + ".part";
    std::ofstream(tmp) << StatusOr(id, MCI_STATUS_LENGTH, 0) << "\n";
    std::rename(tmp.c_str(), report);
    std::this_thread::sleep_for(60s);  // bounded even if nobody kills it
    _exit(6);
}();

using Clock = std::chrono::steady_clock;

enum class Path { Disk, PulseAudio, PipeWire };

std::string PathName(const testing::TestParamInfo<Path>& info) {
    switch (info.param) {
    case Path::Disk: return "Disk";
    case Path::PulseAudio: return "PulseAudio";
    case Path::PipeWire: return "PipeWire";
    }
    return "";
}

constexpr int kRate = 44100;
// Heard only while the take is paused: no harmonic of the input's tone (440 and 1000 Hz).
constexpr double kPauseHz = 1733.0;

#ifdef MIRAVELL_SANITIZED
constexpr long kPauseSlackMs = 300;
#else
constexpr long kPauseSlackMs = 60;
#endif

long MsBetween(Clock::time_point a, Clock::time_point b) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

// Stereo S16LE of the pause's tone on both channels.
std::vector<uint8_t> PauseTone(uint64_t frames) {
    std::vector<uint8_t> out;
    for (uint64_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(20000 * std::sin(2 * M_PI * kPauseHz * static_cast<double>(i) / kRate));
        for (int c = 0; c < 2; ++c) {
            out.push_back(static_cast<uint8_t>(v & 0xFF));
            out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
    }
    return out;
}

// The left channel of a saved 44.1 kHz stereo take.
std::vector<double> LeftOf(const std::string& path) {
    std::vector<std::vector<double>> channels = ChannelsOf(path);
    return channels.size() == 2 ? std::move(channels[0]) : std::vector<double>{};
}

// The share of hz in each 50 ms window of x.
std::vector<double> Shares(const std::vector<double>& x, double hz) {
    const size_t window = kRate / 20;
    std::vector<double> shares;
    for (size_t at = 0; at + window <= x.size(); at += window)
        shares.push_back(ToneShare({x.begin() + at, x.begin() + at + window}, hz, kRate));
    return shares;
}

class PauseRecording : public WaveAudioTest, public testing::WithParamInterface<Path> {
protected:
    void SetUp() override {
        WaveAudioTest::SetUp();
        if (GetParam() == Path::Disk) {
            UseDiskDriver(m_in, m_out, /*realTime=*/true);
            return;
        }
        std::string why;
        m_server = SoundServer::Start(GetParam() == Path::PulseAudio ? SoundServer::Kind::PulseAudio
                                                                     : SoundServer::Kind::PipeWire,
                                      m_scratch.Path("server"), &why);
        if (!m_server) {
            m_skip = why;
            return;
        }
        // The input's tone, throughout; a listener keeps the null sink's blocks small and its pace even.
        const std::string tone = m_scratch.Path("tone.raw");
        WriteAllBytes(tone, RawTone(kRate * 60, 2, kRate, 16));
        ASSERT_GT(m_server->Spawn({"pacat", "--record", "--latency-msec=20", "--device=in.monitor", "/dev/null"}), 0);
        ASSERT_GT(m_server->Spawn({"pacat", "--playback", "--latency-msec=50", "--device=in", "--format=s16le",
                                   "--rate=44100", "--channels=2", tone}),
                  0);
        std::this_thread::sleep_for(2300ms);  // past the null sink's first burst
    }
    void TearDown() override {
        WaveAudioTest::TearDown();
        m_server.reset();
    }
    // The disk driver's input: the tone, with the pause's tone in [from, to) seconds of it.
    void WriteDiskInput(double seconds, double from, double to) {
        std::vector<uint8_t> input = RawTone(static_cast<uint64_t>(seconds * kRate), 2, kRate, 16);
        const std::vector<uint8_t> pause = PauseTone(static_cast<uint64_t>((to - from) * kRate));
        std::copy(pause.begin(), pause.end(), input.begin() + static_cast<long>(from * kRate) * 4);
        WriteAllBytes(m_in, input);
    }
    // Plays the pause's tone into the input, for `seconds`, from now (a server), or puts it in the
    // disk driver's input at the same time.
    void PlayPauseTone(double seconds) {
        if (!m_server)
            return;
        const std::string file = m_scratch.Path("pause.raw");
        WriteAllBytes(file, PauseTone(static_cast<uint64_t>(seconds * kRate)));
        ASSERT_GT(m_server->Spawn({"pacat", "--playback", "--latency-msec=20", "--device=in", "--format=s16le",
                                   "--rate=44100", "--channels=2", file}),
                  0);
    }

    std::unique_ptr<SoundServer> m_server;
    std::string m_skip;
};

#define SKIP_WITHOUT_PATH()             \
    if (GetParam() != Path::Disk && !m_server) \
        GTEST_SKIP() << m_skip;

// Record 1.2 s, pause 2.5 s while another tone sounds, resume, record 1.2 s, stop: the take is the
// two spans, holds none of the other tone, and tells nothing lost; the device says it is paused
// and its length stands still meanwhile.
TEST_P(PauseRecording, TheTakeHoldsTheRecordedSpansAndNothingHeardBetween) {
    SKIP_WITHOUT_PATH();
    // The disk driver's input runs from the record on: the other tone lies where the pause will be.
    if (GetParam() == Path::Disk)
        WriteDiskInput(10, 1.5, 3.3);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 2, kRate, 16), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    const auto recording = Clock::now();
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_RECORD);
    std::this_thread::sleep_for(1200ms);
    const auto pausing = Clock::now();
    ASSERT_EQ(Generic(id, MCI_PAUSE), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_PAUSE);
    std::this_thread::sleep_for(300ms);
    PlayPauseTone(1.6);
    const DWORD atPause = StatusOr(id, MCI_STATUS_LENGTH);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_LEVEL), 0u) << "nothing is recorded, nothing is heard";
    std::this_thread::sleep_for(2200ms);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), atPause) << "the length stands still";
    EXPECT_EQ(StatusOr(id, MCI_STATUS_POSITION), atPause);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_PAUSE);
    ASSERT_EQ(Generic(id, MCI_RESUME), 0u);
    const auto resumed = Clock::now();
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_RECORD);
    std::this_thread::sleep_for(1200ms);
    const auto stopping = Clock::now();
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_STOP);

    // Each span's edges within 30 ms, and a little for a busy machine; the disk driver delivers
    // whole buffers of 46 ms, and drops the last part-filled one at the stop.
    const long spans = MsBetween(recording, pausing) + MsBetween(resumed, stopping);
    const long length = static_cast<long>(StatusOr(id, MCI_STATUS_LENGTH));
    const long bufferMs = GetParam() == Path::Disk ? 2048 * 1000 / kRate : 0;
    EXPECT_LE(std::labs(length - spans), 2 * 30 + bufferMs + kPauseSlackMs) << "length " << length << " ms, spans " << spans << " ms";
    EXPECT_GE(static_cast<long>(atPause), MsBetween(recording, pausing) - 30 - bufferMs - kPauseSlackMs)
        << "sound up to the pause is kept";
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_MISSEDTIME), 0u) << "a pause is no sound missed";
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_LOSTTIME), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SILENT), 0u);

    const std::string saved = m_scratch.Path("take.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    const std::vector<double> left = LeftOf(saved);
    ASSERT_FALSE(left.empty());
    const std::vector<double> other = Shares(left, kPauseHz);
    const double most = *std::max_element(other.begin(), other.end());
    EXPECT_LT(most, 0.02) << "the tone heard during the pause reached the take";
    std::vector<double> input = Shares(left, ToneHz(0));
    std::nth_element(input.begin(), input.begin() + input.size() / 2, input.end());
    EXPECT_GT(input[input.size() / 2], 0.6) << "the take is the input's tone";
    PumpFor(100ms);
    EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty()) << "pause and resume do not end the command";
}

// Killed 2 s into a pause, the take offered at the next start holds all that was recorded before it.
TEST_P(PauseRecording, AKillDuringThePauseKeepsWhatCameBefore) {
    SKIP_WITHOUT_PATH();
    if (GetParam() == Path::Disk)
        WriteDiskInput(10, 5, 6);
    const std::string report = m_scratch.Path("paused-at");
    const std::vector<std::string> before = ListDir(m_tmp);
    const pid_t child = SpawnSelf({"MIRAVELL_PAUSE_CHILD=" + report, "MIRAVELL_PAUSE_AFTER_MS=1500"});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(report); }, 20s)) << "the child never paused";
    DWORD pausedAt = 0;
    std::ifstream(report) >> pausedAt;
    std::this_thread::sleep_for(2000ms);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::string file;
    for (const std::string& name : ListDir(m_tmp))
        if (name.rfind("take-", 0) == 0 && std::find(before.begin(), before.end(), name) == before.end())
            file = m_tmp + "/" + name;
    ASSERT_FALSE(file.empty());
    // What the header states, as a reader finds the file before any start mends it.
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    sf_close(sf);
    EXPECT_GE(pausedAt, 1200u);
    EXPECT_EQ(static_cast<DWORD>(info.frames * 1000 / kRate), pausedAt) << "the pause made all of it durable";
    std::optional<OrphanTake> offered;
    for (const OrphanTake& take : mciFindOrphanTakes())
        if (take.path == file)
            offered = take;
    ASSERT_TRUE(offered) << "the take is offered at the next start";
    EXPECT_EQ(offered->dwLength, pausedAt);
}

// A take that is silent but for what sounded while it was paused is a silent take, and a Stop
// from the pause ends it there, nothing lost and nothing told missing.
using PauseReport = WaveAudioTest;

TEST_F(PauseReport, OnlyWhatWasRecordedDecidesTheReportAtStop) {
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    // Silence, the pause's tone from 0.8 s on.
    std::vector<uint8_t> input(static_cast<size_t>(kRate) * 10 * 4, 0);
    const std::vector<uint8_t> loud = PauseTone(static_cast<uint64_t>(kRate) * 5);
    std::copy(loud.begin(), loud.end(), input.begin() + static_cast<long>(kRate * 8 / 10) * 4);
    WriteAllBytes(m_in, input);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 2, kRate, 16), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    std::this_thread::sleep_for(600ms);
    ASSERT_EQ(Generic(id, MCI_PAUSE), 0u);
    std::this_thread::sleep_for(1500ms);
    const DWORD atPause = StatusOr(id, MCI_STATUS_LENGTH);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), atPause) << "Stop from the pause ends the take there";
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SILENT), 1u) << "the tone sounded only while paused";
    EXPECT_LT(StatusOr(id, MCI_WAVE_STATUS_TAKEPEAK), MCI_LEVEL_SILENT_BELOW);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_MISSEDTIME), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_LOSTTIME), 0u);
    PumpFor(100ms);
    EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty());
}

// The mode a playback tells: playing, paused, playing again, stopped.
TEST_F(PauseReport, APlaybacksModeFollowsItsPauseToo) {
    WriteAllBytes(m_in, RawTone(kRate * 2, 2, kRate, 16));
    const MCIDEVICEID id = MustOpen("");
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    ASSERT_EQ(SetFormat(id, 2, kRate, 16), 0u);
    ASSERT_EQ(RecordTo(id, nullptr), 0u);
    ASSERT_TRUE(WaitForLength(id, 1000));
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    MessageSink sink;
    ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
    ASSERT_EQ(Generic(id, MCI_PAUSE), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_PAUSE);
    ASSERT_EQ(Generic(id, MCI_RESUME), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_STOP);
}

INSTANTIATE_TEST_SUITE_P(Paths, PauseRecording, testing::Values(Path::Disk, Path::PulseAudio, Path::PipeWire), PathName);

// The threads of this process: each one's name, how often it went to sleep and was woken, and the
// writes it made (write and pwrite calls).
struct ThreadCounts {
    std::string name;
    long wakeups = 0;
    long writes = 0;
};
std::map<pid_t, ThreadCounts> Threads() {
    std::map<pid_t, ThreadCounts> out;
    for (const std::string& tid : ListDir("/proc/self/task")) {
        ThreadCounts counts;
        std::ifstream status("/proc/self/task/" + tid + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0)
                counts.name = line.substr(line.find_first_not_of(" \t", 5));
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                counts.wakeups = std::atol(line.c_str() + 24);
        }
        std::ifstream io("/proc/self/task/" + tid + "/io");
        std::string key;
        long value = 0;
        while (io >> key >> value)
            if (key == "syscw:")
                counts.writes = value;
        out[std::atoi(tid.c_str())] = counts;
    }
    return out;
}

using PauseCost = WaveAudioTest;

// With the writer's turn at 20 ms and the sync at 100 ms, a pause of 1.5 s writes nothing and
// wakes none of the recorder's threads: the take's file stays as the pause left it. (SDL's own
// capture thread runs on at its buffer's pace; it is not ours.)
TEST_F(PauseCost, ALongPauseWritesNothingAndWakesNoThreadOfOurs) {
    RecorderTimes times;
    times.writeEvery = 20ms;
    times.syncEvery = 100ms;
    Recorder::SetTimes(times);
    WriteAllBytes(m_in, RawTone(kRate * 10, 2, kRate, 16));
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    const std::vector<std::string> before = ListDir(m_tmp);
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 2, kRate, 16), 0u);
    ASSERT_EQ(RecordTo(id, nullptr), 0u);
    std::this_thread::sleep_for(600ms);
    ASSERT_EQ(Generic(id, MCI_PAUSE), 0u);
    std::this_thread::sleep_for(300ms);  // the pause hands what came before to the disk
    std::string file;
    for (const std::string& name : ListDir(m_tmp))
        if (name.rfind("take-", 0) == 0 && std::find(before.begin(), before.end(), name) == before.end())
            file = m_tmp + "/" + name;
    ASSERT_FALSE(file.empty());
    struct stat was {};
    ASSERT_EQ(stat(file.c_str(), &was), 0);
    const DWORD length = StatusOr(id, MCI_STATUS_LENGTH);
    const auto counted = Threads();
    std::this_thread::sleep_for(1500ms);
    const auto after = Threads();
    struct stat now {};
    ASSERT_EQ(stat(file.c_str(), &now), 0);
    EXPECT_EQ(now.st_size, was.st_size);
    EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
    // The recorder's own threads, by their names: not the test's, nor SDL's capture thread (it runs
    // on), nor a sanitizer's.
    int ours = 0;
    for (const auto& [tid, thread] : after) {
        if (thread.name != "miravell-write" && thread.name != "miravell-sync")
            continue;
        ++ours;
        ASSERT_TRUE(counted.count(tid)) << thread.name << " began during the pause";
        EXPECT_EQ(thread.wakeups, counted.at(tid).wakeups) << thread.name << " woke while paused";
        EXPECT_EQ(thread.writes, counted.at(tid).writes) << thread.name << " wrote while paused";
    }
    EXPECT_EQ(ours, 2) << "the writer and the syncer were not found by their names";
    ASSERT_EQ(Generic(id, MCI_RESUME), 0u);
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(StatusOr(id, MCI_STATUS_LENGTH), length) << "the take goes on";
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    Recorder::SetTimes(RecorderTimes{});
}

}  // namespace
