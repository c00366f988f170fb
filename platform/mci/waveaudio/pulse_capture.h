#pragma once
// Capture from the sound server in fragments of 20 ms, with sound the server dropped (while we
// were not reading, or under load) counted against the clock and reported as a gap.
#include <cstdint>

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
    void PausedLocked() override { m_haveBase = false; m_flowing = false; m_stalled = false; }

    static void Readable(pa_stream* s, size_t, void* self);
    static void Timed(pa_stream*, int ok, void* self);
    void Compare();
    bool Held(uint64_t* all, uint64_t* onServer) const;
    void Dropped(uint64_t frames, uint64_t at);
    uint64_t FramesIn(uint64_t us) const;
    void Sample(pa_usec_t now);
    void CheckFloor(bool last);
    static void FloorTimed(pa_stream*, int ok, void* self);
    void Judge(int64_t floor, bool last);
    pa_usec_t FloorSpanUs() const { return static_cast<pa_usec_t>(m_format.capture.floorSpan.count()); }
    void FlushGap();
    void Take(const void* data, size_t n);
    void Deliver(const void* data, uint64_t frames);

    static constexpr uint64_t kNoLimit = ~uint64_t{0};
    // The rest is touched with the loop's lock held (or on the loop's own thread).
    uint64_t m_delivered = 0;  // frames handed to the client
    uint64_t m_received = 0;   // frames the server sent (holes included)
    // Where the sound last flowed (the server held nothing for us then), and a stall being
    // measured: when it was noticed and the checks answered since.
    bool m_haveBase = false;
    pa_usec_t m_baseUs = 0;
    uint64_t m_baseFrames = 0;
    bool m_stalled = false;
    pa_usec_t m_stallUs = 0;
    int m_checks = 0;
    bool m_asking = false;  // a question to the server's clock is on its way
    uint64_t m_gapSinceBase = 0;  // silence already counted for the current stall
    uint64_t m_gapAt = 0;         // in received frames: where the pending silence goes
    uint64_t m_gapFrames = 0;
    uint64_t m_limit = kNoLimit;
    // Throughout the take: where the flow began, the dropped frames counted so far, and the least
    // shortfall of the running span and of the span before.
    static constexpr int64_t kNoFloor = INT64_MAX;
    bool m_flowing = false;
    pa_usec_t m_flowUs = 0;
    uint64_t m_flowFrames = 0;
    uint64_t m_counted = 0;
    uint64_t m_flowCounted = 0;
    pa_usec_t m_spanUs = 0;
    int64_t m_spanFloor = kNoFloor;
    int64_t m_lastFloor = kNoFloor;
    bool m_floorAsked = false;  // a risen floor waits for the server's count of what it holds
    int64_t m_suspectFloor = 0;
    int64_t m_seenLoss = 0;     // a loss one span showed, told once the next shows it too
    PulseMovedSource m_moved;
};
