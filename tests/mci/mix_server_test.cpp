// The input and what the computer plays in one take, on a private sound server: the "in" sink's
// monitor is the microphone and hears 440 Hz, the default output "out" plays 880 Hz. Mixed, the
// take holds both; apart, the left holds only the microphone's and the right only the computer's.
#include <algorithm>
#include <cmath>
#include <sndfile.h>

#include "tests/mci/sound_server.h"
#include "tests/mci/wave_fixture.h"

namespace {

using MixKind = SoundServer::Kind;

MCIERROR SetMix(MCIDEVICEID id, DWORD mix) {
    MCI_WAVE_SET_PARMS parms;
    parms.dwAudio = mix;
    return mciSendCommandA(id, MCI_SET, MCI_WAIT | MCI_WAVE_SET_MIX, reinterpret_cast<DWORD_PTR>(&parms));
}

// The median share of a tone over 100 ms windows of one channel.
double ShareOf(const std::vector<double>& x, double hz, int rate) {
    const size_t window = static_cast<size_t>(rate) / 10;
    std::vector<double> shares;
    for (size_t at = 0; at + window <= x.size(); at += window)
        shares.push_back(ToneShare({x.begin() + static_cast<long>(at), x.begin() + static_cast<long>(at + window)}, hz, rate));
    if (shares.empty())
        return 0;
    std::nth_element(shares.begin(), shares.begin() + static_cast<long>(shares.size() / 2), shares.end());
    return shares[shares.size() / 2];
}

struct MixServerCase {
    MixKind kind;
    DWORD mix;
    bool pause = false;  // paused for a while halfway, and resumed
    // The microphone is PulseAudio's sine generator: 2 s of its tone at once, each as it begins.
    bool generator = false;
};

class MixOnServer : public WaveAudioTest, public testing::WithParamInterface<MixServerCase> {
protected:
    void TearDown() override {
        WaveAudioTest::TearDown();
        m_server.reset();
        unsetenv("PULSE_SERVER");
    }
    std::unique_ptr<SoundServer> m_server;
};

TEST_P(MixOnServer, TheMicrophoneAndTheComputerAreBothInTheTake) {
    const MixServerCase c = GetParam();
    std::string why;
    m_server = SoundServer::Start(c.kind, m_scratch.Path("server"), &why);
    if (!m_server)
        GTEST_SKIP() << why;
    const std::string mic = m_scratch.Path("mic.raw"), speakers = m_scratch.Path("speakers.raw");
    WriteAllBytes(mic, RawSine(440, 30));
    WriteAllBytes(speakers, RawSine(880, 30));
    for (const auto& [sink, file] : {std::pair{"in", mic}, std::pair{"out", speakers}}) {
        if (!c.generator || std::string(sink) == "out") {
            ASSERT_GT(m_server->Spawn({"pacat", "--playback", "--latency-msec=20", std::string("--device=") + sink,
                                       "--format=s16le", "--rate=44100", "--channels=2", file}),
                      0);
        }
    }
    if (c.generator) {
        ASSERT_TRUE(m_server->Run({"pactl", "load-module", "module-sine-source", "source_name=gen", "frequency=440"}));
        ASSERT_TRUE(m_server->Run({"pactl", "set-default-source", "gen"}));
    }
    PumpFor(2300ms);  // past the null sinks' first burst

    const MCIDEVICEID id = MustOpen("");
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_MIXABLE), 0u) << "the default output has a monitor";
    ASSERT_EQ(SetFormat(id, 2, 48000, 16), 0u);
    ASSERT_EQ(SetMix(id, c.mix), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_SET_MIX), c.mix);
    MessageSink sink;
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    if (c.pause) {
        PumpFor(1200ms);
        ASSERT_EQ(Generic(id, MCI_PAUSE), 0u);
        PumpFor(1500ms);
        ASSERT_EQ(Generic(id, MCI_RESUME), 0u);
        PumpFor(1300ms);
    } else {
        // The generator's first block is sound from before the computer's was heard: silence on
        // its side, a block long; the take runs long enough for most of it to hold both.
        PumpFor(c.generator ? 7500ms : 2500ms);
    }
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FAILURE), 0u);
    if (c.generator) {
        // Nothing was dropped: the generator's wait for the clock is no loss, wherever the stop falls.
        EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_MISSEDTIME), 0u);
    }
    const long length = static_cast<long>(StatusOr(id, MCI_STATUS_LENGTH));
    // Two streams start slower than one, and several times slower under a sanitizer (1900 ms of
    // 2500 seen there): the bound asks for most of the take, the tones below for what is in it.
    EXPECT_GT(length, c.generator ? 7000 : 1500);
    // The generator hands over up to a block ahead of the clock.
    EXPECT_LT(length, c.pause ? 3300 : c.generator ? 10000 : 4000) << "a pause holds both sources";

    const std::string saved = m_scratch.Path("take.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    std::vector<std::vector<double>> sides = ChannelsOf(saved);
    ASSERT_EQ(sides.size(), 2u);
    // The first 300 ms: the two being lined up. From a generator, its first two blocks: the first
    // is sound from before the computer's was heard, the second placed by what the first showed.
    const size_t lining = (c.generator ? 4500 : 300) * 48;
    for (std::vector<double>& side : sides)
        side.erase(side.begin(), side.begin() + std::min<size_t>(side.size(), lining));
    const std::vector<double>& left = sides[0];
    const std::vector<double>& right = sides[1];
    ASSERT_GT(left.size(), 48000u);
    const double l440 = ShareOf(left, 440, 48000), l880 = ShareOf(left, 880, 48000);
    const double r440 = ShareOf(right, 440, 48000), r880 = ShareOf(right, 880, 48000);
    if (c.mix == MCI_WAVE_MIX_ON) {
        for (double share : {l440, l880, r440, r880})
            EXPECT_GT(share, 0.3) << l440 << " " << l880 << " " << r440 << " " << r880;
    } else {
        EXPECT_GT(l440, 0.8) << "the microphone on the left";
        EXPECT_LT(l880, 0.02) << "and nothing of the computer";
        // From a generator the computer's side is there from the third block, but its pitch
        // follows the 2 s blocks by up to 0.3 %, which a 100 ms window's share counts against it.
        EXPECT_GT(r880, c.generator ? 0.3 : 0.8) << "the computer on the right";
        EXPECT_LT(r440, 0.02) << "and nothing of the microphone";
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, MixOnServer,
                         testing::Values(MixServerCase{MixKind::PulseAudio, MCI_WAVE_MIX_ON},
                                         MixServerCase{MixKind::PulseAudio, MCI_WAVE_MIX_APART},
                                         MixServerCase{MixKind::PipeWire, MCI_WAVE_MIX_ON},
                                         MixServerCase{MixKind::PipeWire, MCI_WAVE_MIX_APART},
                                         MixServerCase{MixKind::PulseAudio, MCI_WAVE_MIX_APART, true},
                                         MixServerCase{MixKind::PipeWire, MCI_WAVE_MIX_APART, true},
                                         MixServerCase{MixKind::PulseAudio, MCI_WAVE_MIX_APART, false, true}),
                         [](const auto& info) {
                             return std::string(KindName(info.param.kind)) +
                                    (info.param.mix == MCI_WAVE_MIX_ON ? "_Mixed" : "_Apart") +
                                    (info.param.pause ? "_PausedHalfway" : "") +
                                    (info.param.generator ? "_FromAGenerator" : "");
                         });

class MixWithoutServer : public WaveAudioTest {};

// SDL's path hears only inputs: the device says so before a take, and a take asked to mix is refused
// before any file is made.
TEST_F(MixWithoutServer, TheComputersSoundIsUnavailableOnSdl) {
    const std::string in = m_scratch.Path("in.raw");
    WriteAllBytes(in, RawTone(44100, 2, 44100, 16));
    UseDiskDriver(in, m_scratch.Path("out.raw"));
    const MCIDEVICEID id = MustOpen("");
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_MIXABLE), MCI_WAVE_MIX_NO_SERVER);
    ASSERT_EQ(SetFormat(id, 2, 44100, 16), 0u);
    EXPECT_EQ(SetMix(id, 3), static_cast<MCIERROR>(MCIERR_OUTOFRANGE));
    ASSERT_EQ(SetMix(id, MCI_WAVE_MIX_ON), 0u);
    MessageSink sink;
    EXPECT_EQ(RecordTo(id, sink.hwnd()), static_cast<MCIERROR>(MCIERR_NO_INPUT_DEVICE));
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), 0u);
    // Back to the input alone, it records.
    ASSERT_EQ(SetMix(id, MCI_WAVE_MIX_OFF), 0u);
    EXPECT_EQ(RecordTo(id, sink.hwnd()), 0u);
    Generic(id, MCI_STOP);
}
}  // namespace

