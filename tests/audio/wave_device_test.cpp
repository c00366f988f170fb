// CWaveDevice against the scripted device: the commands it sends, in order, with their
// flags and records; its four flags; and which errors it shows, keeps or ignores.
#include <gtest/gtest.h>

#include "audio/wave_device.h"
#include "platform/mci/scripted_device.h"
#include "platform/winapi/winapi.h"
#include "tests/support/fake_desktop.h"

namespace {

using Commands = std::vector<std::string>;
// A made-up window handle that is never dereferenced here. The tests compare it with the callback
// recorded on notifying commands, so any distinct non-null value serves.
const HWND kWindow = reinterpret_cast<HWND>(0x1234);
// The error FailOn injects by default. A test that needs the device to name a particular cause
// passes its own error instead.
constexpr MCIERROR kFailure = MCIERR_DEVICE_FAILED;

// Each test gets a fresh script, device-type override and desktop, so logged commands and shown
// boxes never carry over from one test to the next.
class WaveDeviceTest : public ::testing::Test {
protected:
    ScriptedDevices script;
    // Declared after script, so it is built once script exists and torn down before it. The open
    // test shows a "waveaudio" open arriving at the script, with every later command in
    // script.log.
    MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
    // Collects each message box CWaveDevice shows in boxes, and the tests read their text, caption
    // and type from there.
    FakeDesktop desktop;

