// Playback to SDL's disk driver: the samples that come out, pause and resume, and which
// notifications reach the window (end, stop, replacement, close, reports already in flight).
#include <cstring>
#include <thread>

#include "tests/mci/wave_fixture.h"

namespace {

// What the output file holds once the driver's silence (paused, or waiting for data) is removed.
std::vector<uint8_t> Sounding(const std::vector<uint8_t>& raw, size_t frameBytes, uint8_t silence) {
    std::vector<uint8_t> out;
    for (size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes)
        if (!std::all_of(raw.begin() + at, raw.begin() + at + frameBytes, [&](uint8_t b) { return b == silence; }))
            out.insert(out.end(), raw.begin() + at, raw.begin() + at + frameBytes);
    return out;
}

struct PlayCase {
    const char* name;
    int subformat;
    size_t outBytes;  // bytes per sample handed to SDL
    uint8_t silence;
};

// The bytes SDL should receive for a file, derived from libsndfile's reading of it.
std::vector<uint8_t> ExpectedOutput(const std::string& path, const PlayCase& c) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    const size_t n = static_cast<size_t>(info.frames) * info.channels;
    std::vector<uint8_t> out;
    if (c.subformat == SF_FORMAT_FLOAT || c.subformat == SF_FORMAT_DOUBLE) {
        std::vector<float> f(n);
        sf_read_float(sf, f.data(), static_cast<sf_count_t>(n));
        out.resize(n * 4);
        std::memcpy(out.data(), f.data(), out.size());
    } else {
        std::vector<int> v(n);
        sf_read_int(sf, v.data(), static_cast<sf_count_t>(n));
        for (int s : v) {
            if (c.outBytes == 1)
                out.push_back(static_cast<uint8_t>((s >> 24) + 128));
            else
                for (size_t b = 4 - c.outBytes; b < 4; ++b)
                    out.push_back(static_cast<uint8_t>(s >> (8 * b)));
        }
    }
    sf_close(sf);
    return out;
}

class PlayFormats : public WaveAudioTest, public testing::WithParamInterface<PlayCase> {};

// Every sample coding an opened file may hold comes out whole, in order, and the end is reported.
TEST_P(PlayFormats, OpenedFileComesOutAndTheEndIsReported) {
    const PlayCase c = GetParam();
    const std::string wav = m_scratch.Path("in.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | c.subformat, 2, 8000, 4000);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen(wav);
    ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForNotifications(sink, 1));
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].lParam, static_cast<LPARAM>(id));
    EXPECT_EQ(StatusOr(id, MCI_STATUS_POSITION), 500u);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(Sounding(ReadAllBytes(m_out), 2 * c.outBytes, c.silence), ExpectedOutput(wav, c));
    PumpFor(50ms);
    EXPECT_EQ(sink.Of(MM_MCINOTIFY).size(), 1u) << "a stop after the end reports nothing more";
}

INSTANTIATE_TEST_SUITE_P(Codings, PlayFormats,
                         testing::Values(PlayCase{"U8", SF_FORMAT_PCM_U8, 1, 0x80}, PlayCase{"S16", SF_FORMAT_PCM_16, 2, 0},
                                         PlayCase{"S24", SF_FORMAT_PCM_24, 4, 0}, PlayCase{"S32", SF_FORMAT_PCM_32, 4, 0},
                                         PlayCase{"Float", SF_FORMAT_FLOAT, 4, 0}, PlayCase{"Double", SF_FORMAT_DOUBLE, 4, 0}),
                         [](const testing::TestParamInfo<PlayCase>& i) { return std::string(i.param.name); });

// Real-time playback of a 1.5 s mono 16-bit tone, for the tests where timing is the point.
class Playback : public WaveAudioTest {
protected:
    void SetUp() override {
        WaveAudioTest::SetUp();
        UseDiskDriver(m_in, m_out, /*realTime=*/true);
        m_wav = m_scratch.Path("tone.wav");
        WriteToneWav(m_wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 12000);
        m_all = ExpectedOutput(m_wav, {"S16", SF_FORMAT_PCM_16, 2, 0});
    }
    std::vector<uint8_t> Out(const std::string& path) const { return Sounding(ReadAllBytes(path), 2, 0); }
    bool WaitForPosition(MCIDEVICEID id, DWORD ms) {
        return PumpUntil([&] { return StatusOr(id, MCI_STATUS_POSITION, 0) >= ms; }, 10s);
    }
    static constexpr DWORD kBufferMs = 64;  // 512 frames at 8000 Hz
    std::string m_wav;
    std::vector<uint8_t> m_all;
};

