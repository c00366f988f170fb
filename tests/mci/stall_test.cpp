// A recording that is not read in time: a child process records from a private sound server and
// is stopped (SIGSTOP) for seconds, as a debugger, a suspended terminal or a swamped machine would.
// The server holds what it can and drops the rest; the device must say how much it dropped, by
// the server's clock, keep it as silence (not blame the disk), and keep the later sound at its time.
// The truth comes from the input: a linear sweep, whose frequency tells the time it was played.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <dlfcn.h>
#include <pulse/stream.h>

#include "platform/mci/waveaudio/recorder.h"
#include "tests/mci/sound_server.h"
#include "tests/mci/wave_fixture.h"

namespace {

constexpr int kRate = 44100;
constexpr double kSweepStartHz = 200;
constexpr double kSweepHzPerSecond = 50;

// The device's questions to the server's clock, counted on their way to libpulse: each is a round
// trip that wakes the capture's loop once more.
std::atomic<long> g_clockQuestions{0};

}  // namespace

extern "C" pa_operation* pa_stream_update_timing_info(pa_stream* s, pa_stream_success_cb_t cb, void* userdata) {
    using Real = pa_operation* (*)(pa_stream*, pa_stream_success_cb_t, void*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pa_stream_update_timing_info"));
    ++g_clockQuestions;
    return real(s, cb, userdata);
}

namespace {

// The child side: this program, started with MIRAVELL_STALL_CHILD naming a folder, records
// before any test starts, until a file "stop" appears there; then it writes what the device
// tells into "result" and saves the take as "take.wav".
const int g_stallChild = [] {
    const char* dir = std::getenv("MIRAVELL_STALL_CHILD");
    if (dir == nullptr)
        return 0;
    const std::string folder = dir;
    // The recorder's times, as the test case chose them: "ring stall floorSpan" in ms.
    if (const char* times = std::getenv("MIRAVELL_STALL_TIMES")) {
        RecorderTimes t;
        long ring = 0, stall = 0, span = 0;
        if (std::sscanf(times, "%ld %ld %ld", &ring, &stall, &span) != 3)
            _exit(7);
        t.ring = std::chrono::milliseconds(ring);
        t.capture.stall = std::chrono::milliseconds(stall);
        t.capture.floorSpan = std::chrono::milliseconds(span);
        Recorder::SetTimes(t);
    }
    MCI_OPEN_PARMSA open;
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = "";
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open)))
        _exit(2);
    const MCIDEVICEID id = open.wDeviceID;
    if (SetFormat(id, 2, kRate, 16) != 0)
        _exit(3);
    MCI_RECORD_PARMS record;
    if (mciSendCommandA(id, MCI_RECORD, 0, reinterpret_cast<DWORD_PTR>(&record)) != 0)
        _exit(4);
    std::ofstream(folder + "/recording") << "1";
    for (int i = 0; i < 6000 && !std::filesystem::exists(folder + "/stop"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (Generic(id, MCI_STOP) != 0)
        _exit(5);
    std::ofstream(folder + "/result") << StatusOr(id, MCI_WAVE_STATUS_MISSEDTIME) << " "
                                      << StatusOr(id, MCI_WAVE_STATUS_LOSTTIME) << " " << StatusOr(id, MCI_STATUS_LENGTH)
                                      << " " << g_clockQuestions.load();
    _exit(SaveAs(id, folder + "/take.wav") == 0 ? 0 : 6);
}();

// 16-bit stereo frames of a sweep that rises linearly from kSweepStartHz.
std::vector<uint8_t> RawSweep(int seconds) {
    std::vector<uint8_t> raw;
    for (int i = 0; i < kRate * seconds; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = 2 * M_PI * (kSweepStartHz * t + kSweepHzPerSecond * t * t / 2);
        const auto s = static_cast<int16_t>(std::lround(12000 * std::sin(phase)));
        for (int c = 0; c < 2; ++c) {
            raw.push_back(static_cast<uint8_t>(s & 0xFF));
            raw.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
        }
    }
    return raw;
}

// When (in the sweep's own time) the sound around frame `at` was played: its frequency, from the
// rising zero crossings of 200 ms of it, tells.
double SweepTimeAt(const std::vector<double>& x, size_t at) {
    const size_t len = kRate / 5;
    std::vector<double> crossings;
    for (size_t i = at + 1; i < at + len && i < x.size(); ++i)
        if (x[i - 1] < 0 && x[i] >= 0)
            crossings.push_back(static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]));
    if (crossings.size() < 3)
        return NAN;
    const double hz = (crossings.size() - 1) * kRate / (crossings.back() - crossings.front());
    return (hz - kSweepStartHz) / kSweepHzPerSecond;
}