    // Opens new content and forgets the commands that took.
    void OpenFresh(CWaveDevice& wave) {
        // An empty element gives new content and a ready device. Clearing the log afterwards keeps
        // the open and time-format commands out of the test's own expectations.
        ASSERT_EQ(1, wave.Open(""));
        script.log.clear();
    }
    // Replaces the whole result function: only commands with this message fail and all others
    // succeed. The failure stays until script.result is set again, which is why the loops reset it
    // at the end of each pass.
    void FailOn(UINT msg, MCIERROR err = kFailure) {
        script.result = [msg, err](const ScriptedCommand& c) { return c.msg == msg ? err : MCIERROR{0}; };
    }
    // Looks up the same text the device would put in a box, so a mismatch shows as a wrong
    // sentence rather than a bare number.
    std::string ErrorText(MCIERROR err) {
        char text[256];
        mciGetErrorStringA(err, text, sizeof text);
        return text;
    }
    // Requires exactly one box, so callers that showed a box earlier must clear desktop.boxes
    // first. That box must carry the error's text, no caption and the warning icon.
    void ExpectWarningShown(MCIERROR err) {
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ(ErrorText(err), desktop.boxes[0].text);
        EXPECT_FALSE(desktop.boxes[0].caption.has_value());
        EXPECT_EQ(MB_ICONWARNING, desktop.boxes[0].type);
    }
};

// Field order matches the brace lists in the tests: {recording, playing, paused, ready}. A fifth
// value sets recordPaused, which stays FALSE when only four are given.
struct Flags {
    BOOL recording, playing, paused, ready;
    BOOL recordPaused = FALSE;
};

// Checks all five flags at once, so each test states the whole state it expects and not only the
// flag it thinks changed.
void ExpectFlags(const CWaveDevice& wave, Flags f) {
    EXPECT_EQ(f.recording, wave.m_bRecording);
    EXPECT_EQ(f.playing, wave.m_bPlaying);
    EXPECT_EQ(f.paused, wave.m_bPaused);
    EXPECT_EQ(f.ready, wave.m_bReady);
    EXPECT_EQ(f.recordPaused, wave.m_bRecordPaused);
}

// With no device, Save, Stop and Pause still report 1, while Play, Close, SetFormat and GetFormat
// report 0. The length query gives 0xFFFFFFFF and SetTimeFormatMs gives -1. GetFormat must leave
// its outputs untouched, hence the 7s.
TEST_F(WaveDeviceTest, FreshObjectAnswersWithoutSendingOrShowingAnything) {
    CWaveDevice wave;
    ExpectFlags(wave, {0, 0, 0, 0});
    EXPECT_EQ(0u, wave.m_wDeviceID);
    EXPECT_EQ(0u, wave.GetPosition());
    EXPECT_EQ(0xFFFFFFFFu, wave.GetLength());
    EXPECT_EQ(1, wave.Save("/nowhere/at/all.wav"));
    EXPECT_EQ(0, wave.Play(kWindow, 0, 0));
    EXPECT_EQ(1, wave.Stop());
    EXPECT_EQ(1, wave.Pause());
    EXPECT_EQ(0, wave.Close());
    EXPECT_EQ(0, wave.SetFormat(2, 44100, 16));
    WORD channels = 7, bits = 7;
    DWORD rate = 7;
    EXPECT_EQ(0, wave.GetFormat(channels, rate, bits));
    EXPECT_EQ(7, channels);
    EXPECT_EQ(-1, wave.SetTimeFormatMs());
    wave.Seek(10);
    EXPECT_TRUE(script.log.empty());
    EXPECT_TRUE(desktop.boxes.empty());
}

// Open sends exactly two commands, in this order. The second must reach the identifier the first
// produced, and a callback of 0 shows the open does not notify.
TEST_F(WaveDeviceTest, OpenSendsOpenThenMillisecondsAndBecomesReady) {
    CWaveDevice wave;
    ASSERT_EQ(1, wave.Open("/music/take.wav"));
    EXPECT_EQ((Commands{"MCI_OPEN 0x2202", "MCI_SET 0x402"}), script.Summary());
    const ScriptedCommand& open = script.log[0];
    EXPECT_EQ("waveaudio", open.deviceType);
    EXPECT_EQ("/music/take.wav", open.element);
    EXPECT_EQ(0u, open.callback);
    EXPECT_EQ(MCI_FORMAT_MILLISECONDS, script.log[1].timeFormat);
    EXPECT_NE(0u, wave.m_wDeviceID);
    EXPECT_EQ(wave.m_wDeviceID, script.log[1].id);
    ExpectFlags(wave, {0, 0, 0, 1});
    EXPECT_EQ(0u, wave.m_dwLastError);
}

// Reopening first closes the previous identifier, with no record, and then opens again. As a
// result the script counts one device open, not two.
TEST_F(WaveDeviceTest, OpenClosesWhatWasOpenFirst) {
    CWaveDevice wave;
    wave.Open("");
    MCIDEVICEID first = wave.m_wDeviceID;
    script.log.clear();
    ASSERT_EQ(1, wave.Open("/music/other.wav"));
    EXPECT_EQ((Commands{"MCI_CLOSE 0x0", "MCI_OPEN 0x2202", "MCI_SET 0x402"}), script.Summary());
    EXPECT_EQ(first, script.log[0].id);
    EXPECT_FALSE(script.log[0].hasRecord);
    EXPECT_EQ(1, script.open);
}

// A failed open shows the device's own error and keeps it as the last error. It leaves the
// identifier at 0 with every flag down.
TEST_F(WaveDeviceTest, FailedOpenIsShownAndLeavesNothingOpen) {
    CWaveDevice wave;
    FailOn(MCI_OPEN, MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(0, wave.Open("/missing.wav"));
    ExpectWarningShown(MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(0u, wave.m_wDeviceID);
    EXPECT_EQ(MCIERR_FILE_NOT_FOUND, wave.m_dwLastError);
    ExpectFlags(wave, {0, 0, 0, 0});
}

// The failed close is shown, yet the open still sends all three commands and the device ends
// ready.
TEST_F(WaveDeviceTest, FailedCloseInsideOpenIsShownAndTheNewElementOpensAnyway) {
    CWaveDevice wave;
    OpenFresh(wave);
    FailOn(MCI_CLOSE);
    EXPECT_EQ(1, wave.Open("/music/next.wav"));
    ExpectWarningShown(kFailure);
    EXPECT_EQ((Commands{"MCI_CLOSE 0x0", "MCI_OPEN 0x2202", "MCI_SET 0x402"}), script.Summary());
    EXPECT_EQ(1, wave.m_bReady);
}

// Only the time-format command fails here: its error is shown, but Open still returns 1 and the
// device is ready.
TEST_F(WaveDeviceTest, FailedTimeFormatIsShownButOpenSucceeds) {
    CWaveDevice wave;
    FailOn(MCI_SET);
    EXPECT_EQ(1, wave.Open(""));
    ExpectWarningShown(kFailure);
    EXPECT_EQ(1, wave.m_bReady);
}

// Ready drops before the close is sent, so a failing close still leaves the device unusable. The
// identifier is kept so that the second Close, with the script succeeding again, can close it and
// only then clear it to 0.
TEST_F(WaveDeviceTest, CloseClearsReadyFirstAndKeepsTheIdentifierWhenItFails) {
    CWaveDevice wave;
    OpenFresh(wave);
    MCIDEVICEID id = wave.m_wDeviceID;
    FailOn(MCI_CLOSE);
    EXPECT_EQ(0, wave.Close());
    ExpectWarningShown(kFailure);
    EXPECT_EQ(id, wave.m_wDeviceID);
    EXPECT_EQ(0, wave.m_bReady);
    script.result = [](const ScriptedCommand&) { return MCIERROR{0}; };
    EXPECT_EQ(1, wave.Close());
    EXPECT_EQ(0u, wave.m_wDeviceID);
}

// Recording notifies the given window and passes from and to of 0. Ready goes down whether or not
// the record works, so the failing device below refuses Play until it is opened again.
TEST_F(WaveDeviceTest, RecordSendsNotifyWithTheWindowAndClearsReadyEvenWhenItFails) {
    CWaveDevice wave;
    OpenFresh(wave);
    ASSERT_EQ(1, wave.Record(kWindow));
    EXPECT_EQ((Commands{"MCI_RECORD 0x1"}), script.Summary());
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(kWindow), script.log[0].callback);
    EXPECT_EQ(0u, script.log[0].from);
    EXPECT_EQ(0u, script.log[0].to);
    ExpectFlags(wave, {1, 0, 0, 0});

    CWaveDevice failing;
    OpenFresh(failing);
    FailOn(MCI_RECORD, MCIERR_NO_INPUT_DEVICE);
    EXPECT_EQ(0, failing.Record(kWindow));
    ExpectWarningShown(MCIERR_NO_INPUT_DEVICE);
    ExpectFlags(failing, {0, 0, 0, 0});
    EXPECT_EQ(0, failing.Play(kWindow, 0, 0));  // not ready until opened again
}

// With nothing open the record is still sent, to identifier 0, and the box shows the
// invalid-identifier error from the scripted device. The state table below counts on this single
// box.
TEST_F(WaveDeviceTest, RecordWithNothingOpenGoesToDeviceZeroAndShowsItsError) {
    CWaveDevice wave;
    EXPECT_EQ(0, wave.Record(kWindow));
    ExpectWarningShown(MCIERR_INVALID_DEVICE_ID);
    EXPECT_EQ(MCIERR_INVALID_DEVICE_ID, wave.m_dwLastError);
}

// Stop is followed by a seek to 0 so that the next Play starts at the beginning. The injected stop
// failure must not show a box, block the seek or change the return of 1.
TEST_F(WaveDeviceTest, StopAfterRecordingStopsSeeksToStartAndIsReady) {
    CWaveDevice wave;
    OpenFresh(wave);
    wave.Record(kWindow);
    script.log.clear();
    FailOn(MCI_STOP);  // ignored
    EXPECT_EQ(1, wave.Stop());
    EXPECT_EQ((Commands{"MCI_STOP 0x2", "MCI_SEEK 0xA"}), script.Summary());
    EXPECT_EQ(0u, script.log[1].to);
    ExpectFlags(wave, {0, 0, 0, 1});
    EXPECT_TRUE(desktop.boxes.empty());
}

// Stop ends a playback whether it is running or paused, so the next Play starts from the top.
TEST_F(WaveDeviceTest, StopEndsARunningOrPausedPlayback) {
    // The paused pass shows Stop needs no resume first: the same stop and seek pair goes out, and
    // paused comes down together with playing.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        CWaveDevice wave;
        OpenFresh(wave);
        wave.Play(kWindow, 0, 0);
        if (paused)
            wave.Pause();
        script.log.clear();
        EXPECT_EQ(1, wave.Stop());
        EXPECT_EQ((Commands{"MCI_STOP 0x2", "MCI_SEEK 0xA"}), script.Summary());
        ExpectFlags(wave, {0, 0, 0, 1});
    }
}

// The device is ready but idle, so Stop returns 1 without sending anything to the device.
TEST_F(WaveDeviceTest, StopWithNothingRunningSendsNothing) {
    CWaveDevice wave;
    OpenFresh(wave);
    EXPECT_EQ(1, wave.Stop());
    EXPECT_TRUE(script.log.empty());
}

// Read from the table: 0x1 alone for 0..0, and a non-zero from adds 0x4. A to that differs from
// from adds 0x8, so 3000..3000 gives 0x5, 0..5000 gives 0x9 and 1000..2000 gives both bits, 0xD.
TEST_F(WaveDeviceTest, PlayFlagsFollowFromAndTo) {
    struct Case {
        DWORD from, to, flags;
    };
    for (Case c : {Case{0, 0, 0x1}, Case{3000, 3000, 0x5}, Case{0, 5000, 0x9}, Case{1000, 2000, 0xD}}) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        CWaveDevice wave;
        OpenFresh(wave);
        ASSERT_EQ(1, wave.Play(kWindow, c.from, c.to));
        ASSERT_EQ(1u, script.log.size());
        EXPECT_EQ(MCI_PLAY, script.log[0].msg);
        EXPECT_EQ(c.flags, script.log[0].flags);
        EXPECT_EQ(c.from, script.log[0].from);
        EXPECT_EQ(c.to, script.log[0].to);
        EXPECT_EQ(reinterpret_cast<DWORD_PTR>(kWindow), script.log[0].callback);
        ExpectFlags(wave, {0, 1, 0, 1});
    }
}

