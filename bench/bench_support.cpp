// What several figures share: the printed lines, the device opened, recorded and stopped, children.
#include "bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Turns a steady-clock span into seconds as a double, so a span of 1500 ms gives 1.5.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Line(const char* name, double ours, const std::string& reference, double ratio, bool haveRatio, int met,
          const char* unit) {
    // Without a ratio the line prints "n/a" and "goal unknown" whatever met says; with one, met
    // picks "met", "NOT met", or kNoGoal's wording.
    if (haveRatio)
        std::printf("%-44s ours %10.4f %-4s reference %-22s ratio %7.3f  goal %s\n", name, ours, unit,
                    reference.c_str(), ratio, met == kNoGoal ? "none, a figure" : met ? "met" : "NOT met");
    else
        std::printf("%-44s ours %10.4f %-4s reference %-22s ratio     n/a  goal %s\n", name, ours, unit,
                    reference.c_str(), "unknown");
    // Flushed at once so each line shows as it is printed even when stdout is a pipe.
    std::fflush(stdout);
}

void LineMs(const std::string& name, double ms, double goal, double reference, const char* referenceName) {
    char ref[64];
    std::snprintf(ref, sizeof ref, "%.1f ms %s", reference, referenceName);
    // Stays "n/a" when the reference is 0 or below, so there is no division by zero; 12 ms against
    // 10 ms gives 1.200.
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
    // Any nonzero MCI result gives 0, the same value the header uses for "would not open".
    return mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p)) ? 0
                                                                                                                   : p.wDeviceID;
}

DWORD Status(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS p;
    p.dwItem = item;
    mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&p));
    return static_cast<DWORD>(p.dwReturn);
}

MCIDEVICEID StartRecording() {
    const MCIDEVICEID id = OpenWave("");
    MCI_WAVE_SET_PARMS f;
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = 44100;
    f.wBitsPerSample = 16;
    // Derived from the fields above: 2 channels of 16-bit samples make 4 bytes a frame, and 4 ×
    // 44100 gives 176400 bytes a second.
    f.nBlockAlign = 4;
    f.nAvgBytesPerSec = 176400;
    MCI_RECORD_PARMS r;
    // Any failure, the open included, ends the whole benchmark with status 1, since no figure can
    // go on without a recording.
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

bool RecordFor(MCIDEVICEID id, DWORD ms, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    // Polls the recorded length every 20 ms; for ms 3000 and a limit of 10 s it returns false if
    // 10 s pass with less than 3 s held.
    while (Status(id, MCI_STATUS_LENGTH) < ms) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void SetDisk(const std::string& dir, bool realTime) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (dir + "/in.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (dir + "/out.raw").c_str(), 1);
    // With no delay variable the driver paces itself in real time; "0" lets it run flat out.
    if (realTime)
        unsetenv("SDL_DISKAUDIODELAY");
    else
        setenv("SDL_DISKAUDIODELAY", "0", 1);
}

std::string CommandOutput(const std::string& command) {
    std::string out;
    // A command that cannot be started gives ""; output is read in 256-byte pieces and appended as
    // it came.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
    }
    return out;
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
        // Reached only when execvp fails; 127 is the shell's code for a command not found, and
        // _exit skips the stdio buffers copied from the parent.
        _exit(127);
    }
    // The parent gets the child's pid, or -1 when fork failed, which EndChild then ignores.
    return pid;
}

void EndChild(pid_t pid, int signal) {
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

pid_t StartKeepalive(const char* latencyMs) {
    // s16le, 44100 Hz stereo read from /dev/zero: a stream of silence.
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
    // Sorts its own copy; for an even count it takes the upper middle, so {1,2,3,4} gives 3.
    return v[v.size() / 2];
}
