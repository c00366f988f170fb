// libpulse streams on a threaded main loop: capture in fragments of about 250 ms (few wakeups),
// playback with a short target latency, positions from the server's clock, failures noticed.
#include "platform/mci/waveaudio/pulse_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Capture fragments of a quarter second: few wakeups, and the server keeps time far finer.
constexpr uint64_t kCaptureFragmentUs = 250000;
// Playback target latency: the first frame is heard soon after Play, with room against dropouts.
constexpr uint64_t kPlaybackLatencyUs = 200000;
// Playback starts (and goes on after a dropout) once this much is with the server.
constexpr uint64_t kPrebufUs = 20000;
// A server that answers at all answers this fast; a dead socket fails at once.
constexpr auto kConnectLimit = 2s;
constexpr auto kStreamLimit = 2s;
// What Finish may wait for the server's last captured audio (Stop returns within 100 ms).
constexpr auto kFinishLimit = 50ms;
// Fragment asked for at Finish, so the server sends what it holds now rather than a quarter second on.
constexpr uint64_t kFinishFragmentUs = 5000;
// When the player has nothing to give, ask it again this soon (it refills every 10 ms).
constexpr uint64_t kRetryUs = 20000;
// No capture for three fragments' time means we were not reading (a stopped process, a busy
// machine): the server may have dropped sound meanwhile, so its count is asked for.
constexpr pa_usec_t kStallUs = 3 * kCaptureFragmentUs;
// After a stall the counts are compared on this many fragments: a server may skip what it
// could not hold only once it sends again (PipeWire), or hand over what it held first (PulseAudio).
constexpr int kStallChecks = 4;
// A difference below this is timing noise, not lost sound.
constexpr uint64_t kGapNoiseUs = 20000;

pa_sample_format_t PulseFormatOf(StreamSample sample) {
    switch (sample) {
    case StreamSample::U8: return PA_SAMPLE_U8;
    case StreamSample::S16: return PA_SAMPLE_S16LE;
    case StreamSample::S32: return PA_SAMPLE_S32LE;
    case StreamSample::F32: return PA_SAMPLE_FLOAT32LE;
    }
    return PA_SAMPLE_S16LE;
}

class PulseStream final : public AudioStream {
public:
    PulseStream(Direction direction, const StreamFormat& format, StreamClient* client)
        : m_capture(direction == Direction::Capture), m_format(format), m_frameBytes(format.FrameBytes()),
          m_client(client) {}
    ~PulseStream() override { Close(); }

