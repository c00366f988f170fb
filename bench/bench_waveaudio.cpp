// Benchmarks of the waveaudio device, each printed as a ratio against a reference run in this job:
// open time of a large file, save time, peak memory of a long recording, CPU and wakeups while
// recording, sound lost of a take, playback lag and position. `--help` lists them by name.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/figures.h"
#include "platform/mci/mci.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/wave_format.h"
#include <SDL.h>
#include <sndfile.h>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// met: 1 the goal is met, 0 it is not, kNoGoal for a figure that only explains another.
constexpr int kNoGoal = 2;

void Line(const char* name, double ours, const std::string& reference, double ratio, bool haveRatio, int met,
          const char* unit) {
    if (haveRatio)
        std::printf("%-44s ours %10.4f %-4s reference %-22s ratio %7.3f  goal %s\n", name, ours, unit,
                    reference.c_str(), ratio, met == kNoGoal ? "-" : met ? "met" : "NOT met");
    else
        std::printf("%-44s ours %10.4f %-4s reference %-22s ratio     n/a  goal %s\n", name, ours, unit,
                    reference.c_str(), "unknown");
    std::fflush(stdout);
}

// A figure in milliseconds against a reference measured the same way, and a fixed goal.
void LineMs(const std::string& name, double ms, double goal, double reference, const char* referenceName) {
    char ref[64];
    std::snprintf(ref, sizeof ref, "%.1f ms %s", reference, referenceName);
    char ratio[32] = "    n/a";
    if (reference > 0)
        std::snprintf(ratio, sizeof ratio, "%7.3f", ms / reference);
    std::printf("%-52s ours %8.1f ms  reference %-22s ratio %s  goal <= %.0f ms %s\n", name.c_str(), ms, ref, ratio, goal,
                ms <= goal ? "met" : "NOT met");
    std::fflush(stdout);
}

MCIDEVICEID OpenWave(const std::string& element) {
    MCI_OPEN_PARMSA p;
    p.lpstrDeviceType = "waveaudio";
    p.lpstrElementName = element.c_str();
    return mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p)) ? 0
                                                                                                                   : p.wDeviceID;
}

DWORD Status(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS p;
    p.dwItem = item;
    mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&p));
    return static_cast<DWORD>(p.dwReturn);
}

// Opens an empty device in 44.1 kHz stereo 16-bit and starts recording (no window to notify).
MCIDEVICEID StartRecording() {
    const MCIDEVICEID id = OpenWave("");
    MCI_WAVE_SET_PARMS f;
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = 44100;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 4;
    f.nAvgBytesPerSec = 176400;
    MCI_RECORD_PARMS r;
    if (id == 0 || mciSendCommandA(id, MCI_SET, MCI_WAIT | 0x3F0000, reinterpret_cast<DWORD_PTR>(&f)) ||
        mciSendCommandA(id, MCI_RECORD, 0, reinterpret_cast<DWORD_PTR>(&r))) {
        std::fprintf(stderr, "recording could not start\n");
        std::exit(1);
    }
    return id;
}

void StopRecording(MCIDEVICEID id) {
    MCI_GENERIC_PARMS g;
    mciSendCommandA(id, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&g));
}

// Records until the device holds ms of audio (bounded by limit).
bool RecordFor(MCIDEVICEID id, DWORD ms, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Status(id, MCI_STATUS_LENGTH) < ms) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

long StatusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

void SetDisk(const std::string& dir, bool realTime) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (dir + "/in.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (dir + "/out.raw").c_str(), 1);
    if (realTime)
        unsetenv("SDL_DISKAUDIODELAY");
    else
        setenv("SDL_DISKAUDIODELAY", "0", 1);
}

// A running process's CPU time so far: the scheduler's nanoseconds on a CPU, summed over its
// threads. The clock ticks of /proc/PID/stat (10 ms) are too coarse for a recorder's 0.1 %.
double ProcessCpuSeconds(pid_t pid) {
    unsigned long long ns = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long onCpu = 0;
        if (schedstat >> onCpu)
            ns += onCpu;
    }
    return static_cast<double>(ns) / 1e9;
}

// Voluntary context switches (wakeups) of each thread of a process so far, by thread id.
struct ThreadWakeups {
    long tid = 0;
    std::string name;
    long count = 0;
};

