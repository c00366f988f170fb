// The "pause" figure: ten Pause/Pause cycles of a take on a busy sink whose input is a ramp (its
// frames count up), so each pause shows in the take as a jump of the ramp: the frames it skipped
// against the time the pause lasted are the sound missing (or extra) at its two edges. Then our
// CPU and wakeups during a long pause, against this same program with nothing open.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sndfile.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "bench/proc_probes.h"
#include "tests/support/ramp.h"

namespace {

constexpr int kPauseRate = 44100;
constexpr int kPauseCycles = 10;
constexpr double kPauseEdgeGoalMs = 30;

struct PauseSpan {
    double cpu = 0;  // % of a core
    WakeupSources wakeups;
};

// Our CPU and wakeups over `seconds` of whatever runs now.
PauseSpan MeasurePause(double seconds) {
    const pid_t self = getpid();
    const double cpu0 = ProcessCpuSeconds(self);
    const std::vector<ThreadWakeups> w0 = WakeupsByThread(self);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu1 = ProcessCpuSeconds(self);
    const std::vector<ThreadWakeups> w1 = WakeupsByThread(self);
    const double wall = Seconds(Clock::now() - start);
    return {100 * (cpu1 - cpu0) / wall, SourcesOf(w0, w1, self, wall)};
}

// The left channel of a saved take.
std::vector<uint16_t> PausedTakeRamp(const std::string& path) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    if (sf == nullptr || info.channels != 2)
        return {};
    std::vector<short> all(static_cast<size_t>(info.frames) * 2);
    sf_readf_short(sf, all.data(), info.frames);
    sf_close(sf);
    std::vector<uint16_t> left;
    for (size_t i = 0; i + 1 < all.size(); i += 2)
        left.push_back(static_cast<uint16_t>(all[i]));
    return left;
}

std::string PauseFmt(double v, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f %s", v, unit);
    return text;
}

}  // namespace

void PauseEdges(const std::string& dir) {
    if (!ServerAnswers()) {
        std::printf("pause: no sound server answers\n");
        return;
    }
    const std::string ramp = dir + "/pause-ramp.raw", take = dir + "/pause.wav";
    {
        const std::vector<uint8_t> raw = RampFrames(static_cast<size_t>(kPauseRate) * 60);
        std::ofstream(ramp, std::ios::binary).write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    }
    // The ramp keeps the sink busy; its monitor is the default input.
    const pid_t player = Spawn({"pacat", "--playback", "--latency-msec=50", "--format=s16le", "--rate=44100", "--channels=2", ramp});
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past a null sink's first burst

    const PauseSpan idle = MeasurePause(3);  // this program with nothing open: the reference
    const MCIDEVICEID id = StartRecording();
    if (id == 0) {
        EndChild(player);
        return;
    }
    MCI_GENERIC_PARMS generic{};
    const auto send = [&](UINT msg) { mciSendCommandA(id, msg, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&generic)); };
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::vector<double> pausedMs;
    PauseSpan paused;
    for (int i = 0; i < kPauseCycles; ++i) {
        const auto at = Clock::now();
        send(MCI_PAUSE);
        // One pause is long, and measured; the others vary, so no pause is a whole number of ramp turns.
        if (i == kPauseCycles / 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            paused = MeasurePause(5);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(400 + 70 * i));
        }
        send(MCI_RESUME);
        pausedMs.push_back(1000 * Seconds(Clock::now() - at));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
    const DWORD missedMs = Status(id, MCI_WAVE_STATUS_MISSEDTIME);
    StopRecording(id);
    MCI_SAVE_PARMSA save{};
    save.lpfilename = take.c_str();
    const bool saved = mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT | MCI_SAVE_REPLACE, reinterpret_cast<DWORD_PTR>(&save)) == 0;
    mciSendCommandA(id, MCI_CLOSE, 0, 0);
    EndChild(player);

    // Each jump of the ramp is a pause: the frames it skipped, its wraps of 65536 frames counted
    // from the time the pause lasted.
    const std::vector<uint16_t> v = saved ? PausedTakeRamp(take) : std::vector<uint16_t>{};
    std::vector<double> errors;  // ms; above 0 sound missing, below 0 sound heard while paused
    size_t jumps = 0;
    for (size_t i = RampStart(v); i + 1 < v.size(); ++i) {
        const uint16_t step = static_cast<uint16_t>(v[i + 1] - v[i] - 1);
        if (step == 0)
            continue;
        if (jumps < pausedMs.size()) {
            const double expected = pausedMs[jumps] * kPauseRate / 1000;
            const double turns = std::round((expected - step) / 65536);
            errors.push_back(1000 * (step + turns * 65536 - expected) / kPauseRate);
        }
        ++jumps;
    }
    if (jumps != pausedMs.size()) {
        std::printf("pause: %zu jumps in the take for %zu pauses (the ramp did not come through whole)\n", jumps,
                    pausedMs.size());
        return;
    }
    if (std::getenv("BENCH_PAUSE_EACH"))
        for (size_t i = 0; i < errors.size(); ++i)
            std::printf("pause %zu: %.0f ms, edges %+.1f ms\n", i + 1, pausedMs[i], errors[i]);
    double worst = 0, missing = 0, extra = 0;
    for (double e : errors) {
        worst = std::max(worst, std::fabs(e));
        missing = std::max(missing, e);
        extra = std::max(extra, -e);
    }
    std::vector<double> abs;
    for (double e : errors)
        abs.push_back(std::fabs(e));
    LineMs("pause: both edges of a pause, worst of 10", worst, kPauseEdgeGoalMs, 0, "(none: no recorder pauses)");
    LineMs("pause: both edges of a pause, median of 10", Median(abs), kPauseEdgeGoalMs, 0, "(none)");
    LineMs("pause: sound missing at a pause's edges, most", missing, kPauseEdgeGoalMs, 0, "(none)");
    LineMs("pause: sound heard while paused in the take, most", extra, kPauseEdgeGoalMs, 0, "(none)");
    LineMs("pause: sound told missed over the ten pauses", missedMs, 0, 0, "(none)");
    const double ours = paused.wakeups.capture + paused.wakeups.writer + paused.wakeups.main;
    const double theirs = idle.wakeups.capture + idle.wakeups.writer + idle.wakeups.main;
    Line("pause: CPU while paused vs nothing open", paused.cpu, PauseFmt(idle.cpu, "% idle"), paused.cpu / idle.cpu,
         idle.cpu > 0, kNoGoal, "%");
    Line("pause: wakeups/s while paused vs nothing open", ours, PauseFmt(theirs, "/s idle"), ours / theirs, theirs > 0, kNoGoal,
         "/s");
    // The capture's and the writer's against the idle program's whole figure; the capture's goal is none at all.
    Line("pause: capture wakeups/s while paused", paused.wakeups.capture, PauseFmt(theirs, "/s idle"),
         paused.wakeups.capture / theirs, theirs > 0, paused.wakeups.capture == 0 ? 1 : 0, "/s");
    Line("pause: writer wakeups/s while paused", paused.wakeups.writer, PauseFmt(theirs, "/s idle"),
         paused.wakeups.writer / theirs, theirs > 0, kNoGoal, "/s");
}
