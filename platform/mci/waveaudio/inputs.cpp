// Which sound path lists the inputs: the same choice a stream's open makes.
#include "platform/mci/waveaudio/inputs.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

#include "platform/mci/waveaudio/stream_factory.h"

WaveInputList MciListWaveInputs() {
    WaveInputList list;
    if (!SdlDriverAsked() && ListServerInputs(kInputListLimit, &list) != ServerList::NoServer)
        return list;
    return ListSdlInputs();
}

DWORD FindComputerSound() {
    if (SdlDriverAsked())
        return MCI_WAVE_MIX_NO_SERVER;
    WaveInputList list;
    switch (ListServerInputs(kInputListLimit, &list)) {
    case ServerList::NoServer: return MCI_WAVE_MIX_NO_SERVER;
    case ServerList::Slow: return 0;
    case ServerList::Answered: break;
    }
    return list.outputMonitor ? 0 : MCI_WAVE_MIX_NO_MONITOR;
}

InputPresence FindInput(const std::string& key) {
    WaveInputList list;
    const ServerList server = SdlDriverAsked() ? ServerList::NoServer : ListServerInputs(kInputListLimit, &list);
    if (server == ServerList::Slow)
        return InputPresence::Unknown;  // the stream's own open will tell
    if (server == ServerList::NoServer)
        list = ListSdlInputs();
    const bool listed = std::any_of(list.inputs.begin(), list.inputs.end(), [&](const WaveInput& i) { return i.key == key; });
    if (listed)
        return InputPresence::Present;
    // SDL's disk driver opens any readable file as a capture device, listed or not.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool disk = server == ServerList::NoServer && driver != nullptr && strcasecmp(driver, "disk") == 0;
    return disk && access(key.c_str(), R_OK) == 0 ? InputPresence::Present : InputPresence::Gone;
}