std::vector<ThreadWakeups> WakeupsByThread(pid_t pid) {
    std::vector<ThreadWakeups> threads;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        ThreadWakeups t;
        t.tid = std::atol(task.path().filename().c_str());
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0)
                t.name = line.substr(line.find_first_not_of(" \t", 5));
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                t.count = std::atol(line.c_str() + 24);
        }
        threads.push_back(t);
    }
    return threads;
}

// Wakeups of a process so far: the voluntary context switches of all its threads.
long ProcessWakeups(pid_t pid) {
    long total = 0;
    for (const ThreadWakeups& t : WakeupsByThread(pid))
        total += t.count;
    return total;
}

// Our wakeups in a span by source: the sound server's loop (capture fragments), the writer (its
// nap, the header and the durability sync) and the benchmark's own main thread. Threads are told
// apart by name: libpulse names its loop thread; the writer has the process's name.
struct WakeupSources {
    double capture = 0, writer = 0, main = 0;
};

WakeupSources SourcesOf(const std::vector<ThreadWakeups>& before, const std::vector<ThreadWakeups>& after, pid_t self,
                        double wall) {
    WakeupSources w;
    for (const ThreadWakeups& t : after) {
        long start = 0;
        for (const ThreadWakeups& b : before)
            if (b.tid == t.tid)
                start = b.count;
        const double rate = (t.count - start) / wall;
        if (t.tid == self)
            w.main += rate;
        else if (t.name.rfind("threaded-ml", 0) == 0)
            w.capture += rate;
        else
            w.writer += rate;
    }
    return w;
}

pid_t Spawn(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stderr);
        freopen("/dev/null", "r", stdin);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void EndChild(pid_t pid, int signal = SIGINT) {
    if (pid <= 0)
        return;
    kill(pid, signal);
    // Polled finely: the sound-lost figure times parecord up to its exit.
    for (int i = 0; i < 2000; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool ServerAnswers() { return std::system("pactl info >/dev/null 2>&1") == 0; }

// Plays silence into the default sink, keeping it busy as a desktop's other sounds do.
pid_t StartKeepalive(const char* latencyMs = nullptr) {
    std::vector<std::string> args{"pacat", "--playback", "--format=s16le", "--rate=44100", "--channels=2"};
    if (latencyMs)
        args.push_back(std::string("--latency-msec=") + latencyMs);
    args.push_back("/dev/zero");
    const pid_t pid = Spawn(args);
    // A null sink that starts to run renders its first two seconds at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    return pid;
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
        // The goals: no more CPU than parecord on a busy sink and arecord on an idle one, and on an
        // idle sink no more wakeups than either (what a laptop's battery feels).
        Line(("cpu %, 44.1k stereo, " + sink + ", vs parecord").c_str(), o, Fmt(p, "% parecord"), o / p, p > 0,
             busy ? o <= p : true, "%");
        if (arecordWorks)
            Line(("cpu %, 44.1k stereo, " + sink + ", vs arecord").c_str(), o, Fmt(a, "% arecord"), o / a, a > 0,
                 busy ? true : o <= a, "%");
        else
            Line(("cpu %, 44.1k stereo, " + sink + ", vs arecord").c_str(), o, "arecord -D pulse cannot run", 0, false,
                 false, "%");
        Line(("wakeups/s, " + sink + ", vs parecord").c_str(), owk, Fmt(pwk, "/s parecord"), owk / pwk, pwk > 0,
             busy ? true : owk <= pwk, "/s");
        if (arecordWorks)
            Line(("wakeups/s, " + sink + ", vs arecord").c_str(), owk, Fmt(awk, "/s arecord"), owk / awk, awk > 0,
                 busy ? true : owk <= awk, "/s");
        if (!busy) {
            // Where our wakeups come from, each against parecord's whole figure.
            const double c = Median(capture), w = Median(writer), m = Median(main);
            Line("  of which the capture loop (fragments)", c, Fmt(pwk, "/s parecord"), c / pwk, pwk > 0, kNoGoal, "/s");
            Line("  of which the writer (nap, header, sync)", w, Fmt(pwk, "/s parecord"), w / pwk, pwk > 0, kNoGoal, "/s");
            Line("  of which the benchmark's main thread", m, Fmt(pwk, "/s parecord"), m / pwk, pwk > 0, kNoGoal, "/s");
        }
    }
}

// Sound lost of a take (its start and its end): the time from Record until Stop returns against the
// length kept, on a paced input. The reference is parecord, from its start until it has exited
// after SIGINT, against the length of its file.
double ParecordLoss(const std::string& dir) {
    const std::string raw = dir + "/loss.raw";
    std::filesystem::remove(raw);
    const auto start = Clock::now();
    const pid_t pr = Spawn({"parecord", "--raw", "--rate=44100", "--channels=2", "--format=s16le", raw});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EndChild(pr);
    const double wall = Seconds(Clock::now() - start) * 1000;
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(raw, ec);
    return ec ? -1 : wall - static_cast<double>(bytes) / 176.4;
}

void StartLoss(const std::string& dir) {
    if (!ServerAnswers())
        return;
    unsetenv("SDL_AUDIODRIVER");
    const pid_t keep = StartKeepalive("20");
    std::vector<double> loss, reference;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        const MCIDEVICEID id = StartRecording();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        StopRecording(id);
        const double wall = Seconds(Clock::now() - start) * 1000;
        loss.push_back(wall - Status(id, MCI_STATUS_LENGTH));
        mciSendCommandA(id, MCI_CLOSE, 0, 0);
        reference.push_back(ParecordLoss(dir));
    }
    EndChild(keep, SIGTERM);
    const double m = Median(loss), r = Median(reference);
    LineMs("sound lost of a 3 s take, busy sink (median of 5)", m, 50, r, "parecord");
}

