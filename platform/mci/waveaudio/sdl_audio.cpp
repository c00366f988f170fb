// SDL's audio subsystem for the wave device.
#include "platform/mci/waveaudio/sdl_audio.h"

SdlAudioSession::~SdlAudioSession() {
    if (m_up)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioSession::Acquire() {
    if (!m_up) {
        // SDL would otherwise take over SIGINT and SIGTERM, and nobody here polls its quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        m_up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    return m_up;
}

uint16_t BufferFramesFor(uint32_t rate) {
    uint32_t frames = 256;
    while (frames * 2 <= rate / 10 && frames < 8192)
        frames *= 2;
    return static_cast<uint16_t>(frames);
}
