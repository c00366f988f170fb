// Capture: small fragments asked for once, sound the server dropped told against the clock (after a
// stall, and throughout the take), and a Finish that keeps what was captured up to the stop.
#include "platform/mci/waveaudio/pulse_capture.h"

#include <algorithm>
#include <cstring>
#include <pulse/rtclock.h>

namespace {
using namespace std::chrono_literals;

// What Finish may wait for the server's last captured audio: a fragment or two (Stop returns at once).
constexpr auto kFinishLimit = 60ms;
// After a stall the counts are compared on this many fragments, and for this long at least: a
// server may skip what it could not hold only once it sends again (PipeWire, a few ms after a
// burst whose fragments are all checked at once), or hand over what it held first (PulseAudio).
// Then the stall is over: a base where the sound flows again, and the floor watches once more.
constexpr int kStallChecks = 4;
constexpr pa_usec_t kStallSettleUs = 250000;
// A difference below this is timing noise, not lost sound, right after a stall.
constexpr uint64_t kGapNoiseUs = 20000;
// A floor (the least shortfall of a span; a fragment that came late adds nothing to it) that rose
// by this much from one span to the next is sound the server dropped, while we read in time.
constexpr uint64_t kShortfallUs = 5000;
}  // namespace

PulseCapture::PulseCapture(const StreamFormat& format, StreamClient* client)
    : PulseConnection(format, client, "Recording", MCIERR_NO_INPUT_DEVICE, MCIERR_BAD_RECORD_FORMAT) {}

int PulseCapture::ConnectStream(pa_buffer_attr* attr) {
    attr->fragsize = BytesFor(static_cast<uint64_t>(m_format.capture.fragment.count()));
    if (m_format.holdBytes > 0)
        attr->maxlength = static_cast<uint32_t>(std::max<size_t>(m_format.holdBytes, attr->fragsize));
    pa_stream_set_read_callback(m_stream, &PulseCapture::Readable, this);
    m_moved.Follow(m_stream);
    // No automatic timing updates: they would wake us between fragments.
    // A chosen input is kept: when it goes, the take ends rather than going on from another one.
    const bool chosen = !m_format.device.empty();
    return pa_stream_connect_record(m_stream, chosen ? m_format.device.c_str() : nullptr, attr,
                                    static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                                                                   (chosen ? PA_STREAM_DONT_MOVE : 0)));
}

MCIERROR PulseCapture::Start() {
    Lock lock(m_loop);
    if (!Alive())
        return NoDevice();
    // Waits for the server to confirm, so that what follows the command is kept.
    return Cork(false, kStreamLimit) ? 0 : NoDevice();
}

void PulseCapture::Finish() {
    std::lock_guard<std::mutex> guard(m_closeMutex);
    if (m_loop == nullptr)
        return;
    {
        Lock lock(m_loop);
        if (Alive() && !m_corked) {
            // Where the sound of this moment will be in the stream: what the server had written
            // for us when it answered, with what its source still held, less what it captured
            // between the stop and its answer.
            const pa_usec_t stopUs = pa_rtclock_now();
            const uint64_t asked = UpdateTiming();
            WaitUntil([&] { return m_answered >= asked || !Alive(); }, kFinishLimit / 2);
            const pa_usec_t answeredUs = pa_rtclock_now();
            const pa_timing_info* ti = m_answered >= asked && Alive() ? pa_stream_get_timing_info(m_stream) : nullptr;
            if (ti != nullptr && !ti->write_index_corrupt && ti->write_index >= 0) {
                const uint64_t written = static_cast<uint64_t>(ti->write_index) / m_frameBytes;
                const uint64_t inSource = FramesIn(ti->source_usec);
                const uint64_t since = FramesIn((answeredUs - stopUs) / 2);
                const uint64_t target = std::max(m_received, written + inSource > since ? written + inSource - since : 0);
                WaitUntil([&] { return m_received >= target || !Alive(); }, kFinishLimit);
                m_limit = target;  // what arrives now was captured after the stop
                if (m_stalled)
                    Compare();
            }
            CheckFloor(true);
        }
        FlushGap();
    }
    Shut();
}