// A Play refused while recording sends nothing and shows nothing. A device that fails the play
// shows its error, leaves playing down and keeps ready up.
TEST_F(WaveDeviceTest, PlayIsRefusedSilentlyWhileRecordingAndShownWhenItFails) {
    CWaveDevice wave;
    OpenFresh(wave);
    wave.Record(kWindow);
    script.log.clear();
    EXPECT_EQ(0, wave.Play(kWindow, 0, 0));
    EXPECT_TRUE(script.log.empty());
    EXPECT_TRUE(desktop.boxes.empty());

    CWaveDevice failing;
    OpenFresh(failing);
    FailOn(MCI_PLAY, MCIERR_NO_OUTPUT_DEVICE);
    EXPECT_EQ(0, failing.Play(kWindow, 0, 0));
    ExpectWarningShown(MCIERR_NO_OUTPUT_DEVICE);
    ExpectFlags(failing, {0, 0, 0, 1});
}

// Pause sends a pause while playing and a resume while paused, swapping playing and paused each
// time. Once stopped, Pause finds nothing running, so the log keeps only the stop and seek.
TEST_F(WaveDeviceTest, PauseTwicePausesThenResumes) {
    CWaveDevice wave;
    OpenFresh(wave);
    wave.Play(kWindow, 0, 0);
    script.log.clear();
    EXPECT_EQ(1, wave.Pause());
    ExpectFlags(wave, {0, 0, 1, 1});
    EXPECT_EQ(1, wave.Pause());
    ExpectFlags(wave, {0, 1, 0, 1});
    EXPECT_EQ((Commands{"MCI_PAUSE 0x2", "MCI_RESUME 0x2"}), script.Summary());
    script.log.clear();
    wave.Stop();
    EXPECT_EQ(1, wave.Pause());  // nothing running: nothing sent
    EXPECT_EQ((Commands{"MCI_STOP 0x2", "MCI_SEEK 0xA"}), script.Summary());
}

