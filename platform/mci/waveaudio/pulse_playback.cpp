// Playback: the server pulls from the player as it needs, a shortfall is asked for again soon,
// and the drain plays out what is below the prebuffer.
#include "platform/mci/waveaudio/pulse_playback.h"

#include <algorithm>

namespace {
using namespace std::chrono_literals;

// Playback target latency: the first frame is heard soon after Play, with room against dropouts.
constexpr uint64_t kPlaybackLatencyUs = 200000;
// Playback starts (and goes on after a dropout) once this much is with the server.
constexpr uint64_t kPrebufUs = 20000;
// When the player has nothing to give, ask it again this soon (its pull has woken its reader).
constexpr uint64_t kRetryUs = 20000;

// 8-bit sound goes to the server widened to 16 bits: PipeWire's pulse server pads the end of a
// stream with zero bytes, which in 8-bit is full-scale DC (a thump), in 16-bit silence.
StreamFormat ServerFormatOf(StreamFormat format) {
    if (format.sample == StreamSample::U8)
        format.sample = StreamSample::S16;
    return format;
}

// Widens n 8-bit samples at the start of p to 16-bit in place (little-endian); the bytes it gives.
size_t Widen(uint8_t* p, size_t n) {
    for (size_t i = n; i-- > 0;) {
        const uint8_t high = p[i] ^ 0x80;  // offset binary to two's complement
        p[2 * i + 1] = high;
        p[2 * i] = 0;
    }
    return 2 * n;
}
}  // namespace

PulsePlayback::PulsePlayback(const StreamFormat& format, StreamClient* client)
    : PulseConnection(ServerFormatOf(format), client, "Playback", MCIERR_NO_OUTPUT_DEVICE,
                      MCIERR_UNSUPPORTED_FILE_FORMAT),
      m_widen(format.sample == StreamSample::U8) {}

int PulsePlayback::ConnectStream(pa_buffer_attr* attr) {
    attr->tlength = BytesFor(kPlaybackLatencyUs);
    attr->prebuf = BytesFor(kPrebufUs);
    pa_stream_set_write_callback(m_stream, &PulsePlayback::Writable, this);
    return pa_stream_connect_playback(
        m_stream, nullptr, attr,
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                                       PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE),
        nullptr, nullptr);
}

MCIERROR PulsePlayback::Start() {
    Lock lock(m_loop);
    if (!Alive())
        return NoDevice();
    Push(pa_stream_writable_size(m_stream));  // the first fragment is there before the sound starts
    return Cork(false, 0ms) ? 0 : NoDevice();
}

void PulsePlayback::Drain() {
    std::lock_guard<std::mutex> guard(m_closeMutex);
    if (m_loop == nullptr)
        return;
    Lock lock(m_loop);
    if (m_draining || !Alive())
        return;
    // Below the prebuffer the server would wait for more; a drain plays what is there out.
    m_draining = true;
    Release(pa_stream_drain(m_stream, &PulsePlayback::Drained, this));
}

uint64_t PulsePlayback::HeardFrames() {
    std::lock_guard<std::mutex> guard(m_closeMutex);
    if (m_loop == nullptr)
        return m_heard.load();
    Lock lock(m_loop);
    return HeardLocked();
}

// What was heard up to the close stays readable; the retry timer goes with the loop.
void PulsePlayback::ClosingLocked() {
    HeardLocked();
    if (m_retry) {
        pa_threaded_mainloop_get_api(m_loop)->time_free(m_retry);
        m_retry = nullptr;
    }
}

void PulsePlayback::Drained(pa_stream*, int, void* self) {
    auto* p = static_cast<PulsePlayback*>(self);
    p->m_drained = true;
    if (!p->m_closed)
        p->m_client->Drained();  // the player's end, at the server's word rather than a poll
}

uint64_t PulsePlayback::HeardLocked() {
    pa_usec_t us = 0;
    if (m_drained)
        m_heard.store(m_written);  // the server has played out everything
    else if (m_stream && !m_closed && pa_stream_get_time(m_stream, &us) == 0) {
        const uint64_t frames = std::min<uint64_t>(us * m_format.rate / 1000000, m_written);
        if (frames > m_heard.load())
            m_heard.store(frames);
    }
    return m_heard.load();
}

void PulsePlayback::Writable(pa_stream*, size_t n, void* self) { static_cast<PulsePlayback*>(self)->Push(n); }

void PulsePlayback::Push(size_t wanted) {
    while (!m_closed && wanted >= m_frameBytes) {
        void* buffer = nullptr;
        size_t n = wanted;
        if (pa_stream_begin_write(m_stream, &buffer, &n) < 0 || buffer == nullptr)
            return;
        n -= n % m_frameBytes;
        auto* out = static_cast<uint8_t*>(buffer);
        size_t got = n ? m_client->Pull(out, m_widen ? n / 2 : n) : 0;
        if (m_widen)
            got = Widen(out, got);
        if (got == 0) {
            pa_stream_cancel_write(m_stream);
            Retry();
            return;
        }
        pa_stream_write(m_stream, buffer, got, nullptr, 0, PA_SEEK_RELATIVE);
        m_written += got / m_frameBytes;
        wanted -= std::min(wanted, got);
        if (got < n) {
            Retry();
            return;
        }
    }
}

// The player had less than the server asked for: ask it again shortly.
void PulsePlayback::Retry() {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    timeval when;
    pa_timeval_add(pa_gettimeofday(&when), kRetryUs);
    if (m_retry)
        api->time_restart(m_retry, &when);
    else
        m_retry = api->time_new(api, &when, &PulsePlayback::RetryNow, this);
}

void PulsePlayback::RetryNow(pa_mainloop_api* api, pa_time_event* e, const timeval*, void* self) {
    auto* p = static_cast<PulsePlayback*>(self);
    api->time_restart(e, nullptr);  // disarmed until the next shortfall
    if (p->Alive())
        p->Push(pa_stream_writable_size(p->m_stream));
}