void PulseCapture::Readable(pa_stream* s, size_t, void* self) {
    auto* p = static_cast<PulseCapture*>(self);
    const pa_usec_t now = pa_rtclock_now();
    if (p->m_haveBase && !p->m_stalled && now - p->m_baseUs > static_cast<pa_usec_t>(p->m_format.capture.stall.count())) {
        p->m_stalled = true;  // the base stays where the sound last flowed
        p->m_stallUs = now;
        p->m_checks = 0;
    }
    const void* data = nullptr;
    size_t n = 0;
    while (pa_stream_peek(s, &data, &n) == 0 && n > 0) {
        p->Take(data, n);
        pa_stream_drop(s);
    }
    // While a stall is measured its own checks count what it dropped; the floor starts afresh
    // after them, so one loss is never told twice.
    if (!p->m_stalled)
        p->Sample(now);
    else
        p->m_flowing = false;
    if (p->m_stalled) {
        // One question at a time: what a server held arrives in a burst of reads.
        if (!p->m_asking) {
            p->m_asking = true;
            p->Release(pa_stream_update_timing_info(s, &PulseCapture::Timed, p));
        }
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
    p->m_asking = false;
    if (ok && !p->m_closed && p->m_stalled) {
        p->Compare();
        // Checked for long enough: the next read is a new base (one stale base held for the rest
        // of the take would turn every late fragment into a loss, and ask the clock every fragment).
        if (++p->m_checks >= kStallChecks && pa_rtclock_now() - p->m_stallUs >= kStallSettleUs) {
            p->m_stalled = false;
            p->m_haveBase = false;
        }
    }
}

// The server's clock against what it sent: the frames it captured since the base that we
// neither received nor find held for us were dropped. They become silence where the server's
// held sound ends (PulseAudio keeps the oldest it can hold and drops the rest).
void PulseCapture::Compare() {
    uint64_t held = 0;
    if (!m_haveBase || !Held(&held, nullptr))
        return;
    const pa_timing_info* ti = pa_stream_get_timing_info(m_stream);
    const pa_usec_t now = pa_rtclock_now();
    const pa_usec_t at = now > ti->transport_usec ? now - ti->transport_usec : now;
    const uint64_t captured = at > m_baseUs ? FramesIn(at - m_baseUs) : 0;
    const uint64_t accounted = m_received + held - m_baseFrames + m_gapSinceBase;
    if (captured <= accounted || captured - accounted < FramesIn(kGapNoiseUs))
        return;
    const uint64_t lost = captured - accounted;
    Dropped(lost, m_received + held);
    m_gapSinceBase += lost;
}

// What the server's latest timing says it holds for us, in frames: all of it, and of that what is
// still on its side (not yet in our own buffer). False when the timing is not known.
bool PulseCapture::Held(uint64_t* all, uint64_t* onServer) const {
    const pa_timing_info* ti = m_stream ? pa_stream_get_timing_info(m_stream) : nullptr;
    if (ti == nullptr || ti->write_index_corrupt || ti->read_index_corrupt)
        return false;
    const int64_t bytes = std::max<int64_t>(0, ti->write_index - ti->read_index);
    *all = static_cast<uint64_t>(bytes) / m_frameBytes;
    if (onServer != nullptr) {
        const size_t readable = pa_stream_readable_size(m_stream);
        const uint64_t local = readable == static_cast<size_t>(-1) ? 0 : readable / m_frameBytes;
        *onServer = *all > local ? *all - local : 0;
    }
    return true;
}

// Frames the server dropped: told, and kept as silence before received frame `at`.
void PulseCapture::Dropped(uint64_t frames, uint64_t at) {
    m_gapAt = m_gapFrames > 0 ? std::min(m_gapAt, at) : at;
    m_gapFrames += frames;
    m_counted += frames;
}

uint64_t PulseCapture::FramesIn(uint64_t us) const { return m_format.rate * us / 1000000; }

// The shortfall now: frames the clock says were captured since the flow began that were neither
// received nor already counted as dropped. A fragment that came late adds its lateness.
void PulseCapture::Sample(pa_usec_t now) {
    if (!m_flowing) {
        m_flowing = true;
        m_flowUs = now;
        m_flowFrames = m_received;
        m_flowCounted = m_counted;
        m_spanUs = now;
        m_spanFloor = kNoFloor;
        m_lastFloor = kNoFloor;
        return;
    }
    const auto clock = static_cast<int64_t>(FramesIn(now - m_flowUs));
    const int64_t shortfall = clock - static_cast<int64_t>(m_received - m_flowFrames) - static_cast<int64_t>(m_counted - m_flowCounted);
    m_spanFloor = std::min(m_spanFloor, shortfall);
    if (now - m_spanUs >= FloorSpanUs())
        CheckFloor(false);
}

// At the end of a span (or of the take, if enough of it passed): a floor that rose is sound the
// server dropped; its silence goes where the server's sound ends now.
void PulseCapture::CheckFloor(bool last) {
    if (!m_flowing || m_spanFloor == kNoFloor)
        return;
    if (last && pa_rtclock_now() - m_spanUs < FloorSpanUs() / 5)
        return;  // too little of a span to know its floor
    const int64_t floor = m_spanFloor;
    m_spanFloor = kNoFloor;
    m_spanUs = pa_rtclock_now();
    const auto noise = static_cast<int64_t>(FramesIn(kShortfallUs));
    if (m_lastFloor == kNoFloor || floor - m_lastFloor < noise) {
        m_lastFloor = floor;  // follows the clocks' slow drift
        m_seenLoss = 0;
        return;
    }
    // A floor that rose: sound dropped, or sound the server still holds for us (PulseAudio keeps
    // what piled up during a hiccup, and hands it on at the input's pace). Its count decides.
    if (last) {
        if (m_seenLoss > 0)
            Judge(floor, true);  // a loss one span told, that the take's end confirms
    } else if (!m_floorAsked) {
        m_floorAsked = true;
        m_suspectFloor = floor;
        Release(pa_stream_update_timing_info(m_stream, &PulseCapture::FloorTimed, this));
    }
}

void PulseCapture::FloorTimed(pa_stream*, int ok, void* self) {
    auto* p = static_cast<PulseCapture*>(self);
    p->m_floorAsked = false;
    if (ok && !p->m_closed && p->m_flowing)
        p->Judge(p->m_suspectFloor, false);
}

// With fresh timing: what the server holds for us is not lost; the rest of the rise is, once a
// second span shows it too (a burst that is late but on its way shows in one span only).
void PulseCapture::Judge(int64_t floor, bool last) {
    uint64_t all = 0, onServer = 0;
    if (!Held(&all, &onServer))
        return;  // unknown: nothing is told rather than a loss that may not be one
    const int64_t lost = floor - m_lastFloor - static_cast<int64_t>(onServer);
    if (lost < static_cast<int64_t>(FramesIn(kShortfallUs))) {
        m_seenLoss = 0;  // held, not lost: the floor comes down as it arrives
        return;
    }
    if (m_seenLoss == 0 && !last) {
        m_seenLoss = lost;
        return;
    }
    const int64_t told = m_seenLoss > 0 ? std::min(m_seenLoss, lost) : lost;
    m_seenLoss = 0;
    Dropped(static_cast<uint64_t>(told), m_received + all);
    m_lastFloor = floor - told;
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
        // A hole: the server lost audio there; it is told as dropped, and its silence keeps the take's timing.
        m_client->Gap(frames);
    }
    m_delivered += frames;
}
