#pragma once
// Playback to the sound server with a short target latency; what has been heard comes from the
// server's clock.
#include <atomic>

#include "platform/mci/waveaudio/pulse_connection.h"

class PulsePlayback final : public PulseConnection {
public:
    PulsePlayback(const StreamFormat& format, StreamClient* client);
    ~PulsePlayback() override { Close(); }

    MCIERROR Start() override;
    void Finish() override { Close(); }
    void Drain() override;
    uint64_t HeardFrames() override;

private:
    int ConnectStream(pa_buffer_attr* attr) override;
    void ClosingLocked() override;

    static void Drained(pa_stream*, int, void* self);
    uint64_t HeardLocked();
    static void Writable(pa_stream*, size_t n, void* self);
    void Push(size_t wanted);
    void Retry();
    static void RetryNow(pa_mainloop_api* api, pa_time_event* e, const timeval*, void* self);

    const bool m_widen;  // the client's 8-bit frames go out as 16-bit (m_frameBytes is the server's)
    pa_time_event* m_retry = nullptr;
    // The rest is touched with the loop's lock held (or on the loop's own thread).
    uint64_t m_written = 0;  // frames handed to the server
    bool m_draining = false;
    bool m_drained = false;
    std::atomic<uint64_t> m_heard{0};
};
