// The "loaded" figure: sound lost by a long take on a machine whose cores are kept busy, beside
// parecord at 20 ms recording the same input. The input is a ramp that rises by one each frame, so
// every frame either recording lost shows as a jump; the silence the device kept for sound it
// reported missing is told apart (a run of zeros the ramp never has).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "platform/mci/mci.h"
#include "tests/support/ramp.h"

extern char** environ;

namespace {

pid_t Start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

void End(pid_t pid, int signal) {
    if (pid <= 0)
        return;
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
}

// One place where the ramp jumped: where (in frames of the recording), how much, and how much
// of it silence stands for.
struct Jump {
    uint64_t at = 0, missing = 0, filled = 0, zeros = 0;
    uint16_t from = 0;  // the ramp's value before it: the same jump in another recording has it too
};

struct Losses {
    uint64_t frames = 0;    // the ramp's frames the recording covers
    uint64_t lost = 0;      // frames of the ramp that are not in it
    uint64_t filled = 0;    // of those, stood for by silence of their length (the device's gap fill)
    std::vector<Jump> jumps;
    std::vector<Jump> quiet;  // silence where the ramp lost nothing (missing: the silence's length)
};

// The same place of the input in another recording: the ramp's value there, and as much missing.
bool Shares(const std::vector<Jump>& others, const Jump& j) {
    return std::any_of(others.begin(), others.end(), [&](const Jump& o) {
        const auto d = static_cast<uint16_t>(o.from - j.from);
        return (d <= 2 || d >= 65534) && (o.missing > j.missing ? o.missing - j.missing : j.missing - o.missing) <= 2;
    });
}

// Left channel of 16-bit stereo frames; a run of two or more zero frames is silence kept in place
// of lost sound (the ramp is zero once in 65536 frames, alone).
Losses RampLosses(const std::vector<uint8_t>& raw) {
    const std::vector<uint16_t> v = RampValues(raw);
    const size_t i = RampStart(v);
    Losses l;
    if (i >= v.size())
        return l;
    // Between two frames of the ramp, any run of zeros is silence: the input's own (its player ran
    // dry: the ramp goes on where it was) or what the device kept for sound it missed (the ramp
    // jumps by as much). What the ramp jumped beyond the frames present is lost.
    size_t last = i;
    for (size_t k = i + 1; k < v.size(); ++k) {
        size_t zeros = 0;
        while (k + zeros + 1 < v.size() && v[k + zeros] == 0 && v[k + zeros + 1] == 0)
            ++zeros;
        if (zeros > 0)
            ++zeros;  // the run's last zero
        if (zeros >= 2) {
            k += zeros;
            if (k >= v.size())
                break;
        } else {
            zeros = 0;
        }
        const uint16_t step = static_cast<uint16_t>(v[k] - v[last]);
        const uint64_t present = (k - last) - zeros;
        if (step > present && step < 32768) {
            const uint64_t missing = step - present;
            l.lost += missing;
            l.filled += std::min<uint64_t>(missing, zeros);
            l.jumps.push_back({k - i, missing, std::min<uint64_t>(missing, zeros), zeros, v[last]});
        } else if (zeros >= 2 && step == present) {
            l.quiet.push_back({k - i, zeros, 0, zeros, v[last]});
        }
        last = k;
    }
    l.frames = v.size() - i;
    return l;
}

// Each loss of 2 ms or more and each run of silence of one recording, one line each: where (s into
// the recording), how long, the silence before it, and whether the other recording has it too.
void PrintEach(const char* who, const Losses& mine, const Losses& other, uint32_t rate) {
    const double ms = 1000.0 / rate;
    for (const Jump& j : mine.jumps)
        if (j.missing >= rate / 500)
            std::printf("    %s lost %7.1f ms at %8.3f s, silence before it %6.1f ms%s\n", who, j.missing * ms,
                        j.at / static_cast<double>(rate), j.zeros * ms, Shares(other.jumps, j) ? ", the other too" : "");
    for (const Jump& q : mine.quiet)
        std::printf("    %s silence %6.1f ms at %8.3f s, nothing lost%s\n", who, q.missing * ms,
                    q.at / static_cast<double>(rate), Shares(other.quiet, q) ? ", the other too" : "");
}

}  // namespace