// The reference player: the smallest SDL2 streaming player, its position what the callback has
// taken less the one buffer still in flight.
struct ReferencePlayer {
    static constexpr int kBufferFrames = 4096;  // 1024 drops out on an idle null sink
    const std::vector<short>* frames = nullptr;
    std::atomic<uint64_t> taken{0};
    bool up = false;
    SDL_AudioDeviceID device = 0;

    static void Fill(void* self, Uint8* stream, int len) {
        auto* p = static_cast<ReferencePlayer*>(self);
        const uint64_t total = p->frames->size() / 2;
        const uint64_t at = p->taken.load();
        const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(len) / 4, total - std::min(at, total));
        std::memcpy(stream, p->frames->data() + at * 2, n * 4);
        std::memset(stream + n * 4, 0, static_cast<size_t>(len) - n * 4);
        p->taken.store(at + n);
    }
    bool Start() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGINT and SIGTERM stay the benchmark's
        up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!up)
            return false;
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16LSB;
        want.channels = 2;
        want.samples = kBufferFrames;
        want.callback = &ReferencePlayer::Fill;
        want.userdata = this;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0)
            return false;
        SDL_PauseAudioDevice(device, 0);
        return true;
    }
    DWORD PositionMs() const {
        const uint64_t t = taken.load();
        return static_cast<DWORD>((t > kBufferFrames ? t - kBufferFrames : 0) * 1000 / 44100);
    }
    ~ReferencePlayer() {
        if (device)
            SDL_CloseAudioDevice(device);
        if (up)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

// Polls a playing position for 1.8 s: when it first moved (the lag), and how far it strayed from the
// clock started then.
template <class Position>
void FollowPosition(Clock::time_point start, Position position, double* lag, double* error) {
    double first = -1, worst = 0;
    while (Seconds(Clock::now() - start) < 1.8) {
        const DWORD p = position();
        const double now = Seconds(Clock::now() - start) * 1000;
        if (p > 0 && first < 0)
            first = now;
        if (first >= 0)
            worst = std::max(worst, std::fabs(p - (now - first)));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    *lag = first < 0 ? 1800 : first;
    *error = worst;
}

// Playback: how long until the first frame is heard, and how far the position strays from the clock.
void PlaybackLag(const std::string& dir) {
    if (!ServerAnswers())
        return;
    unsetenv("SDL_AUDIODRIVER");
    const std::string wav = dir + "/lag.wav";
    std::vector<short> frames(44100 * 2 * 2);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = static_cast<short>(8000 * std::sin(i * 0.03));
    {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* sf = sf_open(wav.c_str(), SFM_WRITE, &info);
        sf_writef_short(sf, frames.data(), 44100 * 2);
        sf_close(sf);
    }
    for (bool busy : {false, true}) {
        // Busy here: another client that asks for a low latency, as a desktop's sounds do.
        const pid_t keep = busy ? StartKeepalive("20") : -1;
        std::vector<double> lags, errors, refLags, refErrors;
        for (int i = 0; i < 5; ++i) {
            double lag = 0, error = 0;
            const MCIDEVICEID id = OpenWave(wav);
            MCI_PLAY_PARMS play;
            const auto start = Clock::now();
            mciSendCommandA(id, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play));
            FollowPosition(start, [id] { return Status(id, MCI_STATUS_POSITION); }, &lag, &error);
            StopRecording(id);
            mciSendCommandA(id, MCI_CLOSE, 0, 0);
            lags.push_back(lag);
            errors.push_back(error);

            ReferencePlayer reference;
            reference.frames = &frames;
            const auto refStart = Clock::now();
            if (reference.Start()) {
                FollowPosition(refStart, [&reference] { return reference.PositionMs(); }, &lag, &error);
                refLags.push_back(lag);
                refErrors.push_back(error);
            }
        }
        EndChild(keep, SIGTERM);
        const std::string sink = busy ? "busy sink" : "idle sink";
        LineMs("playback lag to the first frame, " + sink + " (median of 5)", Median(lags), 150,
               refLags.empty() ? -1 : Median(refLags), "SDL2 player");
        LineMs("position off the clock, worst, " + sink + " (median of 5)", Median(errors), 30,
               refErrors.empty() ? -1 : Median(refErrors), "SDL2 player");
    }
}

// Child mode: records ms of audio flat out and prints the peak resident size in KiB.
int MemoryChild(DWORD ms) {
    const MCIDEVICEID id = StartRecording();
    const bool ok = RecordFor(id, ms, std::chrono::seconds(150));
    StopRecording(id);
    mciSendCommandA(id, MCI_CLOSE, 0, 0);
    std::printf("%ld %d\n", StatusKb("VmHWM:"), ok ? 1 : 0);
    return 0;
}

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

std::string SparseWave(const std::string& path, uint64_t dataBytes) {
    const std::vector<uint8_t> header = BuildWaveHeader(FmtBodyOf(PcmFormat(2, 44100, 16)), dataBytes, false);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), header.size());
    truncate(path.c_str(), static_cast<off_t>(header.size() + dataBytes));
    return path;
}

