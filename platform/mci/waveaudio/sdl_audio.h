#pragma once
// The SDL2 sound path: the fallback where no sound server answers (plain ALSA), and the disk and
// dummy drivers that fast tests use.
#include <SDL.h>
#include <cstdint>
#include <memory>

#include "platform/mci/waveaudio/audio_stream.h"

class SdlAudioSession {
public:
    SdlAudioSession() = default;
    SdlAudioSession(const SdlAudioSession&) = delete;
    SdlAudioSession& operator=(const SdlAudioSession&) = delete;
    ~SdlAudioSession();
    // Starts the subsystem once; false when no audio driver can start (no server, no hardware).
    bool Acquire();

private:
    bool m_up = false;
};

// Frames per SDL buffer: a power of two of at most 50 ms, because SDL's audio thread sleeps a
// whole buffer and closing the device waits for it. 0 when one frame is already longer than that.
uint16_t BufferFramesFor(uint32_t rate);

MCIERROR OpenSdlStream(AudioStream::Direction direction, const StreamFormat& format, StreamClient* client,
                       std::unique_ptr<AudioStream>* out);
