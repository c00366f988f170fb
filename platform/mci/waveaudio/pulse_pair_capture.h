#pragma once
// A take of two sources on the sound server: the chosen input and what the default output plays
// (its monitor), each on a capture stream of its own with its own loss detection (both on one
// connection to the server), mixed into one stream of the take's format that follows the input's clock.
#include <memory>

#include "platform/mci/waveaudio/audio_stream.h"
#include "platform/mci/waveaudio/mix_sides.h"
#include "platform/mci/waveaudio/pulse_capture.h"

class PulsePairCapture final : public AudioStream {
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
    StreamFormat m_format;
    MixSides m_sides;
    std::unique_ptr<PulseCapture> m_input;
    std::unique_ptr<PulseCapture> m_monitor;  // on m_input's loop and context: declared after it, so it goes first
};
