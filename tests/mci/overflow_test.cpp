// A disk that stalls while recording: the ring overflows, the recording goes on, and the device
// tells how much sound was lost.
#include <chrono>
#include <thread>

#include "platform/mci/waveaudio/recorder.h"
#include "tests/mci/wave_fixture.h"

namespace {

// A ring of some length and a writer held back long enough to overflow it by well over half a second.
struct OverflowCase {
    const char* name;
    std::chrono::milliseconds ring;
    std::chrono::milliseconds stall;
    double margin;  // ms: how far kept + lost may be from the time recorded on a busy machine
};

void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.name; }

class Overflow : public WaveAudioTest, public testing::WithParamInterface<OverflowCase> {
protected:
    void TearDown() override {
        Recorder::HoldWriters(false);
        Recorder::SetTimes(RecorderTimes{});
        WaveAudioTest::TearDown();
    }
};

TEST_P(Overflow, AStalledWriterLosesSoundAndTheDeviceTellsHowMuch) {
    const OverflowCase c = GetParam();
    RecorderTimes times;
    times.ring = c.ring;
    Recorder::SetTimes(times);
    // 44.1 kHz stereo: the ring holds its length rounded up to a power of two of bytes.
    WriteAllBytes(m_in, RawTone(44100 * (c.stall.count() / 1000 + 6), 2, 44100, 16));
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 2, 44100, 16), 0u);
    EXPECT_EQ(0u, StatusOr(id, MCI_WAVE_STATUS_LOSTTIME)) << "nothing lost before anything was recorded";
    Recorder::HoldWriters(true);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    std::this_thread::sleep_for(c.stall);
    Recorder::HoldWriters(false);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    const DWORD kept = StatusOr(id, MCI_STATUS_LENGTH);
    const DWORD lost = StatusOr(id, MCI_WAVE_STATUS_LOSTTIME);
    EXPECT_GT(lost, 500u);
    EXPECT_EQ(0u, StatusOr(id, MCI_WAVE_STATUS_MISSEDTIME)) << "the disk fell behind, not the reading: one cause, one text";
    EXPECT_NEAR(elapsed, kept + lost, c.margin) << "what was kept and what was lost add up to the time recorded";
    EXPECT_GE(kept, static_cast<DWORD>(c.ring.count() * 95 / 100)) << "the ring kept at least its length";

    // A new recording starts with nothing lost.
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(0u, StatusOr(id, MCI_WAVE_STATUS_LOSTTIME));
}

// A short ring, and the product's own ten seconds once (labelled slow).
INSTANTIATE_TEST_SUITE_P(Rings, Overflow,
                         testing::Values(OverflowCase{"ShortRing", 500ms, 2000ms, 400.0},
                                         OverflowCase{"ProductRing_Slow", RecorderTimes{}.ring, 14000ms, 900.0}),
                         [](const testing::TestParamInfo<OverflowCase>& i) { return std::string(i.param.name); });

}  // namespace
