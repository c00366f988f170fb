// The device on a real sound server, private to the test: PulseAudio, and PipeWire's pulse
// server where it runs. A tone played into the "in" sink is a paced input; the monitor of the
// "out" sink shows what was played. Record and play must lose nothing at either end, the
// position must be what the listener hears, and a server that dies must end the command.
#include <algorithm>
#include <vector>
#include <atomic>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <thread>

#include <dlfcn.h>
#include <pulse/stream.h>

#include "platform/mci/waveaudio/recorder.h"

#include "tests/mci/shared_server.h"
#include "tests/mci/sound_server.h"
#include "tests/mci/wave_fixture.h"

namespace {

// While set, every second fragment the device reads from the server is a hole (sound the server
// lost), and the holes made are counted.
std::atomic<bool> g_makeHoles{false};
std::atomic<int> g_holes{0};

}  // namespace

extern "C" int pa_stream_peek(pa_stream* s, const void** data, size_t* nbytes) {
    using Real = int (*)(pa_stream*, const void**, size_t*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pa_stream_peek"));
    static std::atomic<unsigned> peeked{0};
    const int result = real(s, data, nbytes);
    if (result == 0 && *data != nullptr && *nbytes > 0 && g_makeHoles.load() && ++peeked % 2 == 0) {
        *data = nullptr;
        ++g_holes;
    }
    return result;
}

namespace {

using Clock = std::chrono::steady_clock;
using SoundKind = SoundServer::Kind;

long MsSince(Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// The tone's share in 100 ms windows, the median of them: a paced input on a loaded machine
// drops a packet now and then, and a phase jump would blur one transform over the whole take.
double WindowedShare(const std::vector<double>& x, double hz, int rate) {
    const size_t window = static_cast<size_t>(rate) / 10;
    std::vector<double> shares;
    for (size_t at = 0; at + window <= x.size(); at += window)
        shares.push_back(ToneShare({x.begin() + at, x.begin() + at + window}, hz, rate));
    if (shares.empty())
        return 0;
    std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
    return shares[shares.size() / 2];
}

// What came out is recorded at the servers' own rate, whatever the file's.
constexpr int kMonitorRate = 48000;

// Timing properties get this much room on a busy shared machine, beyond what they promise.
#ifdef MIRAVELL_SANITIZED
constexpr bool kSanitized = true;
constexpr long kSlackMs = 300;  // sanitizers slow every thread several times over
#else
constexpr bool kSanitized = false;
constexpr long kSlackMs = 60;
#endif

// The servers this process shares between its cases, each started once: a quiet stream keeps
// both null sinks running (one that starts from idle renders two seconds at once, which no real
// device does) and a tone plays into "in" throughout, so that no case waits for a server or a
// sink's first burst. Each case records and plays on streams of its own.
class SharedServers : public testing::Environment {
public:
    struct Shared : SharedServer {
        pid_t tone = -1;
        std::string toneFile;
    };
    static Shared& Of(SoundKind kind) {
        Shared& s = All()[kind];
        if (!StartOnce(s, kind))
            return s;
        for (const char* sink : {"in", "out"})
            if (s.server->Spawn({"pacat", "--playback", "--latency-msec=20", std::string("--device=") + sink, "--format=s16le",
                                 "--rate=44100", "--channels=2", "/dev/zero"}) <= 0)
                s.why = "pacat did not start";
        s.toneFile = s.dir->Path("input.raw");
        WriteAllBytes(s.toneFile, RawTone(44100 * 60, 2, 44100, 16));
        PlayTone(s);
        PumpFor(2300ms);  // past the null sinks' first burst: they run at their pace from now on
        return s;
    }
    // The tone into "in", started again when it came to its end.
    static void PlayTone(Shared& s) {
        if (s.tone > 0 && waitpid(s.tone, nullptr, WNOHANG) == 0)
            return;
        s.tone = s.server->Spawn({"pacat", "--playback", "--latency-msec=50", "--device=in", "--format=s16le",
                                  "--rate=44100", "--channels=2", s.toneFile});
    }
    void TearDown() override { All().clear(); }

private:
    static std::map<SoundKind, Shared>& All() {
        static std::map<SoundKind, Shared> all;
        return all;
    }
};

[[maybe_unused]] testing::Environment* const g_sharedServers = testing::AddGlobalTestEnvironment(new SharedServers);

class OnServer : public WaveAudioTest {
protected:
    // A server of the case's own, for a case that kills it.
    void StartServer(SoundKind kind) {
        std::string why;
        m_own = SoundServer::Start(kind, m_scratch.Path("server"), &why);
        m_server = m_own.get();
        if (!m_server)
            m_skip = why;
    }
    // The server this process shares.
    void UseShared(SoundKind kind) {
        // The server's environment holds for this case only; the next finds the process as it was.
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER", "DBUS_SESSION_BUS_ADDRESS", "SDL_AUDIODRIVER"}) {
            const char* value = std::getenv(name);
            m_env.Set(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        m_shared = &SharedServers::Of(kind);
        m_server = m_shared->server.get();
        if (!m_server)
            m_skip = m_shared->why;
    }
    void TearDown() override {
        WaveAudioTest::TearDown();
        for (pid_t* client : {&m_input, &m_monitor})
            if (*client > 0 && m_server)
                m_server->StopClient(*client);
        if (m_shared && m_server && m_defaultSourceChanged)
            m_server->Run({"pactl", "set-default-source", "in.monitor"});
        m_own.reset();
        unsetenv("PULSE_SERVER");
    }
    // The shared tone into the "in" sink: a busy sink and a paced input.
    void PlayIntoInput() {
        if (m_shared) {
            SharedServers::PlayTone(*m_shared);
            ASSERT_GT(m_shared->tone, 0);
            return;
        }
        const std::string tone = m_scratch.Path("input.raw");
        WriteAllBytes(tone, RawTone(44100 * 20, 2, 44100, 16));
        m_input = m_server->Spawn({"pacat", "--playback", "--latency-msec=50", "--device=in", "--format=s16le", "--rate=44100", "--channels=2", tone});
        ASSERT_GT(m_input, 0);
        // A null sink that starts to run renders its first two seconds at once; its monitor paces
        // the input like a microphone only after that.
        PumpFor(2300ms);
    }
    // Records what reaches the "out" sink (kept running by the shared quiet stream), mono 16-bit,
    // until StopMonitor.
    void StartMonitor() {
        const int rate = kMonitorRate;
        m_monitorFile = m_scratch.Path("monitor.raw");
        m_monitor = m_server->Spawn({"parecord", "--device=out.monitor", "--raw", "--format=s16le", "--channels=1",
                                     "--rate=" + std::to_string(rate), "--latency-msec=20", m_monitorFile});
        ASSERT_GT(m_monitor, 0);
        ASSERT_TRUE(PumpUntil([&] {
            std::error_code ec;
            return std::filesystem::file_size(m_monitorFile, ec) >= static_cast<uintmax_t>(rate) / 10 && !ec;
        }, 5s)) << "the monitor never recorded";
    }
    // The samples that came out, from the first to the last that is not silence.
    std::vector<double> StopMonitor() {
        PumpFor(300ms);  // what the server still holds reaches the file
        m_server->StopClient(m_monitor);
        m_monitor = -1;
        const std::vector<uint8_t> raw = ReadAllBytes(m_monitorFile);
        std::vector<double> x;
        for (size_t i = 0; i + 1 < raw.size(); i += 2)
            x.push_back(static_cast<int16_t>(raw[i] | raw[i + 1] << 8) / 32768.0);
        size_t first = 0, last = x.size();
        while (first < x.size() && std::fabs(x[first]) < 0.02)
            ++first;
        while (last > first && std::fabs(x[last - 1]) < 0.02)
            --last;
        return {x.begin() + first, x.begin() + last};
    }

    std::unique_ptr<SoundServer> m_own;
    SharedServers::Shared* m_shared = nullptr;
    SoundServer* m_server = nullptr;
    std::string m_skip;
    pid_t m_input = -1;
    pid_t m_monitor = -1;
    bool m_defaultSourceChanged = false;
    std::string m_monitorFile;
};

#define START_SERVER_OR_SKIP(kind)          \
    StartServer(kind);                      \
    if (!m_server) {                        \
        GTEST_SKIP() << m_skip;             \
    }

#define USE_SHARED_SERVER_OR_SKIP(kind)     \
    UseShared(kind);                        \
    if (!m_server) {                        \
        GTEST_SKIP() << m_skip;             \
    }


struct ServerRecordCase {
    SoundKind kind;
    int rate;
    int channels;
    int bits;
    WORD tag = WAVE_FORMAT_PCM;
};

class RecordOnServer : public OnServer, public testing::WithParamInterface<ServerRecordCase> {};

// The take holds the tone for the whole time between Record and Stop: nothing lost at the start
// (the sound after the command is there) or at the end (what the server held at Stop is taken in).
TEST_P(RecordOnServer, TakeHoldsTheToneFromRecordToStop) {
    const ServerRecordCase c = GetParam();
    USE_SHARED_SERVER_OR_SKIP(c.kind);
    PlayIntoInput();
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, c.channels, c.rate, c.bits, c.tag), 0u);
    const auto beforeRecord = Clock::now();
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    const auto recording = Clock::now();
    PumpFor(1300ms);
    const auto beforeStop = Clock::now();
    const long recordMs = MsSince(recording) ;
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    const long stopMs = MsSince(beforeStop);
    const long recordCallMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(recording - beforeRecord).count());
    EXPECT_LE(stopMs, 100 + kSlackMs) << "Stop must return at once";
    const long length = static_cast<long>(StatusOr(id, MCI_STATUS_LENGTH));
    // FIXME: on PipeWire's pulse server a take at 11025 Hz has come out up to about 170 ms short
    // (2 runs of many, the same case each time); PulseAudio keeps the tight bound.
    const long shortAllowed = c.kind == SoundKind::PipeWire ? 100 + 3 * kSlackMs : 100 + kSlackMs;
    EXPECT_GE(length, recordMs - shortAllowed) << "sound lost at the start or the end";
    EXPECT_LE(length, recordMs + recordCallMs + stopMs + 100 + kSlackMs) << "more sound than time";

    const std::string saved = m_scratch.Path("take.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    SF_INFO info{};
    const std::vector<std::vector<double>> channels = ChannelsOf(saved, &info);
    ASSERT_GT(info.frames, 0);
    EXPECT_EQ(info.samplerate, c.rate);
    ASSERT_EQ(info.channels, c.channels);
    const std::vector<double>& left = channels.front();
    const std::vector<double>& right = channels.back();
    // Each channel carries its own tone (the server mixes them into one for mono).
    if (c.channels == 2) {
        EXPECT_GT(WindowedShare(left, ToneHz(0), c.rate), 0.6);
        EXPECT_LT(WindowedShare(left, ToneHz(1), c.rate), 0.05);
        EXPECT_GT(WindowedShare(right, ToneHz(1), c.rate), 0.6);
        EXPECT_LT(WindowedShare(right, ToneHz(0), c.rate), 0.05);
    } else {
        EXPECT_GT(WindowedShare(left, ToneHz(0), c.rate), 0.25);
        EXPECT_GT(WindowedShare(left, ToneHz(1), c.rate), 0.25);
    }
    // Hardly any silence in the take: the start was not thrown away and filled in.
    size_t quiet = 0;
    for (double v : left)
        quiet += std::fabs(v) < 1e-4;
    EXPECT_LT(quiet, left.size() / 5) << "the take holds silence the input never had";
    PumpFor(100ms);
    EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty()) << "a stopped recording is not reported";
}

std::vector<ServerRecordCase> RecordCases() {
    std::vector<ServerRecordCase> cases;
    for (SoundKind kind : {SoundKind::PulseAudio, SoundKind::PipeWire})
        for (ServerRecordCase c : {ServerRecordCase{kind, 44100, 2, 16}, ServerRecordCase{kind, 22050, 1, 16},
                                   ServerRecordCase{kind, 8000, 2, 8}, ServerRecordCase{kind, 11025, 1, 8},
                                   // The server gives these as they are: 24-bit, 32-bit and float samples.
                                   ServerRecordCase{kind, 48000, 2, 24}, ServerRecordCase{kind, 96000, 1, 32},
                                   ServerRecordCase{kind, 48000, 2, 32, WAVE_FORMAT_IEEE_FLOAT}})
            cases.push_back(c);
    return cases;
}

std::string RecordCaseName(const testing::TestParamInfo<ServerRecordCase>& i) {
    return std::string(KindName(i.param.kind)) + "_" + std::to_string(i.param.rate) + "Hz_" +
           std::to_string(i.param.channels) + "ch_" + std::to_string(i.param.bits) + "bit" +
           (i.param.tag == WAVE_FORMAT_IEEE_FLOAT ? "_float" : "");
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordOnServer, testing::ValuesIn(RecordCases()), RecordCaseName);

struct ServerPlayCase {
    SoundKind kind;
    int subformat;
    int channels;
    int rate;
};

class PlayOnServer : public OnServer, public testing::WithParamInterface<ServerPlayCase> {};

// The whole tone comes out, its position starts at once and follows what is heard, never runs
// backwards, and ends on the length with the end reported.
TEST_P(PlayOnServer, ToneComesOutAndThePositionFollowsIt) {
    const ServerPlayCase c = GetParam();
    USE_SHARED_SERVER_OR_SKIP(c.kind);
    const std::string wav = m_scratch.Path("tone.wav");
    const int frames = c.rate * 3 / 2;
    WriteToneWav(wav, SF_FORMAT_WAV | c.subformat, c.channels, c.rate, static_cast<uint64_t>(frames));
    StartMonitor();
    MessageSink sink;
    const MCIDEVICEID id = MustOpen(wav);
    const auto start = Clock::now();
    ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
    long firstMove = -1;
    DWORD last = 0;
    long worstAhead = -100000, worstBehind = -100000;  // position against the wall clock since it moved
    PumpUntil([&] {
        const DWORD p = StatusOr(id, MCI_STATUS_POSITION, 0);
        const long now = MsSince(start);
        EXPECT_GE(p, last) << "the position ran backwards at " << now << " ms";
        if (p > 0 && firstMove < 0)
            firstMove = now;
        if (firstMove >= 0 && p < 1400) {
            const long expected = now - firstMove;
            worstAhead = std::max(worstAhead, static_cast<long>(p) - expected);
            worstBehind = std::max(worstBehind, expected - static_cast<long>(p));
        }
        last = p;
        return !sink.Of(MM_MCINOTIFY).empty();
    }, 10s);
    ASSERT_EQ(sink.Of(MM_MCINOTIFY).size(), 1u);
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_POSITION), 1500u);
    EXPECT_GE(firstMove, 0);
    EXPECT_LE(firstMove, 150 + kSlackMs) << "the first frame was heard late";
    EXPECT_LE(worstAhead, 30 + kSlackMs) << "the position ran ahead of the sound";
    // FIXME: PipeWire's pulse server stalls a playback stream by about 100 ms now and then here
    // (seen in 1 run of 6); the position honestly stops with it, but the sound has a gap.
    const long behindAllowed = c.kind == SoundKind::PipeWire ? 30 + 3 * kSlackMs : 30 + kSlackMs;
    EXPECT_LE(worstBehind, behindAllowed) << "the position fell behind the sound";
    const long ended = MsSince(start);
    EXPECT_LE(ended, 1500 + 150 + 2 * kSlackMs) << "the end was reported late";

    const std::vector<double> out = StopMonitor();
    EXPECT_NEAR(static_cast<double>(out.size()) * 1000 / kMonitorRate, 1500, 30 + kSlackMs) << "sound lost or added";
    // Under sanitizers a stalled server thread leaves gaps in what came out; the tone still dominates.
    EXPECT_GT(WindowedShare(out, ToneHz(0), kMonitorRate) + WindowedShare(out, ToneHz(1), kMonitorRate),
              kSanitized ? 0.5 : 0.7);
}

