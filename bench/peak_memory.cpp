// The "memory" figure: peak memory of a 10 min recording against a 10 s one, each in a child.
#include <cmath>
#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "bench/proc_probes.h"

namespace {

long PeakOfChild(const std::string& self, DWORD ms) {
    FILE* p = popen((self + " --memory-child " + std::to_string(ms)).c_str(), "r");
    long kb = -1;
    int ok = 0;
    if (p && std::fscanf(p, "%ld %d", &kb, &ok) != 2)
        kb = -1;
    if (p)
        pclose(p);
    return ok ? kb : -1;
}

}  // namespace

// Child mode: records ms of audio flat out and prints the peak resident size in KiB.
int MemoryChild(DWORD ms) {
    const MCIDEVICEID id = StartRecording();
    const bool ok = RecordFor(id, ms, std::chrono::seconds(150));
    StopRecording(id);
    mciSendCommandA(id, MCI_CLOSE, 0, 0);
    std::printf("%ld %d\n", StatusKb("VmHWM:"), ok ? 1 : 0);
    return 0;
}

void PeakMemory(const std::string& dir, const std::string& self) {
    SetDisk(dir, false);
    const long shortRun = PeakOfChild(self, 10 * 1000);
    const long longRun = PeakOfChild(self, 10 * 60 * 1000);
    if (shortRun < 0 || longRun < 0) {
        Line("peak memory, 10 min vs 10 s of audio", 0, "a run did not finish", 0, false, false, "MiB");
        return;
    }
    const double growth = (longRun - shortRun) / 1024.0;
    Line("peak memory, 10 min vs 10 s of audio", longRun / 1024.0, std::to_string(shortRun / 1024.0).substr(0, 6) + " MiB (10 s)",
         static_cast<double>(longRun) / shortRun, true, std::fabs(growth) <= 2.0, "MiB");
}
