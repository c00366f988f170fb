#pragma once
// Playback: a reader thread streams the content's frames into a ring, SDL's callback drains it.
// The callback never touches the disk; an empty ring plays silence and does not move the position.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/mci/waveaudio/ring.h"
#include "platform/mci/waveaudio/sdl_audio.h"
#include "platform/mci/waveaudio/wave_file.h"

class Player {
public:
    // Plays frames [from, to) of content; reports the natural end or a read failure to token.
    static MCIERROR Start(std::shared_ptr<const Content> content, uint64_t from, uint64_t to, uint64_t token,
                          std::unique_ptr<Player>* out);
    ~Player();  // stops at once, reporting nothing

    // The frame the listener has reached, within one buffer.
    uint64_t Position() const { return m_from + m_played.load(std::memory_order_relaxed); }
    void Pause(bool paused) { SDL_PauseAudioDevice(m_device, paused ? 1 : 0); }
    // Closes the output; the position then stays on the last frame handed to it.
    void Halt();

private:
    Player(std::shared_ptr<const Content> content, uint64_t from, uint64_t to, uint64_t token);
    static void Feed(void* self, Uint8* stream, int len) noexcept;
    bool Fill();
    void ReaderLoop();
    bool Nap(std::chrono::milliseconds span);

    std::shared_ptr<const Content> m_content;
    const uint64_t m_from;
    const uint64_t m_to;
    const uint64_t m_token;
    uint64_t m_next;  // next frame to read from the file
    size_t m_inFrame = 0;
    size_t m_outFrame = 0;
    uint8_t m_silence = 0;
    std::chrono::milliseconds m_bufferSpan{0};
    std::unique_ptr<SpscRing> m_ring;
    std::vector<uint8_t> m_in;
    std::vector<uint8_t> m_out;
    SDL_AudioDeviceID m_device = 0;
    std::atomic<uint64_t> m_played{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;  // for the reader's timed sleep only; the callback never takes it
    std::condition_variable m_wake;
    std::thread m_reader;
};