// Stopped half way: the position at the stop is what came out of the sink, within its latency.
TEST_P(PlayOnServer, PositionAtStopMatchesTheSamplesThatCameOut) {
    const ServerPlayCase c = GetParam();
    USE_SHARED_SERVER_OR_SKIP(c.kind);
    const std::string wav = m_scratch.Path("tone.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | c.subformat, c.channels, c.rate, static_cast<uint64_t>(c.rate) * 3);
    StartMonitor();
    MessageSink sink;
    const MCIDEVICEID id = MustOpen(wav);
    ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(PumpUntil([&] { return StatusOr(id, MCI_STATUS_POSITION, 0) >= 700; }, 5s));
    const auto beforeStop = Clock::now();
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_LE(MsSince(beforeStop), 100 + kSlackMs);
    const long position = static_cast<long>(StatusOr(id, MCI_STATUS_POSITION));
    const std::vector<double> out = StopMonitor();
    const long cameOut = static_cast<long>(out.size() * 1000 / kMonitorRate);
    // The sink has rendered a little more than was heard; never less. FIXME: PipeWire's stall of
    // about 100 ms (see above) leaves the monitor that much short now and then.
    const long shortAllowed = c.kind == SoundKind::PipeWire ? 30 + 3 * kSlackMs : 30 + kSlackMs;
    EXPECT_GE(cameOut, position - shortAllowed);
    EXPECT_LE(cameOut, position + 100 + kSlackMs);
}

std::vector<ServerPlayCase> PlayCases() {
    std::vector<ServerPlayCase> cases;
    for (SoundKind kind : {SoundKind::PulseAudio, SoundKind::PipeWire})
        for (ServerPlayCase c : {ServerPlayCase{kind, SF_FORMAT_PCM_16, 2, 44100}, ServerPlayCase{kind, SF_FORMAT_PCM_U8, 1, 8000},
                                 ServerPlayCase{kind, SF_FORMAT_PCM_24, 1, 22050}, ServerPlayCase{kind, SF_FORMAT_DOUBLE, 2, 48000}})
            cases.push_back(c);
    return cases;
}

std::string PlayCaseName(const testing::TestParamInfo<ServerPlayCase>& i) {
    static const char* const codings[] = {"", "S8", "S16", "S24", "S32", "U8", "Float", "Double"};
    return std::string(KindName(i.param.kind)) + "_" + codings[i.param.subformat & 7] + "_" +
           std::to_string(i.param.channels) + "ch_" + std::to_string(i.param.rate) + "Hz";
}

INSTANTIATE_TEST_SUITE_P(Formats, PlayOnServer, testing::ValuesIn(PlayCases()), PlayCaseName);

class ServerLoss : public OnServer, public testing::WithParamInterface<SoundKind> {};

// A server that dies mid-recording ends the command with a failure report within a second, and
// the take up to then is kept.
TEST_P(ServerLoss, KilledWhileRecordingReportsFailureAndKeepsTheTake) {
    START_SERVER_OR_SKIP(GetParam());
    PlayIntoInput();
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 22050, 16), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    PumpFor(800ms);
    const auto killed = Clock::now();
    m_server->Kill();
    ASSERT_TRUE(WaitForNotifications(sink, 1, 5s));
    EXPECT_LE(MsSince(killed), 1000 + 2 * kSlackMs);
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_FAILURE);
    PumpFor(300ms);
    const DWORD whileLost = StatusOr(id, MCI_STATUS_LENGTH);
    EXPECT_EQ(Generic(id, MCI_STOP), 0u);  // what the window does on the report
    const DWORD length = StatusOr(id, MCI_STATUS_LENGTH);
    // A dead server takes with it what it had not sent yet: up to one fragment (250 ms).
    EXPECT_GE(length, 800u - 250u - 2 * kSlackMs) << "the take before the loss is kept";
    EXPECT_LE(length, 800u + 300u + 2 * kSlackMs);
    EXPECT_EQ(length, whileLost) << "no silence was added after the loss";
    EXPECT_EQ(SaveAs(id, m_scratch.Path("kept.wav")), 0u);
    EXPECT_EQ(sink.Of(MM_MCINOTIFY).size(), 1u);
}