// The driver writes through a stdio buffer, so the output file is read only once the device is
// closed (by the stop after the end, which reports nothing).
TEST_F(Playback, PauseHoldsThePositionAndResumeGoesOnWithoutALoss) {
    MessageSink sink;
    const MCIDEVICEID id = MustOpen(m_wav);
    ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForPosition(id, 300));
    ASSERT_EQ(Generic(id, MCI_PAUSE), 0u);
    const DWORD paused = StatusOr(id, MCI_STATUS_POSITION);
    PumpFor(400ms);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_POSITION), paused);
    EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty()) << "a pause does not end the play";
    ASSERT_EQ(Generic(id, MCI_RESUME), 0u);
    ASSERT_TRUE(WaitForNotifications(sink, 1));
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);

    // The output: the sound up to the pause, the silence of the pause, the rest of the sound.
    const std::vector<uint8_t> raw = ReadAllBytes(m_out);
    size_t start = 0;  // SDL opens the device paused: it may write silence before the first sound
    while (start + 2 <= raw.size() && !(raw[start] | raw[start + 1]))
        start += 2;
    size_t firstPiece = start;
    while (firstPiece + 2 <= raw.size() && (raw[firstPiece] | raw[firstPiece + 1]))
        firstPiece += 2;
    size_t gap = firstPiece;
    while (gap + 2 <= raw.size() && !(raw[gap] | raw[gap + 1]))
        gap += 2;
    EXPECT_NEAR(static_cast<double>((firstPiece - start) / 2 * 1000 / 8000), paused, kBufferMs) << "the piece before the pause";
    EXPECT_GE((gap - firstPiece) / 2 * 1000 / 8000, 400 - 2 * kBufferMs) << "the pause's silence";
    EXPECT_EQ(Out(m_out), m_all) << "the pieces before and after the pause make the whole sound";
    PumpFor(50ms);
    EXPECT_EQ(sink.Of(MM_MCINOTIFY).size(), 1u);
}

// The window's Stop (and a seek, which stops a play) already did what a report would do: a report
// would run the window's Stop a second time for one click.
struct StopCase {
    const char* name;
    UINT command;  // MCI_STOP or MCI_SEEK
};

class StopsAPlay : public Playback, public testing::WithParamInterface<StopCase> {};

TEST_P(StopsAPlay, IsNotReportedAndKeepsThePosition) {
    MessageSink sink;
    const MCIDEVICEID id = MustOpen(m_wav);
    ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForPosition(id, 200));
    const DWORD before = StatusOr(id, MCI_STATUS_POSITION);
    if (GetParam().command == MCI_STOP)
        ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    else
        ASSERT_EQ(SeekTo(id, before), 0u);
    const DWORD stopped = StatusOr(id, MCI_STATUS_POSITION);
    EXPECT_GE(stopped, 200u);
    EXPECT_LT(stopped, 1500u);
    PumpFor(300ms);
    EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty());
    EXPECT_EQ(StatusOr(id, MCI_STATUS_POSITION), stopped) << "the play did not stop";
    ASSERT_EQ(SeekTo(id, 0), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_POSITION), 0u);
}

INSTANTIATE_TEST_SUITE_P(Command, StopsAPlay, testing::Values(StopCase{"Stop", MCI_STOP}, StopCase{"Seek", MCI_SEEK}),
                         [](const testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

// Stop then Play at once, as a quick user does: nothing of the stopped play may reach the window
// after the new play has started (it would stop that play).
TEST_F(Playback, AStopReportStillQueuedYieldsToTheNextPlay) {
    MessageSink older, newer;
    const MCIDEVICEID id = MustOpen(m_wav);
    ASSERT_EQ(PlayTo(id, older.hwnd()), 0u);
    ASSERT_TRUE(WaitForPosition(id, 200));
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    ASSERT_EQ(SeekTo(id, 0), 0u);
    ASSERT_EQ(PlayTo(id, newer.hwnd()), 0u);
    PumpFor(300ms);
    EXPECT_TRUE(older.Of(MM_MCINOTIFY).empty());
    EXPECT_TRUE(newer.Of(MM_MCINOTIFY).empty()) << "the new play is still running";
    // It moves on, if late: a busy machine may not have run the audio thread in those 300 ms.
    EXPECT_TRUE(WaitForPosition(id, 1)) << "the new play never started";
}

// SDL tells a lost output only through its status: a driver that can no longer write (the disk
// driver on a full device) ends the play with a failure report, long before the sound's end.
TEST_F(Playback, ALostOutputEndsThePlayWithAFailureReport) {
    UseDiskDriver(m_in, "/dev/full", /*realTime=*/true);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen(m_wav);
    ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForNotifications(sink, 1));
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_FAILURE) << "not the end of the sound";
    EXPECT_LT(StatusOr(id, MCI_STATUS_POSITION), 1500u) << "reported before the sound could have ended";
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    PumpFor(50ms);
    EXPECT_EQ(sink.Of(MM_MCINOTIFY).size(), 1u) << "reported once";
}

