#pragma once
// Takes that Miravell left behind when it ended while recording (a crash, a power cut, a kill),
// for the window to offer back. They live where the waveaudio device records.
#include <ctime>
#include <string>
#include <vector>

#include "platform/mci/mci.h"

struct OrphanTake {
    std::string path;
    DWORD dwLength = 0;          // milliseconds
    std::time_t recorded = 0;    // when the recording started
};

// The orphans with sound in them, newest first; those without sound are removed on the way.
// A take being recorded now, by this or another running Miravell, is never among them.
std::vector<OrphanTake> mciFindOrphanTakes();

// TRUE for a take file: sound that was recorded and has not been saved anywhere yet.
BOOL mciIsTakeFile(LPCSTR path);