// A pause the device refused is shown, and the recording's flags say it goes on; so does a
// refused resume, which leaves it paused.
TEST_F(WaveDeviceTest, ARefusedPauseOrResumeOfARecordingIsShownAndChangesNoFlag) {
    // Each pass starts from a running or a paused recording and fails the command Pause would
    // send. before holds the paused-recording flag, so the check proves that flag did not move.
    for (UINT refused : {MCI_PAUSE, MCI_RESUME}) {
        SCOPED_TRACE(refused);
        CWaveDevice wave;
        OpenFresh(wave);
        wave.Record(kWindow);
        if (refused == MCI_RESUME)
            wave.Pause();
        const BOOL before = wave.m_bRecordPaused;
        desktop.boxes.clear();
        FailOn(refused);
        EXPECT_EQ(0, wave.Pause());
        ExpectFlags(wave, {1, 0, 0, 0, before});
        ExpectWarningShown(kFailure);
        // Clears the failure so the next pass's Record and Pause run normally.
        script.result = [](const ScriptedCommand&) { return MCIERROR{0}; };
    }
}

// Play from a pause sends a plain play, not a resume. It also clears paused, so a later Pause
// pauses again instead of resuming.
TEST_F(WaveDeviceTest, PlayWhilePausedGoesOnAndEndsThePause) {
    CWaveDevice wave;
    OpenFresh(wave);
    wave.Play(kWindow, 0, 0);
    wave.Pause();
    script.log.clear();
    EXPECT_EQ(1, wave.Play(kWindow, 0, 0));
    EXPECT_EQ((Commands{"MCI_PLAY 0x1"}), script.Summary());
    ExpectFlags(wave, {0, 1, 0, 1});
}

// Save sends one save command carrying the file name. Passing TRUE adds the 0x10000 bit, turning
// 0x102 into 0x10102.
TEST_F(WaveDeviceTest, SaveWritesOnlyWhenReadyAndShowsAFailure) {
    CWaveDevice wave;
    OpenFresh(wave);
    ASSERT_EQ(1, wave.Save("/home/me/take.wav"));
    EXPECT_EQ((Commands{"MCI_SAVE 0x102"}), script.Summary());
    EXPECT_EQ("/home/me/take.wav", script.log[0].fileName);

    script.log.clear();
    // Recording clears ready, so the save that follows returns 1 with nothing sent.
    wave.Record(kWindow);
    script.log.clear();
    EXPECT_EQ(1, wave.Save("/home/me/take.wav"));  // nothing ready: nothing written
    EXPECT_TRUE(script.log.empty());

    // Only when the window says so may the device replace a file that holds the name.
    CWaveDevice replacing;
    OpenFresh(replacing);
    ASSERT_EQ(1, replacing.Save("/home/me/take.wav", TRUE));
    EXPECT_EQ((Commands{"MCI_SAVE 0x10102"}), script.Summary());

    // A taken name is the window's question to ask: kept as the last error, not shown.
    CWaveDevice taken;
    OpenFresh(taken);
    FailOn(MCI_SAVE, MCIERR_FILE_EXISTS);
    EXPECT_EQ(0, taken.Save("/home/me/take.wav"));
    EXPECT_EQ(MCIERR_FILE_EXISTS, taken.m_dwLastError);
    EXPECT_TRUE(desktop.boxes.empty());

    CWaveDevice failing;
    OpenFresh(failing);
    // Unlike the taken name, a full disk is both shown and kept as the last error.
    FailOn(MCI_SAVE, MCIERR_DISK_FULL);
    EXPECT_EQ(0, failing.Save("/full/take.wav"));
    ExpectWarningShown(MCIERR_DISK_FULL);
    EXPECT_EQ(MCIERR_DISK_FULL, failing.m_dwLastError);
}

