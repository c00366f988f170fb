#pragma once
// A sound stream and the thread that feeds it (playback) or empties it (capture), started and
// ended in one order: the stream opens, the thread runs, then sound flows; at the end the stream
// closes first, so its callback is never called again, then the thread is woken and joined.
// The callback may wake the thread: an atomic add and a futex wake, no lock and no allocation.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/mci/waveaudio/audio_stream.h"

class StreamWorker {
public:
    StreamWorker() = default;
    StreamWorker(const StreamWorker&) = delete;
    StreamWorker& operator=(const StreamWorker&) = delete;
    ~StreamWorker() { Stop(); }

    // Opens the stream for client, starts body on the thread, then starts the sound. On an error
    // what was started is ended again (Stop), and the error is the stream's or MCIERR_OUT_OF_MEMORY.
    MCIERROR Start(AudioStream::Direction direction, const StreamFormat& format, StreamClient* client,
                   std::function<void()> body);
    // The stream, from Start on (null before, or when it could not open).
    AudioStream* Stream() const { return m_stream.get(); }
    // Ends the sound; returns once the client can no longer be called. The thread runs on.
    void CloseStream();
    // Closes the stream, then ends the thread: it sees Stopping() and is joined.
    void Stop();
    // The thread sees Stopping() and ends on its own; Stop joins it later.
    void AskToStop() noexcept;

    // Any thread, the stream's callback included: the thread's nap ends now.
    void Wake() noexcept;
    // The thread: looks at the stream (Watch), then sleeps until woken, stopped, or the limit
    // passes; false once stopping.
    bool Nap(std::chrono::milliseconds limit) { return Nap(limit, Bell()); }
    // The same, but a Wake since Bell() returned `since` ends it at once: none is missed between
    // a look at what the thread waits for and its nap.
    bool Nap(std::chrono::milliseconds limit, uint32_t since);
    uint32_t Bell() const noexcept { return m_bell.load(std::memory_order_acquire); }
    bool Stopping() const noexcept { return m_stop.load(); }

private:
    // Start is done with the stream: the thread's body may run.
    void Started();
    std::unique_ptr<AudioStream> m_stream;
    std::thread m_thread;
    // The thread's body waits until Start has started the stream: a body that ends the stream at
    // once (a take that failed as it began) must not close it while Start still uses it.
    std::mutex m_startMutex;
    std::condition_variable m_startBell;
    bool m_startDone = false;
    std::atomic<bool> m_stop{false};
    std::atomic<uint32_t> m_bell{0};  // the futex word: changes at every Wake
};
