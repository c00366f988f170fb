// The two sources of a mixed take, as pure code over simulated clocks: the input and the
// computer's sound run on clocks apart by up to a thousand parts per million, arrive in bursts
// of 20 ms with some lateness, stall and come back, or stop for a minute; over a simulated hour
// the computer's sound must stay where it started against the input, and never jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/mci/waveaudio/mixer.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr uint32_t kSimRate = 4000;  // low, so an hour runs in seconds; the loop is rate-free
constexpr int kChunk = kSimRate / 50;
constexpr double kTone = 1.0;        // Hz: a rising zero crossing each second on both sides

// A source on its own clock: frame j was heard at true time Time(j); the chunk ending at frame j
// arrives Latency later, plus a lateness of up to 4 ms.
struct SimSource {
    double ppm = 0;
    double latency = 0.02;
    double stallAt = -1, stallFor = 0;      // no arrivals for a while; what was held comes then
    double suspendAt = -1, suspendFor = 0;  // no frames at all for a while (a suspended output)
    double lateFrom = -1, lateUntil = -1, lateBy = 0;  // arrivals this much later meanwhile (a slow thread)
    double renderedAhead = 0;  // frames heard before this all arrive at once as it starts (a generator)
    double block = 0;          // it hands over its sound in blocks this long, each as it begins
    double reported = -1;      // the latency the server reports for it, if not its own
    int64_t sent = 0;
    std::mt19937 random{7};

    double FrameRate() const { return kSimRate * (1.0 + ppm * 1e-6); }
    double Time(int64_t frame) const {
        const double t = static_cast<double>(frame) / FrameRate();
        return suspendAt >= 0 && t >= suspendAt ? t + suspendFor : t;
    }
    double NextArrival() {
        double heard = Time(sent + kChunk);
        if (block > 0)
            heard = std::floor(Time(sent) / block) * block;
        double at = (heard <= renderedAhead ? 0.0 : heard) + latency + std::uniform_real_distribution<double>(0, 0.004)(random);
        if (stallAt >= 0 && at >= stallAt && at < stallAt + stallFor)
            at = stallAt + stallFor;
        if (at >= lateFrom && at < lateUntil)
            at += lateBy;
        return at;
    }
    // Two channels of the tone, as heard.
    void Chunk(std::vector<float>* out) {
        out->resize(2 * kChunk);
        for (int i = 0; i < kChunk; ++i)
            (*out)[2 * i] = (*out)[2 * i + 1] = static_cast<float>(0.5 * std::sin(kTwoPi * kTone * Time(sent + i)));
        sent += kChunk;
    }
};

// Finds each rising zero crossing on both sides of an apart take, and the offset between them.
class CrossingWatch : public MixOutput {
public:
    void Mixed(const float* frames, size_t count) noexcept override {
        for (size_t i = 0; i < count; ++i, ++m_frame) {
            Look(frames[2 * i], &m_lastL, &m_crossL, false);
            Look(frames[2 * i + 1], &m_lastR, &m_crossR, true);
            const float step = std::fabs(frames[2 * i + 1] - m_prevR);
            // The tone moves at most 0.5 * 2 pi f / rate a frame; a drop or a repeat moves further.
            if (step > 3 * 0.5 * kTwoPi * kTone / kSimRate && frames[2 * i + 1] != 0 && m_prevR != 0)
                m_steps.push_back(static_cast<double>(m_frame) / kSimRate);
            m_prevR = frames[2 * i + 1];
        }
    }
    void Gap(uint64_t frames) noexcept override { m_frame += frames; m_gaps += frames; }

