// Which sound path a stream takes.
#include "platform/mci/waveaudio/stream_factory.h"

#include <cstdlib>
#include <strings.h>

#include "platform/mci/waveaudio/pulse_stream.h"
#include "platform/mci/waveaudio/sdl_audio.h"

bool SdlDriverAsked() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver && (strcasecmp(driver, "disk") == 0 || strcasecmp(driver, "dummy") == 0);
}

MCIERROR OpenAudioStream(AudioStream::Direction direction, const StreamFormat& format, StreamClient* client,
                         std::unique_ptr<AudioStream>* out) {
    if (!SdlDriverAsked()) {
        bool serverAnswered = false;
        const MCIERROR err = OpenPulseStream(direction, format, client, out, &serverAnswered);
        if (serverAnswered)
            return err;
    }
    return OpenSdlStream(direction, format, client, out);
}