// A run of zeros in a recording of the sweep: where it starts, how long it is, and the sweep's
// time on each side of it.
struct Silence {
    size_t at = 0, frames = 0;
    double sweepBefore = NAN, sweepAfter = NAN;
};

// The runs of zeros longer than the sweep's own zero crossings that start at or after `from`.
std::vector<Silence> Silences(const std::vector<double>& x, size_t from) {
    std::vector<Silence> runs;
    const size_t shortest = kRate / 500, window = kRate / 5;
    for (size_t i = 0, run = 0; i <= x.size(); ++i) {
        if (i < x.size() && x[i] == 0) {
            ++run;
            continue;
        }
        const size_t start = i - run;
        if (run >= shortest && start >= from)
            runs.push_back({start, run, start >= window ? SweepTimeAt(x, start - window) : NAN, SweepTimeAt(x, i)});
        run = 0;
    }
    return runs;
}

// Its length and place, the sweep's time before it, and how far the sweep ran on across it (its
// length when the sound there was lost, nothing when it came later).
std::string Describe(const Silence& s) {
    const double window = 0.2;  // the time of each side is measured over so much of the sweep
    std::string d = std::to_string(1000 * s.frames / kRate) + " ms at " + std::to_string(1000 * s.at / kRate) + " ms";
    if (std::isfinite(s.sweepBefore) && std::isfinite(s.sweepAfter))
        d += " (sweep at " + std::to_string(std::lround(1000 * s.sweepBefore)) + " ms, ran on " +
             std::to_string(std::lround(1000 * (s.sweepAfter - s.sweepBefore - window))) + " ms)";
    return d;
}

// How long the child records, is stopped and records again, against the times it runs with. The
// stop outlasts what the server holds for it (most of the ring) by more than a second. A second
// stop, if any, follows the same time after: too short for the stall's own check, longer than
// the server holds.
struct StallCase {
    const char* name;
    SoundServer::Kind kind;
    RecorderTimes times;
    std::chrono::milliseconds before, stopped, after;
    std::chrono::milliseconds again{0};
};

void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }

// A floor span shorter than the stop: the floor must stand aside while the stall is counted, and
// watch again after it. A stall check slow enough that a second, shorter stop escapes it.
RecorderTimes ShortTimes() {
    RecorderTimes t;
    t.ring = 1000ms;  // the server holds about 0.75 s of it
    t.capture.stall = 1500ms;
    t.capture.floorSpan = 1000ms;
    return t;
}

// The stall's own check switched off: the clock held against the sound throughout the take (the
// floor) must tell the dropped sound by itself, as it does for blocks a loaded server drops.
RecorderTimes FloorOnly() {
    RecorderTimes t = ShortTimes();
    t.capture.stall = 3600s;
    return t;
}

class Stall : public WaveAudioTest, public testing::WithParamInterface<StallCase> {
protected:
    // One take with the stops, on a server of its own, in folder `dir` (the child's files in
    // dir/child); a fatal failure or a skip when it could not be made. How long the child was
    // stopped in all, by the clock, goes to *stoppedMs.
    void RecordStalled(const StallCase& c, const std::string& dir, double* stoppedMs);
    // Where the listener that was never stopped heard zeros, once the stream settled: there the
    // server's own sound broke (its graph ran late and played silence for a cycle).
    std::vector<Silence> InputBreaks(const std::string& dir) const;
};

