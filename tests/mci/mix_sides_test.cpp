// The two capture streams of a mixed take, each with its own loss detector: a hole one stream's
// detector tells is silence at its place in that source, the other source goes on, and what was
// dropped is told once at the end. Pure code: two simulated streams on one clock, apart, so the
// left holds the input and the right the computer's sound; both play the same sound, so where the
// right differs from the left the computer's sound is out of place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/mci/waveaudio/mix_sides.h"

namespace {

constexpr uint32_t kSidesRate = 48000;
constexpr int kSidesChunk = kSidesRate / 50;  // the streams' 20 ms fragments
constexpr double kSidesLatency = 0.010;

int64_t g_sidesNow = 0;
int64_t SidesClock() { return g_sidesNow; }

// What both sources hear at true time t: two low tones, so that the right differs from the left
// by a tenth of its power when it is 3 ms out of place, and by more than all of it at 40 ms.
float SidesSound(double t) {
    return static_cast<float>(0.4 * std::sin(2 * M_PI * 11.0 * t) + 0.2 * std::sin(2 * M_PI * 31.0 * t));
}

// The take as the recorder gets it: float frames, the holes it is told to keep, and what is told
// as dropped beyond them.
class SidesTake : public StreamClient {
public:
    void Captured(const uint8_t* data, size_t bytes) noexcept override {
        const size_t n = bytes / sizeof(float);
        const size_t at = frames.size();
        frames.resize(at + n);
        std::memcpy(frames.data() + at, data, bytes);
    }
    void Gap(uint64_t n) noexcept override {
        gaps += n;
        frames.resize(frames.size() + 2 * n, 0.0f);
    }
    void Missed(uint64_t n) noexcept override { missed += n; }
    void Failed() noexcept override { ++failed; }

