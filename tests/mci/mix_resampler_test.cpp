// The computer's sound resampled to the input's clock: a tone comes out as the same tone at the
// new rate, the mixer's lag is what the resampler holds, and a restart starts from its next frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/mci/waveaudio/mix_resampler.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr size_t kChunk = 480;

// Feeds frames from source(n) in chunks as the mixer does (a little more than the output needs),
// and collects what comes out; lags holds what was taken beyond the next point after each call.
struct Resampled {
    std::vector<float> out;
    std::vector<double> lags;
};

template <class Source>
void Feed(MixResampler* r, int channels, double ratio, size_t frames, Source source, Resampled* result) {
    const auto width = static_cast<size_t>(channels);
    Resampled& run = *result;
    size_t fed = 0;
    std::vector<float> in, out(kChunk * width);
    // The first point alone: the glide from the ratio 1 a resampler starts at is over after it.
    size_t want = 1;
    while (run.out.size() < frames * width) {
        size_t have = 0;
        for (int turn = 0; have < want; ++turn) {
            ASSERT_LT(turn, 64) << "the resampler takes input and makes nothing";
            const size_t offer = static_cast<size_t>(std::ceil(static_cast<double>(want - have) / ratio)) + 1;
            in.resize(offer * width);
            for (size_t i = 0; i < offer; ++i)
                for (int c = 0; c < channels; ++c)
                    in[i * width + static_cast<size_t>(c)] = source(fed + i, c);
            size_t used = 0;
            have += r->Process(in.data(), offer, out.data() + have * width, want - have, ratio, &used);
            fed += used;
        }
        run.out.insert(run.out.end(), out.begin(), out.begin() + static_cast<long>(have * width));
        const double next = static_cast<double>(run.out.size() / width) / ratio;
        run.lags.push_back(static_cast<double>(fed) - next);
        want = kChunk;
    }
}

struct ToneCase {
    const char* name;
    double cycles;  // a frame's share of the tone's period: 0.4 is 19.2 kHz at 48 kHz
    double ratio;   // output over input
};
std::ostream& operator<<(std::ostream& os, const ToneCase& c) { return os << c.name; }

class MixResamplerTones : public ::testing::TestWithParam<ToneCase> {};

TEST_P(MixResamplerTones, AToneComesOutAsTheSameToneAtTheNewRateAndTheLagIsWhatItHolds) {
    const ToneCase& c = GetParam();
    MixResampler r(2);
    ASSERT_TRUE(r.Ok());
    // Left the tone, right its inverse: each channel filtered on its own.
    const auto tone = [&](size_t n, int ch) {
        const double v = 0.5 * std::sin(kTwoPi * c.cycles * static_cast<double>(n));
        return static_cast<float>(ch == 0 ? v : -v);
    };
    const size_t frames = 48000;
    Resampled run;
    Feed(&r, 2, c.ratio, frames, tone, &run);
    ASSERT_FALSE(HasFatalFailure());
    // Output frame j is the tone at input point j / ratio; the first frames stand on silence.
    double worst = 0;
    for (size_t j = MixResampler::kTaps; j < frames; ++j) {
        const double want = 0.5 * std::sin(kTwoPi * c.cycles * static_cast<double>(j) / c.ratio);
        worst = std::max({worst, std::fabs(run.out[2 * j] - want), std::fabs(run.out[2 * j + 1] + want)});
    }
    EXPECT_LT(20 * std::log10(worst / 0.5), -70.0) << "worst error " << worst;
    // The mixer places the computer's sound by this lag: a frame off is 20 us at 48 kHz, and the
    // lag of a filter that was not this one is tens of frames off.
    for (double lag : run.lags)
        ASSERT_NEAR(lag, MixResampler::kLag, 0.51 + std::fabs(1 - 1 / c.ratio));
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, MixResamplerTones,
    ::testing::Values(ToneCase{"Low_Even", 0.02, 1.0}, ToneCase{"Middle_Plus200ppm", 0.2, 1.0002},
                      ToneCase{"High_Minus1000ppm", 0.4, 0.999}, ToneCase{"High_Plus5PerThousand", 0.4, 1.005},
                      ToneCase{"Low_Minus5PerThousand", 0.02, 0.995}),
    [](const ::testing::TestParamInfo<ToneCase>& i) { return std::string(i.param.name); });

TEST(MixResamplerRestart, TheNextFrameGivenIsTheNextMadeWithNothingHeldBefore) {
    MixResampler r(1);
    // A loud tone held, then let go: what follows must not carry it.
    Resampled before, run;
    Feed(&r, 1, 1.0, 2000, [](size_t n, int) { return static_cast<float>(std::sin(0.3 * static_cast<double>(n))); }, &before);
    r.Restart();
    // An impulse as the first frame after the restart is the first frame made, and alone.
    Feed(&r, 1, 1.0, 200, [](size_t n, int) { return n == 0 ? 1.0f : 0.0f; }, &run);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NEAR(run.out[0], 1.0f, 1e-4);
    for (size_t j = 1; j < run.out.size(); ++j)
        ASSERT_NEAR(run.out[j], 0.0f, 1e-4) << "frame " << j;
}

}  // namespace