void LoadedLoss(const std::string& dir, int seconds) {
    const std::string sink = CommandOutput("pactl get-default-sink 2>/dev/null");
    const std::string sinks = CommandOutput("pactl list short sinks 2>/dev/null");
    const std::string name = sink.substr(0, sink.find('\n'));
    int rate = 0;
    for (size_t at = 0; at < sinks.size();) {
        const size_t end = sinks.find('\n', at);
        const std::string line = sinks.substr(at, end - at);
        if (line.find("\t" + name + "\t") != std::string::npos) {
            const size_t hz = line.rfind("Hz");
            const size_t from = line.rfind(' ', hz);
            rate = std::atoi(line.substr(from + 1, hz - from - 1).c_str());
        }
        at = end == std::string::npos ? sinks.size() : end + 1;
    }
    if (name.empty() || rate <= 0) {
        std::printf("loaded: no default sink with a rate (pactl list short sinks)\n");
        return;
    }
    const std::string ramp = dir + "/ramp.raw", heard = dir + "/parecord.raw", take = dir + "/loaded.wav";
    {
        const std::vector<uint8_t> raw = RampFrames(static_cast<size_t>(rate) * static_cast<size_t>(seconds + 20));
        std::ofstream(ramp, std::ios::binary).write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    }
    const std::string r = "--rate=" + std::to_string(rate);
    const pid_t player = Start({"pacat", "--playback", "--latency-msec=50", "--device=" + name, "--format=s16le", r, "--channels=2", ramp});
    const pid_t reference = Start({"parecord", "--latency-msec=20", "--raw", "--format=s16le", r, "--channels=2", heard});
    // BENCH_LOADED_PROFILE: a file for PipeWire's profiler (every graph cycle, its timing and xruns).
    const char* profile = std::getenv("BENCH_LOADED_PROFILE");
    // It runs in the bench's folder: at its end it writes its plots and page where it stands.
    const pid_t profiler =
        profile ? Start({"sh", "-c", "cd \"$0\" && exec pw-profiler -o \"$1\"", dir, std::filesystem::absolute(profile).string()}) : -1;
    std::vector<pid_t> load;
    // BENCH_LOADED_BUSY: how many busy loops (default one a core; 0 for the same take unloaded).
    const char* busy = std::getenv("BENCH_LOADED_BUSY");
    for (long n = busy ? std::atol(busy) : sysconf(_SC_NPROCESSORS_ONLN); n > 0; --n)
        load.push_back(Start({"sh", "-c", "while :; do :; done"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));

    MCI_OPEN_PARMSA open{};
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = "";
    mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
    const MCIDEVICEID id = open.wDeviceID;
    MCI_WAVE_SET_PARMS f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = static_cast<DWORD>(rate);
    f.wBitsPerSample = 16;
    mciSendCommandA(id, MCI_SET, MCI_WAIT | MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC |
                                     MCI_WAVE_SET_BITSPERSAMPLE, reinterpret_cast<DWORD_PTR>(&f));
    MCI_RECORD_PARMS rec{};
    if (id == 0 || mciSendCommandA(id, MCI_RECORD, 0, reinterpret_cast<DWORD_PTR>(&rec)) != 0) {
        std::printf("loaded: the recording could not start\n");
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        MCI_GENERIC_PARMS g{};
        mciSendCommandA(id, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&g));
    }
    const DWORD missedMs = Status(id, MCI_WAVE_STATUS_MISSEDTIME), lostMs = Status(id, MCI_WAVE_STATUS_LOSTTIME);
    MCI_SAVE_PARMSA save{};
    save.lpfilename = take.c_str();
    mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&save));
    mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0);
    for (pid_t p : load)
        End(p, SIGKILL);
    End(reference, SIGINT);
    End(profiler, SIGINT);
    End(player, SIGTERM);

    std::vector<uint8_t> ours, theirs;
    {
        std::ifstream in(take, std::ios::binary);
        ours.assign(std::istreambuf_iterator<char>(in), {});
        ours.erase(ours.begin(), ours.begin() + std::min<size_t>(ours.size(), 44));  // a fresh save's plain header
        std::ifstream ref(heard, std::ios::binary);
        theirs.assign(std::istreambuf_iterator<char>(ref), {});
    }
    const Losses o = RampLosses(ours), p = RampLosses(theirs);
    const double ms = 1000.0 / rate;
    std::printf("loaded, %d s take at %d Hz with %s:\n", seconds, rate,
                busy ? (std::string(busy) + " busy loops").c_str() : "every core kept busy");
    std::printf("  ours     covered %8.1f s, lost %7.1f ms, of which kept as silence %7.1f ms; device told missed %u ms, disk-lost %u ms\n",
                o.frames / static_cast<double>(rate), o.lost * ms, o.filled * ms, missedMs, lostMs);
    // Each loss of 2 ms or more: one parecord has at the same place of the ramp happened before the
    // capture (the input's player or the server's graph); the rest is our capture's own, and the
    // take must keep silence for it in its place. Silence where nothing was lost that parecord did
    // not hear is silence the device kept for a loss that was none.
    const uint64_t twoMs = static_cast<uint64_t>(rate) / 500;
    int big = 0, shared = 0, own = 0, ownFilled = 0;
    std::string untold;
    for (const Jump& j : o.jumps) {
        if (j.missing < twoMs)
            continue;
        ++big;
        if (Shares(p.jumps, j)) {
            ++shared;
            continue;
        }
        ++own;
        if (j.filled + twoMs / 2 >= j.missing) {
            ++ownFilled;
        } else {
            char line[96];
            std::snprintf(line, sizeof line, " %.1f ms at %.1f s (%.1f kept)", j.missing * ms, j.at / static_cast<double>(rate),
                          j.filled * ms);
            untold += line;
        }
    }
    uint64_t small = 0, falseSilence = 0;
    int falseRuns = 0;
    for (const Jump& j : o.jumps)
        small += j.missing < twoMs ? j.missing : 0;
    for (const Jump& q : o.quiet)
        if (!Shares(p.quiet, q)) {
            ++falseRuns;
            falseSilence += q.missing;
        }
    std::printf("  ours: %d losses of 2 ms or more, %d of them parecord has too (before the capture); the capture's own %d, "
                "%d kept as silence in place (goal: all)%s; smaller losses %.1f ms in all\n",
                big, shared, own, ownFilled, untold.empty() ? "" : (", not kept:" + untold).c_str(), small * ms);
    std::printf("  ours: silence where nothing was lost and parecord heard none: %d runs, %.1f ms (goal 0)\n", falseRuns,
                falseSilence * ms);
    std::printf("  parecord covered %8.1f s, lost %7.1f ms\n", p.frames / static_cast<double>(rate), p.lost * ms);
    PrintEach("ours    ", o, p, static_cast<uint32_t>(rate));
    PrintEach("parecord", p, o, static_cast<uint32_t>(rate));
    const double ourLoss = o.lost * ms, theirLoss = p.lost * ms;
    std::printf("  ratio of sound lost ours/parecord %s (goal <= 1.0); unreported loss of ours %.1f ms (goal 0)\n",
                theirLoss > 0 ? std::to_string(ourLoss / theirLoss).c_str() : (ourLoss > 0 ? "inf" : "n/a (neither lost)"),
                (o.lost - o.filled) * ms);
    std::fflush(stdout);
}