TEST_P(ServerLoss, KilledWhilePlayingReportsFailure) {
    START_SERVER_OR_SKIP(GetParam());
    const std::string wav = m_scratch.Path("tone.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100 * 5);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen(wav);
    ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(PumpUntil([&] { return StatusOr(id, MCI_STATUS_POSITION, 0) >= 300; }, 5s));
    const auto killed = Clock::now();
    m_server->Kill();
    ASSERT_TRUE(WaitForNotifications(sink, 1, 5s));
    EXPECT_LE(MsSince(killed), 1000 + 2 * kSlackMs);
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_FAILURE);
    const DWORD position = StatusOr(id, MCI_STATUS_POSITION);
    EXPECT_GE(position, 300u);
    EXPECT_LT(position, 5000u);
    EXPECT_EQ(Generic(id, MCI_STOP), 0u);
    PumpFor(100ms);
    EXPECT_EQ(sink.Of(MM_MCINOTIFY).size(), 1u);
}

// A server that stops answering (held by a debugger, or a machine swamped): no wait on it is
// unbounded, so Stop returns promptly and keeps the take. The Stop runs beside the case, so that one
// that waits for the server's answer fails instead of hanging (the server goes on after 5 s).
TEST_P(ServerLoss, FrozenWhileRecordingStopReturnsPromptly) {
    START_SERVER_OR_SKIP(GetParam());
    PlayIntoInput();
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 22050, 16), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    PumpFor(800ms);
    m_server->Freeze(true);
    std::atomic<bool> stopped{false};
    MCIERROR result = 1;
    const auto start = Clock::now();
    std::thread stop([&] {
        result = Generic(id, MCI_STOP);
        stopped = true;
    });
    const bool prompt = PumpUntil([&] { return stopped.load(); }, 5s);
    const auto took = MsSince(start);
    m_server->Freeze(false);
    stop.join();
    ASSERT_TRUE(prompt) << "Stop waited on a server that does not answer";
    EXPECT_LE(took, 1000 + 2 * kSlackMs);
    EXPECT_EQ(result, 0u);
    EXPECT_GE(StatusOr(id, MCI_STATUS_LENGTH), 800u - 250u - 2 * kSlackMs) << "the take before the freeze is kept";
}

