#pragma once
// Playback: a reader thread streams the content's frames (read in place or decoded) into a ring, the sound stream drains it.
// The stream never touches the disk; an empty ring plays nothing and does not move the position.
#include <atomic>
#include <memory>
#include <vector>

#include "platform/mci/waveaudio/frame_source.h"
#include "platform/mci/waveaudio/ring.h"
#include "platform/mci/waveaudio/audio_stream.h"
#include "platform/mci/waveaudio/stream_worker.h"
#include "platform/mci/waveaudio/wave_file.h"

class Player final : public StreamClient {
public:
    // Plays frames [from, to) of content; reports the natural end or a read failure to token.
    // A file cut short plays up to its cut and ends with a failure report.
    static MCIERROR Start(std::shared_ptr<const Content> content, uint64_t from, uint64_t to, uint64_t token,
                          std::unique_ptr<Player>* out);
    ~Player() override;  // stops at once, reporting nothing

    // The frame the listener has reached (the sound server's clock, or within one SDL buffer).
    uint64_t Position() const { return m_from + m_worker.Stream()->HeardFrames(); }
    void Pause(bool paused) { m_worker.Stream()->Pause(paused); }
    // Closes the output; the position then stays on the last frame handed to it.
    void Halt();
    // Why the play failed: MCIERR_DEVICE_FAILED (the output went), MCIERR_FILE_READ; 0 while it did not.
    MCIERROR Failure() const { return m_failure.load(); }

private:
    Player(std::shared_ptr<const Content> content, uint64_t from, uint64_t to, uint64_t token);
    size_t Pull(uint8_t* out, size_t bytes) noexcept override;
    void Failed() noexcept override;
    // Reads into the ring while it has room; false once the file failed or ended early (m_readEnded).
    void Drained() noexcept override;
    bool Fill();
    void ReaderLoop();

    std::shared_ptr<const Content> m_content;
    const uint64_t m_from;
    const uint64_t m_to;
    const uint64_t m_token;
    uint64_t m_next;  // next frame to read from the file
    bool m_readEnded = false;  // the file failed or ended before m_to: what was read plays, then a failure
    size_t m_inFrame = 0;
    size_t m_outFrame = 0;
    std::unique_ptr<FrameSource> m_source;  // read by the reader thread only
    std::unique_ptr<SpscRing> m_ring;
    std::vector<uint8_t> m_in;
    std::vector<uint8_t> m_out;
    std::atomic<bool> m_failed{false};  // set by the stream's failure callback
    std::atomic<bool> m_woken{false};   // set by the pull's wake, cleared by the reader
    std::atomic<MCIERROR> m_failure{0};  // set by the reader as it reports a failure
    std::atomic<bool> m_drained{false};  // the stream said all was heard (it may say so again)
    StreamWorker m_worker;  // the stream and the reader; last, so it ends before what they use
};
