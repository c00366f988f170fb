#pragma once
// Fixtures for the waveaudio tests: a scratch folder, tones written with libsndfile or raw for
// SDL's disk driver, and the device driven through mciSendCommandA the way CWaveDevice drives it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <sys/types.h>
#include <string>
#include <vector>

#include "platform/mci/mci.h"
#include "tests/support/scoped_env.h"
#include "tests/support/message_sink.h"

using namespace std::chrono_literals;

// A folder of its own, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    const std::string& dir() const { return m_dir; }

private:
    std::string m_dir;
};

// The tone's sample for channel c at frame i, in [-1, 1]: a sine kept away from zero, so that
// silence (zeros) inserted by a driver can be told from the sound.
double ToneValue(uint64_t i, int c, int rate);
// Frequencies of the tone on each channel (different, so swapped channels show).
double ToneHz(int c);
// Raw interleaved frames as SDL would deliver them: U8 for 8 bits, S16LE for 16 bits.
std::vector<uint8_t> RawTone(uint64_t frames, int channels, int rate, int bits);
// A sine of hz on both channels, S16LE stereo at 44.1 kHz, as a player (pacat) is given it.
std::vector<uint8_t> RawSine(double hz, double seconds);
// A WAV file of the tone in a libsndfile format (major | subformat).
void WriteToneWav(const std::string& path, int format, int channels, int rate, uint64_t frames);
std::vector<uint8_t> ReadAllBytes(const std::string& path);
void WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<std::string> ListDir(const std::string& dir);
// A sound file's samples, one vector a channel, and its format in *info (frames 0 when it would
// not open).
std::vector<std::vector<double>> ChannelsOf(const std::string& path, SF_INFO* info = nullptr);
// Power of the signal at hz relative to its total power (0..1), by the Goertzel recurrence.
double ToneShare(const std::vector<double>& x, double hz, int rate);

// The disk driver, reading capture from in and writing playback to out; delay 0 runs flat out.
void UseDiskDriver(const std::string& in, const std::string& out, bool realTime = false);

// The commands, with the flags and records CWaveDevice sends.
MCIERROR OpenWave(const std::string& element, MCIDEVICEID* id);
MCIERROR CloseWave(MCIDEVICEID id);
MCIERROR SetFormat(MCIDEVICEID id, WORD channels, DWORD rate, WORD bits, WORD tag = WAVE_FORMAT_PCM);
MCIERROR RecordTo(MCIDEVICEID id, HWND hwnd);
// A notified play; flags may add MCI_FROM and MCI_TO for from and to.
MCIERROR PlayTo(MCIDEVICEID id, HWND hwnd, DWORD flags = 0, DWORD from = 0, DWORD to = 0);
MCIERROR Generic(MCIDEVICEID id, UINT msg);  // MCI_STOP, MCI_PAUSE, MCI_RESUME with MCI_WAIT
MCIERROR SeekTo(MCIDEVICEID id, DWORD ms);
// By default as the window saves where the user agreed to replace (or onto its own file); with
// flags 0 as it first tries a name: a file that holds it is not replaced.
MCIERROR SaveAs(MCIDEVICEID id, const std::string& path, DWORD flags = MCI_SAVE_REPLACE);
MCIERROR StatusOf(MCIDEVICEID id, DWORD item, DWORD* value);
DWORD StatusOr(MCIDEVICEID id, DWORD item, DWORD otherwise = 0xFFFFFFFF);

// Runs the event loop until the sink has n MM_MCINOTIFY messages (bounded).
bool WaitForNotifications(const MessageSink& sink, size_t n, std::chrono::milliseconds limit = 20s);
// Runs the event loop until the device reports at least ms of length (bounded).
bool WaitForLength(MCIDEVICEID id, DWORD ms, std::chrono::milliseconds limit = 20s);

// Starts this test program again as a child; the extra environment ("NAME=value") tells its
// child side, which runs before any test, what to do. The ending signals start at their defaults,
// except those in keepIgnored. The child's pid, or -1.
pid_t SpawnSelf(const std::vector<std::string>& env, std::initializer_list<int> keepIgnored = {});
// Waits for a child: its exit status, or -1 when it could not start or a signal ended it.
int ExitOf(pid_t pid);

// Every test here starts with the disk driver, its files and TMPDIR in its own scratch folder.
class WaveAudioTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens and remembers the device so that TearDown closes it even when a check fails.
    MCIDEVICEID MustOpen(const std::string& element);

    ScratchDir m_scratch;
    std::string m_in, m_out, m_tmp;
    ScopedEnv m_env;  // the test's own take and temporary folders
    std::vector<MCIDEVICEID> m_open;
};