// A server that is there but does not answer as Record is given: the command ends with the input
// named missing once the connection's limit passes, and the window goes on. Another way to the
// same server (SDL's) would wait for as long as it stays silent. Record runs beside the case, and
// the server goes on after 8 s, so that a Record that waits fails instead of hanging.
TEST_P(ServerLoss, FrozenAsRecordIsGivenIsAnErrorNotAWait) {
    START_SERVER_OR_SKIP(GetParam());
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 22050, 16), 0u);
    m_server->Freeze(true);
    std::atomic<bool> done{false};
    MCIERROR result = 0;
    const auto start = Clock::now();
    std::thread record([&] {
        MCI_RECORD_PARMS parms{};
        result = mciSendCommandA(id, MCI_RECORD, 0, reinterpret_cast<DWORD_PTR>(&parms));
        done = true;
    });
    const bool prompt = PumpUntil([&] { return done.load(); }, 8s);
    const auto took = MsSince(start);
    m_server->Freeze(false);
    record.join();
    ASSERT_TRUE(prompt) << "Record waited on a server that does not answer";
    EXPECT_LE(took, 2000 + 1000 + 2 * kSlackMs) << "the connection's own limit, and no more";
    EXPECT_EQ(result, static_cast<MCIERROR>(MCIERR_NO_INPUT_DEVICE));
    Generic(id, MCI_STOP);
}

