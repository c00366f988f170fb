// Which sound path a stream takes.
#include "platform/mci/waveaudio/stream_factory.h"

#include <cstdlib>
#include <strings.h>

#include "platform/mci/waveaudio/pulse_pair_capture.h"
#include "platform/mci/waveaudio/pulse_stream.h"
#include "platform/mci/waveaudio/sdl_audio.h"

// True only when SDL_AUDIODRIVER is disk or dummy, compared without case; unset or any other value
// keeps the normal order, sound server first.
bool SdlDriverAsked() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver && (strcasecmp(driver, "disk") == 0 || strcasecmp(driver, "dummy") == 0);
}

MCIERROR OpenAudioStream(AudioStream::Direction direction, const StreamFormat& format, StreamClient* client,
                         std::unique_ptr<AudioStream>* out) {
    // A capture mixing in what the computer plays goes only to PulsePairCapture; its
    // serverAnswered is not looked at, so any error from Open is returned with no fall to SDL.
    if (format.mix != CaptureMix::Off) {
        // Only a sound server lets us hear what the computer plays.
        if (SdlDriverAsked())
            return MCIERR_NO_INPUT_DEVICE;
        auto pair = std::make_unique<PulsePairCapture>(format, client);
        bool serverAnswered = false;
        const MCIERROR err = pair->Open(&serverAnswered);
        if (err != 0)
            return err;
        *out = std::move(pair);
        return 0;
    }
    if (!SdlDriverAsked()) {
        bool serverAnswered = false;
        const MCIERROR err = OpenPulseStream(direction, format, client, out, &serverAnswered);
        // A server that answered keeps its result, error included; only silence from every server
        // sends the stream to SDL.
        if (serverAnswered)
            return err;
    }
    return OpenSdlStream(direction, format, client, out);
}