namespace {

// Where each burst begins in one channel: the first sample past a threshold after a quiet spell.
std::vector<double> Onsets(const std::vector<double>& x, int rate) {
    std::vector<double> at;
    size_t quiet = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (std::fabs(x[i]) > 0.05) {
            if (quiet > static_cast<size_t>(rate) / 10)
                at.push_back(static_cast<double>(i) / rate);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return at;
}

class MixAlignment : public MixOnServer {};

// Within 20 ms; a sanitizer slows the device's threads several times over, and under
// ThreadSanitizer the two drifted 34 ms apart in a take.
#ifdef MIRAVELL_SANITIZED
constexpr double kApart = 0.060;
#else
constexpr double kApart = 0.020;
#endif

// A sound played and heard at once: one stream into a sink that plays into the microphone's sink
// and the speakers together; apart, each burst lands on both sides within 20 ms.
TEST_P(MixAlignment, ASoundPlayedAndHeardAtOnceLandsTogether) {
    const MixServerCase c = GetParam();
    std::string why;
    m_server = SoundServer::Start(c.kind, m_scratch.Path("server"), &why);
    if (!m_server)
        GTEST_SKIP() << why;
    // Both servers carry the combine sink: without it the case cannot be made, which is a failure.
    ASSERT_TRUE(m_server->Run({"pactl", "load-module", "module-combine-sink", "sink_name=both", "slaves=in,out"}))
        << "the server has no combine sink";
    // 20 ms bursts of 1 kHz every half second.
    const int rate = 44100;
    std::vector<uint8_t> raw;
    for (int i = 0; i < rate * 30; ++i) {
        const bool on = i % (rate / 2) < rate / 50;
        const auto v = static_cast<int16_t>(on ? std::lround(0.5 * 32767 * std::sin(2 * M_PI * 1000.0 * i / rate)) : 0);
        for (int ch = 0; ch < 2; ++ch) {
            raw.push_back(static_cast<uint8_t>(v & 0xFF));
            raw.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
    }
    const std::string bursts = m_scratch.Path("bursts.raw");
    WriteAllBytes(bursts, raw);
    ASSERT_GT(m_server->Spawn({"pacat", "--playback", "--latency-msec=20", "--device=both", "--format=s16le",
                               "--rate=44100", "--channels=2", bursts}),
              0);
    PumpFor(2300ms);
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 2, 48000, 16), 0u);
    ASSERT_EQ(SetMix(id, MCI_WAVE_MIX_APART), 0u);
    MessageSink sink;
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    PumpFor(3000ms);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    const std::string saved = m_scratch.Path("take.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    const std::vector<std::vector<double>> sides = ChannelsOf(saved);
    ASSERT_EQ(sides.size(), 2u);
    const std::vector<double> l = Onsets(sides[0], 48000), r = Onsets(sides[1], 48000);
    size_t paired = 0;
    for (double t : l) {
        double nearest = 1e9;
        for (double u : r)
            nearest = std::fabs(u - t) < std::fabs(nearest) ? u - t : nearest;
        if (std::fabs(nearest) > 0.25)
            continue;  // a burst the other side has not (at the take's edges)
        ++paired;
        EXPECT_LT(std::fabs(nearest), kApart) << "a burst at " << t << " s is " << nearest * 1000 << " ms apart";
    }
    EXPECT_GE(paired, 3u);
}

INSTANTIATE_TEST_SUITE_P(Servers, MixAlignment,
                         testing::Values(MixServerCase{MixKind::PulseAudio, MCI_WAVE_MIX_APART},
                                         MixServerCase{MixKind::PipeWire, MCI_WAVE_MIX_APART}),
                         [](const auto& info) { return std::string(KindName(info.param.kind)); });
}  // namespace