    // Connects to the server; false (and nothing left running) when none answers.
    bool Connect() {
        m_loop = pa_threaded_mainloop_new();
        if (m_loop == nullptr)
            return false;
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Miravell");
        if (m_context == nullptr)
            return false;
        pa_context_set_state_callback(m_context, &PulseStream::ContextState, this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        if (pa_threaded_mainloop_start(m_loop) < 0)
            return false;
        Lock lock(m_loop);
        WaitUntil([this] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) ||
                                  pa_context_get_state(m_context) == PA_CONTEXT_READY; },
                  kConnectLimit);
        return pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }

    MCIERROR OpenStream() {
        pa_sample_spec spec{PulseFormatOf(m_format.sample), m_format.rate, static_cast<uint8_t>(m_format.channels)};
        if (!pa_sample_spec_valid(&spec))
            return m_capture ? MCIERR_BAD_RECORD_FORMAT : MCIERR_UNSUPPORTED_FILE_FORMAT;
        pa_channel_map map;
        pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX);
        Lock lock(m_loop);
        m_stream = pa_stream_new(m_context, m_capture ? "Recording" : "Playback", &spec, &map);
        if (m_stream == nullptr)
            return NoDevice();
        pa_stream_set_state_callback(m_stream, &PulseStream::StreamState, this);
        pa_buffer_attr attr;
        std::memset(&attr, 0xFF, sizeof attr);  // (uint32_t)-1: the server's choice
        int rc;
        if (m_capture) {
            attr.fragsize = BytesFor(kCaptureFragmentUs);
            if (m_format.holdBytes > 0)
                attr.maxlength = static_cast<uint32_t>(std::max<size_t>(m_format.holdBytes, attr.fragsize));
            pa_stream_set_read_callback(m_stream, &PulseStream::Readable, this);
            // No automatic timing updates: they would wake us between fragments.
            rc = pa_stream_connect_record(m_stream, nullptr, &attr,
                                          static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY));
        } else {
            attr.tlength = BytesFor(kPlaybackLatencyUs);
            attr.prebuf = BytesFor(kPrebufUs);
            pa_stream_set_write_callback(m_stream, &PulseStream::Writable, this);
            rc = pa_stream_connect_playback(
                m_stream, nullptr, &attr,
                static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                                               PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE),
                nullptr, nullptr);
        }
        if (rc < 0)
            return NoDevice();
        WaitUntil([this] { return pa_stream_get_state(m_stream) != PA_STREAM_CREATING; }, kStreamLimit);
        if (pa_stream_get_state(m_stream) != PA_STREAM_READY)
            return NoDevice();
        return 0;
    }

    MCIERROR Start() override {
        Lock lock(m_loop);
        if (!Alive())
            return NoDevice();
        if (!m_capture)
            Push(pa_stream_writable_size(m_stream));  // the first fragment is there before the sound starts
        // Capture waits for the server to confirm, so that what follows the command is kept.
        return Cork(false, m_capture ? kStreamLimit : 0ms) ? 0 : NoDevice();
    }

    void Pause(bool paused) override {
        if (m_loop == nullptr)
            return;
        Lock lock(m_loop);
        if (Alive())
            Cork(paused, 0ms);
        m_haveBase = false;  // a pause is no stall: the count starts again when sound flows
    }

    void Finish() override {
        if (!m_capture || m_loop == nullptr) {
            Close();
            return;
        }
        {
            Lock lock(m_loop);
            if (Alive() && !m_corked) {
                // What the server captured before now and has not sent yet: its latency for this stream.
                const uint64_t asked = ++m_asked;
                Release(pa_stream_update_timing_info(m_stream, &PulseStream::Answered, this));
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

    void Close() override {
        std::lock_guard<std::mutex> guard(m_closeMutex);
        if (m_loop == nullptr)
            return;
        {
            Lock lock(m_loop);
            HeardLocked();
            m_closed = true;
            if (m_retry) {
                pa_threaded_mainloop_get_api(m_loop)->time_free(m_retry);
                m_retry = nullptr;
            }
            if (m_stream) {
                pa_stream_set_state_callback(m_stream, nullptr, nullptr);
                pa_stream_set_read_callback(m_stream, nullptr, nullptr);
                pa_stream_set_write_callback(m_stream, nullptr, nullptr);
                pa_stream_disconnect(m_stream);
                pa_stream_unref(m_stream);
                m_stream = nullptr;
            }
            if (m_context) {
                pa_context_set_state_callback(m_context, nullptr, nullptr);
                pa_context_disconnect(m_context);
                pa_context_unref(m_context);
                m_context = nullptr;
            }
        }
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }

    void Drain() override {
        std::lock_guard<std::mutex> guard(m_closeMutex);
        if (m_loop == nullptr)
            return;
        Lock lock(m_loop);
        if (m_capture || m_draining || !Alive())
            return;
        // Below the prebuffer the server would wait for more; a drain plays what is there out.
        m_draining = true;
        Release(pa_stream_drain(m_stream, &PulseStream::Drained, this));
    }

    uint64_t HeardFrames() override {
        if (m_capture)
            return 0;
        std::lock_guard<std::mutex> guard(m_closeMutex);
        if (m_loop == nullptr)
            return m_heard.load();
        Lock lock(m_loop);
        return HeardLocked();
    }

    std::chrono::milliseconds Lead() const override { return 0ms; }  // the server's clock is the listener's

private:
    // The threaded main loop's lock, held for a scope.
    struct Lock {
        explicit Lock(pa_threaded_mainloop* loop) : m(loop) { pa_threaded_mainloop_lock(m); }
        ~Lock() { pa_threaded_mainloop_unlock(m); }
        pa_threaded_mainloop* m;
    };

    MCIERROR NoDevice() const { return m_capture ? MCIERR_NO_INPUT_DEVICE : MCIERR_NO_OUTPUT_DEVICE; }
    bool Alive() const { return m_stream && !m_failed && pa_stream_get_state(m_stream) == PA_STREAM_READY; }
    uint32_t BytesFor(uint64_t us) const {
        const uint64_t frames = std::max<uint64_t>(1, m_format.rate * us / 1000000);
        return static_cast<uint32_t>(frames * m_frameBytes);
    }
    static void Release(pa_operation* op) {
        if (op)
            pa_operation_unref(op);
    }

    // With the lock held: lets the loop run until done() or the limit (short waits only).
    template <class Done>
    bool WaitUntil(Done done, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() >= end)
                return false;
            pa_threaded_mainloop_unlock(m_loop);
            std::this_thread::sleep_for(1ms);
            pa_threaded_mainloop_lock(m_loop);
        }
        return true;
    }

    bool Cork(bool cork, std::chrono::milliseconds wait) {
        // The answer is counted in a member: a callback that comes after we stopped waiting
        // must find something alive to write to.
        const uint64_t asked = ++m_asked;
        pa_operation* op = pa_stream_cork(m_stream, cork ? 1 : 0, &PulseStream::Answered, this);
        if (op == nullptr)
            return false;
        pa_operation_unref(op);
        m_corked = cork;
        return wait == 0ms || (WaitUntil([&] { return m_answered >= asked || !Alive(); }, wait) && Alive());
    }

    static void Drained(pa_stream*, int, void* self) { static_cast<PulseStream*>(self)->m_drained = true; }

    static void Answered(pa_stream*, int, void* self) { ++static_cast<PulseStream*>(self)->m_answered; }

    uint64_t HeardLocked() {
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

    void Fail() {
        if (m_closed || m_failed)
            return;
        m_failed = true;
        m_client->Failed();
    }

    static void ContextState(pa_context* c, void* self) {
        const pa_context_state_t state = pa_context_get_state(c);
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
            static_cast<PulseStream*>(self)->Fail();
    }

    static void StreamState(pa_stream* s, void* self) {
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            static_cast<PulseStream*>(self)->Fail();
    }

    static void Readable(pa_stream* s, size_t, void* self) {
        auto* p = static_cast<PulseStream*>(self);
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
            p->Release(pa_stream_update_timing_info(s, &PulseStream::Timed, p));
        } else {
            // Just read: the server holds next to nothing for us now.
            p->m_haveBase = true;
            p->m_baseUs = now;
            p->m_baseFrames = p->m_received;
            p->m_gapSinceBase = 0;
        }
    }

    static void Timed(pa_stream*, int ok, void* self) {
        auto* p = static_cast<PulseStream*>(self);
        if (ok && !p->m_closed && p->m_checksLeft > 0) {
            p->Compare();
            --p->m_checksLeft;
        }
    }

    // The server's clock against what it sent: the frames it captured since the base that we
    // neither received nor find held for us were dropped. They become silence where the server's
    // held sound ends (PulseAudio keeps the oldest it can hold and drops the rest).
    void Compare() {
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
    void FlushGap() {
        if (m_gapFrames == 0 || m_closed)
            return;
        m_client->Gap(m_gapFrames);
        m_gapFrames = 0;
    }

    void Take(const void* data, size_t n) {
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

    void Deliver(const void* data, uint64_t frames) {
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

    static void Writable(pa_stream*, size_t n, void* self) { static_cast<PulseStream*>(self)->Push(n); }

    void Push(size_t wanted) {
        while (!m_closed && wanted >= m_frameBytes) {
            void* buffer = nullptr;
            size_t n = wanted;
            if (pa_stream_begin_write(m_stream, &buffer, &n) < 0 || buffer == nullptr)
                return;
            n -= n % m_frameBytes;
            const size_t got = n ? m_client->Pull(static_cast<uint8_t*>(buffer), n) : 0;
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
    void Retry() {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
        timeval when;
        pa_timeval_add(pa_gettimeofday(&when), kRetryUs);
        if (m_retry)
            api->time_restart(m_retry, &when);
        else
            m_retry = api->time_new(api, &when, &PulseStream::RetryNow, this);
    }

    static void RetryNow(pa_mainloop_api* api, pa_time_event* e, const timeval*, void* self) {
        auto* p = static_cast<PulseStream*>(self);
        api->time_restart(e, nullptr);  // disarmed until the next shortfall
        if (p->Alive())
            p->Push(pa_stream_writable_size(p->m_stream));
    }

    static constexpr uint64_t kNoLimit = ~uint64_t{0};
    const bool m_capture;
    const StreamFormat m_format;
    const size_t m_frameBytes;
    StreamClient* const m_client;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    pa_time_event* m_retry = nullptr;
    // The rest is touched with the loop's lock held (or on the loop's own thread).
    bool m_closed = false;
    bool m_failed = false;
    bool m_corked = true;
    uint64_t m_delivered = 0;  // capture: frames handed to the client
    uint64_t m_received = 0;   // capture: frames the server sent (holes included)
    // Capture: where the sound last flowed (the server held nothing for us then), and the checks
    // still due after a stall.
    bool m_haveBase = false;
    pa_usec_t m_baseUs = 0;
    uint64_t m_baseFrames = 0;
    int m_checksLeft = 0;
    uint64_t m_gapSinceBase = 0;  // silence already counted for the current stall
    uint64_t m_gapAt = 0;         // in received frames: where the pending silence goes
    uint64_t m_gapFrames = 0;
    uint64_t m_limit = kNoLimit;
    uint64_t m_written = 0;  // playback: frames handed to the server
    bool m_draining = false;
    bool m_drained = false;
    uint64_t m_asked = 0;  // operations sent whose answer we may wait for
    uint64_t m_answered = 0;
    std::atomic<uint64_t> m_heard{0};
    std::mutex m_closeMutex;
};
}  // namespace

MCIERROR OpenPulseStream(AudioStream::Direction direction, const StreamFormat& format, StreamClient* client,
                         std::unique_ptr<AudioStream>* out, bool* serverAnswered) {
    auto s = std::make_unique<PulseStream>(direction, format, client);
    *serverAnswered = s->Connect();
    if (!*serverAnswered)
        return direction == AudioStream::Direction::Capture ? MCIERR_NO_INPUT_DEVICE : MCIERR_NO_OUTPUT_DEVICE;
    if (MCIERROR err = s->OpenStream())
        return err;
    *out = std::move(s);
    return 0;
}
