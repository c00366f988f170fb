#pragma once
// The input level of a recording: the peak of each block of about 100 ms and of the whole take,
// measured in the capture callback (no lock, no allocation) and read by anyone through atomics.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/mci/waveaudio/wave_format.h"

class LevelMeter {
public:
    static constexpr uint32_t kFullScale = 32768;

    // Set up before capture starts; format is 8-bit unsigned, 16, 24 or 32-bit signed, or 32-bit float PCM.
    void SetFormat(const WaveFormat& format);
    // Capture callback only: frames that arrived now, as one delivery of the sound server.
    void Deliver(const uint8_t* data, size_t frames) noexcept;
    // The peak over a level block, 0..kFullScale. A sound server hands over several blocks at
    // once: they are shown at the pace they were captured.
    uint32_t Level() const;
    // The whole take's peak, 0..kFullScale, and whether any sample reached full scale.
    uint32_t TakePeak() const { return m_takePeak.load(std::memory_order_relaxed); }
    bool Clipped() const { return m_clipped.load(std::memory_order_relaxed); }

private:
    void Measure(const uint8_t* data, size_t frames) noexcept;

    SampleKind m_kind = SampleKind::S16;
    size_t m_sampleBytes = 2;
    size_t m_channels = 1;
    uint32_t m_rate = 1;
    uint64_t m_block = 1;  // frames in a level block
    // The last blocks' peaks, how many blocks there were, and how many before the latest
    // delivery and when it came.
    static constexpr size_t kHistory = 16;
    std::atomic<uint32_t> m_levels[kHistory] = {};
    std::atomic<uint64_t> m_blocks{0};
    std::atomic<uint64_t> m_blocksBeforeDelivery{0};
    std::atomic<int64_t> m_deliveredAtNs{0};
    std::atomic<uint32_t> m_takePeak{0};
    std::atomic<bool> m_clipped{false};
    uint32_t m_blockPeak = 0;    // capture callback only
    uint64_t m_blockFrames = 0;  // capture callback only
};