// Both values come from status queries carrying the item flag, answered from the preset map with
// 1500 and 12345. A failed length returns 0xFFFFFFFF and is shown, while a failed position is not.
TEST_F(WaveDeviceTest, PositionAndLengthAreStatusQueries) {
    CWaveDevice wave;
    OpenFresh(wave);
    script.status[MCI_STATUS_POSITION] = 1500;
    script.status[MCI_STATUS_LENGTH] = 12345;
    EXPECT_EQ(1500u, wave.GetPosition());
    EXPECT_EQ(12345u, wave.GetLength());
    ASSERT_EQ(2u, script.log.size());
    EXPECT_EQ(MCI_STATUS_ITEM, script.log[0].flags);
    EXPECT_EQ(MCI_STATUS_POSITION, script.log[0].item);
    EXPECT_EQ(MCI_STATUS_LENGTH, script.log[1].item);

    FailOn(MCI_STATUS);
    EXPECT_EQ(0xFFFFFFFFu, wave.GetLength());
    ExpectWarningShown(kFailure);
    desktop.boxes.clear();
    wave.GetPosition();  // a failed position query is not looked at
    EXPECT_TRUE(desktop.boxes.empty());
}

// The commands whose failure leaves the user nothing to do neither show it nor overwrite the last
// error that was looked at; the flags move on as if the command had worked.
TEST_F(WaveDeviceTest, StopPauseSeekAndPositionIgnoreTheirFailures) {
    // Each case fails one command, starting from a playing device that is paused first for the
    // resume case. after lists the flags expected once that failure has been ignored.
    enum Op { StopPlaying, PausePlaying, ResumePaused, SeekTo, Position };
    struct Case {
        Op op;
        UINT failing;
        Flags after;
    };
    const Case cases[] = {
        {StopPlaying, MCI_STOP, {0, 0, 0, 1}},  {PausePlaying, MCI_PAUSE, {0, 0, 1, 1}},
        {ResumePaused, MCI_RESUME, {0, 1, 0, 1}}, {SeekTo, MCI_SEEK, {0, 1, 0, 1}},
        {Position, MCI_STATUS, {0, 1, 0, 1}},
    };
    // Planted as the last error before each operation. It must still be there afterwards, which
    // proves an ignored failure does not overwrite it.
    constexpr MCIERROR kEarlier = MCIERR_DISK_FULL;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "operation " << c.op);
        CWaveDevice wave;
        OpenFresh(wave);
        wave.Play(kWindow, 0, 0);
        if (c.op == ResumePaused)
            wave.Pause();
        script.log.clear();
        desktop.boxes.clear();
        wave.m_dwLastError = kEarlier;
        FailOn(c.failing);
        switch (c.op) {
        case StopPlaying: EXPECT_EQ(1, wave.Stop()); break;
        case PausePlaying:
        case ResumePaused: EXPECT_EQ(1, wave.Pause()); break;
        case SeekTo: wave.Seek(500); break;
        case Position: wave.GetPosition(); break;
        }
        EXPECT_FALSE(script.log.empty()) << "the command was sent";
        EXPECT_TRUE(desktop.boxes.empty());
        EXPECT_EQ(kEarlier, wave.m_dwLastError);
        ExpectFlags(wave, c.after);
        // Clears the failure before the next case builds its playing device.
        script.result = [](const ScriptedCommand&) { return MCIERROR{0}; };
    }
}

// Block align is channels times bits over eight, rounded down, and bytes per second is that times
// the rate. So 2×16/8 = 4 and 4×44100 = 176400, while one 12-bit channel gives 1 and 11025.
TEST_F(WaveDeviceTest, SetFormatSendsTheWholeWaveRecord) {
    struct Case {
        WORD channels;
        DWORD rate;
        WORD bits;
        WORD blockAlign;
        DWORD bytesPerSecond;
    };
    for (Case c : {Case{2, 44100, 16, 4, 176400}, Case{1, 8000, 8, 1, 8000}, Case{1, 11025, 12, 1, 11025}}) {
        SCOPED_TRACE(testing::Message() << c.channels << "/" << c.rate << "/" << c.bits);
        CWaveDevice wave;
        OpenFresh(wave);
        ASSERT_EQ(1, wave.SetFormat(c.channels, c.rate, c.bits));
        ASSERT_EQ(1u, script.log.size());
        const ScriptedCommand& set = script.log[0];
        EXPECT_EQ(MCI_SET, set.msg);
        // The same flag value is used for every format, and only one command is sent, so every
        // field of the wave record travels in a single set.
        EXPECT_EQ(0x3F0002u, set.flags);
        EXPECT_EQ(WAVE_FORMAT_PCM, set.wave.wFormatTag);
        EXPECT_EQ(c.channels, set.wave.nChannels);
        EXPECT_EQ(c.rate, set.wave.nSamplesPerSec);
        EXPECT_EQ(c.bits, set.wave.wBitsPerSample);
        EXPECT_EQ(c.blockAlign, set.wave.nBlockAlign);
        EXPECT_EQ(c.bytesPerSecond, set.wave.nAvgBytesPerSec);
    }
}

