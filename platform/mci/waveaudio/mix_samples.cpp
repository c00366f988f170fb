// Floats to the take's integer or float samples.
#include "platform/mci/waveaudio/mix_samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Full scale is 2^(bits-1) - 1 on both sides, so +1.0 gives the top code, never the one past it.
int64_t Scaled(float v, double top) {
    // Clamping before scaling keeps the product inside the integer's range, so the narrowing casts
    // below never wrap: 1.3 at 16 bits gives 32767, and -1.0 gives -32767, never -32768.
    const double x = std::clamp(static_cast<double>(v), -1.0, 1.0) * top;
    // llround takes halves away from zero: 0.5 at 16 bits is 16383.5, giving 16384.
    return static_cast<int64_t>(std::llround(x));
}
}  // namespace

void FloatsToSamples(const float* in, size_t count, StreamSample sample, uint8_t* out) noexcept {
    switch (sample) {
    case StreamSample::U8:
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<uint8_t>(128 + Scaled(in[i], 127));
        return;
    case StreamSample::S16:
        for (size_t i = 0; i < count; ++i) {
            const auto v = static_cast<uint16_t>(static_cast<int16_t>(Scaled(in[i], 32767)));
            // Low byte first: -1.0 is -32767, bits 0x8001, written 01 80.
            out[2 * i] = static_cast<uint8_t>(v & 0xFF);
            out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
        return;
    case StreamSample::S24:
        for (size_t i = 0; i < count; ++i) {
            // Dropping the top byte of the two's complement keeps the sign in bit 23: -1.0 is
            // 0xFF800001, written 01 00 80.
            const auto v = static_cast<uint32_t>(static_cast<int32_t>(Scaled(in[i], 8388607)));
            out[3 * i] = static_cast<uint8_t>(v & 0xFF);
            out[3 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
            out[3 * i + 2] = static_cast<uint8_t>((v >> 16) & 0xFF);
        }
        return;
    case StreamSample::S32:
        for (size_t i = 0; i < count; ++i) {
            const auto v = static_cast<uint32_t>(static_cast<int32_t>(Scaled(in[i], 2147483647.0)));
            for (int b = 0; b < 4; ++b)
                out[4 * i + static_cast<size_t>(b)] = static_cast<uint8_t>((v >> (8 * b)) & 0xFF);
        }
        return;
    case StreamSample::F32:
        for (size_t i = 0; i < count; ++i) {
            // Held within full scale but not rounded.
            const float v = std::clamp(in[i], -1.0f, 1.0f);
            std::memcpy(out + 4 * i, &v, 4);  // the machine is little-endian, as the file
        }
        return;
    }
}
