// The recording's level meter: block peaks into atomics, shown at the pace they were captured.
#include "platform/mci/waveaudio/level_meter.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

namespace {
// The level is the peak of blocks this long: a meter's usual window.
constexpr uint32_t kBlocksPerSecond = 10;

// The extremes of 24-bit, 32-bit and float samples on the 16-bit scale the meter shows.
void WidePeaks(SampleKind kind, const uint8_t* data, size_t samples, int* lo, int* hi, bool* clipped) noexcept {
    // Both extremes start at silence, so lo never rises above 0 and hi never falls below it, even
    // for a block that never crosses zero.
    float mn = 0, mx = 0;
    for (size_t i = 0; i < samples; ++i) {
        float v;
        // A float sample of 1.0 becomes 32768 here; the clamp after the loop brings hi down to
        // 32767, which still counts as clipped.
        if (kind == SampleKind::F32) {
            std::memcpy(&v, data + 4 * i, 4);
            v *= 32768.0f;
        } else if (kind == SampleKind::S24) {
            // The three little-endian bytes go into the top 24 bits, so the sign comes from the
            // third byte; dividing by 65536 gives the 16-bit scale, e.g. bytes 00 00 80 make
            // 0x80000000, which is -2147483648 and divides to -32768.
            const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(data[3 * i]) << 8 |
                                                   static_cast<uint32_t>(data[3 * i + 1]) << 16 |
                                                   static_cast<uint32_t>(data[3 * i + 2]) << 24);
            v = static_cast<float>(x) / 65536.0f;
        } else {
            // A 32-bit sample divided by 65536 spans -32768 to just under 32768.
            int32_t x;
            std::memcpy(&x, data + 4 * i, 4);
            v = static_cast<float>(x) / 65536.0f;
        }
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    *lo = static_cast<int>(std::max(mn, -32768.0f));
    *hi = static_cast<int>(std::min(mx, 32767.0f));
    *clipped = *lo <= -32768 || *hi >= 32767;
}

// A monotonic clock, so changing the wall clock cannot speed up or stall the pacing in Level.
int64_t SteadyNs() noexcept {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// The block is a tenth of a second of frames, e.g. 4800 at 48000 Hz; rates under 10 give a block
// of one frame, and m_rate is at least 1 so Level never divides by zero.
void LevelMeter::SetFormat(const WaveFormat& format) {
    m_kind = format.kind;
    m_sampleBytes = static_cast<size_t>(BytesPerSample(format.kind));
    m_channels = format.channels;
    m_rate = std::max<uint32_t>(1, format.rate);
    m_block = std::max<uint64_t>(1, format.rate / kBlocksPerSecond);
}

// The delivery time and base count change only when this delivery finished at least one block; the
// time is stored before the count, which is stored last with release.
void LevelMeter::Deliver(const uint8_t* data, size_t frames) noexcept {
    const uint64_t blocksBefore = m_blocks.load(std::memory_order_relaxed);
    Measure(data, frames);
    if (m_blocks.load(std::memory_order_relaxed) != blocksBefore) {
        m_deliveredAtNs.store(SteadyNs(), std::memory_order_relaxed);
        m_blocksBeforeDelivery.store(blocksBefore, std::memory_order_release);
    }
}

// Example: before = 5, blocks = 8, 100 ms blocks; right after delivery reached = 6 and slot 5 is
// shown, 250 ms later reached = 8 and the newest block is shown.
uint32_t LevelMeter::Level() const {
    const uint64_t blocks = m_blocks.load(std::memory_order_acquire);
    if (blocks == 0)
        return 0;
    // The delivery's first block at once, then one more each block's time, up to the newest: a
    // meter that follows the sound rather than the server's fragments.
    const uint64_t before = m_blocksBeforeDelivery.load(std::memory_order_acquire);
    const int64_t since = SteadyNs() - m_deliveredAtNs.load(std::memory_order_relaxed);
    // Example: 1e9 * 4800 / 48000 = 100,000,000 ns per block.
    const int64_t blockNs = static_cast<int64_t>(1'000'000'000 * m_block / m_rate);
    const uint64_t reached = before + 1 + static_cast<uint64_t>(std::max<int64_t>(0, since) / std::max<int64_t>(1, blockNs));
    uint64_t shown = std::min(blocks, reached);
    // A block more than kHistory - 1 behind the newest may already be overwritten in the ring, so
    // the shown one is never older; e.g. blocks = 40 shows block 25 at the oldest.
    shown = std::max(shown, blocks > kHistory - 1 ? blocks - (kHistory - 1) : uint64_t{1});
    return m_levels[(shown - 1) % kHistory].load(std::memory_order_relaxed);
}

// A delivery is cut at block boundaries: k is the frames it still takes to fill the current block,
// and a block begun in one delivery ends in a later one through m_blockPeak and m_blockFrames.
void LevelMeter::Measure(const uint8_t* data, size_t frames) noexcept {
    while (frames > 0) {
        const size_t k = static_cast<size_t>(std::min<uint64_t>(frames, m_block - m_blockFrames));
        const size_t samples = k * m_channels;
        // The extremes only, around the silence level: a loop the compiler turns into vector code.
        int lo = 0, hi = 0;
        bool clipped = false;
        if (m_kind != SampleKind::U8 && m_kind != SampleKind::S16) {
            WidePeaks(m_kind, data, samples, &lo, &hi, &clipped);
        } else if (m_kind == SampleKind::U8) {
            // 8-bit silence is 128; e.g. 0 maps to -32768 and 255 to 32512, each counted as
            // clipped.
            uint8_t mn = 128, mx = 128;
            for (size_t i = 0; i < samples; ++i) {
                mn = std::min(mn, data[i]);
                mx = std::max(mx, data[i]);
            }
            lo = (mn - 128) * 256;
            hi = (mx - 128) * 256;
            clipped = mn == 0 || mx == 255;
        } else {
            int16_t mn = 0, mx = 0;
            for (size_t i = 0; i < samples; ++i) {
                int16_t v;
                // On a little-endian host the sample is copied as is; elsewhere it is built from
                // its two bytes.
                if constexpr (std::endian::native == std::endian::little)
                    std::memcpy(&v, data + 2 * i, sizeof v);
                else
                    v = static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8);
                mn = std::min(mn, v);
                mx = std::max(mx, v);
            }
            lo = mn;
            hi = mx;
            clipped = mn == -32768 || mx == 32767;
        }
        data += samples * m_sampleBytes;
        frames -= k;
        // -lo makes a sample of -32768 a peak of 32768, which is kFullScale.
        const uint32_t peak = std::max<uint32_t>(m_blockPeak, static_cast<uint32_t>(std::max(-lo, hi)));
        m_blockPeak = peak;
        m_blockFrames += k;
        if (clipped)
            m_clipped.store(true, std::memory_order_relaxed);
        if (peak > m_takePeak.load(std::memory_order_relaxed))
            m_takePeak.store(peak, std::memory_order_relaxed);
        // The level goes into its ring slot before the count is released, so a reader that
        // acquires the count also sees that slot.
        if (m_blockFrames == m_block) {
            const uint64_t block = m_blocks.load(std::memory_order_relaxed);
            m_levels[block % kHistory].store(peak, std::memory_order_relaxed);
            m_blocks.store(block + 1, std::memory_order_release);
            m_blockPeak = 0;
            m_blockFrames = 0;
        }
    }
}