// The end of a play is told when the server says the last sound has played (its drain), not at the
// next look of a poll: from the moment the position shows the end to the report, a few ms, where a
// reader that looks every quarter second would take up to that long (measured: 2 to 12 ms against
// 121 to 150 ms). Five plays: a busy machine may hold back one report, a poll most of them.
TEST_P(ServerLoss, TheEndOfAPlayIsReportedWhenTheServerHasPlayedIt) {
    USE_SHARED_SERVER_OR_SKIP(GetParam());
    const std::string wav = m_scratch.Path("short.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100 * 4 / 10);
    const MCIDEVICEID id = MustOpen(wav);
    const DWORD length = StatusOr(id, MCI_STATUS_LENGTH);
    std::vector<long> took;
    for (int play = 0; play < 5; ++play) {
        MessageSink sink;
        ASSERT_EQ(SeekTo(id, 0), 0u);
        ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
        ASSERT_TRUE(PumpUntil([&] { return StatusOr(id, MCI_STATUS_POSITION, 0) >= length; }, 5s));
        const auto atEnd = Clock::now();
        ASSERT_TRUE(WaitForNotifications(sink, 1, 5s));
        took.push_back(MsSince(atEnd));
        EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    }
    const auto late = std::count_if(took.begin(), took.end(), [](long ms) { return ms > kSlackMs; });
    std::string all;
    for (long ms : took)
        all += " " + std::to_string(ms);
    EXPECT_LE(late, 1) << "the end was reported at a poll's pace (ms after the end:" << all << ")";
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerLoss, testing::Values(SoundKind::PulseAudio, SoundKind::PipeWire),
                         [](const testing::TestParamInfo<SoundKind>& i) { return std::string(KindName(i.param)); });

// The level follows the sound at its own pace, not the server's: a server may hand over a
// quarter second at a time (PipeWire does), and the meter must still move about ten times a second. The input's
// loudness changes every 100 ms, so each block has a peak of its own.
class LevelOnServer : public OnServer, public testing::WithParamInterface<SoundKind> {};

TEST_P(LevelOnServer, MovesAboutTenTimesASecond) {
    USE_SHARED_SERVER_OR_SKIP(GetParam());
    constexpr int kStepFrames = 4410;  // 100 ms at 44.1 kHz
    const double kLoudness[] = {0.05, 0.1, 0.2, 0.4, 0.8, 0.3, 0.15, 0.6};
    std::vector<uint8_t> raw;
    for (int i = 0; i < 44100 * 20; ++i) {
        const double a = kLoudness[(i / kStepFrames) % std::size(kLoudness)];
        const auto v = static_cast<int16_t>(a * 32767 * std::sin(2 * M_PI * 1000.0 * i / 44100));
        for (int ch = 0; ch < 2; ++ch) {
            raw.push_back(static_cast<uint8_t>(v & 0xFF));
            raw.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
    }
    const std::string input = m_scratch.Path("steps.raw");
    WriteAllBytes(input, raw);
    // A sink of the case's own, whose monitor is the default source while it runs: the shared
    // tone must not mix into the steps.
    static int sinks = 0;
    const std::string steps = "steps" + std::to_string(++sinks);
    ASSERT_TRUE(m_server->Run({"pactl", "load-module", "module-null-sink", "sink_name=" + steps}));
    m_defaultSourceChanged = true;
    ASSERT_TRUE(m_server->Run({"pactl", "set-default-source", steps + ".monitor"}));
    m_input = m_server->Spawn({"pacat", "--playback", "--latency-msec=50", "--device=" + steps, "--format=s16le",
                               "--rate=44100", "--channels=2", input});
    ASSERT_GT(m_input, 0);
    PumpFor(2300ms);  // past the new null sink's first burst: the input is paced now

    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 2, 44100, 16), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    PumpFor(500ms);
    int changes = 0;
    DWORD last = StatusOr(id, MCI_WAVE_STATUS_LEVEL);
    const auto start = Clock::now();
    while (Clock::now() - start < 3s) {
        PumpFor(10ms);
        const DWORD level = StatusOr(id, MCI_WAVE_STATUS_LEVEL);
        changes += level != last;
        last = level;
    }
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    // Ten blocks a second; a fragment of the server's own would give four.
    EXPECT_GE(changes, 20) << "the level changed " << changes << " times in 3 s";
    EXPECT_LE(changes, 40) << "more changes than blocks";
}

INSTANTIATE_TEST_SUITE_P(Servers, LevelOnServer, testing::Values(SoundKind::PulseAudio, SoundKind::PipeWire),
                         [](const testing::TestParamInfo<SoundKind>& i) { return std::string(KindName(i.param)); });

// A generator of long, fixed latency as the input (PulseAudio's sine source hands over 2 s of its
// tone at once, then nothing until the clock reaches it): nothing was dropped, so nothing is told
// missing, wherever in a block the take stops.
class GeneratorOnServer : public OnServer {};

TEST_F(GeneratorOnServer, NothingIsToldMissingWhereverTheTakeStops) {
    USE_SHARED_SERVER_OR_SKIP(SoundKind::PulseAudio);
    static int generators = 0;
    const std::string gen = "gen" + std::to_string(++generators);
    ASSERT_TRUE(m_server->Run({"pactl", "load-module", "module-sine-source", "source_name=" + gen, "frequency=440"}));
    m_defaultSourceChanged = true;
    ASSERT_TRUE(m_server->Run({"pactl", "set-default-source", gen}));
    for (auto length : {2700ms, 3300ms, 4900ms}) {
        MessageSink sink;
        const MCIDEVICEID id = MustOpen("");
        ASSERT_EQ(SetFormat(id, 1, 44100, 16), 0u);
        ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
        PumpFor(length);
        ASSERT_EQ(Generic(id, MCI_STOP), 0u);
        EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_MISSEDTIME), 0u) << "a take of " << length.count() << " ms";
        EXPECT_GE(static_cast<long>(StatusOr(id, MCI_STATUS_LENGTH)), static_cast<long>(length.count()) - 200);
        ASSERT_EQ(Generic(id, MCI_CLOSE), 0u);
    }
}

