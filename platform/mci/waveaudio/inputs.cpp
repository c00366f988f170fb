// Which sound path lists the inputs: the same choice a stream's open makes.
#include "platform/mci/waveaudio/inputs.h"

#include "platform/mci/waveaudio/stream_factory.h"

WaveInputList MciListWaveInputs() {
    WaveInputList list;
    if (!SdlDriverAsked() && ListServerInputs(kInputListLimit, &list) != ServerList::NoServer)
        return list;
    return ListSdlInputs();
}
