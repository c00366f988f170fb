// Capture: small fragments asked for once, and a Finish that keeps what was captured up to the
// stop. What the server dropped is told by the loss detector, fed here with the reads and the
// server's timing answers.
#include "platform/mci/waveaudio/pulse_capture.h"

#include <algorithm>
#include <cstring>
#include <pulse/rtclock.h>

namespace {
using namespace std::chrono_literals;

// What Finish may wait for the server's last captured audio: a fragment or two (Stop returns at once).
constexpr auto kFinishLimit = 60ms;
// A server that answers at all tells what it is and what a source is this fast.
constexpr auto kAnswerLimit = 500ms;
}  // namespace

PulseCapture::PulseCapture(const StreamFormat& format, StreamClient* client)
    : PulseConnection(format, client, "Recording", MCIERR_NO_INPUT_DEVICE, MCIERR_BAD_RECORD_FORMAT),
      m_loss(format.rate, format.capture) {}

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
    // Where the stall's check comes sooner than the server runs out of room for us, a stop of ours
    // is told as a stall before anything of it is dropped; a PulseAudio monitor drops nothing else.
    const uint64_t holdUs = m_format.holdBytes / m_frameBytes * 1000000 / m_format.rate;
    if (static_cast<uint64_t>(m_format.capture.stall.count()) < holdUs && OnPulseAudioMonitor())
        m_loss.StallsOnly();
    // Waits for the server to confirm, so that what follows the command is kept.
    m_loss.Started(pa_rtclock_now());
    return Cork(false, kStreamLimit) ? 0 : NoDevice();
}

// PulseAudio hands a sink's monitor all that the sink renders, and drops none of it while we read;
// the timing of its sound moves by some ms from moment to moment (9 ms seen, for a quarter second or
// for good), which the floor would tell as loss. PipeWire's pulse server does drop a monitor's sound
// when its graph runs late: there the floor stays. Unknown (no answer in time): the floor stays.
bool PulseCapture::OnPulseAudioMonitor() {
    struct Answers {
        PulseCapture* self;
        bool server = false, source = false, pipeWire = false, monitor = false;
    } a{this};
    pa_context* context = pa_stream_get_context(m_stream);
    pa_operation* server = pa_context_get_server_info(
        context,
        [](pa_context*, const pa_server_info* info, void* p) {
            auto* a = static_cast<Answers*>(p);
            a->server = true;
            a->pipeWire = info != nullptr && info->server_name != nullptr && std::strstr(info->server_name, "PipeWire") != nullptr;
            a->self->Wake();
        },
        &a);
    pa_operation* source = pa_context_get_source_info_by_index(
        context, pa_stream_get_device_index(m_stream),
        [](pa_context*, const pa_source_info* info, int eol, void* p) {
            auto* a = static_cast<Answers*>(p);
            if (info != nullptr)
                a->monitor = info->monitor_of_sink != PA_INVALID_INDEX;
            if (eol != 0)
                a->source = true;
            a->self->Wake();
        },
        &a);
    WaitUntil([&] { return a.server && a.source; }, kAnswerLimit);
    // Unanswered questions must not call back into this frame once it is gone.
    for (pa_operation* op : {server, source}) {
        if (op != nullptr && pa_operation_get_state(op) == PA_OPERATION_RUNNING)
            pa_operation_cancel(op);
        Release(op);
    }
    return a.server && a.source && !a.pipeWire && a.monitor;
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
            bool answered = false;
            if (ti != nullptr && !ti->write_index_corrupt && ti->write_index >= 0) {
                const uint64_t received = m_loss.ReceivedFrames();
                const uint64_t written = static_cast<uint64_t>(ti->write_index) / m_frameBytes;
                const uint64_t inSource = FramesIn(ti->source_usec);
                const uint64_t since = FramesIn((answeredUs - stopUs) / 2);
                const uint64_t target = std::max(received, written + inSource > since ? written + inSource - since : 0);
                WaitUntil([&] { return m_loss.ReceivedFrames() >= target || !Alive(); }, kFinishLimit);
                m_limit = target;  // what arrives now was captured after the stop
                answered = true;
            }
            // Judged at the answer's moment: the wait for the stop's last sound after it is no
            // time the source captured for this take.
            m_loss.Ending(answered ? Holds() : std::nullopt, answered ? answeredUs : pa_rtclock_now());
        }
        FlushGap();
    }
    Shut();
}