// A refused format is shown with the device's own error, and SetFormat returns 0.
TEST_F(WaveDeviceTest, SetFormatFailureIsShown) {
    CWaveDevice wave;
    OpenFresh(wave);
    FailOn(MCI_SET, MCIERR_BAD_RECORD_FORMAT);
    EXPECT_EQ(0, wave.SetFormat(2, 44100, 16));
    ExpectWarningShown(MCIERR_BAD_RECORD_FORMAT);
}

// The three items are asked in this order, and each output is written as soon as its answer
// arrives.
TEST_F(WaveDeviceTest, GetFormatAsksThreeItemsAndStopsQuietlyAtTheFirstFailure) {
    CWaveDevice wave;
    OpenFresh(wave);
    script.status = {{MCI_WAVE_STATUS_CHANNELS, 1}, {MCI_WAVE_STATUS_SAMPLESPERSEC, 22050}, {MCI_WAVE_STATUS_BITSPERSAMPLE, 8}};
    WORD channels = 0, bits = 0;
    DWORD rate = 0;
    ASSERT_EQ(1, wave.GetFormat(channels, rate, bits));
    EXPECT_EQ(1, channels);
    EXPECT_EQ(22050u, rate);
    EXPECT_EQ(8, bits);
    ASSERT_EQ(3u, script.log.size());
    EXPECT_EQ(MCI_WAVE_STATUS_CHANNELS, script.log[0].item);
    EXPECT_EQ(MCI_WAVE_STATUS_SAMPLESPERSEC, script.log[1].item);
    EXPECT_EQ(MCI_WAVE_STATUS_BITSPERSAMPLE, script.log[2].item);

    script.log.clear();
    script.status[MCI_WAVE_STATUS_CHANNELS] = 2;
    // Fails the second query only. Channels has already become 2, rate and bits keep their 7s, and
    // the third item is never asked. The error is kept but not shown.
    script.result = [](const ScriptedCommand& c) {
        return c.item == MCI_WAVE_STATUS_SAMPLESPERSEC ? kFailure : MCIERROR{0};
    };
    channels = 0, rate = 7, bits = 7;
    EXPECT_EQ(0, wave.GetFormat(channels, rate, bits));
    EXPECT_EQ(2, channels);  // the query before the failure is written
    EXPECT_EQ(7u, rate);
    EXPECT_EQ(7, bits);
    EXPECT_EQ(2u, script.log.size());
    EXPECT_EQ(kFailure, wave.m_dwLastError);
    EXPECT_TRUE(desktop.boxes.empty());
}

// A device that is closed or replaced runs nothing any more: flags that said it did would make
// the window refuse Save ("stop the recording") and take Record for a second click. Record
// itself leaves the playback flags alone; a close that fails leaves the device, and them, as they were.
TEST_F(WaveDeviceTest, OpenAndCloseEndWhatRanButAFailedCloseKeepsIt) {
    // Record after Play leaves playing up, giving {1, 1, 0, 0}. The following Open brings the
    // device back to just ready.
    CWaveDevice wave;
    OpenFresh(wave);
    wave.Play(kWindow, 0, 0);
    wave.Record(kWindow);
    ExpectFlags(wave, {1, 1, 0, 0});
    wave.Open("");
    ExpectFlags(wave, {0, 0, 0, 1});

    wave.Record(kWindow);
    // The failing close clears ready but leaves recording and the identifier as they were. Only
    // the second close, which succeeds, drops everything.
    FailOn(MCI_CLOSE);
    wave.Close();
    ExpectFlags(wave, {1, 0, 0, 0});
    EXPECT_NE(0u, wave.m_wDeviceID) << "the failed close keeps the device";
    script.result = [](const ScriptedCommand&) { return MCIERROR{0}; };
    wave.Close();
    ExpectFlags(wave, {0, 0, 0, 0});
    EXPECT_EQ(0u, wave.m_wDeviceID);
}

