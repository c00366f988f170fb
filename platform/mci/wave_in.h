#pragma once
// The wave input devices: how many there are and what each is called. Numbers refer to the list
// the last waveInGetNumDevs read; WAVE_MAPPER is the desktop's default input, whatever it is.
#include <functional>
#include <string>
#include <vector>

#include "platform/winapi/types.h"

using MMRESULT = UINT;
using MMVERSION = UINT;

constexpr UINT WAVE_MAPPER = static_cast<UINT>(-1);
// Our own: an input chosen from an earlier list that the last list no longer holds. MCI_SET
// MCI_WAVE_INPUT takes it as a choice that is gone, so that the device's Record says so.
constexpr UINT WAVE_INPUT_UNLISTED = static_cast<UINT>(-2);
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// The platform's name field holds 32 characters; desktop names ("Built-in Audio Analog Stereo",
// "USB PnP Sound Device Mono") are often longer and would be cut mid-word, so ours holds more.
constexpr UINT MAXPNAMELEN = 128;

// What an input is: a microphone or line input, or the monitor of an output (what it plays).
constexpr DWORD WAVEIN_SOURCE_INPUT = 0;
constexpr DWORD WAVEIN_SOURCE_MONITOR = 1;

struct WAVEINCAPSA {
    WORD wMid = 0;
    WORD wPid = 0;
    MMVERSION vDriverVersion = 0;
    // The name the desktop shows; for a monitor, the output's name. Empty when the server gave
    // none that can be shown (empty, longer than the field, not UTF-8 text): the caller names it.
    char szPname[MAXPNAMELEN] = {};
    DWORD dwFormats = 0;
    WORD wChannels = 0;
    WORD wReserved1 = 0;
    // Our own field: an input or a monitor, so that a list can show the two apart.
    DWORD dwSource = WAVEIN_SOURCE_INPUT;
};

// Reads the inputs afresh (a bounded wait on the sound server) and returns how many there are.
UINT waveInGetNumDevs();
// The input's name and kind from the last list; WAVE_MAPPER names the default input.
MMRESULT waveInGetDevCapsA(UINT_PTR uDeviceID, WAVEINCAPSA* pwic, UINT cbwic);

// What a sound path lists: every input with the name the desktop shows and the key the path opens
// it by, and the default input's name.
struct WaveInput {
    std::string name;
    bool monitor = false;
    std::string key;
};
struct WaveInputList {
    std::vector<WaveInput> inputs;
    std::string defaultName;
    bool defaultMonitor = false;  // the default input is what an output plays
    bool outputMonitor = false;   // the default output has a monitor: what the computer plays can be heard
    std::string outputMonitorKey = std::string();  // and that monitor's key
};
using WaveInputLister = std::function<WaveInputList()>;

// The real lister (platform/mci/waveaudio), and the one in use; a test may put its own in place.
WaveInputList MciListWaveInputs();
WaveInputLister MciSetWaveInputLister(WaveInputLister lister);
// The key that input number opens by, from the last list; false for a number not in it.
bool MciWaveInputKey(UINT number, std::string* key);
// A name fit to show: valid UTF-8, no control characters, not blank, shorter than MAXPNAMELEN.
bool MciShowableName(const std::string& name);

// Puts a lister in place for the life of the object, then restores the previous one.
class WaveInputListerOverride {
public:
    explicit WaveInputListerOverride(WaveInputLister lister) : m_previous(MciSetWaveInputLister(std::move(lister))) {}
    ~WaveInputListerOverride() { MciSetWaveInputLister(std::move(m_previous)); }
    WaveInputListerOverride(const WaveInputListerOverride&) = delete;
    WaveInputListerOverride& operator=(const WaveInputListerOverride&) = delete;

private:
    WaveInputLister m_previous;
};
