#pragma once
// The inputs each sound path offers, for waveInGetNumDevs: the sound server's sources (monitors
// included) by their descriptions, or SDL's capture devices.
#include <chrono>

#include "platform/mci/wave_in.h"

// How long the window may wait for the server's list: it is read while a menu opens.
constexpr std::chrono::milliseconds kInputListLimit{300};

enum class ServerList {
    Answered,  // the list, as complete as the server gave it in time
    NoServer,  // nobody answers: the inputs are SDL's
    Slow,      // a server is there but did not answer in time: what came is kept, SDL is not asked
};
ServerList ListServerInputs(std::chrono::milliseconds limit, WaveInputList* out);
WaveInputList ListSdlInputs();

// Whether the input of that key is on the sound path a stream would open now, asked just before a
// take starts: Gone decides the default instead, before any take file is made.
enum class InputPresence { Present, Gone, Unknown };
InputPresence FindInput(const std::string& key);

// Whether a take can hear what the computer plays, asked as the window shows the choice: one of
// the MCI_WAVE_MIX_ reasons, 0 when it can (or the server was too slow to say: the open will tell).
DWORD FindComputerSound();
