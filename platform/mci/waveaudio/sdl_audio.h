#pragma once
// SDL's audio subsystem, held up while a device may need it, and the buffer size we ask for.
#include <SDL.h>
#include <cstdint>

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

// About 100 ms of frames, a power of two: small enough for a live position, large enough that
// PulseAudio does not drop out (4096 frames at 44.1 kHz).
uint16_t BufferFramesFor(uint32_t rate);