    // (time in the take, offset of the computer's crossing behind the input's), seconds.
    std::vector<std::pair<double, double>> offsets;
    std::vector<double> m_steps;
    uint64_t m_gaps = 0;

private:
    void Look(float v, float* last, double* cross, bool right) {
        if (*last < 0 && v >= 0 && std::fabs(v - *last) < 0.01f && *last != 0) {
            const double t = (static_cast<double>(m_frame) - 1 + *last / (*last - v)) / kSimRate;
            *cross = t;
            if (right && m_crossL >= 0 && std::fabs(t - m_crossL) < 0.25)
                offsets.emplace_back(m_crossL, t - m_crossL);
            if (!right && m_crossR >= 0 && std::fabs(t - m_crossR) < 0.25)
                offsets.emplace_back(t, m_crossR - t);
        }
        *last = v;
    }
    uint64_t m_frame = 0;
    float m_lastL = 0, m_lastR = 0, m_prevR = 0;
    double m_crossL = -1, m_crossR = -1;
};

struct SimRun {
    std::vector<std::pair<double, double>> offsets;
    std::vector<double> steps;
    double drift = 0;
    uint64_t replaced = 0;  // times the computer's sound was put at a new place after its first
    double leastRatio = 1, mostRatio = 1;  // the resampler's, all along: the computer's pitch
};

SimRun Simulate(SimSource input, SimSource monitor, double seconds, bool tellLatencies = true, double resumeAt = -1) {
    MixerParams p;
    p.rate = kSimRate;
    p.channels = 2;
    p.mode = MixMode::Apart;
    Mixer mixer(p);
    EXPECT_TRUE(mixer.Ok());
    if (tellLatencies)
        mixer.Align(input.reported >= 0 ? input.reported : input.latency, monitor.latency);
    monitor.random.seed(11);
    CrossingWatch watch;
    std::vector<float> chunk;
    double leastRatio = 1, mostRatio = 1;
    double nextIn = input.NextArrival(), nextMon = monitor.NextArrival();
    while (std::min(nextIn, nextMon) < seconds) {
        if (resumeAt >= 0 && std::min(nextIn, nextMon) >= resumeAt) {
            mixer.Resumed();
            resumeAt = -1;
        }
        if (nextMon <= nextIn) {
            const int64_t ns = static_cast<int64_t>(nextMon * 1e9);
            monitor.Chunk(&chunk);
            mixer.Monitor(chunk.data(), kChunk, ns);
            nextMon = std::max(nextMon, monitor.NextArrival());
        } else {
            const int64_t ns = static_cast<int64_t>(nextIn * 1e9);
            input.Chunk(&chunk);
            mixer.Input(chunk.data(), kChunk, ns, &watch);
            nextIn = std::max(nextIn, input.NextArrival());
            leastRatio = std::min(leastRatio, mixer.Ratio());
            mostRatio = std::max(mostRatio, mixer.Ratio());
        }
    }
    return {watch.offsets, watch.m_steps, mixer.Drift(), mixer.Replaced(), leastRatio, mostRatio};
}

// Offsets from `from` on, within `width` of their first.
struct Spread {
    double first = 0, least = 1e9, most = -1e9, biggestStep = 0;
    size_t count = 0;
};
Spread SpreadOf(const SimRun& run, double from, double to) {
    Spread s;
    double prev = NAN;
    for (const auto& [t, off] : run.offsets) {
        if (t < from || t > to)
            continue;
        if (s.count++ == 0)
            s.first = off;
        s.least = std::min(s.least, off);
        s.most = std::max(s.most, off);
        if (!std::isnan(prev))
            s.biggestStep = std::max(s.biggestStep, std::fabs(off - prev));
        prev = off;
    }
    return s;
}

// Within 5 ms of where the computer's sound belongs all along, and never moved by a step.
void ExpectInPlaceWithoutAStep(const Spread& s) {
    ASSERT_GT(s.count, 100u);
    EXPECT_LT(s.most, 0.005) << "first " << s.first;
    EXPECT_GT(s.least, -0.005) << "first " << s.first;
    EXPECT_LT(s.biggestStep, 0.0015);
}

struct ClockCase {
    const char* name;
    double inputPpm, monitorPpm;
    double inputLatency = 0.020, monitorLatency = 0.010;
};
std::ostream& operator<<(std::ostream& os, const ClockCase& c) { return os << c.name; }

class MixerClocks : public ::testing::TestWithParam<ClockCase> {};

