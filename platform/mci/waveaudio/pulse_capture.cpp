// Capture: large fragments, a stall noticed from the gaps between them and measured against the
// server's clock, and a Finish that takes in what the server still held at the stop.
#include "platform/mci/waveaudio/pulse_capture.h"

#include <algorithm>
#include <cstring>
#include <pulse/rtclock.h>

namespace {
using namespace std::chrono_literals;

// Capture fragments of a quarter second: few wakeups, and the server keeps time far finer.
constexpr uint64_t kCaptureFragmentUs = 250000;
// What Finish may wait for the server's last captured audio (Stop returns within 100 ms).
constexpr auto kFinishLimit = 50ms;
// Fragment asked for at Finish, so the server sends what it holds now rather than a quarter second on.
constexpr uint64_t kFinishFragmentUs = 5000;
// No capture for three fragments' time means we were not reading (a stopped process, a busy
// machine): the server may have dropped sound meanwhile, so its count is asked for.
constexpr pa_usec_t kStallUs = 3 * kCaptureFragmentUs;
// After a stall the counts are compared on this many fragments: a server may skip what it
// could not hold only once it sends again (PipeWire), or hand over what it held first (PulseAudio).
constexpr int kStallChecks = 4;
// A difference below this is timing noise, not lost sound.
constexpr uint64_t kGapNoiseUs = 20000;
}  // namespace

PulseCapture::PulseCapture(const StreamFormat& format, StreamClient* client)
    : PulseConnection(format, client, "Recording", MCIERR_NO_INPUT_DEVICE, MCIERR_BAD_RECORD_FORMAT) {}

int PulseCapture::ConnectStream(pa_buffer_attr* attr) {
    attr->fragsize = BytesFor(kCaptureFragmentUs);
    if (m_format.holdBytes > 0)
        attr->maxlength = static_cast<uint32_t>(std::max<size_t>(m_format.holdBytes, attr->fragsize));
    pa_stream_set_read_callback(m_stream, &PulseCapture::Readable, this);
    // No automatic timing updates: they would wake us between fragments.
    return pa_stream_connect_record(m_stream, nullptr, attr,
                                    static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY));
}

MCIERROR PulseCapture::Start() {
    Lock lock(m_loop);
    if (!Alive())
        return NoDevice();
    // Waits for the server to confirm, so that what follows the command is kept.
    return Cork(false, kStreamLimit) ? 0 : NoDevice();
}

void PulseCapture::Finish() {
    if (m_loop == nullptr) {
        Close();
        return;
    }
    {
        Lock lock(m_loop);
        if (Alive() && !m_corked) {
            // What the server captured before now and has not sent yet: its latency for this stream.
            const uint64_t asked = UpdateTiming();
            WaitUntil([&] { return m_answered >= asked || !Alive(); }, kFinishLimit / 2);
            const bool updated = m_answered >= asked;
            pa_usec_t latency = 0;
            int negative = 0;
            const bool known = updated && pa_stream_get_latency(m_stream, &latency, &negative) == 0;
            const uint64_t got = m_delivered;
            const uint64_t pending = known && !negative ? latency * m_format.rate / 1000000 : 0;
            const uint64_t target = got + pending;
            if (pending > 0) {
                pa_buffer_attr attr;
                std::memset(&attr, 0xFF, sizeof attr);
                attr.fragsize = BytesFor(kFinishFragmentUs);
                Release(pa_stream_set_buffer_attr(m_stream, &attr, nullptr, nullptr));
                WaitUntil([&] { return m_delivered >= target || !Alive(); }, kFinishLimit);
            }
            if (known)
                m_limit = target;  // what arrives now was captured after the stop
            if (updated && m_checksLeft > 0)
                Compare();
        }
        FlushGap();
    }
    Close();
}

