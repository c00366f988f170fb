// The "mix" figure: our CPU while recording the input and what the computer plays in one take,
// against the same program recording the input alone, on a busy sink. How far the two drift apart
// on clocks that differ is the "mix-skew" figure (mix_skew.cpp).
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "bench/proc_probes.h"

namespace {

// Our CPU (% of a core) over a span of a take, mixed or not; start-up counts for neither.
double TakeCpu(DWORD mix, int seconds) {
    const MCIDEVICEID id = StartRecording();
    StopRecording(id);
    MCI_WAVE_SET_PARMS set;
    set.dwAudio = mix;
    MCI_RECORD_PARMS r;
    if (mciSendCommandA(id, MCI_SET, MCI_WAIT | MCI_WAVE_SET_MIX, reinterpret_cast<DWORD_PTR>(&set)) ||
        mciSendCommandA(id, MCI_RECORD, 0, reinterpret_cast<DWORD_PTR>(&r))) {
        mciSendCommandA(id, MCI_CLOSE, 0, 0);
        return -1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu0 = ProcessCpuSeconds(getpid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = ProcessCpuSeconds(getpid()) - cpu0;
    const double wall = Seconds(Clock::now() - start);
    StopRecording(id);
    mciSendCommandA(id, MCI_CLOSE, 0, 0);
    return 100 * cpu / wall;
}

}  // namespace

void MixCost(int seconds) {
    if (!ServerAnswers()) {
        Line("cpu % of a mixed take", 0, "no sound server", 0, false, false, "%");
        return;
    }
    unsetenv("SDL_AUDIODRIVER");
    const pid_t keep = StartKeepalive();
    std::vector<double> mixed, single;
    bool refused = false;
    for (int round = 0; round < 3 && !refused; ++round) {
        single.push_back(TakeCpu(MCI_WAVE_MIX_OFF, seconds));
        mixed.push_back(TakeCpu(MCI_WAVE_MIX_ON, seconds));
        refused = mixed.back() < 0;
    }
    EndChild(keep, SIGTERM);
    if (refused) {
        Line("cpu %, 44.1k stereo, mixed take vs the input alone", 0, "the server offers no monitor", 0, false, false, "%");
    } else {
        const double m = Median(mixed), s = Median(single);
        char reference[64];
        std::snprintf(reference, sizeof reference, "%.3f %% the input alone", s);
        Line("cpu %, 44.1k stereo, mixed take vs the input alone", m, reference, m / s, s > 0, Met(m <= 2 * s), "%");
    }
}
