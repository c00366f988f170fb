#pragma once
// A take of two sources on the sound server: the chosen input and what the default output plays
// (its monitor), each on a capture stream of its own with its own loss detection (both on one
// connection to the server), mixed into one stream of the take's format that follows the input's clock.
#include <atomic>
#include <memory>
#include <vector>

#include "platform/mci/waveaudio/audio_stream.h"
#include "platform/mci/waveaudio/mixer.h"
#include "platform/mci/waveaudio/pulse_capture.h"

class PulsePairCapture final : public AudioStream, private MixOutput {
public:
    // format: the take's (format.mix says how); opens nothing yet.
    PulsePairCapture(const StreamFormat& format, StreamClient* client);
    ~PulsePairCapture() override { Close(); }

    // Opens both streams; *serverAnswered false when no sound server answered.
    MCIERROR Open(bool* serverAnswered);
    MCIERROR Start() override;
    void Pause(bool paused) override;
    void Finish() override;
    void Close() override;
    uint64_t HeardFrames() override { return 0; }
    std::chrono::milliseconds Lead() const override { return std::chrono::milliseconds(0); }
    void Watch() override;
    std::string MovedTo() override { return m_input ? m_input->MovedTo() : std::string(); }

private:
    // Each stream's calls, on its own thread.
    class Side final : public StreamClient {
    public:
        Side(PulsePairCapture* pair, bool input) : m_pair(pair), m_input(input) {}
        void Captured(const uint8_t* data, size_t bytes) noexcept override;
        void Gap(uint64_t frames) noexcept override;
        void Failed() noexcept override { m_pair->SideFailed(); }

    private:
        PulsePairCapture* m_pair;
        bool m_input;
    };
    void SideFailed() noexcept;
    void Mixed(const float* frames, size_t count) noexcept override;
    void Gap(uint64_t frames) noexcept override;

    StreamFormat m_format;
    StreamClient* m_client;
    Mixer m_mixer;
    Side m_inputSide{this, true};
    Side m_monitorSide{this, false};
    std::unique_ptr<PulseCapture> m_input;
    std::unique_ptr<PulseCapture> m_monitor;  // on m_input's loop and context: declared after it, so it goes first
    std::vector<uint8_t> m_bytes;  // the mix in the take's samples, one block at a time
    std::atomic<bool> m_failed{false};
};
