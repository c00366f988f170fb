#pragma once
// The two sources of a mixed take as the sound server's streams see them: a client for each
// capture stream (its frames and the holes its loss detector told), a mixer between them, and the
// take's client after it. Knows no server: the streams call it on their thread (one loop for both).
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/mci/waveaudio/audio_stream.h"
#include "platform/mci/waveaudio/mixer.h"

class MixSides final : private MixOutput {
public:
    // A steady clock in nanoseconds: when a stream's frames arrived.
    using Clock = int64_t (*)();

    // format: the take's (format.mix says how); take: where the mixed take goes.
    MixSides(const StreamFormat& format, StreamClient* take, Clock clock = &SteadyNow);
    bool Ok() const { return m_mixer.Ok(); }

    // Each source in floats at the take's rate and channels (what its stream is opened for).
    static StreamFormat SourceFormat(const StreamFormat& take, const std::string& device);
    StreamClient* InputSide() { return &m_inputSide; }
    StreamClient* MonitorSide() { return &m_monitorSide; }

    void Align(double inputLatency, double monitorLatency) noexcept { m_mixer.Align(inputLatency, monitorLatency); }
    void Resumed() noexcept { m_mixer.Resumed(); }
    // After both streams finished: the input's delay line goes out, and what the sources lost is
    // told, as much as the one that lost more (a stall of the streams' thread drops both at once,
    // and is told once).
    void Finish() noexcept;

    const Mixer& MixerOf() const { return m_mixer; }
    static int64_t SteadyNow();

private:
    class Side final : public StreamClient {
    public:
        Side(MixSides* sides, bool input) : m_sides(sides), m_input(input) {}
        void Captured(const uint8_t* data, size_t bytes) noexcept override;
        void Gap(uint64_t frames) noexcept override;
        void Failed() noexcept override { m_sides->SideFailed(); }

    private:
        MixSides* m_sides;
        bool m_input;
    };
    void SideFailed() noexcept;
    void Mixed(const float* frames, size_t count) noexcept override;
    void Gap(uint64_t frames) noexcept override;

    StreamFormat m_format;
    StreamClient* m_take;
    Clock m_clock;
    Mixer m_mixer;
    Side m_inputSide{this, true};
    Side m_monitorSide{this, false};
    std::vector<uint8_t> m_bytes;  // the mix in the take's samples, one block at a time
    // Frames each source's loss detector told as dropped (on the streams' thread).
    uint64_t m_inputLost = 0;
    uint64_t m_monitorLost = 0;
    uint64_t m_takeGaps = 0;  // of the input's, silence of the whole take (told as it came)
    bool m_finished = false;
    std::atomic<bool> m_failed{false};
};