// A sink's monitor on PulseAudio, played into by a player of long latency (as a media player is):
// the timing of its sound moves by some ms now and then (9 ms as the take starts, and for a
// moment later), and none of it is lost. Nothing is told missing over a take long enough for the
// floor's three spans.
class MonitorOnServer : public OnServer {};

TEST_F(MonitorOnServer, NothingIsToldMissingOverALongTake) {
    USE_SHARED_SERVER_OR_SKIP(SoundKind::PulseAudio);
    static int sinks = 0;
    const std::string played = "played" + std::to_string(++sinks);
    ASSERT_TRUE(m_server->Run({"pactl", "load-module", "module-null-sink", "sink_name=" + played, "rate=48000", "channels=2"}));
    m_defaultSourceChanged = true;
    ASSERT_TRUE(m_server->Run({"pactl", "set-default-source", played + ".monitor"}));
    const std::string tone = m_scratch.Path("long.raw");
    WriteAllBytes(tone, RawTone(48000 * 20, 1, 48000, 16));
    m_input = m_server->Spawn({"pacat", "--playback", "--latency-msec=500", "--device=" + played, "--format=s16le",
                               "--rate=48000", "--channels=1", tone});
    ASSERT_GT(m_input, 0);
    PumpFor(2300ms);  // past the null sink's first burst
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 2, 48000, 16), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    PumpFor(11s);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_MISSEDTIME), 0u);
    ASSERT_EQ(Generic(id, MCI_CLOSE), 0u);
}

