// The benchmark of the waveaudio device: the table of its figures, --help, and main, which runs the
// figures asked for (each in a file of its own, printed as a ratio against a reference run in this
// job) in the table's order. `--help` lists them by name.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"

namespace {

// name is what an argument must equal, what is Help's text, and needsServer only adds "[sound
// server]" to it.
struct Figure {
    const char* name;
    const char* what;
    bool needsServer;
};

// In the order a full run prints them.
constexpr Figure kFigures[] = {
    {"open", "open a 1 GiB file vs a 1 MiB one (header only, so the same time)", false},
    {"save", "save a 10 min recording vs cp, and vs cp + sync; as FLAC, Opus, MP3 vs flac, opusenc, lame; memory", false},
    {"memory", "peak memory recording 10 min vs 10 s (flat however long)", false},
    {"cpu", "CPU and wakeups while recording vs parecord and arecord, idle and busy sink", true},
    {"idle", "the cpu figure on the idle sink alone, with our wakeups by thread", true},
    {"loss", "sound lost of a 3 s take on a busy sink vs parecord", true},
    {"playback", "playback lag to the first frame and position error vs a minimal SDL2 player", true},
    {"stop", "Stop on a disk whose sync takes 200 ms vs a plain disk", false},
    {"loaded", "sound lost of a long take with every core busy vs parecord at 20 ms, and how much was told", true},
    {"mix", "CPU of a take of the input and what the computer plays vs the input alone, busy sink", true},
    {"mix-skew", "offset of the computer's sound from the input over a mixed take whose input clock runs 200 ppm fast", true},
    {"pause", "ten pauses of a take on a busy sink: sound missing or extra at the edges; CPU and wakeups while paused", true},
};

int Help() {
    std::printf("usage: bench/run [FIGURE...]   (no figure: all but idle, which cpu includes)\n\nfigures:\n");
    for (const Figure& f : kFigures)
        std::printf("  %-9s %s%s\n", f.name, f.what, f.needsServer ? " [sound server]" : "");
    std::printf("\nBENCH_CPU_SECONDS sets the span of each cpu round (default 30); BENCH_LOADED_SECONDS the loaded\n"
                "take (default 300). loaded runs only when named; BENCH_SERVER=pipewire runs on PipeWire.\n"
                "mix-skew runs only when named, on a private PulseAudio: BENCH_MIX_SKEW_SECONDS sets its take\n"
                "(default 600), BENCH_MIX_SKEW_PPM the input's skews (default 200; e.g. \"200,-200\").\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The benchmark runs itself, by the path in self, as a child with these exact argument counts;
    // they are checked before names so they are never taken for unknown figures.
    if (argc == 2 && std::strcmp(argv[1], "--stop-child") == 0)
        return StopChild();
    if (argc == 4 && std::strcmp(argv[1], "--save-memory-child") == 0)
        return SaveMemoryChild(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--memory-child") == 0)
        return MemoryChild(static_cast<DWORD>(std::atol(argv[2])));
    std::vector<std::string> chosen;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h")
            return Help();
        const bool known = std::any_of(std::begin(kFigures), std::end(kFigures), [&](const Figure& f) { return a == f.name; });
        if (!known) {
            std::fprintf(stderr, "%s: no figure named '%s' (--help lists them)\n", argv[0], a.c_str());
            // An unknown name ends the run with status 2 before any figure starts.
            return 2;
        }
        chosen.push_back(a);
    }
    const auto wanted = [&](const char* name) {
        if (chosen.empty())
            return std::strcmp(name, "idle") != 0 && std::strcmp(name, "loaded") != 0 && std::strcmp(name, "mix-skew") != 0;
        return std::find(chosen.begin(), chosen.end(), name) != chosen.end();
    };
    int cpuSeconds = 30;
    if (const char* s = std::getenv("BENCH_CPU_SECONDS"))
        cpuSeconds = std::max(1, std::atoi(s));
    // mkdtemp fills in the XXXXXX of this array, so the folder's name is unique to the run.
    char name[] = "/tmp/miravell-bench-XXXXXX";
    const std::string dir = mkdtemp(name);
    std::filesystem::create_directory(dir + "/tmp");
    // Temporary files go under the run's folder, which remove_all deletes at the end.
    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    // The benchmark's takes stay out of the user's state folder, and go with the run's folder.
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    // A short tone as capture input; the disk driver gives silence after it.
    std::vector<int16_t> tone(44100 * 2);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000 * std::sin(i * 0.03));
    // Two bytes a sample: 88200 samples write 176400 bytes.
    std::ofstream(dir + "/in.raw", std::ios::binary).write(reinterpret_cast<const char*>(tone.data()), tone.size() * 2);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

    if (wanted("open"))
        OpenLargeFile(dir);
    if (wanted("save")) {
        SaveLongRecording(dir);
        SaveEncoded(dir, self);
    }
    if (wanted("memory"))
        PeakMemory(dir, self);
    // cpu runs both the idle and the busy sink; idle alone runs only the idle one, so naming both
    // does not measure the idle sink twice.
    if (wanted("cpu"))
        CpuWhileRecording(dir, cpuSeconds, {false, true});
    else if (wanted("idle"))
        CpuWhileRecording(dir, cpuSeconds, {false});
    if (wanted("loss"))
        StartLoss(dir);
    if (wanted("playback"))
        PlaybackLag(dir);
    if (wanted("stop")) {
        // Stop is timed with the disk driver at its real-time pace.
        SetDisk(dir, true);
        StopTime(dir, self);
    }
    if (wanted("pause"))
        PauseEdges(dir);
    // The mix figure takes at most 10 s a round, whatever BENCH_CPU_SECONDS says.
    if (wanted("mix"))
        MixCost(std::min(cpuSeconds, 10));
    if (wanted("mix-skew")) {
        const char* s = std::getenv("BENCH_MIX_SKEW_SECONDS");
        std::vector<double> ppms;
        // Reads a comma list such as "200,-200" into 200 and -200, stopping at the first text that
        // is not a number; an empty list falls back to 200.
        for (const char* p = std::getenv("BENCH_MIX_SKEW_PPM"); p && *p;) {
            char* end = nullptr;
            const double ppm = std::strtod(p, &end);
            if (end == p)
                break;
            ppms.push_back(ppm);
            p = *end == ',' ? end + 1 : end;
        }
        // The take lasts at least 20 s, 600 by default.
        MixSkew(dir, s ? std::max(20, std::atoi(s)) : 600, ppms.empty() ? std::vector<double>{200} : ppms);
    }
    if (wanted("loaded")) {
        const char* s = std::getenv("BENCH_LOADED_SECONDS");
        // Drops the disk driver that earlier figures may have set, so the loaded take runs on the
        // real sound driver.
        unsetenv("SDL_AUDIODRIVER");
        // The loaded take lasts at least 5 s, 300 by default.
        LoadedLoss(dir, s ? std::max(5, std::atoi(s)) : 300);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
