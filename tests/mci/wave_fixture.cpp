// Fixtures for the waveaudio tests.
#include "tests/mci/wave_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/mci/waveaudio/wave_format.h"
#include "tests/mci/ending_signals.h"
#include "tests/support/tone_file.h"

// Declared here so SpawnSelf can hand the child a copy of this process's environment.
extern char** environ;

ScratchDir::ScratchDir() {
    // mkdtemp overwrites the six X's in place, so the template must be a writable array rather
    // than a pointer to a literal.
    char name[] = "/tmp/miravell-mci-test-XXXXXX";
    m_dir = mkdtemp(name);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code overload keeps a missing or half-removed folder from throwing out of the
    // destructor.
    std::filesystem::remove_all(m_dir, ec);
}

// Channel 0 carries 440 Hz and every other channel 1000 Hz.
double ToneHz(int c) { return c == 0 ? 440.0 : 1000.0; }

double ToneValue(uint64_t i, int c, int rate) {
    const double s = std::sin(2 * M_PI * ToneHz(c) * static_cast<double>(i) / rate);
    // The offset pushes each sample 0.1 away from zero, so its size stays in [0.1, 0.7]: s = 0.5
    // gives 0.4, s = 0 gives 0.1 and s = -1 gives -0.7.
    return 0.6 * s + (s >= 0 ? 0.1 : -0.1);
}

std::vector<uint8_t> RawSine(double hz, double seconds) {
    const int rate = 44100;
    // The frame count is truncated: 0.5 s gives 22050 frames, each taking 4 bytes (two channels of
    // two bytes).
    const auto frames = static_cast<int>(seconds * rate);
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        // Amplitude 12000 out of 32767; the same sample goes to both channels, low byte first.
        const auto v = static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * hz * i / rate)));
        for (int c = 0; c < 2; ++c) {
            raw.push_back(static_cast<uint8_t>(v & 0xFF));
            raw.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
    }
    return raw;
}

std::vector<uint8_t> RawTone(uint64_t frames, int channels, int rate, int bits) {
    std::vector<uint8_t> raw;
    for (uint64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double v = ToneValue(i, c, rate);
            if (bits == 8) {
                // Unsigned 8-bit samples centred on 128: v = 0.4 gives 128 + lround(50.8) = 179.
                raw.push_back(static_cast<uint8_t>(128 + std::lround(v * 127)));
            } else {
                // Signed 16-bit samples, stored little-endian: v = 0.4 gives lround(13106.8) =
                // 13107.
                const auto s = static_cast<int16_t>(std::lround(v * 32767));
                raw.push_back(static_cast<uint8_t>(s & 0xFF));
                raw.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
            }
        }
    return raw;
}

void WriteToneWav(const std::string& path, int format, int channels, int rate, uint64_t frames) {
    std::string error;
    // The file uses the same ToneValue as RawTone, so samples read back can be compared with
    // either.
    ASSERT_TRUE(WriteToneFile(path, format, channels, rate, frames,
                              [rate](uint64_t i, int c) { return ToneValue(i, c, rate); }, &error))
        << path << ": " << error;
}

std::vector<uint8_t> ReadAllBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A missing file leaves the stream failed, so both iterators meet at once and the result is
    // empty.
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // trunc keeps an older, longer file from leaving its tail behind the new bytes.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::vector<double>> ChannelsOf(const std::string& path, SF_INFO* info) {
    SF_INFO own{};
    SF_INFO& i = info ? *info : own;
    // i is either the caller's record or a local one; it is zeroed because libsndfile reads the
    // format field when opening for reading.
    i = SF_INFO{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &i);
    if (sf == nullptr) {
        // frames 0 is how callers tell that the file would not open.
        i.frames = 0;
        return {};
    }
    std::vector<double> all(static_cast<size_t>(i.frames) * static_cast<size_t>(i.channels));
    const sf_count_t got = sf_readf_double(sf, all.data(), i.frames);
    sf_close(sf);
    std::vector<std::vector<double>> channels(static_cast<size_t>(i.channels));
    // Only the frames actually read are kept, with a negative count treated as none; frame at,
    // channel c sits at all[at * channels + c].
    for (size_t at = 0; at < static_cast<size_t>(std::max<sf_count_t>(got, 0)); ++at)
        for (size_t c = 0; c < channels.size(); ++c)
            channels[c].push_back(all[at * channels.size() + c]);
    return channels;
}

