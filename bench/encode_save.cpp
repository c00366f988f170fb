// The encoded saves of the "save" figure: a 10 min take saved as FLAC, Opus and MP3 against flac,
// opusenc and lame at the same settings on the same WAV, each made durable as the save is; and the
// peak memory of a 10 min save against a 10 s one, each in a child of self.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "bench/proc_probes.h"
#include "tests/support/tone_file.h"

namespace {

constexpr int kRate = 44100;

// Music-like enough for a codec to work at: three tones that move, and a little noise.
double MusicValue(uint64_t i, int c) {
    const double t = static_cast<double>(i) / kRate;
    static uint32_t seed = 1;
    seed = seed * 1103515245u + 12345u;
    const double noise = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
    return 0.3 * std::sin(2 * M_PI * (220 + 20 * std::sin(t)) * t + c) + 0.2 * std::sin(2 * M_PI * 660 * t) * std::sin(t * 3) +
           0.1 * std::sin(2 * M_PI * (3000 + c * 100) * t) + 0.02 * noise;
}

std::string MakeTake(const std::string& dir, const char* name, int seconds) {
    const std::string path = dir + "/" + name;
    WriteToneFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate, static_cast<uint64_t>(seconds) * kRate, MusicValue);
    return path;
}

double SaveSeconds(MCIDEVICEID id, const std::string& target) {
    MCI_SAVE_PARMSA s;
    s.lpfilename = target.c_str();
    const auto start = Clock::now();
    const MCIERROR err =
        mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_SAVE_REPLACE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&s));
    return err ? -1 : Seconds(Clock::now() - start);
}

double CommandSeconds(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return Seconds(Clock::now() - start);
}

double SizeOf(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : -1;
}

bool Have(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0; }

long PeakOfSaveChild(const std::string& self, const std::string& source, const std::string& target) {
    FILE* p = popen((self + " --save-memory-child '" + source + "' '" + target + "'").c_str(), "r");
    long kb = -1;
    int ok = 0;
    if (p && std::fscanf(p, "%ld %d", &kb, &ok) != 2)
        kb = -1;
    if (p)
        pclose(p);
    return ok ? kb : -1;
}

}  // namespace

int SaveMemoryChild(const std::string& source, const std::string& target) {
    const MCIDEVICEID id = OpenWave(source);
    const bool ok = id != 0 && SaveSeconds(id, target) >= 0;
    mciSendCommandA(id, MCI_CLOSE, 0, 0);
    std::printf("%ld %d\n", StatusKb("VmHWM:"), ok ? 1 : 0);
    return 0;
}

void SaveEncoded(const std::string& dir, const std::string& self) {
    const std::string take = MakeTake(dir, "music.wav", 600);
    const MCIDEVICEID id = OpenWave(take);
    struct Kind {
        const char* name;
        const char* ext;
        const char* program;
        std::string reference;  // the reference's command, writing ref.<ext>
        double goal;
        bool size;  // the size is a figure too (lossless: the same bytes, how well packed)
    };
    const std::string ref = dir + "/ref.";
    // The same settings: FLAC level 5; Opus 64 kbit/s a channel; LAME's VBR quality 2.
    const Kind kinds[] = {
        {"FLAC", "flac", "flac", "flac -5 -s -f -o '" + ref + "flac' '" + take + "'", 1.0, true},
        {"Opus", "opus", "opusenc", "opusenc --quiet --bitrate 128 '" + take + "' '" + ref + "opus'", 1.2, false},
        {"MP3", "mp3", "lame", "lame --quiet -V 2 '" + take + "' '" + ref + "mp3'", 1.2, false},
    };
    for (const Kind& k : kinds) {
        const std::string title = std::string("save 10 min as ") + k.name + " vs " + k.program + " (median of 3)";
        if (!Have(k.program)) {
            Line(title.c_str(), 0, std::string(k.program) + " is missing", 0, false, false, "s");
            continue;
        }
        const std::string ours = dir + "/ours." + k.ext;
        // Each made durable as a save is: the reference's file is synced after it is written. The
        // runs alternate, and the medians are compared, so that a neighbour's load falls on both.
        std::vector<double> rs, os;
        for (int round = 0; round < 3; ++round) {
            rs.push_back(CommandSeconds(k.reference + " && sync '" + ref + k.ext + "'"));
            os.push_back(SaveSeconds(id, ours));
        }
        const bool failed = *std::min_element(rs.begin(), rs.end()) <= 0 || *std::min_element(os.begin(), os.end()) < 0;
        const double r = Median(rs), o = failed ? -1 : Median(os);
        if (failed) {
            Line(title.c_str(), o, "a run failed", 0, false, false, "s");
            continue;
        }
        Line(title.c_str(), o, std::to_string(r).substr(0, 6) + " s " + k.program, o / r, true, o / r <= k.goal, "s");
        if (k.size) {
            const double so = SizeOf(ours), sr = SizeOf(ref + k.ext);
            Line((std::string("size of 10 min as ") + k.name + " vs " + k.program + " -5").c_str(), so / 1e6,
                 std::to_string(sr / 1e6).substr(0, 6) + " MB " + k.program, so / sr, true, so / sr <= 1.02, "MB");
        }
    }
    mciSendCommandA(id, MCI_CLOSE, 0, 0);

    const std::string shortTake = MakeTake(dir, "short.wav", 10);
    for (const char* ext : {"flac", "ogg", "opus", "mp3"}) {
        const long s = PeakOfSaveChild(self, shortTake, dir + "/mem-short." + ext);
        const long l = PeakOfSaveChild(self, take, dir + "/mem-long." + ext);
        const std::string title = std::string("peak memory, saving 10 min vs 10 s as .") + ext;
        if (s < 0 || l < 0) {
            Line(title.c_str(), 0, "a run did not finish", 0, false, false, "MiB");
            continue;
        }
        Line(title.c_str(), l / 1024.0, std::to_string(s / 1024.0).substr(0, 6) + " MiB (10 s)", static_cast<double>(l) / s, true,
             static_cast<double>(l) / s <= 1.05, "MiB");
    }
}