double OpenSeconds(const std::string& path, int times) {
    std::vector<double> runs;
    for (int i = 0; i < times; ++i) {
        const auto start = Clock::now();
        const MCIDEVICEID id = OpenWave(path);
        mciSendCommandA(id, MCI_CLOSE, 0, 0);
        runs.push_back(Seconds(Clock::now() - start));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void OpenLargeFile(const std::string& dir) {
    const std::string small = SparseWave(dir + "/one-mib.wav", 1 << 20);
    const std::string large = SparseWave(dir + "/one-gib.wav", uint64_t{1} << 30);
    OpenSeconds(small, 20);  // warm up
    const double s = OpenSeconds(small, 301);
    const double l = OpenSeconds(large, 301);
    Line("open 1 GiB vs 1 MiB file (median)", l * 1e6, std::to_string(s * 1e6).substr(0, 7) + " us (1 MiB)", l / s, true,
         l / s < 1.5, "us");
}

double TimeCommand(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return Seconds(Clock::now() - start);
}

// Saving a 10 min recording against copying a file of its size. The take is reached through the
// device alone: its first save goes to a path of ours, which is then the copies' source.
void SaveLongRecording(const std::string& dir) {
    SetDisk(dir, false);
    const MCIDEVICEID id = StartRecording();
    const bool ok = RecordFor(id, 10 * 60 * 1000, std::chrono::seconds(150));
    StopRecording(id);
    const std::string content = dir + "/take.wav";
    MCI_SAVE_PARMSA first;
    first.lpfilename = content.c_str();
    if (!ok || mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&first)) != 0) {
        mciSendCommandA(id, MCI_CLOSE, 0, 0);
        Line("save 10 min (106 MB) vs cp + sync (median)", 0, ok ? "the first save failed" : "recording did not finish",
             0, false, false, "s");
        return;
    }
    std::vector<double> ours, cp, cpSync;
    for (int i = 0; i < 3; ++i) {
        const std::string target = dir + "/saved.wav";
        cp.push_back(TimeCommand("cp '" + content + "' '" + dir + "/copy.wav'"));
        cpSync.push_back(TimeCommand("cp '" + content + "' '" + dir + "/copy2.wav' && sync '" + dir + "/copy2.wav'"));
        MCI_SAVE_PARMSA s;
        s.lpfilename = target.c_str();
        const auto start = Clock::now();
        const MCIERROR err = mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&s));
        ours.push_back(err ? -1 : Seconds(Clock::now() - start));
    }
    mciSendCommandA(id, MCI_CLOSE, 0, 0);
    std::sort(ours.begin(), ours.end());
    std::sort(cp.begin(), cp.end());
    std::sort(cpSync.begin(), cpSync.end());
    const double o = ours[0] < 0 ? -1 : ours[1], c = cp[0] < 0 ? -1 : cp[1], cs = cpSync[0] < 0 ? -1 : cpSync[1];
    if (o < 0 || c <= 0 || cs <= 0) {
        Line("save 10 min (106 MB) vs cp + sync (median)", o, "a run failed", 0, false, false, "s");
        return;
    }
    Line("save 10 min (106 MB) vs cp + sync (median)", o, std::to_string(cs).substr(0, 6) + " s cp+sync", o / cs, true,
         o / cs < 1.5, "s");
    Line("save 10 min (106 MB) vs plain cp (median)", o, std::to_string(c).substr(0, 6) + " s cp", o / c, true, o / c < 1.5,
         "s");
}

