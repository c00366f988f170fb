#pragma once
// Capture from the sound server in fragments of about 250 ms (few wakeups), with sound the server
// dropped while we were not reading counted from its clock and reported as a gap.
#include "platform/mci/waveaudio/pulse_connection.h"

class PulseCapture final : public PulseConnection {
public:
    PulseCapture(const StreamFormat& format, StreamClient* client);
    ~PulseCapture() override { Close(); }

    MCIERROR Start() override;
    void Finish() override;
    uint64_t HeardFrames() override { return 0; }

private:
    int ConnectStream(pa_buffer_attr* attr) override;
    void PausedLocked() override { m_haveBase = false; }  // a pause is no stall: the count starts again when sound flows

    static void Readable(pa_stream* s, size_t, void* self);
    static void Timed(pa_stream*, int ok, void* self);
    void Compare();
    void FlushGap();
    void Take(const void* data, size_t n);
    void Deliver(const void* data, uint64_t frames);

    static constexpr uint64_t kNoLimit = ~uint64_t{0};
    // The rest is touched with the loop's lock held (or on the loop's own thread).
    uint64_t m_delivered = 0;  // frames handed to the client
    uint64_t m_received = 0;   // frames the server sent (holes included)
    // Where the sound last flowed (the server held nothing for us then), and the checks still due
    // after a stall.
    bool m_haveBase = false;
    pa_usec_t m_baseUs = 0;
    uint64_t m_baseFrames = 0;
    int m_checksLeft = 0;
    uint64_t m_gapSinceBase = 0;  // silence already counted for the current stall
    uint64_t m_gapAt = 0;         // in received frames: where the pending silence goes
    uint64_t m_gapFrames = 0;
    uint64_t m_limit = kNoLimit;
};
