// The input's and the computer's streams into the mixer, and the mix into the take.
#include "platform/mci/waveaudio/mix_sides.h"

#include <algorithm>
#include <chrono>

#include "platform/mci/waveaudio/mix_samples.h"

namespace {
MixerParams SidesMixerParams(const StreamFormat& format) {
    MixerParams p;
    p.rate = format.rate;
    p.channels = format.channels;
    p.mode = format.mix == CaptureMix::Apart ? MixMode::Apart : MixMode::Mixed;
    return p;
}
constexpr size_t kTakeBlock = 512;  // frames converted to the take's samples at a time
}  // namespace

int64_t MixSides::SteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MixSides::MixSides(const StreamFormat& format, StreamClient* take, Clock clock)
    : m_format(format), m_take(take), m_clock(clock), m_mixer(SidesMixerParams(format)) {
    m_bytes.resize(kTakeBlock * m_format.FrameBytes());
}

// Floats at the take's rate and width; the server converts and remaps.
StreamFormat MixSides::SourceFormat(const StreamFormat& take, const std::string& device) {
    StreamFormat side = take;
    side.sample = StreamSample::F32;
    side.mix = CaptureMix::Off;
    side.device = device;
    side.holdBytes = take.holdBytes / take.FrameBytes() * side.FrameBytes();
    return side;
}

void MixSides::Finish() noexcept {
    if (m_finished)
        return;  // a take ends once, however many ask
    m_finished = true;
    m_mixer.Flush(this);
    const uint64_t lost = std::max(m_inputLost, m_monitorLost);
    if (lost > m_takeGaps)
        m_take->Missed(lost - m_takeGaps);
}

void MixSides::Side::Captured(const uint8_t* data, size_t bytes) noexcept {
    const auto* frames = reinterpret_cast<const float*>(data);
    const size_t count = bytes / (sizeof(float) * static_cast<size_t>(m_sides->m_format.channels));
    if (m_input)
        m_sides->m_mixer.Input(frames, count, m_sides->m_clock(), m_sides);
    else
        m_sides->m_mixer.Monitor(frames, count, m_sides->m_clock());
}

// A hole the stream's loss detector told: silence at its place in that source.
void MixSides::Side::Gap(uint64_t frames) noexcept {
    if (m_input) {
        m_sides->m_inputLost += frames;
        m_sides->m_mixer.InputGap(frames, m_sides);
    } else {
        m_sides->m_monitorLost += frames;
        m_sides->m_mixer.MonitorGap(frames, m_sides->m_clock());
    }
}

// Either source lost (a microphone unplugged, the output gone) ends the take; what came before stays.
void MixSides::SideFailed() noexcept {
    if (!m_failed.exchange(true))
        m_take->Failed();
}

void MixSides::Mixed(const float* frames, size_t count) noexcept {
    const size_t frameBytes = m_format.FrameBytes();
    const size_t channels = static_cast<size_t>(m_format.channels);
    while (count > 0) {
        const size_t n = std::min(count, kTakeBlock);
        FloatsToSamples(frames, n * channels, m_format.sample, m_bytes.data());
        m_take->Captured(m_bytes.data(), n * frameBytes);
        frames += n * channels;
        count -= n;
    }
}

// An input's hole longer than the computer's sound can fill: silence of the take, told as dropped.
void MixSides::Gap(uint64_t frames) noexcept {
    m_takeGaps += frames;
    m_take->Gap(frames);
}
