#pragma once
// What capture and playback on the sound server share: the threaded main loop, the context, the
// stream's creation and state, corking, failure and closing. Each direction adds its own flow.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <pulse/pulseaudio.h>

#include "platform/mci/waveaudio/audio_stream.h"

class PulseConnection : public AudioStream {
public:
    ~PulseConnection() override { Close(); }

    // Connects to the server; false (and nothing left running) when none answers.
    bool Connect();
    // After a Connect that failed: a server is there but did not answer in time (stopped, or
    // swamped), rather than none at all. Nothing else may be tried on it: it would wait as well.
    bool ServerSilent() const;
    // A second stream of one take on the first one's loop and context (it must close first): one
    // thread and one lock for both, so that neither stream's work in libpulse meets the other's
    // unordered (libpulse shares its packets between all connections of a process).
    void ConnectBeside(const PulseConnection& first);
    // Creates the stream for the format and waits until the server has it ready.
    MCIERROR OpenStream();

    void Pause(bool paused) final;
    // Ends the sound at once; each direction's destructor calls it too, so its own hook still runs.
    void Close() final;
    bool Latency(double* seconds) final;
    std::chrono::milliseconds Lead() const final { return std::chrono::milliseconds(0); }  // the server's clock is the listener's

protected:
    // name: the stream's name on the server; the errors are the direction's own.
    PulseConnection(const StreamFormat& format, StreamClient* client, const char* name, MCIERROR noDevice,
                    MCIERROR badFormat)
        : m_format(format), m_frameBytes(format.FrameBytes()), m_client(client), m_name(name),
          m_noDevice(noDevice), m_badFormat(badFormat) {}

    // With the lock held: sets the direction's callbacks and connects the stream; libpulse's result.
    virtual int ConnectStream(pa_buffer_attr* attr) = 0;
    // With the lock held, before the stream goes: the direction's last words.
    virtual void ClosingLocked() {}
    // With the lock held, after a pause or resume was asked for.
    virtual void PausedLocked() {}

    // A server that answers at all creates a stream this fast.
    static constexpr std::chrono::milliseconds kStreamLimit{2000};

    // The threaded main loop's lock, held for a scope.
    struct Lock {
        explicit Lock(pa_threaded_mainloop* loop) : m(loop) { pa_threaded_mainloop_lock(m); }
        ~Lock() { pa_threaded_mainloop_unlock(m); }
        pa_threaded_mainloop* m;
    };

    MCIERROR NoDevice() const { return m_noDevice; }
    bool Alive() const { return m_stream && !m_failed && pa_stream_get_state(m_stream) == PA_STREAM_READY; }
    uint32_t BytesFor(uint64_t us) const;
    static void Release(pa_operation* op) {
        if (op)
            pa_operation_unref(op);
    }

    // With the lock held: lets the loop run until done() or the limit (short waits only). The loop's
    // own wait: every callback that may change what is waited for calls Wake, and a time event on
    // the loop ends the wait at the limit.
    template <class Done>
    bool WaitUntil(Done done, std::chrono::milliseconds limit) {
        if (done())
            return true;
        Deadline deadline{m_loop, false};
        pa_time_event* timer = ArmDeadline(limit, &deadline);
        if (timer == nullptr)
            return done();
        ++m_waiting;
        while (!done() && !deadline.passed)
            pa_threaded_mainloop_wait(m_loop);
        --m_waiting;
        pa_threaded_mainloop_get_api(m_loop)->time_free(timer);
        return done();
    }
    // On the loop's thread: what a WaitUntil waits for may have changed.
    void Wake() {
        if (m_waiting > 0)
            pa_threaded_mainloop_signal(m_loop, 0);
    }

    // Close with m_closeMutex held: for a call that must not meet a close halfway.
    void Shut();

    bool Cork(bool cork, std::chrono::milliseconds wait);
    // Asks the server for fresh timing; the answer is counted in m_answered against what this returns.
    uint64_t UpdateTiming();

    const StreamFormat m_format;
    const size_t m_frameBytes;
    StreamClient* const m_client;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_stream* m_stream = nullptr;
    // The rest is touched with the loop's lock held (or on the loop's own thread).
    bool m_closed = false;
    bool m_corked = true;
    uint64_t m_asked = 0;  // operations sent whose answer we may wait for
    uint64_t m_answered = 0;
    int m_waiting = 0;  // WaitUntil calls waiting on the loop's signal
    // Held by every call from outside the loop that may meet a close (the guard thread closes at
    // a signal): Pause, Finish, Drain, HeardFrames, and Close itself.
    std::mutex m_closeMutex;

private:
    // A wait's limit, marked passed by its time event on the loop's thread.
    struct Deadline {
        pa_threaded_mainloop* loop;
        bool passed;
    };
    pa_time_event* ArmDeadline(std::chrono::milliseconds limit, Deadline* deadline);
    static void DeadlinePassed(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* deadline);

    void Fail();
    static void Answered(pa_stream*, int, void* self);
    static void ContextState(pa_context* c, void* self);
    static void StreamState(pa_stream* s, void* self);

    const char* const m_name;
    const MCIERROR m_noDevice;
    const MCIERROR m_badFormat;
    pa_context* m_context = nullptr;
    bool m_borrowed = false;  // the loop and context are another connection's
    bool m_failed = false;
};
