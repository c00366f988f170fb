// The level meter on its own, with the channels apart: a loud channel beside a silent one is
// measured whichever side it is on, in 8 and 16 bits, for the recent peak, the take's peak and
// the clip flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/mci/waveaudio/level_meter.h"
#include "platform/mci/waveaudio/wave_format.h"

namespace {

enum class Side { Left, Right };

// One level block (a tenth of a second) of stereo frames: `loud` on one side, silence on the other.
std::vector<uint8_t> StereoBlock(int bits, int rate, Side side, int loud) {
    std::vector<uint8_t> raw;
    for (int i = 0; i < rate / 10; ++i) {
        // A square wave between +loud and -loud, so both extremes are in every block.
        const int v = (i / 8) % 2 ? loud : -loud;
        for (Side channel : {Side::Left, Side::Right}) {
            const int sample = channel == side ? v : 0;
            if (bits == 8) {
                raw.push_back(static_cast<uint8_t>(std::clamp(128 + sample / 256, 0, 255)));
            } else {
                const auto s = static_cast<int16_t>(std::clamp(sample, -32768, 32767));
                raw.push_back(static_cast<uint8_t>(s & 0xFF));
                raw.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
            }
        }
    }
    return raw;
}

TEST(LevelMeterChannels, ALoudChannelIsMeasuredBesideASilentOneOnEitherSide) {
    struct Case {
        int bits;
        Side side;
        int loud;         // the loud channel's extremes, on the 16-bit scale
        uint32_t peak;    // what the meter reads
        bool clipped;
    };
    const Case cases[] = {
        {16, Side::Left, 16384, 16384, false},  {16, Side::Right, 16384, 16384, false},
        {8, Side::Left, 16384, 16384, false},   {8, Side::Right, 16384, 16384, false},
        {16, Side::Left, 32768, 32768, true},   {16, Side::Right, 32768, 32768, true},
        {8, Side::Left, 32768, 32768, true},    {8, Side::Right, 32768, 32768, true},
    };
    constexpr int kRate = 8000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, loud on the " << (c.side == Side::Left ? "left" : "right")
                                        << " at " << c.loud);
        LevelMeter meter;
        meter.SetFormat(PcmFormat(2, kRate, static_cast<WORD>(c.bits)));
        const std::vector<uint8_t> block = StereoBlock(c.bits, kRate, c.side, c.loud);
        meter.Deliver(block.data(), kRate / 10);
        EXPECT_EQ(c.peak, meter.Level());
        EXPECT_EQ(c.peak, meter.TakePeak());
        EXPECT_EQ(c.clipped, meter.Clipped());
    }
}

}  // namespace