// A server that leaves holes while the disk stalls: more gaps wait for the writer than it keeps
// marks for, and every one is still told and kept as silence, so the sound after it keeps its time.
struct HoleCase {
    const char* name;
    int rate;
    int bits;
};

void PrintTo(const HoleCase& c, std::ostream* os) { *os << c.name; }

class HolesOnServer : public OnServer, public testing::WithParamInterface<HoleCase> {
protected:
    void TearDown() override {
        g_makeHoles = false;
        Recorder::HoldWriters(false);
        OnServer::TearDown();
    }
};

TEST_P(HolesOnServer, EveryHoleIsToldAndKeptAsSilenceWhileTheWriterIsHeld) {
    const HoleCase c = GetParam();
    USE_SHARED_SERVER_OR_SKIP(SoundKind::PulseAudio);
    PlayIntoInput();
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 2, c.rate, c.bits), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    PumpFor(500ms);  // past a moment of the server's own silence a new stream may start with
    Recorder::HoldWriters(true);
    g_holes = 0;
    g_makeHoles = true;
    EXPECT_TRUE(PumpUntil([] { return g_holes.load() >= 150; }, 20s)) << "the device read too little to make holes in";
    g_makeHoles = false;
    Recorder::HoldWriters(false);
    PumpFor(500ms);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    const DWORD missed = StatusOr(id, MCI_WAVE_STATUS_MISSEDTIME);
    EXPECT_EQ(0u, StatusOr(id, MCI_WAVE_STATUS_LOSTTIME)) << "the ring held all that came while the writer waited";
    EXPECT_GT(missed, 0u) << "the holes were told";

    const std::string saved = m_scratch.Path("take.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    const std::vector<std::vector<double>> sides = ChannelsOf(saved);
    ASSERT_EQ(sides.size(), 2u);
    // The silence in the take: frames with both channels at the middle value (the server hands on
    // small blocks, so a hole may be shorter than a millisecond; each channel's tone stays away
    // from the middle, and the two never touch it together).
    size_t silent = 0;
    for (size_t i = 0; i < sides[0].size(); ++i)
        silent += sides[0][i] == 0 && sides[1][i] == 0;
    // The tone's own player may run dry for a few milliseconds on a busy machine, which the server
    // renders as silence the device rightly never tells; a hole kept twice, or not at all, is far out.
    const double silentMs = 1000.0 * static_cast<double>(silent) / c.rate;
    EXPECT_GE(silentMs, missed - 2.0) << "what was told missing is in the take as silence";
    const double dry = kSanitized ? 100.0 : 20.0;  // a sanitizer's slow threads dry the player longer
    EXPECT_LE(silentMs, missed + 2.0 + dry) << "the take holds no more silence than was told, and the player's rare dry spells";
}

