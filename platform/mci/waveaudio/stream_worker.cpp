// The shared lifecycle of the recorder's writer and the player's reader with their stream.
#include "platform/mci/waveaudio/stream_worker.h"

#include <ctime>
#include <pthread.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

#include "platform/mci/waveaudio/stream_factory.h"

namespace {
// The futex word is the atomic's own storage.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

// The futex calls need the address of a 32-bit word; the static_assert above makes the atomic's
// storage exactly that word.
uint32_t* Word(std::atomic<uint32_t>* bell) { return reinterpret_cast<uint32_t*>(bell); }
}  // namespace

MCIERROR StreamWorker::Start(AudioStream::Direction direction, const StreamFormat& format, StreamClient* client,
                             std::function<void()> body) {
    if (MCIERROR err = OpenAudioStream(direction, format, client, &m_stream))
        return err;
    const char* name = direction == AudioStream::Direction::Capture ? "miravell-write" : "miravell-read";
    try {
        m_thread = std::thread([this, name, body = std::move(body)] {
            pthread_setname_np(pthread_self(), name);  // told apart from the sound system's own threads
            {
                std::unique_lock<std::mutex> lock(m_startMutex);
                // The thread holds here until Started, so body never runs while Start still uses
                // the stream.
                m_startBell.wait(lock, [this] { return m_startDone; });
            }
            body();
        });
    } catch (const std::system_error&) {
        // No thread exists here, so Stop only closes the opened stream.
        Started();
        Stop();
        return MCIERR_OUT_OF_MEMORY;
    }
    const MCIERROR err = m_stream->Start();
    // Started follows the stream's Start whether it failed or not; on failure Stop closes the
    // stream and joins the thread, whose body is released here.
    Started();
    if (err) {
        Stop();
        return err;
    }
    return 0;
}

void StreamWorker::Started() {
    {
        std::lock_guard<std::mutex> lock(m_startMutex);
        m_startDone = true;
    }
    m_startBell.notify_all();
}

void StreamWorker::CloseStream() {
    if (m_stream)
        m_stream->Close();
}

void StreamWorker::Stop() {
    CloseStream();
    if (m_thread.joinable()) {
        // The stream is closed first, so its callback can no longer wake the thread once it is
        // joined.
        m_stop.store(true);
        Wake();
        m_thread.join();
    }
}

void StreamWorker::AskToStop() noexcept {
    m_stop.store(true);
    Wake();
}

void StreamWorker::Wake() noexcept {
    // The add changes the word before the wake: a Nap that loaded the old value returns from
    // FUTEX_WAIT at once instead of sleeping, and one waiter, the thread, is woken.
    m_bell.fetch_add(1, std::memory_order_release);
    syscall(SYS_futex, Word(&m_bell), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

bool StreamWorker::Nap(std::chrono::milliseconds limit, uint32_t seen) {
    // A Wake after `seen` was loaded changes the word, so the wait below returns at once: none is missed.
    if (m_stop.load())
        return false;
    if (m_stream)
        m_stream->Watch();
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(limit);
    // 1500 ms becomes 1 s and 500000000 ns; the futex timeout is relative.
    const timespec span{static_cast<time_t>(s.count()),
                        static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(limit - s).count())};
    // Returns on a wake, the timeout, or a word already past seen; the result goes unchecked, and
    // m_stop alone decides the answer.
    syscall(SYS_futex, Word(&m_bell), FUTEX_WAIT_PRIVATE, seen, &span, nullptr, 0);
    return !m_stop.load();
}