std::vector<std::string> ListDir(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error_code, a missing folder yields an empty list instead of throwing; sorting makes
    // the result independent of directory order.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

double ToneShare(const std::vector<double>& x, double hz, int rate) {
    // Goertzel coefficient 2cos(2πf/rate); s1 and s2 carry the last two recurrence states.
    const double k = 2 * std::cos(2 * M_PI * hz / rate);
    double s1 = 0, s2 = 0, total = 0;
    for (double v : x) {
        const double s0 = v + k * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += v * v;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    // For a pure sine of amplitude A over N samples, power is about (NA/2)² and total about NA²/2,
    // so the ratio comes to about 1; empty or silent input gives 0.
    return total > 0 ? 2 * power / (static_cast<double>(x.size()) * total) : 0;
}

void UseDiskDriver(const std::string& in, const std::string& out, bool realTime) {
    // These variables must be set before the device opens SDL audio, since the driver reads them
    // then.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    if (realTime)
        unsetenv("SDL_DISKAUDIODELAY");
    else
        setenv("SDL_DISKAUDIODELAY", "0", 1);
}

MCIERROR OpenWave(const std::string& element, MCIDEVICEID* id) {
    MCI_OPEN_PARMSA parms;
    parms.lpstrDeviceType = "waveaudio";
    parms.lpstrElementName = element.c_str();
    const MCIERROR err = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT,
                                         reinterpret_cast<DWORD_PTR>(&parms));
    *id = parms.wDeviceID;
    if (err == 0) {
        MCI_SET_PARMS set;
        set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
        // Milliseconds, so later seek, play and status values are all in ms.
        EXPECT_EQ(mciSendCommandA(*id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&set)), 0u);
    }
    return err;
}

MCIERROR CloseWave(MCIDEVICEID id) { return mciSendCommandA(id, MCI_CLOSE, 0, 0); }

MCIERROR SetFormat(MCIDEVICEID id, WORD channels, DWORD rate, WORD bits, WORD tag) {
    MCI_WAVE_SET_PARMS p;
    p.wFormatTag = tag;
    p.nChannels = channels;
    p.nSamplesPerSec = rate;
    p.wBitsPerSample = bits;
    // Block align and bytes per second are derived from the other three, and all six fields are
    // sent in one command.
    const PcmSizes sizes = PcmSizesOf(channels, rate, bits);
    p.nBlockAlign = sizes.blockAlign;
    p.nAvgBytesPerSec = sizes.avgBytes;
    return mciSendCommandA(id, MCI_SET,
                           MCI_WAIT | MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC |
                               MCI_WAVE_SET_AVGBYTESPERSEC | MCI_WAVE_SET_BLOCKALIGN | MCI_WAVE_SET_BITSPERSAMPLE,
                           reinterpret_cast<DWORD_PTR>(&p));
}

MCIERROR RecordTo(MCIDEVICEID id, HWND hwnd) {
    MCI_RECORD_PARMS p;
    // The window is where MM_MCINOTIFY arrives; without MCI_WAIT the record returns at once.
    p.dwCallback = reinterpret_cast<DWORD_PTR>(hwnd);
    return mciSendCommandA(id, MCI_RECORD, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&p));
}

MCIERROR PlayTo(MCIDEVICEID id, HWND hwnd, DWORD flags, DWORD from, DWORD to) {
    // MCI_NOTIFY is always added, so every play reports to hwnd.
    flags |= MCI_NOTIFY;
    MCI_PLAY_PARMS p;
    p.dwCallback = reinterpret_cast<DWORD_PTR>(hwnd);
    p.dwFrom = from;
    p.dwTo = to;
    return mciSendCommandA(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&p));
}

