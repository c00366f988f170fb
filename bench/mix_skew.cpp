// The "mix-skew" figure: how far what the computer plays drifts from the input in a real mixed take
// when the two run on clocks a set number of ppm apart. A private server's nodes share one clock,
// so the input is a pipe source whose clock is its writer's: frames are written at rate x (1 + ppm)
// a second of the system clock, while the default sink (a null sink) plays at about rate a second
// of the same clock (its own pace is measured: tens of ppm off). The truth: a click every 10 s in
// both (input frame round(k x 10 x rate x (1 + ppm)), sink frame k x 10 x rate), the sink's moved by
// its measured pace. The take keeps each on its own side (input left, computer right); a pair's
// offset is the distance between its two clicks, less the first pair's. Without the resampler's
// steering it would grow by the skew between the two x seconds.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sndfile.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"

namespace {

constexpr int kSkewRate = 48000;
constexpr int kClickEvery = 10;      // seconds of real time between two clicks of a source
constexpr int16_t kClick = 16384;    // one frame at half of full scale, silence around it
constexpr double kSkewGoalMs = 5;

// A command's one answer (a name, a module's number), without its line end.
std::string SkewOutput(const std::string& command) {
    std::string out = CommandOutput(command);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The input's frame of click k, on a clock ppm fast.
int64_t InputClick(int64_t k, double ppm) { return std::llround(k * kClickEvery * kSkewRate * (1 + ppm * 1e-6)); }

// The microphone: writes stereo frames into the pipe source's FIFO at rate x (1 + ppm) frames a
// second of CLOCK_MONOTONIC, counted from the origin (the frames due before it starts are never
// written), a click at each InputClick. Never blocks: a pipe nobody reads is waited on in short
// polls, so stop always ends it.
class PacedWriter {
public:
    PacedWriter(const std::string& fifo, double ppm, int64_t originNs) : m_ppm(ppm), m_startNs(originNs) {
        m_fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0)
            m_thread = std::thread([this] { Run(); });
    }
    ~PacedWriter() { Stop(); }
    bool Ok() const { return m_fd >= 0; }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    // What waits in the pipe now, in ms: a source that reads at its writer's pace keeps it short.
    double BacklogMs() const {
        int bytes = 0;
        if (m_fd < 0 || ioctl(m_fd, FIONREAD, &bytes) != 0)
            return -1;
        return 1000.0 * bytes / 4 / kSkewRate;
    }
    // The longest the writer was held up by a full pipe, in ms.
    double LongestWaitMs() const { return m_longestWaitNs.load() / 1e6; }
    void ClearWait() { m_longestWaitNs = 0; }

private:
    void Run() {
        const double perNs = kSkewRate * (1 + m_ppm * 1e-6) / 1e9;
        int64_t written = static_cast<int64_t>((MonotonicNs() - m_startNs) * perNs), nextClick = 1;
        std::vector<int16_t> block;
        timespec wake{};
        clock_gettime(CLOCK_MONOTONIC, &wake);
        while (!m_stop) {
            const int64_t due = static_cast<int64_t>((MonotonicNs() - m_startNs) * perNs);
            if (due > written) {
                block.assign(static_cast<size_t>(due - written) * 2, 0);
                for (int64_t at = InputClick(nextClick, m_ppm); at < due; at = InputClick(++nextClick, m_ppm))
                    if (at >= written)
                        block[static_cast<size_t>(at - written) * 2] = block[static_cast<size_t>(at - written) * 2 + 1] = kClick;
                WriteAll(block);
                written = due;
            }
            wake.tv_nsec += 5000000;
            if (wake.tv_nsec >= 1000000000) {
                wake.tv_nsec -= 1000000000;
                ++wake.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
        }
    }
    void WriteAll(const std::vector<int16_t>& block) {
        const char* p = reinterpret_cast<const char*>(block.data());
        size_t left = block.size() * sizeof(int16_t);
        const int64_t since = MonotonicNs();
        while (left > 0 && !m_stop) {
            const ssize_t n = write(m_fd, p, left);
            if (n > 0) {
                p += n;
                left -= static_cast<size_t>(n);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                return;
            } else {
                pollfd w{m_fd, POLLOUT, 0};
                poll(&w, 1, 20);
            }
        }
        m_longestWaitNs = std::max<int64_t>(m_longestWaitNs.load(), MonotonicNs() - since);
    }

    double m_ppm;
    int64_t m_startNs;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_longestWaitNs{0};
    std::thread m_thread;
};

// What the computer plays: pacat into the sink, fed mono silence with a click at each
// k x 10 x rate (the sink's clock, the system's, paces it).
class ClickPlayer {
public:
    ClickPlayer(const std::string& sink, const std::string& log) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[0], STDIN_FILENO);
            freopen(log.c_str(), "w", stderr);
            execlp("pacat", "pacat", "-v", "--playback", "--raw", "--latency-msec=500", ("--device=" + sink).c_str(),
                   "--format=s16le", "--rate=48000", "--channels=1", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[0]);
        m_fd = fds[1];
        if (m_pid > 0)
            m_thread = std::thread([this] { Run(); });
    }
    ~ClickPlayer() { Stop(); }
    bool Ok() const { return m_pid > 0; }
    void Stop() {
        m_stop = true;
        EndChild(m_pid, SIGTERM);  // its pipe breaks, and the feeder's write returns
        m_pid = -1;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
    }

private:
    void Run() {
        std::vector<int16_t> block(kSkewRate / 10);
        for (int64_t frame = 0; !m_stop; frame += static_cast<int64_t>(block.size())) {
            std::fill(block.begin(), block.end(), 0);
            const int64_t every = static_cast<int64_t>(kClickEvery) * kSkewRate;
            const int64_t next = (frame + every - 1) / every * every;
            if (next > 0 && next < frame + static_cast<int64_t>(block.size()))
                block[static_cast<size_t>(next - frame)] = kClick;
            const char* p = reinterpret_cast<const char*>(block.data());
            size_t left = block.size() * sizeof(int16_t);
            while (left > 0) {
                const ssize_t n = write(m_fd, p, left);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return;
                p += n;
                left -= static_cast<size_t>(n);
            }
        }
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The sink's own pace against the system clock: PulseAudio's null sink, timed by that clock, was
// seen to run 46 ppm fast of it. Its clicks are every 10 s of its own frames, so the computer's
// truth moves by that much; measured here from how a recorder of its monitor grows (a line fitted
// through the file's length every 20 ms).
class SinkPace {
public:
    explicit SinkPace(const std::string& raw) : m_raw(raw), m_thread([this] { Run(); }) {}
    ~SinkPace() { Stop(); }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Frames a second of the system clock, or 0 when too little was seen.
    double FramesPerSecond() const {
        if (m_at.size() < 100)
            return 0;
        // Past the recorder's start; a least-squares line through the rest.
        double n = 0, st = 0, sf = 0, stt = 0, stf = 0;
        for (size_t i = m_at.size() / 10; i < m_at.size(); ++i) {
            const double t = (m_at[i].first - m_at.front().first) / 1e9, f = m_at[i].second;
            n += 1;
            st += t;
            sf += f;
            stt += t * t;
            stf += t * f;
        }
        const double d = n * stt - st * st;
        return d > 0 ? (n * stf - st * sf) / d : 0;
    }

private:
    void Run() {
        while (!m_stop) {
            struct stat st {};
            if (stat(m_raw.c_str(), &st) == 0 && st.st_size > 0)
                m_at.emplace_back(MonotonicNs(), static_cast<double>(st.st_size) / 2);  // mono, 16 bits
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::string m_raw;
    std::atomic<bool> m_stop{false};
    std::vector<std::pair<int64_t, double>> m_at;
    std::thread m_thread;
};

// Where the clicks of one side of the take are, in frames: each run above half the loudest
// frame's level, placed at its peak (the computer's are resampled: a click spreads over a few
// frames, its peak stays where it belongs).
std::vector<double> Clicks(const std::vector<float>& side) {
    float loudest = 0;
    for (float v : side)
        loudest = std::max(loudest, std::fabs(v));
    std::vector<double> at;
    if (loudest <= 0)
        return at;
    const size_t span = kSkewRate / 500, gap = kSkewRate;  // a click's 2 ms; clicks are seconds apart
    for (size_t i = 0; i < side.size(); ++i) {
        if (std::fabs(side[i]) < loudest / 2)
            continue;
        size_t peak = i;
        for (size_t j = i; j < std::min(side.size(), i + span); ++j)
            if (std::fabs(side[j]) > std::fabs(side[peak]))
                peak = j;
        // The peak's place between frames, from the parabola through it and its neighbours.
        double place = static_cast<double>(peak);
        if (peak > 0 && peak + 1 < side.size()) {
            const double a = std::fabs(side[peak - 1]), b = std::fabs(side[peak]), c = std::fabs(side[peak + 1]);
            const double d = a - 2 * b + c;
            if (d < 0)
                place += 0.5 * (a - c) / d;
        }
        at.push_back(place);
        i = peak + gap;
    }
    return at;
}

// How many gaps between clicks are not `spacing` frames (give or take the rounding of a click's place).
size_t Uneven(const std::vector<double>& at, double spacing) {
    size_t uneven = 0;
    for (size_t k = 1; k < at.size(); ++k)
        uneven += std::fabs(at[k] - at[k - 1] - spacing) > 2 ? 1 : 0;
    return uneven;
}

std::vector<float> RawMono(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> v(bytes.size() / 2);
    for (size_t i = 0; i < v.size(); ++i) {
        int16_t x;
        std::memcpy(&x, bytes.data() + 2 * i, 2);
        v[i] = x / 32768.0f;
    }
    return v;
}

size_t LinesWith(const std::string& path, const char* word) {
    std::ifstream in(path);
    size_t n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(word) != std::string::npos ? 1 : 0;
    return n;
}

struct SkewResult {
    bool ok = false;
    std::string why;  // when not ok
    double endMs = 0, worstMs = 0, spanSeconds = 0;
    size_t pairs = 0;
    std::vector<double> byMinute;  // the offset of the first pair of each minute, ms
};

// The take's two sides: each input click paired with the computer's nearest (they start within a
// second of each other and move by ms); the offsets against the first pair's.
SkewResult Offsets(const std::string& take, int seconds, double ppm, double sinkPpm) {
    SkewResult r;
    SF_INFO info{};
    SNDFILE* sf = sf_open(take.c_str(), SFM_READ, &info);
    if (sf == nullptr || info.channels != 2 || info.samplerate != kSkewRate) {
        if (sf)
            sf_close(sf);
        r.why = "the take could not be read as 48 kHz stereo";
        return r;
    }
    std::vector<float> all(static_cast<size_t>(info.frames) * 2);
    sf_readf_float(sf, all.data(), info.frames);
    sf_close(sf);
    std::vector<float> input(static_cast<size_t>(info.frames)), computer(static_cast<size_t>(info.frames));
    for (size_t i = 0; i < input.size(); ++i) {
        input[i] = all[2 * i];
        computer[i] = all[2 * i + 1];
    }
    const std::vector<double> in = Clicks(input), out = Clicks(computer);
    const auto nearest = [&out](double to) {
        return std::min_element(out.begin(), out.end(), [to](double x, double y) { return std::fabs(x - to) < std::fabs(y - to); });
    };
    // The first pair may be seconds apart (a null sink renders its first two seconds at once); the
    // others are where the first says, give or take the drift.
    std::vector<double> offsets, when;
    if (!in.empty() && nearest(in[0]) != out.end() && std::fabs(*nearest(in[0]) - in[0]) < kClickEvery * kSkewRate / 2.0) {
        const double first = *nearest(in[0]) - in[0];
        for (double a : in) {
            const auto c = nearest(a + first);
            if (c != out.end() && std::fabs(*c - a - first) < kSkewRate) {
                offsets.push_back(*c - a);
                when.push_back(a);
            }
        }
    }
    // The input's clicks are as far apart as they were written, or its source did not pass its
    // writer's frames through whole (a server that fills in or drops to keep its own pace).
    const size_t uneven = Uneven(in, static_cast<double>(InputClick(2, ppm) - InputClick(1, ppm)));
    if (uneven > 0) {
        char why[160];
        std::snprintf(why, sizeof why, "no skew: %zu of %zu gaps between the input's clicks are not as written", uneven,
                      in.size() - 1);
        r.why = why;
        return r;
    }
    const size_t expected = static_cast<size_t>(seconds / kClickEvery) + 1;
    if (offsets.size() + 1 < expected) {
        char why[160];
        std::snprintf(why, sizeof why, "%zu click pairs found for %zu (input %zu clicks, computer %zu)", offsets.size(),
                      expected, in.size(), out.size());
        r.why = why;
        return r;
    }
    // Click k of the computer came k x 10 s x sinkPpm of real time early (the sink's fast clock):
    // where it truly belongs against the input's click k, in the take's frames (the input's clock).
    for (size_t k = 0; k < offsets.size(); ++k) {
        const double pairs = std::round((when[k] - when[0]) / (InputClick(1, ppm) - InputClick(0, ppm)));
        offsets[k] += pairs * kClickEvery * (1 - 1 / (1 + sinkPpm * 1e-6)) * kSkewRate * (1 + ppm * 1e-6);
    }
    const double ms = 1000.0 / kSkewRate;
    if (std::getenv("BENCH_MIX_SKEW_EACH"))
        for (size_t k = 0; k < offsets.size(); ++k)
            std::printf("  pair %2zu: input at %.2f, computer at %.2f (frames), offset %+.2f ms\n", k, when[k],
                        when[k] + offsets[k], (offsets[k] - offsets[0]) * ms);
    for (size_t k = 0; k < offsets.size(); ++k) {
        const double d = (offsets[k] - offsets[0]) * ms;
        r.worstMs = std::max(r.worstMs, std::fabs(d));
        if (k % (60 / kClickEvery) == 0)
            r.byMinute.push_back(d);
    }
    r.endMs = (offsets.back() - offsets[0]) * ms;
    r.spanSeconds = (when.back() - when.front()) / kSkewRate;
    r.pairs = offsets.size();
    r.ok = true;
    return r;
}

// A child that ends with the figure, whichever way it ends.
struct SkewChild {
    pid_t pid;
    ~SkewChild() { End(); }
    void End() {
        EndChild(pid, SIGINT);
        pid = -1;
    }
};

// The server's state this figure changes, put back at its end.
struct SkewServer {
    std::string oldSink, oldSource, sinkModule, sourceModule;
    ~SkewServer() {
        if (!oldSink.empty())
            std::system(("pactl set-default-sink '" + oldSink + "' >/dev/null 2>&1").c_str());
        if (!oldSource.empty())
            std::system(("pactl set-default-source '" + oldSource + "' >/dev/null 2>&1").c_str());
        if (!sourceModule.empty())
            std::system(("pactl unload-module " + sourceModule + " >/dev/null 2>&1").c_str());
        if (!sinkModule.empty())
            std::system(("pactl unload-module " + sinkModule + " >/dev/null 2>&1").c_str());
    }
};

void SkewTake(const std::string& dir, int seconds, double ppm) {
    char name[96];
    std::snprintf(name, sizeof name, "mix-skew: offset at the end, input %+.0f ppm", ppm);
    char worstName[96];
    std::snprintf(worstName, sizeof worstName, "mix-skew: worst offset, input %+.0f ppm", ppm);
    const std::string fifo = dir + "/skew-mic", take = dir + "/skew.wav";
    unlink(fifo.c_str());  // the source makes its FIFO itself, and will not take one that is there
    SkewServer server;
    server.oldSink = SkewOutput("pactl get-default-sink 2>/dev/null");
    server.oldSource = SkewOutput("pactl get-default-source 2>/dev/null");
    server.sinkModule = SkewOutput("pactl load-module module-null-sink sink_name=miravell_skew_sink rate=48000 channels=2 2>/dev/null");
    server.sourceModule = SkewOutput("pactl load-module module-pipe-source source_name=miravell_skew_mic file='" + fifo +
                                     "' format=s16le rate=48000 channels=2 2>/dev/null");
    if (server.sinkModule.empty() || server.sourceModule.empty() ||
        std::system("pactl set-default-sink miravell_skew_sink && pactl set-default-source miravell_skew_mic") != 0) {
        Line(name, 0, "the server has no null sink or pipe source", 0, false, false, "ms");
        return;
    }

    // Both sources' clicks are placed from this one moment.
    const int64_t origin = MonotonicNs();
    ClickPlayer player("miravell_skew_sink", dir + "/skew-pacat.log");
    // The sink's clicks as it played them, on its own clock: the computer's truth holds only if
    // they are as far apart as they were written (a player that ran dry would shift them).
    SkewChild heard{Spawn({"parecord", "--device=miravell_skew_sink.monitor", "--raw", "--format=s16le", "--rate=48000",
                           "--channels=1", "--latency-msec=200", dir + "/skew-sink.raw"})};
    if (!player.Ok()) {
        Line(name, 0, "pacat would not start", 0, false, false, "ms");
        return;
    }
    SinkPace sinkPace(dir + "/skew-sink.raw");
    // Past a null sink's first burst.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const MCIDEVICEID id = OpenWave("");
    MCI_WAVE_SET_PARMS f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = kSkewRate;
    f.wBitsPerSample = 16;
    MCI_WAVE_SET_PARMS mix{};
    mix.dwAudio = MCI_WAVE_MIX_APART;
    MCI_RECORD_PARMS rec{};
    // The microphone starts with the take: a pipe source reads only while it is recorded from, and
    // what waited in the pipe would come at once.
    PacedWriter mic(fifo, ppm, origin);
    if (!mic.Ok()) {
        if (id != 0)
            mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0);
        Line(name, 0, "the pipe source's FIFO would not open", 0, false, false, "ms");
        return;
    }
    if (id == 0 ||
        mciSendCommandA(id, MCI_SET, MCI_WAIT | MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC |
                                         MCI_WAVE_SET_BITSPERSAMPLE, reinterpret_cast<DWORD_PTR>(&f)) ||
        mciSendCommandA(id, MCI_SET, MCI_WAIT | MCI_WAVE_SET_MIX, reinterpret_cast<DWORD_PTR>(&mix)) ||
        mciSendCommandA(id, MCI_RECORD, 0, reinterpret_cast<DWORD_PTR>(&rec))) {
        if (id != 0)
            mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0);
        Line(name, 0, "the mixed take would not start", 0, false, false, "ms");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    mic.ClearWait();  // from here on only a source that does not keep the writer's pace holds it up
    // The clicks at 10 s, 20 s, ... of real time: the last pair `seconds` after the first, and
    // the computer's up to two seconds away.
    std::this_thread::sleep_for(std::chrono::seconds(seconds + 10));
    const double backlogAfter = mic.BacklogMs();
    StopRecording(id);
    const DWORD missedMs = Status(id, MCI_WAVE_STATUS_MISSEDTIME);
    MCI_SAVE_PARMSA save{};
    save.lpfilename = take.c_str();
    const bool saved =
        mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT | MCI_SAVE_REPLACE, reinterpret_cast<DWORD_PTR>(&save)) == 0;
    mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0);
    sinkPace.Stop();
    player.Stop();
    mic.Stop();
    heard.End();
    const double sinkPpm = sinkPace.FramesPerSecond() > 0 ? (sinkPace.FramesPerSecond() / kSkewRate - 1) * 1e6 : 0;
    // A server whose pipe source reads at its graph's pace, not its writer's, makes no skew: what
    // the writer wrote beyond it waits in the pipe (ppm x seconds of it), and the clicks' truth no
    // longer holds. A source that reads as frames come keeps the pipe within a write or two.
    const double backlogLimitMs = std::max(10.0, 0.5 * std::fabs(ppm) * 1e-6 * seconds * 1000);
    if (backlogAfter < 0 || backlogAfter > backlogLimitMs || mic.LongestWaitMs() > backlogLimitMs) {
        char why[64];
        std::snprintf(why, sizeof why, "no skew: pipe %.0f ms behind", std::max(backlogAfter, mic.LongestWaitMs()));
        Line(name, 0, why, 0, false, false, "ms");
        return;
    }
    const size_t underruns = LinesWith(dir + "/skew-pacat.log", "nderrun");
    const std::vector<double> played = Clicks(RawMono(dir + "/skew-sink.raw"));
    const size_t playedUneven = Uneven(played, static_cast<double>(kClickEvery) * kSkewRate);
    if (playedUneven > 0 || underruns > 0) {
        // The sink played silence for a moment and the clicks after it came that much later: the
        // computer's truth moved, and the offset with it.
        char why[96];
        std::snprintf(why, sizeof why, "no truth: the player ran dry %zu times", underruns);
        std::printf("%s: the sink played %zu clicks, %zu gaps between them not as written\n", name, played.size(), playedUneven);
        Line(name, 0, why, 0, false, false, "ms");
        return;
    }

    SkewResult r;
    if (saved)
        r = Offsets(take, seconds, ppm, sinkPpm);
    else
        r.why = "the take could not be saved";
    if (!r.ok) {
        std::printf("%s: %s\n", name, r.why.c_str());
        Line(name, 0, "no figure", 0, false, false, "ms");
        return;
    }
    // Without the steering the computer's sound would slip by the skew itself over the span.
    const double unsteered = std::fabs(ppm - sinkPpm) * 1e-6 * r.spanSeconds * 1000;
    char reference[64];
    std::snprintf(reference, sizeof reference, "%.1f ms unsteered", unsteered);
    Line(name, r.endMs, reference, std::fabs(r.endMs) / unsteered, unsteered > 0, Met(std::fabs(r.endMs) <= kSkewGoalMs), "ms");
    Line(worstName, r.worstMs, reference, r.worstMs / unsteered, unsteered > 0, Met(r.worstMs <= kSkewGoalMs), "ms");
    std::printf("  %zu click pairs over %.0f s; offset (ms) at each minute:", r.pairs, r.spanSeconds);
    for (double d : r.byMinute)
        std::printf(" %+.2f", d);
    std::printf("; the device told %u ms missed; the pipe held %.1f ms at the end; the sink ran %+.1f ppm\n", missedMs,
                backlogAfter, sinkPpm);
    std::fflush(stdout);
}

}  // namespace

void MixSkew(const std::string& dir, int seconds, const std::vector<double>& ppms) {
    if (!ServerAnswers()) {
        Line("mix-skew: offset at the end", 0, "no sound server", 0, false, false, "ms");
        return;
    }
    unsetenv("SDL_AUDIODRIVER");
    // The player's pipe breaks when it is ended; that is its end, not the bench's.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    for (double ppm : ppms)
        SkewTake(dir, seconds, ppm);
    std::signal(SIGPIPE, previous);
}
