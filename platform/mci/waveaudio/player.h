#pragma once
// Playback: a reader thread streams the content's frames into a ring, the sound stream drains it.
// The stream never touches the disk; an empty ring plays nothing and does not move the position.
#include <atomic>
#include <memory>
#include <vector>

#include "platform/mci/waveaudio/ring.h"
#include "platform/mci/waveaudio/audio_stream.h"
#include "platform/mci/waveaudio/stream_worker.h"
#include "platform/mci/waveaudio/wave_file.h"

class Player final : public StreamClient {
public:
    // Plays frames [from, to) of content; reports the natural end or a read failure to token.
    static MCIERROR Start(std::shared_ptr<const Content> content, uint64_t from, uint64_t to, uint64_t token,
                          std::unique_ptr<Player>* out);
    ~Player() override;  // stops at once, reporting nothing

    // The frame the listener has reached (the sound server's clock, or within one SDL buffer).
    uint64_t Position() const { return m_from + m_worker.Stream()->HeardFrames(); }
    void Pause(bool paused) { m_worker.Stream()->Pause(paused); }
    // Closes the output; the position then stays on the last frame handed to it.
    void Halt();

private:
    Player(std::shared_ptr<const Content> content, uint64_t from, uint64_t to, uint64_t token);
    size_t Pull(uint8_t* out, size_t bytes) noexcept override;
    void Failed() noexcept override;
    void Drained() noexcept override;
    bool Fill();
    void ReaderLoop();

    std::shared_ptr<const Content> m_content;
    const uint64_t m_from;
    const uint64_t m_to;
    const uint64_t m_token;
    uint64_t m_next;  // next frame to read from the file
    size_t m_inFrame = 0;
    size_t m_outFrame = 0;
    std::unique_ptr<SpscRing> m_ring;
    std::vector<uint8_t> m_in;
    std::vector<uint8_t> m_out;
    std::atomic<bool> m_failed{false};  // set by the stream's failure callback
    std::atomic<bool> m_woken{false};   // set by the pull's wake, cleared by the reader
    std::atomic<bool> m_drained{false};  // the stream said all was heard (it may say so again)
    StreamWorker m_worker;  // the stream and the reader; last, so it ends before what they use
};
