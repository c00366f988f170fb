// The shared half of a libpulse stream: connecting, opening, corking, noticing failure, closing.
#include "platform/mci/waveaudio/pulse_connection.h"

#include <algorithm>
#include <cstring>
#include <pulse/rtclock.h>

namespace {
using namespace std::chrono_literals;

// A server that answers at all answers this fast; a dead socket fails at once.
constexpr auto kConnectLimit = 2s;

// The trailing return gives 16-bit little-endian for any value outside the listed enumerators;
// every listed coding maps to its little-endian libpulse format.
pa_sample_format_t PulseFormatOf(StreamSample sample) {
    switch (sample) {
    case StreamSample::U8: return PA_SAMPLE_U8;
    case StreamSample::S16: return PA_SAMPLE_S16LE;
    case StreamSample::S24: return PA_SAMPLE_S24LE;
    case StreamSample::S32: return PA_SAMPLE_S32LE;
    case StreamSample::F32: return PA_SAMPLE_FLOAT32LE;
    }
    return PA_SAMPLE_S16LE;
}
}  // namespace

// The loop must be started before the wait, because the context's state callback runs on the
// loop's thread and its Wake is what ends the WaitUntil below.
bool PulseConnection::Connect() {
    m_loop = pa_threaded_mainloop_new();
    if (m_loop == nullptr)
        return false;
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Miravell");
    if (m_context == nullptr)
        return false;
    pa_context_set_state_callback(m_context, &PulseConnection::ContextState, this);
    // With a null server the default one is used, and PA_CONTEXT_NOAUTOSPAWN keeps a missing
    // server from being started here.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    if (pa_threaded_mainloop_start(m_loop) < 0)
        return false;
    Lock lock(m_loop);
    // Ends on READY or on any bad state (FAILED, TERMINATED); at the limit the context may still
    // be connecting, the case ServerSilent later reports.
    WaitUntil([this] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) ||
                              pa_context_get_state(m_context) == PA_CONTEXT_READY; },
              kConnectLimit);
    return pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

// True only for a good state short of READY (still connecting, authorizing or naming); false when
// Connect never got a loop or context.
bool PulseConnection::ServerSilent() const {
    if (m_loop == nullptr || m_context == nullptr)
        return false;
    Lock lock(m_loop);
    const pa_context_state_t state = pa_context_get_state(m_context);
    return PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY;
}

// Only the pointers are shared; m_borrowed makes Shut drop them without disconnecting the context
// or stopping the loop, so the owner must close after this one.
void PulseConnection::ConnectBeside(const PulseConnection& first) {
    m_loop = first.m_loop;
    m_context = first.m_context;
    m_borrowed = true;
}

MCIERROR PulseConnection::OpenStream() {
    pa_sample_spec spec{PulseFormatOf(m_format.sample), m_format.rate, static_cast<uint8_t>(m_format.channels)};
    if (!pa_sample_spec_valid(&spec))
        return m_badFormat;
    pa_channel_map map;
    // The WAVEEX map lays channels out in the extensible-WAVE order, and extend fills a map for
    // any channel count the spec accepted.
    pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX);
    Lock lock(m_loop);
    m_stream = pa_stream_new(m_context, m_name, &spec, &map);
    if (m_stream == nullptr)
        return NoDevice();
    pa_stream_set_state_callback(m_stream, &PulseConnection::StreamState, this);
    pa_buffer_attr attr;
    std::memset(&attr, 0xFF, sizeof attr);  // (uint32_t)-1: the server's choice
    // ConnectStream overwrites only the fields it sets; the rest stay at the server's choice.
    if (ConnectStream(&attr) < 0)
        return NoDevice();
    // Only CREATING is waited out: a FAILED or TERMINATED stream, or one still creating at the
    // limit, gives the direction's no-device error.
    WaitUntil([this] { return pa_stream_get_state(m_stream) != PA_STREAM_CREATING; }, kStreamLimit);
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return NoDevice();
    return 0;
}

// The close mutex keeps a concurrent Close from freeing the loop between the null check and the
// lock. Cork with 0ms does not wait for the server, and PausedLocked runs even when the stream is
// not alive.
void PulseConnection::Pause(bool paused) {
    std::lock_guard<std::mutex> guard(m_closeMutex);
    if (m_loop == nullptr)
        return;
    Lock lock(m_loop);
    if (Alive())
        Cork(paused, 0ms);
    PausedLocked();
}

void PulseConnection::Close() {
    std::lock_guard<std::mutex> guard(m_closeMutex);
    Shut();
}

