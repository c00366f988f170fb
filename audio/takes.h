#pragma once
// CTakes: the program's one way to the takes that Miravell left behind when it ended while
// recording, beside CWaveDevice, its one way to sound. The device keeps them; this finds them.
#include <vector>

#include "platform/mci/takes.h"

class CTakes {
public:
    // The orphans with sound in them, newest first; those without sound are removed on the way.
    // A take being recorded now, by this or another running Miravell, is never among them.
    static std::vector<OrphanTake> FindOrphans();
    // TRUE for a take file: sound that was recorded and has not been saved anywhere yet.
    static BOOL IsTake(LPCSTR lpszPath);
};
