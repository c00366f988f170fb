// SDL's capture devices, by the names SDL gives them (plain ALSA, or its disk driver's one).
#include <SDL.h>

#include "platform/mci/waveaudio/inputs.h"
#include "platform/mci/waveaudio/sdl_audio.h"

WaveInputList ListSdlInputs() {
    WaveInputList list;
    SdlAudioSession session;
    if (!session.Acquire())
        return list;
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 1);
        if (name != nullptr)
            list.inputs.push_back({name, false, name});
    }
    char* name = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&name, &spec, 1) == 0 && name != nullptr) {
        list.defaultName = name;
        SDL_free(name);
    }
    return list;
}