void PulseCapture::Readable(pa_stream* s, size_t, void* self) {
    auto* p = static_cast<PulseCapture*>(self);
    const pa_usec_t now = pa_rtclock_now();
    if (p->m_haveBase && p->m_checksLeft == 0 && now - p->m_baseUs > kStallUs)
        p->m_checksLeft = kStallChecks;  // the base stays where the sound last flowed
    const void* data = nullptr;
    size_t n = 0;
    while (pa_stream_peek(s, &data, &n) == 0 && n > 0) {
        p->Take(data, n);
        pa_stream_drop(s);
    }
    if (p->m_checksLeft > 0) {
        p->Release(pa_stream_update_timing_info(s, &PulseCapture::Timed, p));
    } else {
        // Just read: the server holds next to nothing for us now.
        p->m_haveBase = true;
        p->m_baseUs = now;
        p->m_baseFrames = p->m_received;
        p->m_gapSinceBase = 0;
    }
}

void PulseCapture::Timed(pa_stream*, int ok, void* self) {
    auto* p = static_cast<PulseCapture*>(self);
    if (ok && !p->m_closed && p->m_checksLeft > 0) {
        p->Compare();
        --p->m_checksLeft;
    }
}

// The server's clock against what it sent: the frames it captured since the base that we
// neither received nor find held for us were dropped. They become silence where the server's
// held sound ends (PulseAudio keeps the oldest it can hold and drops the rest).
void PulseCapture::Compare() {
    const pa_timing_info* ti = m_stream ? pa_stream_get_timing_info(m_stream) : nullptr;
    if (ti == nullptr || ti->write_index_corrupt || ti->read_index_corrupt || !m_haveBase)
        return;
    const int64_t heldBytes = std::max<int64_t>(0, ti->write_index - ti->read_index);
    const uint64_t held = static_cast<uint64_t>(heldBytes) / m_frameBytes;
    const pa_usec_t now = pa_rtclock_now();
    const pa_usec_t at = now > ti->transport_usec ? now - ti->transport_usec : now;
    const uint64_t captured = at > m_baseUs ? (at - m_baseUs) * m_format.rate / 1000000 : 0;
    const uint64_t accounted = m_received + held - m_baseFrames + m_gapSinceBase;
    if (captured <= accounted || captured - accounted < m_format.rate * kGapNoiseUs / 1000000)
        return;
    const uint64_t lost = captured - accounted;
    m_gapAt = m_gapFrames > 0 ? std::min(m_gapAt, m_received + held) : m_received + held;
    m_gapFrames += lost;
    m_gapSinceBase += lost;
}

// Silence for a gap that is due: before the frame the server's held sound ends at.
void PulseCapture::FlushGap() {
    if (m_gapFrames == 0 || m_closed)
        return;
    m_client->Gap(m_gapFrames);
    m_gapFrames = 0;
}

void PulseCapture::Take(const void* data, size_t n) {
    uint64_t frames = n / m_frameBytes;
    if (m_closed)
        return;
    m_received += frames;
    if (m_limit != kNoLimit)
        frames = std::min<uint64_t>(frames, m_limit > m_delivered ? m_limit - m_delivered : 0);
    if (frames == 0)
        return;
    const uint64_t first = m_received - n / m_frameBytes;
    if (m_gapFrames > 0 && m_gapAt <= first + frames) {
        const uint64_t before = m_gapAt > first ? m_gapAt - first : 0;
        Deliver(data, before);
        FlushGap();
        Deliver(data ? static_cast<const uint8_t*>(data) + before * m_frameBytes : nullptr, frames - before);
    } else {
        Deliver(data, frames);
    }
}

void PulseCapture::Deliver(const void* data, uint64_t frames) {
    if (frames == 0)
        return;
    if (data) {
        m_client->Captured(static_cast<const uint8_t*>(data), frames * m_frameBytes);
    } else {
        // A hole: the server lost audio there; silence keeps the take's timing.
        uint8_t fill[4096];
        std::memset(fill, m_format.sample == StreamSample::U8 ? 0x80 : 0, sizeof fill);
        const size_t perChunk = sizeof fill / m_frameBytes;
        for (uint64_t left = frames; left > 0;) {
            const size_t k = static_cast<size_t>(std::min<uint64_t>(left, perChunk));
            m_client->Captured(fill, k * m_frameBytes);
            left -= k;
        }
    }
    m_delivered += frames;
}
