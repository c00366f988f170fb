#pragma once
// Capture from the sound server in fragments of 20 ms, with sound the server dropped (while we
// were not reading, or under load) counted against the clock and reported as a gap.
#include <cstdint>
#include <optional>

#include "platform/mci/waveaudio/capture_loss.h"
#include "platform/mci/waveaudio/pulse_connection.h"
#include "platform/mci/waveaudio/pulse_moved.h"

class PulseCapture final : public PulseConnection {
public:
    PulseCapture(const StreamFormat& format, StreamClient* client);
    ~PulseCapture() override { Close(); }

    MCIERROR Start() override;
    void Finish() override;
    uint64_t HeardFrames() override { return 0; }
    std::string MovedTo() override { return m_moved.Name(); }

private:
    int ConnectStream(pa_buffer_attr* attr) override;
    // A pause is no stall nor a loss: the counts start again when sound flows.
    void PausedLocked() override { m_loss.Paused(); }

    // With the lock held: the stream records a sink's monitor on PulseAudio itself.
    bool OnPulseAudioMonitor();
    static void Readable(pa_stream* s, size_t, void* self);
    void Ask(CaptureLoss::Ask question);
    static void StallTimed(pa_stream*, int ok, void* self);
    static void FloorTimed(pa_stream*, int ok, void* self);
    std::optional<ServerHolds> Holds() const;
    uint64_t FramesIn(uint64_t us) const { return m_format.rate * us / 1000000; }
    void FlushGap();
    void Take(const void* data, size_t n);
    void Deliver(const void* data, uint64_t frames);

    static constexpr uint64_t kNoLimit = ~uint64_t{0};
    // The rest is touched with the loop's lock held (or on the loop's own thread).
    CaptureLoss m_loss;
    uint64_t m_delivered = 0;  // frames handed to the client
    uint64_t m_limit = kNoLimit;
    PulseMovedSource m_moved;
};