void Stall::RecordStalled(const StallCase& c, const std::string& dir, double* stoppedMs) {
    std::filesystem::create_directories(dir);
    std::string why;
    auto server = SoundServer::Start(c.kind, dir + "/server", &why);
    if (!server)
        GTEST_SKIP() << why;
    const std::string sweep = dir + "/sweep.raw";
    const auto take = c.before + c.stopped + c.after + (c.again.count() > 0 ? c.again + c.after : 0ms);
    WriteAllBytes(sweep, RawSweep(static_cast<int>(take.count() / 1000) + 12));  // outlasts the test
    // The null sink renders ahead by its latency, and its monitor hands the sound on in blocks of
    // that size (and holds back as much in case of a rewind): a listener asking for 20 ms keeps
    // the blocks small, so the server's clock and its sound agree. What it hears shows whether the
    // server's own sound ran unbroken. The player itself keeps the default two seconds of buffer,
    // so a busy machine that starves it for a moment does not stop the sweep (its time would
    // freeze while the take's runs on).
    ASSERT_GT(server->Spawn({"pacat", "--record", "--latency-msec=20", "--device=in.monitor", "--format=s16le",
                             "--rate=44100", "--channels=2", dir + "/heard.raw"}),
              0);
    ASSERT_GT(server->Spawn({"pacat", "--playback", "--device=in", "--format=s16le", "--rate=44100", "--channels=2", sweep}),
              0);
    std::this_thread::sleep_for(2300ms);  // past the null sink's first burst: the input is paced now

    const std::string folder = dir + "/child";
    std::filesystem::create_directories(folder);
    const std::string times = std::to_string(c.times.ring.count()) + " " +
                              std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(c.times.capture.stall).count()) + " " +
                              std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(c.times.capture.floorSpan).count());
    const pid_t child = SpawnSelf({"MIRAVELL_STALL_CHILD=" + folder, "MIRAVELL_STALL_TIMES=" + times});
    ASSERT_GT(child, 0);
    for (int i = 0; i < 500 && !std::filesystem::exists(folder + "/recording"); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(std::filesystem::exists(folder + "/recording")) << "the child never started recording";
    std::this_thread::sleep_for(c.before);
    *stoppedMs = 0;
    const auto stop = [&](std::chrono::milliseconds length) {
        const auto from = std::chrono::steady_clock::now();
        kill(child, SIGSTOP);
        std::this_thread::sleep_for(length);
        kill(child, SIGCONT);
        *stoppedMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
        std::this_thread::sleep_for(c.after);
    };
    stop(c.stopped);
    if (c.again.count() > 0)
        stop(c.again);
    std::ofstream(folder + "/stop") << "1";
    int status = 0;
    for (int i = 0; i < 1000 && waitpid(child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

std::vector<Silence> Stall::InputBreaks(const std::string& dir) const {
    const std::vector<uint8_t> raw = ReadAllBytes(dir + "/heard.raw");
    std::vector<double> left;
    for (size_t i = 0; i + 3 < raw.size(); i += 4)
        left.push_back(static_cast<int16_t>(raw[i] | raw[i + 1] << 8) / 32768.0);
    return Silences(left, kRate / 2);
}

TEST_P(Stall, SoundDroppedWhileStoppedIsToldByTheServersClockAndKeptAsSilence) {
    const StallCase c = GetParam();
    // A take during which the server's own sound broke is made again: the sweep's clock is then no
    // measure of what the take missed (in such takes on a swamped machine, told and dropped parted
    // by 70 to 900 ms, with the old detector as with this one; in unbroken ones by under 10). The
    // listener shows why: around its silences the sweep ran on by a second or more in a few ms
    // (the server caught up on the player's buffer), so the input itself did not keep its pace.
    std::string folder;
    std::vector<Silence> serverBreaks;
    double stoppedMs = 0;
    RunWhileTheServerBreaks(4, [&](int run) {
        const std::string dir = m_scratch.Path("take" + std::to_string(run));
        folder = dir + "/child";
        RecordStalled(c, dir, &stoppedMs);
        serverBreaks = HasFatalFailure() || IsSkipped() ? std::vector<Silence>{} : InputBreaks(dir);
        std::string breaks;
        for (const Silence& b : serverBreaks)
            breaks += " " + Describe(b) + ";";
        return breaks.empty() ? breaks : "silence another listener heard:" + breaks;
    });
    if (HasFatalFailure() || IsSkipped())
        return;
    const auto take = c.before + c.stopped + c.after + (c.again.count() > 0 ? c.again + c.after : 0ms);

    DWORD missed = 0, lost = 0, length = 0;
    long questions = -1;
    std::ifstream(folder + "/result") >> missed >> lost >> length >> questions;
    EXPECT_EQ(lost, 0u) << "the disk kept up: nothing may be blamed on it";
    // A stall is measured for a moment after it, and the floor asks once a span at most; a
    // question every fragment (50 a second) would double the wakeups for the rest of the take.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(take).count();
    EXPECT_GT(questions, 0) << "the stop was measured by the server's clock";
    EXPECT_LT(questions, 80 + 2 * seconds) << "the server's clock is asked for a stall's moment, not every fragment after it";

    const std::vector<std::vector<double>> channels = ChannelsOf(folder + "/take.wav");
    ASSERT_FALSE(channels.empty()) << "the take opens";
    const std::vector<double>& left = channels.front();
    ASSERT_GT(left.size(), static_cast<size_t>(kRate * (c.before + c.after).count() / 1000)) << "the sound before and after the stop is kept";

    // What the stops dropped, by the clock: no more than they lasted (and a moment a busy machine
    // may drop beside them), and no less than what each outlasted the most the server may hold
    // for the child (the ring's length), whatever the server's own sound did meanwhile.
    const double ringMs = static_cast<double>(c.times.ring.count()) * (c.again.count() > 0 ? 2 : 1);
    EXPECT_LE(missed, stoppedMs + 100) << "told more than the stops lasted";
    EXPECT_GE(missed, stoppedMs - ringMs) << "the stops outlasted what the server holds: sound was dropped and must be told";

    // The silence kept for the gaps: the runs of digital zeros longer than the sweep's own zero
    // crossings, once the stream has settled (a server may open it with a moment of its own
    // silence). A busy machine may drop a moment more beside the stop; that one is told and kept
    // as silence too.
    const size_t early = kRate / 2, late = left.size() - kRate / 2;
    size_t silent = 0, silentBetween = 0;
    std::string runs;
    for (const Silence& s : Silences(left, 0)) {
        runs += " " + Describe(s) + ";";
        if (s.at < early)
            continue;
        silent += s.frames;
        silentBetween += std::min(s.at + s.frames, late) - std::min(s.at, late);
    }
    const double silenceMs = 1000.0 * silent / kRate;
    if (!serverBreaks.empty()) {
        // The server broke its own sound in every try: its silences are in the take beside the
        // device's, and the sweep's clock is no measure. What was told is in the take as silence.
        std::printf("the server broke its own sound in every try: the take is judged by the clock, not the sweep\n");
        EXPECT_GE(silenceMs, missed - 5.0) << "what was told missing is in the take as silence:" << runs;
        return;
    }
    EXPECT_NEAR(silenceMs, missed, 5.0) << "what was told missing is in the take as silence:" << runs;

    // Between a point early in the take and one late in it, the sweep's time ran on further than
    // the take's sound did: that difference is what was really dropped.
    const double played = SweepTimeAt(left, late) - SweepTimeAt(left, early);
    const double kept = static_cast<double>(late - early - silentBetween) / kRate;
    const double droppedMs = 1000 * (played - kept);
    EXPECT_GT(droppedMs, 1000) << "the stop was longer than the server holds: sound was dropped";
    EXPECT_NEAR(static_cast<double>(missed), droppedMs, 50.0) << "told against the sweep's own clock";
    // So the sound after the gap is where it was played: the late point's place in the take.
    EXPECT_NEAR(1000.0 * (late - early) / kRate, 1000 * played, 50.0 + 5.0);
    // The stop's silence is where the sound stopped, so the sound just before it was played before
    // the stop too: the stall's check places it at once, and a loss the floor alone tells a span or
    // two later goes back there (before what the server held through the stop, which a stop the
    // stall's check misses is shorter than).
    {
        size_t gapStart = 0;
        for (size_t i = early, run = 0; i < late && gapStart == 0; ++i) {
            run = left[i] == 0 ? run + 1 : 0;
            if (run == kRate / 2)
                gapStart = i + 1 - run;
        }
        ASSERT_GT(gapStart, early + kRate / 4) << "the stop's silence:" << runs;
        const size_t before = gapStart - kRate / 4;
        EXPECT_NEAR(1000.0 * (before - early) / kRate, 1000 * (SweepTimeAt(left, before) - SweepTimeAt(left, early)), 50.0)
            << "the sound just before the stop's silence is where it was played";
    }
}

// The short times on each server (a stop the stall's check tells, then one only the floor can), the
// floor alone, and the product's own times once per server (labelled slow).
INSTANTIATE_TEST_SUITE_P(
    Servers, Stall,
    testing::Values(StallCase{"PulseAudio", SoundServer::Kind::PulseAudio, ShortTimes(), 1000ms, 2000ms, 3000ms, 1200ms},
                    StallCase{"PipeWire", SoundServer::Kind::PipeWire, ShortTimes(), 1000ms, 2000ms, 3000ms, 1200ms},
                    StallCase{"PulseAudio_FloorOnly", SoundServer::Kind::PulseAudio, FloorOnly(), 1000ms, 2500ms, 3000ms},
                    StallCase{"PipeWire_FloorOnly", SoundServer::Kind::PipeWire, FloorOnly(), 1000ms, 2500ms, 3000ms},
                    StallCase{"PulseAudio_ProductTimes_Slow", SoundServer::Kind::PulseAudio, RecorderTimes{}, 2000ms, 14000ms, 2500ms},
                    StallCase{"PipeWire_ProductTimes_Slow", SoundServer::Kind::PipeWire, RecorderTimes{}, 2000ms, 14000ms, 2500ms}),
    [](const testing::TestParamInfo<StallCase>& i) { return std::string(i.param.name); });

}  // namespace