INSTANTIATE_TEST_SUITE_P(Formats, HolesOnServer,
                         testing::Values(HoleCase{"Stereo16", 44100, 16}, HoleCase{"Stereo8", 8000, 8}),
                         [](const testing::TestParamInfo<HoleCase>& i) { return std::string(i.param.name); });

// Stop and Close return at once at any rate a file may have, however long one frame lasts.
struct LowRateCase {
    const char* name;
    bool server;  // the sound server, or SDL's disk driver in real time
    int rate;
    MCIERROR play;  // what Play answers
};

class LowRate : public OnServer, public testing::WithParamInterface<LowRateCase> {};

TEST_P(LowRate, StopAndCloseReturnAtOnce) {
    const LowRateCase c = GetParam();
    if (c.server) {
        USE_SHARED_SERVER_OR_SKIP(SoundKind::PulseAudio);
    } else {
        UseDiskDriver(m_in, m_out, /*realTime=*/true);
    }
    const std::string wav = m_scratch.Path("slow.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, c.rate, static_cast<uint64_t>(c.rate) * 20);
    for (UINT ending : {MCI_STOP, MCI_CLOSE}) {
        MessageSink sink;
        MCIDEVICEID id = 0;
        ASSERT_EQ(OpenWave(wav, &id), 0u);
        const auto beforePlay = Clock::now();
        EXPECT_EQ(PlayTo(id, sink.hwnd()), c.play);
        EXPECT_LE(MsSince(beforePlay), 1000) << "Play waited on the sound system";
        PumpFor(300ms);
        const auto before = Clock::now();
        EXPECT_EQ(ending == MCI_STOP ? Generic(id, MCI_STOP) : CloseWave(id), 0u);
        EXPECT_LE(MsSince(before), 100 + kSlackMs) << (ending == MCI_STOP ? "Stop" : "Close") << " waited";
        if (ending == MCI_STOP)
            CloseWave(id);
        if (c.play != 0) {
            char text[256] = "";
            EXPECT_TRUE(mciGetErrorStringA(c.play, text, sizeof text));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, LowRate,
                         testing::Values(LowRateCase{"Disk_20Hz", false, 20, 0}, LowRateCase{"Disk_100Hz", false, 100, 0},
                                         LowRateCase{"Disk_10Hz_refused", false, 10, MCIERR_RATE_TOO_LOW},
                                         LowRateCase{"Server_1Hz", true, 1, 0}, LowRateCase{"Server_10Hz", true, 10, 0},
                                         LowRateCase{"Server_100Hz", true, 100, 0}),
                         [](const testing::TestParamInfo<LowRateCase>& i) { return std::string(i.param.name); });

// With no sound server and SDL on its own, a command either runs on SDL or fails clearly, at once:
// within 5 s, where it takes a tenth of one. Under a sanitizer beside the other cases Record took
// 7.9 s and Play 17.5 s once (1.8 s for both alone); there the bound is only that it does not hang.
constexpr long kFallbackMostMs = kSanitized ? 60000 : 5000;

TEST_F(OnServer, NoServerFallsBackToSdlOrFailsClearly) {
    unsetenv("SDL_AUDIODRIVER");
    setenv("PULSE_SERVER", ("unix:" + m_scratch.Path("no-server/native")).c_str(), 1);
    const std::string wav = m_scratch.Path("t.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 4000);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    auto before = Clock::now();
    const MCIERROR record = RecordTo(id, sink.hwnd());
    EXPECT_LE(MsSince(before), kFallbackMostMs);
    EXPECT_TRUE(record == 0 || record == MCIERR_NO_INPUT_DEVICE) << record;
    EXPECT_EQ(Generic(id, MCI_STOP), 0u);
    const MCIDEVICEID file = MustOpen(wav);
    before = Clock::now();
    const MCIERROR play = PlayTo(file, sink.hwnd());
    EXPECT_LE(MsSince(before), kFallbackMostMs);
    EXPECT_TRUE(play == 0 || play == MCIERR_NO_OUTPUT_DEVICE) << play;
    EXPECT_EQ(Generic(file, MCI_STOP), 0u);
    unsetenv("PULSE_SERVER");
}

}  // namespace
