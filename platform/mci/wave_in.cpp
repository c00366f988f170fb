// The wave input list: read from the sound path at waveInGetNumDevs, answered from memory after.
#include "platform/mci/wave_in.h"

#include <cstring>
#include <mutex>

namespace {
std::mutex g_mutex;  // the device's Record reads the list too
// The lister that waveInGetNumDevs calls: MciListWaveInputs unless a caller has set another. It is
// read and replaced only under g_mutex.
WaveInputLister& Lister() {
    static WaveInputLister lister = &MciListWaveInputs;
    return lister;
}
// The list from the latest waveInGetNumDevs. The caps and key lookups answer from it, so their
// device numbers mean what that call counted.
WaveInputList& Last() {
    static WaveInputList list;
    return list;
}

// One UTF-8 sequence at text[i]: its length, 0 when it is not one.
size_t Utf8Length(const std::string& text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xC3 has top bits 110, so 2; a stray continuation byte such
    // as 0x80 matches none of the patterns and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size() || (n == 2 && c < 0xC2) || (n == 4 && c > 0xF4))
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    // Falls back to the lead byte at the end of the text, so a one-byte sequence there is never
    // read past.
    const auto c1 = static_cast<unsigned char>(text[i + 1 < text.size() ? i + 1 : i]);
    if ((n == 3 && c == 0xE0 && c1 < 0xA0) || (n == 3 && c == 0xED && c1 >= 0xA0) || (n == 4 && c == 0xF0 && c1 < 0x90) ||
        (n == 4 && c == 0xF4 && c1 >= 0x90))
        return 0;  // overlong forms and surrogates
    return n;
}

void CopyName(const std::string& name, char* out) {
    if (!MciShowableName(name))
        return;
    // Copying size+1 bytes fits szPname because MciShowableName refused names of MAXPNAMELEN bytes
    // or more; a refused name leaves the field as the caller zeroed it.
    std::memcpy(out, name.c_str(), name.size() + 1);
}
}  // namespace

bool MciShowableName(const std::string& name) {
    if (name.empty() || name.size() >= MAXPNAMELEN)
        return false;
    bool blank = true;
    for (size_t i = 0; i < name.size();) {
        const size_t n = Utf8Length(name, i);
        if (n == 0)
            return false;
        const auto c = static_cast<unsigned char>(name[i]);
        if (n == 1 && (c < 0x20 || c == 0x7F))
            return false;
        // Only ASCII spaces count as blank, so a name made of spaces alone is refused.
        if (!(n == 1 && c == ' '))
            blank = false;
        i += n;
    }
    return !blank;
}

WaveInputLister MciSetWaveInputLister(WaveInputLister lister) {
    std::lock_guard<std::mutex> lock(g_mutex);
    WaveInputLister previous = std::move(Lister());
    Lister() = lister ? std::move(lister) : WaveInputLister(&MciListWaveInputs);
    // The cached list is cleared, so caps and keys answer nothing until the next waveInGetNumDevs
    // asks the new lister.
    Last() = {};
    return previous;
}

UINT waveInGetNumDevs() {
    WaveInputLister lister;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        lister = Lister();
    }
    WaveInputList list = lister();  // unlocked: a slow server must not hold up the device's Record
    std::lock_guard<std::mutex> lock(g_mutex);
    Last() = std::move(list);
    return static_cast<UINT>(Last().inputs.size());
}

MMRESULT waveInGetDevCapsA(UINT_PTR uDeviceID, WAVEINCAPSA* pwic, UINT cbwic) {
    if (pwic == nullptr || cbwic < sizeof(WAVEINCAPSA))
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(g_mutex);
    const WaveInputList& list = Last();
    *pwic = WAVEINCAPSA{};
    // The default input is answered before the range check, from the list's defaultName and
    // defaultMonitor.
    if (static_cast<UINT>(uDeviceID) == WAVE_MAPPER) {
        CopyName(list.defaultName, pwic->szPname);
        pwic->dwSource = list.defaultMonitor ? WAVEIN_SOURCE_MONITOR : WAVEIN_SOURCE_INPUT;
        return MMSYSERR_NOERROR;
    }
    if (uDeviceID >= list.inputs.size())
        return MMSYSERR_BADDEVICEID;
    const WaveInput& input = list.inputs[uDeviceID];
    CopyName(input.name, pwic->szPname);
    pwic->dwSource = input.monitor ? WAVEIN_SOURCE_MONITOR : WAVEIN_SOURCE_INPUT;
    return MMSYSERR_NOERROR;
}

bool MciWaveInputKey(UINT number, std::string* key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (number >= Last().inputs.size())
        return false;
    *key = Last().inputs[number].key;
    return true;
}