TEST_P(MixerClocks, OverAnHourTheComputersSoundStaysWhereItStarted) {
    const ClockCase& c = GetParam();
    SimSource input, monitor;
    input.ppm = c.inputPpm;
    input.latency = c.inputLatency;
    monitor.ppm = c.monitorPpm;
    monitor.latency = c.monitorLatency;
    const SimRun run = Simulate(input, monitor, 3600);
    const Spread s = SpreadOf(run, 0, 3600);
    ASSERT_GT(s.count, 3500u);
    // Lined up at the start by the latencies, within 20 ms of the truth.
    EXPECT_LT(std::fabs(s.first), 0.020) << s.first;
    // Within 5 ms of where it started all hour long, and no step from one second to the next.
    EXPECT_LT(s.most - s.first, 0.005) << s.most - s.first;
    EXPECT_GT(s.least - s.first, -0.005) << s.least - s.first;
    EXPECT_LT(s.biggestStep, 0.0015);
    EXPECT_TRUE(run.steps.empty()) << run.steps.size() << " steps, the first at " << run.steps.front() << " s";
    // The drift estimate found the difference of the clocks.
    EXPECT_NEAR(run.drift, (c.monitorPpm - c.inputPpm) * 1e-6, 50e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Drift, MixerClocks,
    ::testing::Values(ClockCase{"SameClock", 0, 0}, ClockCase{"Plus50ppm", 0, 50}, ClockCase{"Minus50ppm", 0, -50},
                      ClockCase{"Plus200ppm", 0, 200}, ClockCase{"Minus200ppm", 0, -200},
                      ClockCase{"Plus1000ppm", 0, 1000}, ClockCase{"Minus1000ppm", 0, -1000},
                      ClockCase{"BothOff", 120, -80},
                      // The computer's sound comes later than the input's: the input waits for it.
                      ClockCase{"MonitorLater", 0, 200, 0.010, 0.090}),
    [](const auto& info) { return std::string(info.param.name); });

// A slow thread (a loaded machine, a sanitizer): one source's fragments come late for a moment.
// As the take begins, the place is set by what the sources show over their first second, not by a
// single late reading; as the steering begins, a second in, it starts from what that second showed.
// From then on the computer's sound is within 5 ms of its place without a step, and its pitch,
// which a listener hears, follows only the drift between the clocks.
struct LateCase {
    const char* name;
    bool input;  // the input's fragments come late, else the computer's
    double lateFrom, lateFor, lateBy;
};
std::ostream& operator<<(std::ostream& os, const LateCase& c) { return os << c.name; }

class MixerLate : public ::testing::TestWithParam<LateCase> {};

TEST_P(MixerLate, ALateFragmentMovesNeitherThePlaceNorThePitch) {
    const LateCase& c = GetParam();
    SimSource input, monitor;
    monitor.ppm = 100;
    SimSource& late = c.input ? input : monitor;
    late.lateFrom = c.lateFrom;
    late.lateUntil = c.lateFrom + c.lateFor;
    late.lateBy = c.lateBy;
    const SimRun run = Simulate(input, monitor, 120);
    // Settled once its first moments are read: from then on, in place and without a step.
    ExpectInPlaceWithoutAStep(SpreadOf(run, 1.5, 120));
    for (double t : run.steps)
        EXPECT_LT(t, 1.5) << "a step at " << t << " s";
    // 100 ppm of drift and a few ms of lateness taken back over seconds: within 0.15 % (2.6 cents,
    // less than a held tone is heard to move by), where one late reading taken as it came put it
    // at the steering's limit, 0.5 %.
    EXPECT_GT(run.leastRatio, 1 - 0.0015);
    EXPECT_LT(run.mostRatio, 1 + 0.0015);
}

INSTANTIATE_TEST_SUITE_P(Start, MixerLate,
                         ::testing::Values(LateCase{"OnTime", false, 0, 0, 0},
                                           LateCase{"InputLate30ms", true, -1, 1.3, 0.030},
                                           LateCase{"ComputerLate30ms", false, -1, 1.3, 0.030},
                                           LateCase{"ComputerLateAsTheSteeringBegins", false, 0.98, 0.1, 0.030},
                                           LateCase{"InputLateAsTheSteeringBegins", true, 0.98, 0.1, 0.030}),
                         [](const auto& info) { return std::string(info.param.name); });

// An input that renders ahead as it starts (PulseAudio's sine generator hands over its whole
// latency at once, then waits for the clock): its lateness then rises for as long as it waits,
// which is no stall to catch up from. The computer's sound must come in soon after, in place.
TEST(MixerAhead, AnInputRenderedAheadAsItStartsStillGetsTheComputersSoundInPlace) {
    SimSource input, monitor;
    input.renderedAhead = 2.0;
    monitor.ppm = 100;
    const SimRun run = Simulate(input, monitor, 120);
    ExpectInPlaceWithoutAStep(SpreadOf(run, 6, 120));
}

// An input that hands over its sound 2 s at a time, each block as it begins (PulseAudio's sine
// generator, of fixed latency): the computer's sound is placed by the input's count, not by the
// blocks' arrival, so it stays in place without being put anywhere anew at each block.
TEST(MixerAhead, AnInputInLongBlocksKeepsTheComputersSoundInPlaceWithoutABreak) {
    SimSource input, monitor;
    input.block = 2.0;
    input.reported = 1.8;  // the generator's latency as PulseAudio reports it: its block, not its lateness
    monitor.ppm = 100;
    const SimRun run = Simulate(input, monitor, 120);
    const Spread s = SpreadOf(run, 6, 120);
    ASSERT_GT(s.count, 100u);
    ASSERT_FALSE(run.offsets.empty());
    // The first block is sound from before the computer's was heard, and the second is placed by
    // what the first showed; by the third, both (a latency of its block's length taken as true
    // put it off by as much again).
    EXPECT_LT(run.offsets.front().first, 4.5);
    EXPECT_LT(s.most - s.least, 0.005) << "first " << s.first;
    EXPECT_LT(s.biggestStep, 0.0015);
    EXPECT_EQ(run.replaced, 0u);
    for (double t : run.steps)
        EXPECT_LT(t, 6) << "a step at " << t << " s";
}

// A source that stops: silence in its place, the other going on, and afterwards the computer's
// sound back where it was, within 5 ms.
struct StopCase {
    const char* name;
    bool input;          // the input stops, else the computer's sound
    bool suspended;      // nothing at all comes meanwhile (else what was held comes in a burst)
    double at, seconds;
    double monitorPpm;
    bool paused = false;  // both are paused meanwhile (the input as suspended, with the computer), and resumed
    double monitorLatency = 0.02;
};
std::ostream& operator<<(std::ostream& os, const StopCase& c) { return os << c.name; }

class MixerStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(MixerStops, ASourceThatStopsIsSilenceInItsPlaceAndComesBackInPlace) {
    const StopCase& c = GetParam();
    SimSource input, monitor;
    monitor.ppm = c.monitorPpm;
    monitor.latency = c.monitorLatency;
    SimSource& stops = c.input ? input : monitor;
    if (c.suspended) {
        stops.suspendAt = c.at;
        stops.suspendFor = c.seconds;
    } else {
        stops.stallAt = c.at;
        stops.stallFor = c.seconds;
    }
    if (c.paused) {
        monitor.suspendAt = c.at;
        monitor.suspendFor = c.seconds;
    }
    const SimRun run = Simulate(input, monitor, 3600, true, c.paused ? c.at + c.seconds : -1);
    const double reference = c.at > 0 ? SpreadOf(run, 0, c.at).first : 0.0;
    const Spread after = SpreadOf(run, c.at + c.seconds + 1, 3600);
    ASSERT_GT(after.count, static_cast<size_t>((3600 - c.at - c.seconds) * 0.95));
    EXPECT_LT(std::fabs(after.first - reference), 0.005) << after.first << " against " << reference;
    EXPECT_LT(after.most - reference, 0.005);
    EXPECT_GT(after.least - reference, -0.005);
    EXPECT_LT(after.biggestStep, 0.0015);
    // While the computer's sound was away the right side is silent: no crossing of its tone.
    if (!c.input) {
        const Spread during = SpreadOf(run, c.at + 0.5, c.at + c.seconds - 0.5);
        EXPECT_EQ(during.count, 0u);
    }
    // A pause is neither a stall nor drift: what comes after it is placed once, from what came
    // after it, whichever source comes first.
    if (c.paused) {
        EXPECT_EQ(run.replaced, 0u);
    }
    // A step only where the sound stopped or came back.
    for (double t : run.steps)
        EXPECT_TRUE(std::fabs(t - c.at) < 1 || std::fabs(t - c.at - c.seconds) < 1) << "a step at " << t << " s";
}

INSTANTIATE_TEST_SUITE_P(
    Stops, MixerStops,
    ::testing::Values(StopCase{"MonitorStalls2s", false, false, 1000, 2, 200},
                      StopCase{"InputStalls2s", true, false, 1000, 2, -200},
                      StopCase{"OutputSuspendedAMinute", false, true, 1000, 60, 200},
                      StopCase{"OutputSuspendedAtTheStart", false, true, 0, 60, -1000},
                      StopCase{"BothPausedAMinute", true, true, 1000, 60, 200, true},
                      StopCase{"BothPausedTheComputerLater", true, true, 1000, 60, 200, true, 0.05}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

namespace {

// Both sources on one clock for a few seconds, each channel its own tone; what the take holds.
struct ToneSpec {
    double freq[2];
    double level[2];
};

class Collect : public MixOutput {
public:
    void Mixed(const float* frames, size_t count) noexcept override { frames_.insert(frames_.end(), frames, frames + 2 * count); }
    void Gap(uint64_t) noexcept override {}
    std::vector<float> frames_;
};

std::vector<float> MixTones(MixMode mode, ToneSpec in, ToneSpec mon, double seconds = 3) {
    constexpr uint32_t rate = 48000;
    constexpr int chunk = rate / 50;
    MixerParams p;
    p.rate = rate;
    p.mode = mode;
    Mixer mixer(p);
    mixer.Align(0.01, 0.01);
    Collect out;
    std::vector<float> a(2 * chunk), b(2 * chunk);
    for (int k = 0; k < seconds * 50; ++k) {
        for (int i = 0; i < chunk; ++i) {
            const double t = static_cast<double>(k * chunk + i) / rate;
            for (int c = 0; c < 2; ++c) {
                a[2 * i + c] = static_cast<float>(in.level[c] * std::sin(kTwoPi * in.freq[c] * t));
                b[2 * i + c] = static_cast<float>(mon.level[c] * std::sin(kTwoPi * mon.freq[c] * t));
            }
        }
        const int64_t ns = static_cast<int64_t>(k + 1) * 20000000;
        mixer.Monitor(b.data(), chunk, ns);
        mixer.Input(a.data(), chunk, ns + 1000000, &out);
    }
    // The first half second: the computer's sound being placed.
    out.frames_.erase(out.frames_.begin(), out.frames_.begin() + std::min<size_t>(out.frames_.size(), rate));
    return out.frames_;
}

// The amplitude of one frequency in one channel (a single-bin Fourier sum).
double AmplitudeOf(const std::vector<float>& frames, int channel, double freq, uint32_t rate = 48000) {
    double re = 0, im = 0;
    const size_t n = frames.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const double w = kTwoPi * freq * static_cast<double>(i) / rate;
        re += frames[2 * i + channel] * std::cos(w);
        im += frames[2 * i + channel] * std::sin(w);
    }
    return 2 * std::sqrt(re * re + im * im) / static_cast<double>(n);
}

TEST(MixerMix, MixedHoldsBothAndApartHoldsEachOnItsSide) {
    struct Case {
        const char* name;
        MixMode mode;
        ToneSpec in, mon;
        double want[2][2];  // [channel][440 Hz, 880 Hz]
    };
    const Case cases[] = {
        {"mixed", MixMode::Mixed, {{440, 440}, {0.3, 0.3}}, {{880, 880}, {0.3, 0.3}}, {{0.15, 0.15}, {0.15, 0.15}}},
        {"apart", MixMode::Apart, {{440, 440}, {0.3, 0.3}}, {{880, 880}, {0.3, 0.3}}, {{0.3, 0}, {0, 0.3}}},
        // The input's channels averaged: one side silent halves it; the computer's likewise.
        {"apart averages", MixMode::Apart, {{440, 440}, {0.4, 0}}, {{880, 880}, {0, 0.4}}, {{0.2, 0}, {0, 0.2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> take = MixTones(c.mode, c.in, c.mon);
        ASSERT_GT(take.size(), 48000u * 2);
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_NEAR(AmplitudeOf(take, ch, 440), c.want[ch][0], 0.01) << "channel " << ch << " at 440 Hz";
            EXPECT_NEAR(AmplitudeOf(take, ch, 880), c.want[ch][1], 0.01) << "channel " << ch << " at 880 Hz";
        }
    }
}

TEST(MixerMix, TwoSourcesAtFullScaleReachItAndGoNoFurther) {
    // Each at full scale, so the plain sum would reach twice it: clipped flat, or wrapped once in integers.
    const std::vector<float> take = MixTones(MixMode::Mixed, {{440, 440}, {1.0, 1.0}}, {{660, 660}, {1.0, 1.0}});
    ASSERT_FALSE(take.empty());
    float most = 0;
    for (float v : take)
        most = std::max(most, std::fabs(v));
    EXPECT_LE(most, 1.0f);
    EXPECT_GT(most, 0.9f);  // the two meet near full scale: the headroom is no more than needed
    // Both tones whole, at half each: not distorted away.
    EXPECT_NEAR(AmplitudeOf(take, 0, 440), 0.5, 0.01);
    EXPECT_NEAR(AmplitudeOf(take, 1, 660), 0.5, 0.01);
}
}  // namespace

#include "platform/mci/waveaudio/mix_samples.h"

namespace {

// The mix written in each of the take's codings: full scale is the top code and no further, so a
// sum at +1.0 never wraps to the bottom, and past it (a float a hair over) is held there.
TEST(MixSamples, FullScaleIsTheTopCodeAndNothingWraps) {
    struct Case {
        StreamSample sample;
        size_t bytes;
        float value;
        int64_t code;  // the sample's integer value as written (floats: 0 means the value itself)
    };
    const Case cases[] = {
        {StreamSample::U8, 1, 1.0f, 255},         {StreamSample::U8, 1, -1.0f, 1},
        {StreamSample::U8, 1, 0.0f, 128},         {StreamSample::U8, 1, 1.01f, 255},
        {StreamSample::S16, 2, 1.0f, 32767},      {StreamSample::S16, 2, -1.0f, -32767},
        {StreamSample::S16, 2, 1.5f, 32767},      {StreamSample::S16, 2, 0.5f, 16384},
        {StreamSample::S24, 3, 1.0f, 8388607},    {StreamSample::S24, 3, -1.2f, -8388607},
        {StreamSample::S32, 4, 1.0f, 2147483647}, {StreamSample::S32, 4, -1.0f, -2147483647},
        {StreamSample::F32, 4, 1.25f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.sample) << " " << c.value);
        uint8_t out[4] = {};
        FloatsToSamples(&c.value, 1, c.sample, out);
        if (c.sample == StreamSample::F32) {
            float f = 0;
            std::memcpy(&f, out, 4);
            EXPECT_EQ(1.0f, f);
            continue;
        }
        if (c.sample == StreamSample::U8) {
            EXPECT_EQ(c.code, out[0]);
            continue;
        }
        int64_t v = 0;
        for (size_t b = 0; b < c.bytes; ++b)
            v |= static_cast<int64_t>(out[b]) << (8 * b);
        const int64_t sign = int64_t{1} << (8 * c.bytes - 1);
        v = (v ^ sign) - sign;  // sign-extended
        EXPECT_EQ(c.code, v);
    }
}
}  // namespace
