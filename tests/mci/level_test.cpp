// The input level that the device measures while recording: the recent peak, the whole take's
// peak (a silent take is one whose peak stayed below -60 dBFS) and the clip flag, for inputs
// whose level is known, fed through SDL's disk driver in real time; on every channel, or on one
// beside a silent one (a meter that reads one channel misses the other's sound).
#include <cmath>
#include <random>

#include "tests/mci/wave_fixture.h"

namespace {

enum class Input { DigitalSilence, NoiseMinus70, ToneMinus20, FullScaleSquare };
// The channels that carry the input; the others are silent.
enum class Carry { Every, LeftOnly, RightOnly };

struct LevelCase {
    const char* name;
    Input input;
    int channels;
    int bits;
    double levelDb;  // what the recent peak reads, in dBFS (-inf for silence)
    bool silent;
    bool clipped;
    Carry carry = Carry::Every;
};

// Three seconds of the input as raw frames, on the channels that carry it.
std::vector<uint8_t> RawInput(Input input, int channels, int bits, int rate, Carry carry = Carry::Every) {
    std::mt19937 random(7);
    std::vector<uint8_t> raw;
    for (int i = 0; i < rate * 3; ++i) {
        double value = 0;  // in [-1, 1]
        switch (input) {
        case Input::DigitalSilence: value = 0; break;
        case Input::NoiseMinus70: value = std::uniform_real_distribution<double>(-1, 1)(random) * std::pow(10, -70 / 20.0); break;
        case Input::ToneMinus20: value = 0.1 * std::sin(2 * M_PI * 1000 * i / rate); break;
        case Input::FullScaleSquare: value = (i / 20) % 2 ? 1 : -1; break;
        }
        for (int c = 0; c < channels; ++c) {
            const bool carries = carry == Carry::Every || (carry == Carry::LeftOnly) == (c == 0);
            const double v = carries ? value : 0;
            if (bits == 8) {
                raw.push_back(static_cast<uint8_t>(std::clamp<long>(std::lround(128 + v * 128), 0, 255)));
            } else {
                const auto s = static_cast<int16_t>(std::clamp<long>(std::lround(v * 32768), -32768, 32767));
                raw.push_back(static_cast<uint8_t>(s & 0xFF));
                raw.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
            }
        }
    }
    return raw;
}

double Db(DWORD peak) { return 20 * std::log10(static_cast<double>(peak) / MCI_LEVEL_FULL_SCALE); }

class Level : public WaveAudioTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(Level, RecentPeakTakePeakAndClipFollowTheInput) {
    const LevelCase c = GetParam();
    constexpr int kRate = 22050;
    WriteAllBytes(m_in, RawInput(c.input, c.channels, c.bits, kRate, c.carry));
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, c.channels, kRate, c.bits), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_LEVEL), 0u) << "no level before recording";
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 600));
    const DWORD level = StatusOr(id, MCI_WAVE_STATUS_LEVEL);
    if (std::isinf(c.levelDb))
        EXPECT_EQ(level, 0u);
    else
        EXPECT_NEAR(Db(level), c.levelDb, c.bits == 8 ? 0.6 : 0.5) << level;
    // A paused recording shows no level; it comes back with the sound.
    ASSERT_EQ(Generic(id, MCI_PAUSE), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_LEVEL), 0u);
    ASSERT_EQ(Generic(id, MCI_RESUME), 0u);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);

    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_LEVEL), 0u) << "no level once stopped";
    const DWORD takePeak = StatusOr(id, MCI_WAVE_STATUS_TAKEPEAK);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SILENT), c.silent ? 1u : 0u) << "take peak " << takePeak;
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_CLIPPED), c.clipped ? 1u : 0u);
    if (!std::isinf(c.levelDb)) {
        EXPECT_NEAR(Db(takePeak), c.levelDb, c.bits == 8 ? 0.6 : 0.5);
    }

    // The next take starts from nothing: the flags belong to one take.
    WriteAllBytes(m_in, RawInput(Input::DigitalSilence, c.channels, c.bits, kRate));
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 300));
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_TAKEPEAK), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SILENT), 1u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_CLIPPED), 0u);
}

constexpr double kNone = -INFINITY;

INSTANTIATE_TEST_SUITE_P(
    Inputs, Level,
    testing::Values(LevelCase{"DigitalSilence_16bit", Input::DigitalSilence, 2, 16, kNone, true, false},
                    LevelCase{"DigitalSilence_8bit", Input::DigitalSilence, 1, 8, kNone, true, false},
                    LevelCase{"NoiseAtMinus70dB_16bit", Input::NoiseMinus70, 2, 16, -70, true, false},
                    LevelCase{"ToneAtMinus20dB_16bit", Input::ToneMinus20, 2, 16, -20, false, false},
                    LevelCase{"ToneAtMinus20dB_8bit", Input::ToneMinus20, 1, 8, -20, false, false},
                    LevelCase{"FullScaleSquare_16bit", Input::FullScaleSquare, 1, 16, 0, false, true},
                    LevelCase{"FullScaleSquare_8bit", Input::FullScaleSquare, 2, 8, 0, false, true},
                    LevelCase{"ToneOnTheLeftOnly_16bit", Input::ToneMinus20, 2, 16, -20, false, false, Carry::LeftOnly},
                    LevelCase{"ToneOnTheRightOnly_16bit", Input::ToneMinus20, 2, 16, -20, false, false, Carry::RightOnly},
                    LevelCase{"ToneOnTheLeftOnly_8bit", Input::ToneMinus20, 2, 8, -20, false, false, Carry::LeftOnly},
                    LevelCase{"ToneOnTheRightOnly_8bit", Input::ToneMinus20, 2, 8, -20, false, false, Carry::RightOnly},
                    LevelCase{"FullScaleSquareOnTheLeftOnly_16bit", Input::FullScaleSquare, 2, 16, 0, false, true, Carry::LeftOnly},
                    LevelCase{"FullScaleSquareOnTheRightOnly_8bit", Input::FullScaleSquare, 2, 8, 0, false, true, Carry::RightOnly}),
    [](const testing::TestParamInfo<LevelCase>& i) { return std::string(i.param.name); });

}  // namespace