// The window asks the device which file it holds, to tell a save onto it from one over another.
TEST_F(WaveDeviceTest, GetFileNameAsksTheDeviceQuietly) {
    // With nothing open the name is empty and nothing is asked. Once open, one info command
    // returns the element, and a failed one gives an empty name and no box.
    CWaveDevice wave;
    EXPECT_EQ("", wave.GetFileName());
    EXPECT_TRUE(script.log.empty()) << "nothing open: nothing asked";
    ASSERT_EQ(1, wave.Open("/music/take one.wav"));
    script.log.clear();
    EXPECT_EQ("/music/take one.wav", wave.GetFileName());
    EXPECT_EQ((Commands{"MCI_INFO 0x202"}), script.Summary());
    FailOn(MCI_INFO);
    EXPECT_EQ("", wave.GetFileName());
    EXPECT_TRUE(desktop.boxes.empty()) << "a device that cannot tell is no error to show";
}

// The window asks which input the sound system moved the take to, at every recording tick: a
// device that cannot tell is no error to show, and keeps the last error as it was.
TEST_F(WaveDeviceTest, GetMovedInputAsksTheDeviceQuietly) {
    // A query that succeeds with no input set means nothing moved and gives an empty string. Both
    // logged queries use flags 0x10002, unlike GetFileName's 0x202.
    CWaveDevice wave;
    EXPECT_EQ("", wave.GetMovedInput());
    EXPECT_TRUE(script.log.empty()) << "nothing open: nothing asked";
    OpenFresh(wave);
    script.log.clear();
    EXPECT_EQ("", wave.GetMovedInput()) << "not moved";
    // Sets the answer the scripted device gives for the input item.
    script.info[MCI_WAVE_INFO_INPUT] = "Monitor of Null Output";
    EXPECT_EQ("Monitor of Null Output", wave.GetMovedInput());
    EXPECT_EQ((Commands{"MCI_INFO 0x10002", "MCI_INFO 0x10002"}), script.Summary());
    // Planted so the failed query below can be shown to leave the last error alone.
    wave.m_dwLastError = MCIERR_DISK_FULL;
    FailOn(MCI_INFO);
    EXPECT_EQ("", wave.GetMovedInput());
    EXPECT_TRUE(desktop.boxes.empty()) << "a device that cannot tell is no error to show";
    EXPECT_EQ(static_cast<MCIERROR>(MCIERR_DISK_FULL), wave.m_dwLastError);
}

// Leaving the inner scope runs the destructor, which sends a close. script.open returning to 0
// shows the device was released, and no box appears for a close that worked.
TEST_F(WaveDeviceTest, DestructionClosesTheDeviceAndShowsAFailedClose) {
    {
        CWaveDevice wave;
        OpenFresh(wave);
    }
    EXPECT_EQ((Commands{"MCI_CLOSE 0x0"}), script.Summary());
    EXPECT_EQ(0, script.open);
    EXPECT_TRUE(desktop.boxes.empty());

    script.log.clear();
    {
        CWaveDevice wave;
        OpenFresh(wave);
        FailOn(MCI_CLOSE);
    }
    // The box appears only after the inner scope ends, because the destructor is what sends the
    // failing close.
    ExpectWarningShown(kFailure);
}