void PulseCapture::Readable(pa_stream* s, size_t, void* self) {
    auto* p = static_cast<PulseCapture*>(self);
    const pa_usec_t now = pa_rtclock_now();
    p->m_loss.ReadBegins(now);
    const void* data = nullptr;
    size_t n = 0;
    while (pa_stream_peek(s, &data, &n) == 0 && n > 0) {
        p->Take(data, n);
        pa_stream_drop(s);
    }
    p->Ask(p->m_loss.ReadEnds(now));
    p->Wake();  // Finish may wait for the sound of the stop's moment
}

// A question to the server's clock for the detector; its answer goes back to it.
void PulseCapture::Ask(CaptureLoss::Ask question) {
    if (question == CaptureLoss::Ask::Nothing)
        return;
    pa_stream_success_cb_t answer = question == CaptureLoss::Ask::Stall ? &PulseCapture::StallTimed : &PulseCapture::FloorTimed;
    pa_operation* op = pa_stream_update_timing_info(m_stream, answer, this);
    if (op == nullptr)
        m_loss.Unanswered(question);  // no answer will come: the detector may ask again
    Release(op);
}

void PulseCapture::StallTimed(pa_stream*, int ok, void* self) {
    auto* p = static_cast<PulseCapture*>(self);
    if (ok && !p->m_closed)
        p->m_loss.StallAnswered(p->Holds(), pa_rtclock_now());
    else
        p->m_loss.Unanswered(CaptureLoss::Ask::Stall);
}

void PulseCapture::FloorTimed(pa_stream*, int ok, void* self) {
    auto* p = static_cast<PulseCapture*>(self);
    if (ok && !p->m_closed)
        p->m_loss.FloorAnswered(p->Holds());
    else
        p->m_loss.Unanswered(CaptureLoss::Ask::Floor);
}

// What the server's latest timing says it holds for us; nothing when the timing is not known.
std::optional<ServerHolds> PulseCapture::Holds() const {
    const pa_timing_info* ti = m_stream ? pa_stream_get_timing_info(m_stream) : nullptr;
    if (ti == nullptr || ti->write_index_corrupt || ti->read_index_corrupt)
        return std::nullopt;
    ServerHolds h;
    h.all = static_cast<uint64_t>(std::max<int64_t>(0, ti->write_index - ti->read_index)) / m_frameBytes;
    const size_t readable = pa_stream_readable_size(m_stream);
    const uint64_t local = readable == static_cast<size_t>(-1) ? 0 : readable / m_frameBytes;
    h.onServer = h.all > local ? h.all - local : 0;
    h.transportUs = ti->transport_usec;
    h.inSource = FramesIn(ti->source_usec);
    return h;
}

// Silence for a gap that is due: before the frame the server's held sound ends at, or where a loss
// the floor told seconds later was, among the frames already delivered.
void PulseCapture::FlushGap() {
    if (m_loss.GapFrames() == 0 || m_closed)
        return;
    const uint64_t back = m_delivered > m_loss.GapAt() ? m_delivered - m_loss.GapAt() : 0;
    if (back > 0)
        m_client->GapBefore(m_loss.TakeGap(), back);
    else
        m_client->Gap(m_loss.TakeGap());
}

void PulseCapture::Take(const void* data, size_t n) {
    uint64_t frames = n / m_frameBytes;
    if (m_closed)
        return;
    m_loss.Received(frames);
    if (m_limit != kNoLimit)
        frames = std::min<uint64_t>(frames, m_limit > m_delivered ? m_limit - m_delivered : 0);
    if (frames == 0)
        return;
    const uint64_t first = m_loss.ReceivedFrames() - n / m_frameBytes;
    if (m_loss.GapFrames() > 0 && m_loss.GapAt() <= first + frames) {
        const uint64_t before = m_loss.GapAt() > first ? m_loss.GapAt() - first : 0;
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