struct Figure {
    const char* name;
    const char* what;
    bool needsServer;
};

// In the order a full run prints them.
constexpr Figure kFigures[] = {
    {"open", "open a 1 GiB file vs a 1 MiB one (header only, so the same time)", false},
    {"save", "save a 10 min recording vs cp, and vs cp + sync", false},
    {"memory", "peak memory recording 10 min vs 10 s (flat however long)", false},
    {"cpu", "CPU and wakeups while recording vs parecord and arecord, idle and busy sink", true},
    {"idle", "the cpu figure on the idle sink alone, with our wakeups by thread", true},
    {"loss", "sound lost of a 3 s take on a busy sink vs parecord", true},
    {"playback", "playback lag to the first frame and position error vs a minimal SDL2 player", true},
    {"stop", "Stop on a disk whose sync takes 200 ms vs a plain disk", false},
    {"loaded", "sound lost of a long take with every core busy vs parecord at 20 ms, and how much was told", true},
};

int Help() {
    std::printf("usage: bench/run [FIGURE...]   (no figure: all but idle, which cpu includes)\n\nfigures:\n");
    for (const Figure& f : kFigures)
        std::printf("  %-9s %s%s\n", f.name, f.what, f.needsServer ? " [sound server]" : "");
    std::printf("\nBENCH_CPU_SECONDS sets the span of each cpu round (default 30); BENCH_LOADED_SECONDS the loaded\n"
                "take (default 300). loaded runs only when named; BENCH_SERVER=pipewire runs on PipeWire.\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--stop-child") == 0)
        return StopChild();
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
            return 2;
        }
        chosen.push_back(a);
    }
    const auto wanted = [&](const char* name) {
        if (chosen.empty())
            return std::strcmp(name, "idle") != 0 && std::strcmp(name, "loaded") != 0;
        return std::find(chosen.begin(), chosen.end(), name) != chosen.end();
    };
    int cpuSeconds = 30;
    if (const char* s = std::getenv("BENCH_CPU_SECONDS"))
        cpuSeconds = std::max(1, std::atoi(s));
    char name[] = "/tmp/miravell-bench-XXXXXX";
    const std::string dir = mkdtemp(name);
    std::filesystem::create_directory(dir + "/tmp");
    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    // The benchmark's takes stay out of the user's state folder, and go with the run's folder.
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    // A short tone as capture input; the disk driver gives silence after it.
    std::vector<int16_t> tone(44100 * 2);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000 * std::sin(i * 0.03));
    std::ofstream(dir + "/in.raw", std::ios::binary).write(reinterpret_cast<const char*>(tone.data()), tone.size() * 2);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

    if (wanted("open"))
        OpenLargeFile(dir);
    if (wanted("save"))
        SaveLongRecording(dir);
    if (wanted("memory"))
        PeakMemory(dir, self);
    if (wanted("cpu"))
        CpuWhileRecording(dir, cpuSeconds, {false, true});
    else if (wanted("idle"))
        CpuWhileRecording(dir, cpuSeconds, {false});
    if (wanted("loss"))
        StartLoss(dir);
    if (wanted("playback"))
        PlaybackLag(dir);
    if (wanted("stop")) {
        SetDisk(dir, true);
        StopTime(dir, self);
    }
    if (wanted("loaded")) {
        const char* s = std::getenv("BENCH_LOADED_SECONDS");
        unsetenv("SDL_AUDIODRIVER");
        LoadedLoss(dir, s ? std::max(5, std::atoi(s)) : 300);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