// Callbacks are cleared under the lock before the disconnect, so none reaches this object
// afterwards; m_closed is set after ClosingLocked so the hook still runs on an open stream. The
// loop is stopped only once the lock is released.
void PulseConnection::Shut() {
    if (m_loop == nullptr)
        return;
    {
        Lock lock(m_loop);
        ClosingLocked();
        m_closed = true;
        if (m_stream) {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_set_read_callback(m_stream, nullptr, nullptr);
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
            m_stream = nullptr;
        }
        if (m_borrowed) {
            m_context = nullptr;
        } else if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
    }
    if (!m_borrowed) {
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }
    m_loop = nullptr;
}

bool PulseConnection::Latency(double* seconds) {
    std::lock_guard<std::mutex> guard(m_closeMutex);
    if (m_loop == nullptr)
        return false;
    Lock lock(m_loop);
    if (!Alive())
        return false;
    // Fresh timing, so the figure is of now and not of the stream's start.
    const uint64_t asked = UpdateTiming();
    // At the limit the figure comes from the older timing, if libpulse has any.
    WaitUntil([&] { return m_answered >= asked || !Alive(); }, 500ms);
    pa_usec_t usec = 0;
    int negative = 0;
    if (pa_stream_get_latency(m_stream, &usec, &negative) != 0)
        return false;
    *seconds = (negative ? -1.0 : 1.0) * static_cast<double>(usec) * 1e-6;
    return true;
}

// On the loop's monotonic clock, so that a change of the wall clock neither stretches nor cuts it.
pa_time_event* PulseConnection::ArmDeadline(std::chrono::milliseconds limit, Deadline* deadline) {
    // A 2 s limit becomes 2,000,000 us past the loop's clock now.
    const auto us = static_cast<pa_usec_t>(std::chrono::duration_cast<std::chrono::microseconds>(limit).count());
    return pa_context_rttime_new(m_context, pa_rtclock_now() + us, &PulseConnection::DeadlinePassed, deadline);
}

// Runs on the loop's thread; the signal makes the waiter recheck, and it sees passed.
void PulseConnection::DeadlinePassed(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* deadline) {
    auto* d = static_cast<Deadline*>(deadline);
    d->passed = true;
    pa_threaded_mainloop_signal(d->loop, 0);
}

// 44100 Hz over 20000 us gives 882 frames; at 4 bytes a frame, 3528 bytes. A tiny span still gets
// one frame.
uint32_t PulseConnection::BytesFor(uint64_t us) const {
    const uint64_t frames = std::max<uint64_t>(1, m_format.rate * us / 1000000);
    return static_cast<uint32_t>(frames * m_frameBytes);
}

bool PulseConnection::Cork(bool cork, std::chrono::milliseconds wait) {
    // The answer is counted in a member: a callback that comes after we stopped waiting
    // must find something alive to write to.
    const uint64_t asked = ++m_asked;
    pa_operation* op = pa_stream_cork(m_stream, cork ? 1 : 0, &PulseConnection::Answered, this);
    if (op == nullptr)
        return false;
    pa_operation_unref(op);
    // Set when the request is sent, before the server answers.
    m_corked = cork;
    // With no wait the result says only that the request went out; otherwise true only when
    // answered and still alive.
    return wait == 0ms || (WaitUntil([&] { return m_answered >= asked || !Alive(); }, wait) && Alive());
}

uint64_t PulseConnection::UpdateTiming() {
    const uint64_t asked = ++m_asked;
    Release(pa_stream_update_timing_info(m_stream, &PulseConnection::Answered, this));
    return asked;
}

// The success flag is ignored: a failed operation's answer counts too.
void PulseConnection::Answered(pa_stream*, int, void* self) {
    auto* p = static_cast<PulseConnection*>(self);
    ++p->m_answered;
    p->Wake();
}

// Once only, and never after closing; Wake comes first so a WaitUntil in progress rechecks and
// sees the stream no longer alive.
void PulseConnection::Fail() {
    if (m_closed || m_failed)
        return;
    m_failed = true;
    Wake();
    m_client->Failed();
}

// Every state change wakes, since Connect's wait watches the context state itself.
void PulseConnection::ContextState(pa_context* c, void* self) {
    static_cast<PulseConnection*>(self)->Wake();
    const pa_context_state_t state = pa_context_get_state(c);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
        static_cast<PulseConnection*>(self)->Fail();
}

void PulseConnection::StreamState(pa_stream* s, void* self) {
    static_cast<PulseConnection*>(self)->Wake();
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
        static_cast<PulseConnection*>(self)->Fail();
}