TEST_F(Playback, CloseWhilePlayingReportsNothing) {
    MessageSink sink;
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenWave(m_wav, &id), 0u);
    ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForPosition(id, 100));
    ASSERT_EQ(CloseWave(id), 0u);
    PumpFor(300ms);
    EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty());
}

// A play sent while another runs or is paused goes on from its position; the old one is never reported.
class PlayReplaces : public Playback, public testing::WithParamInterface<bool> {};

TEST_P(PlayReplaces, NewPlayGoesOnFromThePositionAndTheOldOneIsNotReported) {
    const bool pauseFirst = GetParam();
    MessageSink older, newer;
    const MCIDEVICEID id = MustOpen(m_wav);
    ASSERT_EQ(PlayTo(id, older.hwnd()), 0u);
    ASSERT_TRUE(WaitForPosition(id, 300));
    if (pauseFirst) {
        ASSERT_EQ(Generic(id, MCI_PAUSE), 0u);
    }
    const std::string second = m_scratch.Path("second.raw");
    UseDiskDriver(m_in, second, /*realTime=*/true);
    ASSERT_EQ(PlayTo(id, newer.hwnd()), 0u);
    ASSERT_TRUE(WaitForNotifications(newer, 1));
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);  // closes the output, flushing the driver's file
    PumpFor(200ms);
    EXPECT_TRUE(older.Of(MM_MCINOTIFY).empty());
    ASSERT_EQ(newer.Of(MM_MCINOTIFY).size(), 1u);
    EXPECT_EQ(newer.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    std::vector<uint8_t> joined = Out(m_out);
    const std::vector<uint8_t> rest = Out(second);
    EXPECT_GT(joined.size(), 0u);
    EXPECT_GT(rest.size(), 0u);
    joined.insert(joined.end(), rest.begin(), rest.end());
    EXPECT_EQ(joined, m_all) << "the second play must start where the first one was";
}

INSTANTIATE_TEST_SUITE_P(RunningOrPaused, PlayReplaces, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Paused" : "Running"; });

// The natural end is already reported by the audio side, but the window has not received it yet
// when the next command comes: that command decides what the window hears.
struct InFlightCase {
    const char* name;
    UINT next;  // MCI_STOP, MCI_PLAY or MCI_CLOSE
    WPARAM olderHears;  // 0: nothing
    bool newerHearsSuccess;
};

class InFlightReport : public WaveAudioTest, public testing::WithParamInterface<InFlightCase> {};

TEST_P(InFlightReport, ReportAlreadyQueuedYieldsToTheNextCommand) {
    const InFlightCase c = GetParam();
    const std::string wav = m_scratch.Path("short.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800);
    MessageSink older, newer;
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenWave(wav, &id), 0u);
    ASSERT_EQ(PlayTo(id, older.hwnd()), 0u);
    // Without running the event loop: the end's report is posted but not delivered.
    for (int i = 0; i < 500 && StatusOr(id, MCI_STATUS_POSITION, 0) < 100; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(StatusOr(id, MCI_STATUS_POSITION), 100u);
    std::this_thread::sleep_for(300ms);
    if (c.next == MCI_STOP)
        EXPECT_EQ(Generic(id, MCI_STOP), 0u);
    else if (c.next == MCI_PLAY)
        EXPECT_EQ(PlayTo(id, newer.hwnd()), 0u);  // from the end: ends at once
    else
        EXPECT_EQ(CloseWave(id), 0u);
    PumpUntil([&] { return !older.Of(MM_MCINOTIFY).empty() && !newer.Of(MM_MCINOTIFY).empty(); }, 1s);
    if (c.olderHears == 0) {
        EXPECT_TRUE(older.Of(MM_MCINOTIFY).empty());
    } else {
        ASSERT_EQ(older.Of(MM_MCINOTIFY).size(), 1u);
        EXPECT_EQ(older.Of(MM_MCINOTIFY)[0].wParam, c.olderHears);
    }
    ASSERT_EQ(newer.Of(MM_MCINOTIFY).size(), c.newerHearsSuccess ? 1u : 0u);
    if (c.newerHearsSuccess) {
        EXPECT_EQ(newer.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    }
    if (c.next != MCI_CLOSE)
        CloseWave(id);
}

INSTANTIATE_TEST_SUITE_P(NextCommand, InFlightReport,
                         testing::Values(InFlightCase{"Stop", MCI_STOP, 0, false},
                                         InFlightCase{"Play", MCI_PLAY, 0, true},
                                         InFlightCase{"Close", MCI_CLOSE, 0, false}),
                         [](const testing::TestParamInfo<InFlightCase>& i) { return std::string(i.param.name); });

}  // namespace
