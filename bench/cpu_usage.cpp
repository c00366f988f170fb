// The "cpu" and "idle" figures: our CPU and wakeups while recording, beside parecord and arecord.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "bench/proc_probes.h"

namespace {

struct Usage {
    double cpu = 0;      // % of a core
    double wakeups = 0;  // per second
};

// Ours recording alone from the default source for a span (start-up counts for nobody).
Usage OursAlone(int seconds, WakeupSources* sources) {
    const MCIDEVICEID id = StartRecording();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const pid_t self = getpid();
    const double cpu0 = ProcessCpuSeconds(self);
    const std::vector<ThreadWakeups> w0 = WakeupsByThread(self);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu1 = ProcessCpuSeconds(self);
    const std::vector<ThreadWakeups> w1 = WakeupsByThread(self);
    const double wall = Seconds(Clock::now() - start);
    StopRecording(id);
    mciSendCommandA(id, MCI_CLOSE, 0, 0);
    *sources = SourcesOf(w0, w1, self, wall);
    Usage u;
    u.cpu = 100 * (cpu1 - cpu0) / wall;  // measured as the references are
    u.wakeups = sources->capture + sources->writer + sources->main;
    return u;
}

// A reference recorder alone for a span, measured from outside.
Usage ChildAlone(const std::vector<std::string>& args, int seconds) {
    const pid_t pid = Spawn(args);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu0 = ProcessCpuSeconds(pid);
    const long w0 = ProcessWakeups(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu1 = ProcessCpuSeconds(pid);
    const long w1 = ProcessWakeups(pid);
    const double wall = Seconds(Clock::now() - start);
    EndChild(pid);
    Usage u;
    u.cpu = 100 * (cpu1 - cpu0) / wall;
    u.wakeups = (w1 - w0) / wall;
    return u;
}

// One round: ours, parecord and arecord, each recording alone in its own span, since the server
// delivers to every stream of a source at the pace the most demanding one asks for.
void RecordersRound(const std::string& dir, int seconds, bool arecordWorks, Usage* ours, Usage* parecord, Usage* arecord,
                    WakeupSources* sources) {
    *ours = OursAlone(seconds, sources);
    *parecord =
        ChildAlone({"parecord", "--raw", "--rate=44100", "--channels=2", "--format=s16le", dir + "/p.raw"}, seconds);
    if (arecordWorks)
        *arecord = ChildAlone({"arecord", "-q", "-D", "pulse", "-f", "cd", "-t", "raw", dir + "/a.raw"}, seconds);
}

std::string Fmt(double v, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f %s", v, unit);
    return text;
}

}  // namespace

void CpuWhileRecording(const std::string& dir, int seconds, std::initializer_list<bool> sinks) {
    if (!ServerAnswers()) {
        Line("cpu % of a core while recording", 0, "no sound server", 0, false, false, "%");
        return;
    }
    unsetenv("SDL_AUDIODRIVER");
    const bool arecordWorks =
        std::system("timeout 5 arecord -q -D pulse -f cd -t raw -d 1 /dev/null >/dev/null 2>&1") == 0;
    for (bool busy : sinks) {
        const pid_t keep = busy ? StartKeepalive() : -1;
        std::vector<double> oc, pc, ac, ow, pw, aw, capture, writer, main;
        for (int round = 0; round < 3; ++round) {
            Usage o, p, a;
            WakeupSources w;
            RecordersRound(dir, seconds, arecordWorks, &o, &p, &a, &w);
            oc.push_back(o.cpu), pc.push_back(p.cpu), ac.push_back(a.cpu);
            ow.push_back(o.wakeups), pw.push_back(p.wakeups), aw.push_back(a.wakeups);
            capture.push_back(w.capture), writer.push_back(w.writer), main.push_back(w.main);
        }
        EndChild(keep, SIGTERM);
        const std::string sink = busy ? "busy sink" : "idle sink";
        const double o = Median(oc), p = Median(pc), a = Median(ac);
        const double owk = Median(ow), pwk = Median(pw), awk = Median(aw);
        // The goals: no more CPU than parecord on a busy sink and arecord on an idle one; the other
        // two lines have none. Wakeups are what the durability promises cost: a figure, no goal.
        Line(("cpu %, 44.1k stereo, " + sink + ", vs parecord").c_str(), o, Fmt(p, "% parecord"), o / p, p > 0,
             busy ? Met(o <= p) : kNoGoal, "%");
        if (arecordWorks)
            Line(("cpu %, 44.1k stereo, " + sink + ", vs arecord").c_str(), o, Fmt(a, "% arecord"), o / a, a > 0,
                 busy ? kNoGoal : Met(o <= a), "%");
        else
            Line(("cpu %, 44.1k stereo, " + sink + ", vs arecord").c_str(), o, "arecord -D pulse cannot run", 0, false,
                 false, "%");
        Line(("wakeups/s, " + sink + ", vs parecord").c_str(), owk, Fmt(pwk, "/s parecord"), owk / pwk, pwk > 0,
             kNoGoal, "/s");
        if (arecordWorks)
            Line(("wakeups/s, " + sink + ", vs arecord").c_str(), owk, Fmt(awk, "/s arecord"), owk / awk, awk > 0,
                 kNoGoal, "/s");
        if (!busy) {
            // Where our wakeups come from, each against parecord's whole figure.
            const double c = Median(capture), w = Median(writer), m = Median(main);
            Line("  of which the capture loop (fragments)", c, Fmt(pwk, "/s parecord"), c / pwk, pwk > 0, kNoGoal, "/s");
            Line("  of which the writer (nap, header, sync)", w, Fmt(pwk, "/s parecord"), w / pwk, pwk > 0, kNoGoal, "/s");
            Line("  of which the benchmark's main thread", m, Fmt(pwk, "/s parecord"), m / pwk, pwk > 0, kNoGoal, "/s");
        }
    }
}
