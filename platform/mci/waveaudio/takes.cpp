// The orphan takes as the window sees them: paths, lengths in milliseconds, start times.
#include "platform/mci/takes.h"

#include "platform/mci/waveaudio/orphan_scan.h"
#include "platform/mci/waveaudio/wave_format.h"

std::vector<OrphanTake> mciFindOrphanTakes() {
    std::vector<OrphanTake> takes;
    for (const take_store::Orphan& orphan : take_store::FindOrphans())
        takes.push_back({orphan.path, FramesToMs(orphan.frames, orphan.rate), orphan.recorded});
    return takes;
}

BOOL mciIsTakeFile(LPCSTR path) { return path != nullptr && take_store::IsTake(path) ? TRUE : FALSE; }