// Every state against every operation: the commands sent and the flags left behind.
// Stop and Play from a pause end the pause (a Play used to leave it paused, a Stop to leave it
// half-played); Open and Close end whatever ran.
TEST_F(WaveDeviceTest, StateTable) {
    // Each state is reached by calling CWaveDevice's own methods, not by setting flags, so each
    // cell shows what really follows from that history.
    enum State { Closed, Ready, Recording, Playing, Paused, RecordPaused };
    enum Op { Open, Record, Stop, Play, Pause, Close, Save };
    struct Cell {
        State from;
        Op op;
        Commands sent;
        Flags after;
        bool open;
    };
    // reopen is what any Open of an already open device sends. stop is the pair that ends a
    // recording or a playback.
    const Commands reopen{"MCI_CLOSE 0x0", "MCI_OPEN 0x2202", "MCI_SET 0x402"};
    const Commands stop{"MCI_STOP 0x2", "MCI_SEEK 0xA"};
    // Each cell holds the starting state, the operation, the commands expected in order, the flags
    // left behind, and whether an identifier remains.
    const std::vector<Cell> cells = {
        {Closed, Open, {"MCI_OPEN 0x2202", "MCI_SET 0x402"}, {0, 0, 0, 1}, true},
        {Closed, Record, {}, {0, 0, 0, 0}, false},
        {Closed, Stop, {}, {0, 0, 0, 0}, false},
        {Closed, Play, {}, {0, 0, 0, 0}, false},
        {Closed, Pause, {}, {0, 0, 0, 0}, false},
        {Closed, Close, {}, {0, 0, 0, 0}, false},
        {Closed, Save, {}, {0, 0, 0, 0}, false},
        {Ready, Open, reopen, {0, 0, 0, 1}, true},
        {Ready, Record, {"MCI_RECORD 0x1"}, {1, 0, 0, 0}, true},
        {Ready, Stop, {}, {0, 0, 0, 1}, true},
        {Ready, Play, {"MCI_PLAY 0x1"}, {0, 1, 0, 1}, true},
        {Ready, Pause, {}, {0, 0, 0, 1}, true},
        {Ready, Close, {"MCI_CLOSE 0x0"}, {0, 0, 0, 0}, false},
        {Ready, Save, {"MCI_SAVE 0x102"}, {0, 0, 0, 1}, true},
        {Recording, Open, reopen, {0, 0, 0, 1}, true},
        {Recording, Record, {"MCI_RECORD 0x1"}, {1, 0, 0, 0}, true},
        {Recording, Stop, stop, {0, 0, 0, 1}, true},
        {Recording, Play, {}, {1, 0, 0, 0}, true},
        {Recording, Pause, {"MCI_PAUSE 0x2"}, {1, 0, 0, 0, 1}, true},
        {Recording, Close, {"MCI_CLOSE 0x0"}, {0, 0, 0, 0}, false},
        {Recording, Save, {}, {1, 0, 0, 0}, true},
        {Playing, Open, reopen, {0, 0, 0, 1}, true},
        {Playing, Record, {"MCI_RECORD 0x1"}, {1, 1, 0, 0}, true},
        {Playing, Stop, stop, {0, 0, 0, 1}, true},
        {Playing, Play, {"MCI_PLAY 0x1"}, {0, 1, 0, 1}, true},
        {Playing, Pause, {"MCI_PAUSE 0x2"}, {0, 0, 1, 1}, true},
        {Playing, Close, {"MCI_CLOSE 0x0"}, {0, 0, 0, 0}, false},
        {Playing, Save, {"MCI_SAVE 0x102"}, {0, 1, 0, 1}, true},
        {Paused, Open, reopen, {0, 0, 0, 1}, true},
        {Paused, Record, {"MCI_RECORD 0x1"}, {1, 0, 1, 0}, true},
        {Paused, Stop, stop, {0, 0, 0, 1}, true},
        {Paused, Play, {"MCI_PLAY 0x1"}, {0, 1, 0, 1}, true},
        {Paused, Pause, {"MCI_RESUME 0x2"}, {0, 1, 0, 1}, true},
        {Paused, Close, {"MCI_CLOSE 0x0"}, {0, 0, 0, 0}, false},
        {Paused, Save, {"MCI_SAVE 0x102"}, {0, 0, 1, 1}, true},
        // A paused recording is still the recording: only Pause (which resumes it) and the
        // commands that end it change it.
        {RecordPaused, Open, reopen, {0, 0, 0, 1}, true},
        {RecordPaused, Record, {"MCI_RECORD 0x1"}, {1, 0, 0, 0, 1}, true},
        {RecordPaused, Stop, stop, {0, 0, 0, 1}, true},
        {RecordPaused, Play, {}, {1, 0, 0, 0, 1}, true},
        {RecordPaused, Pause, {"MCI_RESUME 0x2"}, {1, 0, 0, 0}, true},
        {RecordPaused, Close, {"MCI_CLOSE 0x0"}, {0, 0, 0, 0}, false},
        {RecordPaused, Save, {}, {1, 0, 0, 0, 1}, true},
    };
    // Every cell uses a new device and a cleared log and box list, so only the operation under
    // test is judged.
    for (const Cell& cell : cells) {
        SCOPED_TRACE(testing::Message() << "state " << cell.from << ", operation " << cell.op);
        CWaveDevice wave;
        if (cell.from != Closed)
            OpenFresh(wave);
        // Order matters here: a paused recording is Record then Pause, and a paused playback is
        // Play then Pause. Pause alone on a ready device sends nothing.
        if (cell.from == Recording || cell.from == RecordPaused)
            wave.Record(kWindow);
        if (cell.from == RecordPaused)
            wave.Pause();
        if (cell.from == Playing || cell.from == Paused)
            wave.Play(kWindow, 0, 0);
        if (cell.from == Paused)
            wave.Pause();
        script.log.clear();
        desktop.boxes.clear();
        switch (cell.op) {
        case Open: wave.Open(""); break;
        case Record: wave.Record(kWindow); break;
        case Stop: wave.Stop(); break;
        case Play: wave.Play(kWindow, 0, 0); break;
        case Pause: wave.Pause(); break;
        case Close: wave.Close(); break;
        case Save: wave.Save("/tmp/out.wav"); break;
        }
        EXPECT_EQ(cell.sent, script.Summary());
        ExpectFlags(wave, cell.after);
        // The open column is checked against a non-zero identifier, so a failed or skipped close
        // would show up here even when the flags look closed.
        EXPECT_EQ(cell.open, wave.m_wDeviceID != 0);
        // Only a record with nothing open reaches a device that is not there, and says so.
        EXPECT_EQ(cell.from == Closed && cell.op == Record ? 1u : 0u, desktop.boxes.size());
    }
}

}  // namespace
