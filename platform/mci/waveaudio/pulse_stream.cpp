// Picks the direction's stream on the sound server and opens it; the connection shared by both
// lives in pulse_connection, the flows in pulse_capture and pulse_playback.
#include "platform/mci/waveaudio/pulse_stream.h"

#include "platform/mci/waveaudio/pulse_capture.h"
#include "platform/mci/waveaudio/pulse_playback.h"

MCIERROR OpenPulseStream(AudioStream::Direction direction, const StreamFormat& format, StreamClient* client,
                         std::unique_ptr<AudioStream>* out, bool* serverAnswered) {
    std::unique_ptr<PulseConnection> s;
    if (direction == AudioStream::Direction::Capture)
        s = std::make_unique<PulseCapture>(format, client);
    else
        s = std::make_unique<PulsePlayback>(format, client);
    const bool connected = s->Connect();
    // SDL's own way to the sound server has no limit on its wait: a server that is there but
    // silent ends the command here, rather than hanging the window until it answers.
    *serverAnswered = connected || s->ServerSilent();
    if (!connected)
        return direction == AudioStream::Direction::Capture ? MCIERR_NO_INPUT_DEVICE : MCIERR_NO_OUTPUT_DEVICE;
    if (MCIERROR err = s->OpenStream())
        return err;
    *out = std::move(s);
    return 0;
}