MCIERROR Generic(MCIDEVICEID id, UINT msg) {
    MCI_GENERIC_PARMS p;
    // Only MCI_WAIT is passed, so none of the record's fields are read as options.
    return mciSendCommandA(id, msg, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p));
}

MCIERROR SeekTo(MCIDEVICEID id, DWORD ms) {
    MCI_SEEK_PARMS p;
    p.dwTo = ms;
    return mciSendCommandA(id, MCI_SEEK, MCI_TO | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p));
}

MCIERROR SaveAs(MCIDEVICEID id, const std::string& path, DWORD flags) {
    MCI_SAVE_PARMSA p;
    p.lpfilename = path.c_str();
    return mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT | flags, reinterpret_cast<DWORD_PTR>(&p));
}

MCIERROR StatusOf(MCIDEVICEID id, DWORD item, DWORD* value) {
    MCI_STATUS_PARMS p;
    p.dwItem = item;
    const MCIERROR err = mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&p));
    *value = static_cast<DWORD>(p.dwReturn);
    return err;
}

DWORD StatusOr(MCIDEVICEID id, DWORD item, DWORD otherwise) {
    DWORD value = 0;
    // Any error gives otherwise instead of the device's value.
    return StatusOf(id, item, &value) == 0 ? value : otherwise;
}

bool WaitForNotifications(const MessageSink& sink, size_t n, std::chrono::milliseconds limit) {
    return PumpUntil([&] { return sink.Of(MM_MCINOTIFY).size() >= n; }, limit);
}

bool WaitForLength(MCIDEVICEID id, DWORD ms, std::chrono::milliseconds limit) {
    // A failed status reads as 0 here, which counts as not yet long enough.
    return PumpUntil([&] { DWORD v = StatusOr(id, MCI_STATUS_LENGTH, 0); return v != 0xFFFFFFFF && v >= ms; }, limit);
}

void WaveAudioTest::SetUp() {
    m_in = m_scratch.Path("capture.raw");
    m_out = m_scratch.Path("playback.raw");
    // Takes live in the state folder; the fallback folder is the same one, so a test sees them all.
    m_tmp = m_scratch.Path("state/miravell");
    // Created up front because the ScopedEnv entries that follow point at it.
    std::filesystem::create_directories(m_tmp);
    m_env.Set("XDG_STATE_HOME", m_scratch.Path("state"));
    m_env.Set("TMPDIR", m_tmp);
    // A session's own runtime folder, as on a desktop: libpulse looks for its server there
    // (and would otherwise make one in TMPDIR).
    const std::string run = m_scratch.Path("run");
    std::filesystem::create_directory(run);
    m_env.Set("XDG_RUNTIME_DIR", run);
    // Not real time: capture comes from m_in and playback goes to m_out without pacing.
    UseDiskDriver(m_in, m_out);
}

void WaveAudioTest::TearDown() {
    // m_open holds only devices that opened, so each close targets a real device.
    for (MCIDEVICEID id : m_open)
        CloseWave(id);
    PumpFor(10ms);  // reports of closed devices must find nobody
}

MCIDEVICEID WaveAudioTest::MustOpen(const std::string& element) {
    MCIDEVICEID id = 0;
    const MCIERROR err = OpenWave(element, &id);
    EXPECT_EQ(err, 0u) << "opening '" << element << "'";
    // A failed open still returns its id but is not remembered, so TearDown never closes it.
    if (err == 0)
        m_open.push_back(id);
    return id;
}

pid_t SpawnSelf(const std::vector<std::string>& env, std::initializer_list<int> keepIgnored) {
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e)
        envp.push_back(*e);
    // The extra entries follow the inherited ones; their strings belong to env, which outlives
    // posix_spawn.
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Runs this same test binary again, with no arguments.
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    DefaultEndingSignals(&attr, keepIgnored);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self, nullptr, &attr, argv, envp.data());
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns an error number rather than setting errno, so any nonzero result becomes
    // -1.
    return spawned == 0 ? pid : -1;
}

int ExitOf(pid_t pid) {
    int status = 0;
    // -1 covers no child, a failed wait and an ending by signal; only a normal exit gives its
    // status.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