    std::vector<float> frames;  // interleaved left, right
    uint64_t gaps = 0, missed = 0;
    int failed = 0;
};

// A stream on the common clock whose detector tells a hole: frames [holeAt, holeAt + holeFrames)
// never come, and the hole is told just before the frames after it.
struct SidesStream {
    StreamClient* side;
    int64_t holeAt = -1;
    int64_t holeFrames = 0;
    int64_t sent = 0;  // frames the server captured for us so far, lost ones included
    bool holeDue = false;
    double NextArrival() const { return static_cast<double>(sent + kSidesChunk) / kSidesRate + kSidesLatency; }
    void Deliver(std::vector<float>* chunk) {
        if (holeDue) {
            side->Gap(static_cast<uint64_t>(holeFrames));
            holeDue = false;
        }
        chunk->resize(2 * kSidesChunk);
        for (int i = 0; i < kSidesChunk; ++i)
            (*chunk)[2 * i] = (*chunk)[2 * i + 1] = SidesSound(static_cast<double>(sent + i) / kSidesRate);
        side->Captured(reinterpret_cast<const uint8_t*>(chunk->data()), chunk->size() * sizeof(float));
        sent += kSidesChunk;
        if (sent == holeAt) {  // what comes next was captured after the hole
            sent += holeFrames;
            holeDue = true;
        }
    }
};

struct SidesHole {
    double at, seconds;  // in the source's true time; seconds 0: none
};

struct SidesCase {
    const char* name;
    SidesHole input, monitor;
    bool wholeTake = false;  // the input's hole is longer than the computer's sound can fill
};
std::ostream& operator<<(std::ostream& os, const SidesCase& c) { return os << c.name; }

int64_t SidesFrames(double seconds) { return static_cast<int64_t>(std::llround(seconds * kSidesRate)); }

class MixSidesHoles : public testing::TestWithParam<SidesCase> {};

TEST_P(MixSidesHoles, AHoleIsSilenceAtItsPlaceInItsOwnSourceAndToldOnce) {
    const SidesCase& c = GetParam();
    StreamFormat format;
    format.sample = StreamSample::F32;
    format.channels = 2;
    format.rate = kSidesRate;
    format.mix = CaptureMix::Apart;
    SidesTake take;
    MixSides sides(format, &take, &SidesClock);
    ASSERT_TRUE(sides.Ok());
    sides.Align(kSidesLatency, kSidesLatency);
    SidesStream input{sides.InputSide()}, monitor{sides.MonitorSide()};
    for (auto [stream, hole] : {std::pair{&input, c.input}, std::pair{&monitor, c.monitor}}) {
        if (hole.seconds > 0) {
            stream->holeAt = SidesFrames(hole.at);
            stream->holeFrames = SidesFrames(hole.seconds);
        }
    }
    const double seconds = 25;
    std::vector<float> chunk;
    while (std::min(input.NextArrival(), monitor.NextArrival()) < seconds) {
        SidesStream& next = monitor.NextArrival() <= input.NextArrival() ? monitor : input;
        g_sidesNow = static_cast<int64_t>(next.NextArrival() * 1e9);
        next.Deliver(&chunk);
    }
    sides.Finish();
    sides.Finish();  // a second end tells nothing more

    // Told once, as much as the source that lost more (a stall of the streams' thread drops both
    // at once); only a hole too long for the computer's sound is silence of the whole take.
    const auto lost = static_cast<uint64_t>(std::max(SidesFrames(c.input.seconds), SidesFrames(c.monitor.seconds)));
    const uint64_t whole = c.wholeTake ? static_cast<uint64_t>(SidesFrames(c.input.seconds)) : 0;
    EXPECT_EQ(take.gaps, whole);
    EXPECT_EQ(take.missed + take.gaps, lost);
    EXPECT_EQ(take.failed, 0);
    // The take follows the input: its length is the input's time, holes included.
    const size_t length = take.frames.size() / 2;
    EXPECT_NEAR(static_cast<double>(length) / kSidesRate, static_cast<double>(input.sent) / kSidesRate, 0.25);

    // Take frame i holds the input's frame i, so a source's hole at true time h is at frame h.
    // Away from the holes, the right matches the left in every 100 ms (within a few ms of place).
    auto nearHole = [&](double t) {
        for (const SidesHole& h : {c.input, c.monitor})
            if (h.seconds > 0 && t > h.at - 0.15 && t < h.at + h.seconds + 0.15)
                return true;
        return false;
    };
    const size_t window = kSidesRate / 10;
    int judged = 0;
    for (size_t at = kSidesRate; at + window <= length; at += window) {
        const double t = static_cast<double>(at) / kSidesRate;
        if (nearHole(t) || nearHole(t + 0.1))
            continue;
        double diff = 0, power = 0;
        for (size_t i = at; i < at + window; ++i) {
            const double l = take.frames[2 * i], r = take.frames[2 * i + 1];
            diff += (r - l) * (r - l);
            power += l * l;
        }
        ++judged;
        ASSERT_LT(diff, 0.1 * power) << "the computer's sound is out of place at " << t << " s";
    }
    EXPECT_GT(judged, 100);
    // Within a hole its source is silent, and only its own.
    for (auto [hole, channel] : {std::pair{c.input, 0}, std::pair{c.monitor, 1}}) {
        if (hole.seconds == 0)
            continue;
        const size_t from = static_cast<size_t>(SidesFrames(hole.at + 0.008));
        const size_t to = static_cast<size_t>(SidesFrames(hole.at + hole.seconds - 0.008));
        ASSERT_LT(to, length);
        double inHole = 0, other = 0;
        for (size_t i = from; i < to; ++i) {
            inHole = std::max(inHole, std::fabs(static_cast<double>(take.frames[2 * i + channel])));
            other = std::max(other, std::fabs(static_cast<double>(take.frames[2 * i + 1 - channel])));
        }
        EXPECT_LT(inHole, 1e-3) << "channel " << channel << " holds sound where its source lost it";
        if ((c.input.seconds == 0 || c.monitor.seconds == 0) && !c.wholeTake) {
            EXPECT_GT(other, 0.1) << "the other source goes on";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Detectors, MixSidesHoles,
    testing::Values(SidesCase{"ComputerLoses40ms", {0, 0}, {10.0, 0.040}},
                    SidesCase{"InputLoses40ms", {10.0, 0.040}, {0, 0}},
                    // A stall of the thread both streams share: each server drops the same span.
                    SidesCase{"BothLose300ms", {10.0, 0.300}, {10.0, 0.300}},
                    SidesCase{"ComputerLosesMoreThanTheInput", {10.0, 0.100}, {10.0, 0.400}},
                    SidesCase{"InputLoses6s", {10.0, 6.0}, {0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Either stream lost ends the take once.
TEST(MixSidesFailure, EitherStreamLostEndsTheTakeOnce) {
    StreamFormat format;
    format.mix = CaptureMix::Mixed;
    for (bool inputFirst : {true, false}) {
        SidesTake take;
        MixSides sides(format, &take, &SidesClock);
        StreamClient* first = inputFirst ? sides.InputSide() : sides.MonitorSide();
        StreamClient* second = inputFirst ? sides.MonitorSide() : sides.InputSide();
        first->Failed();
        EXPECT_EQ(take.failed, 1) << (inputFirst ? "the input" : "the computer's sound");
        second->Failed();
        EXPECT_EQ(take.failed, 1);
    }
}
}  // namespace
