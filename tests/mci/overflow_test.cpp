// A disk that stalls while recording: the ring overflows, the recording goes on, and the device
// tells how much sound was lost.
#include <chrono>
#include <thread>

#include "platform/mci/waveaudio/recorder.h"
#include "tests/mci/wave_fixture.h"

namespace {

using Overflow = WaveAudioTest;

TEST_F(Overflow, AStalledWriterLosesSoundAndTheDeviceTellsHowMuch) {
    // 44.1 kHz stereo: the ring holds about 11.9 s (10 s rounded up to a power of two), so a
    // 13.5 s stall drops well over a second.
    WriteAllBytes(m_in, RawTone(44100 * 15, 2, 44100, 16));
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 2, 44100, 16), 0u);
    EXPECT_EQ(0u, StatusOr(id, MCI_WAVE_STATUS_LOSTTIME)) << "nothing lost before anything was recorded";
    Recorder::HoldWriters(true);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    std::this_thread::sleep_for(13500ms);
    Recorder::HoldWriters(false);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    const DWORD kept = StatusOr(id, MCI_STATUS_LENGTH);
    const DWORD lost = StatusOr(id, MCI_WAVE_STATUS_LOSTTIME);
    EXPECT_GT(lost, 500u);
    EXPECT_EQ(0u, StatusOr(id, MCI_WAVE_STATUS_MISSEDTIME)) << "the disk fell behind, not the reading: one cause, one text";
    // A generous margin: the machine may be busy, and the stall alone loses well over a second.
    EXPECT_NEAR(elapsed, kept + lost, 900.0) << "what was kept and what was lost add up to the time recorded";
    EXPECT_GT(kept, 9500u) << "the ring kept at least its ten seconds";

    // A new recording starts with nothing lost.
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(0u, StatusOr(id, MCI_WAVE_STATUS_LOSTTIME));
}

}  // namespace
