// The transport against the scripted device: what each command, tick, notification and
// slider release leaves on the window, and what it asks of the device.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "platform/mci/scripted_device.h"
#include "platform/winapi/window_object.h"
#include "tests/support/paint_counter.h"
#include "tests/support/fake_desktop.h"
#include "tests/ui/recorder_fixture.h"
#include "tests/ui/recorder_harness.h"

namespace {

using Commands = std::vector<std::string>;

TEST(FormatClock, ShowsHoursMinutesAndSecondsWrappingAtADay) {
    struct Case {
        DWORD ms;
        const char* text;
    };
    for (Case c : {Case{0, "00:00:00"}, Case{999, "00:00:00"}, Case{59999, "00:00:59"}, Case{60000, "00:01:00"},
                   Case{3599999, "00:59:59"}, Case{3600000, "01:00:00"}, Case{86399999, "23:59:59"},
                   Case{86400000, "00:00:00"}, Case{0xFFFFFFFF, "17:02:47"}}) {
        EXPECT_EQ(c.text, CRecorderDlg::FormatClock(c.ms).str()) << c.ms;
    }
}

class TransportTest : public ScriptedWindowTest {
protected:
    void Tick() { SendMessageA(h(), WM_TIMER, 1, 0); }
    void Release() {
        NMHDR header{GetDlgItem(h(), IDC_SLIDER), IDC_SLIDER, NM_RELEASEDCAPTURE};
        SendMessageA(h(), WM_NOTIFY, IDC_SLIDER, reinterpret_cast<LPARAM>(&header));
    }
    // Records, ticks at `ms` and stops with the device reporting that length.
    void RecordFor(DWORD ms) {
        Command(h(), ID_RECORD);
        script.status[MCI_STATUS_POSITION] = ms;
        script.status[MCI_STATUS_LENGTH] = ms;
        Tick();
        Command(h(), ID_STOP);
    }
    const ScriptedCommand* LastSet() const {
        // Into the log itself: a pointer into a copy would dangle once the copy goes.
        for (auto it = script.log.rbegin(); it != script.log.rend(); ++it)
            if (it->msg == MCI_SET && (it->flags & MCI_WAVE_SET_CHANNELS))
                return &*it;
        return nullptr;
    }
};

TEST_F(TransportTest, RecordOpensNewContentAppliesTheDefaultFormatAndTicksEverySecond) {
    RunRecorder(dlg, [&] {
        SetDlgItemTextA(h(), IDC_POSITION, "00:00:09");
        Command(h(), ID_RECORD);
        // After the record: whether the chosen input was there, and which one the take comes from.
        EXPECT_EQ((Commands{"MCI_OPEN 0x2202", "MCI_SET 0x402", "MCI_SET 0x3F0002", "MCI_RECORD 0x1", "MCI_STATUS 0x100",
                            "MCI_STATUS 0x100"}),
                  script.Summary());
        EXPECT_EQ("", script.log[0].element);
        EXPECT_EQ(reinterpret_cast<DWORD_PTR>(h()), script.log[3].callback);
        const ScriptedCommand* set = LastSet();
        ASSERT_NE(nullptr, set);
        EXPECT_EQ(2, set->wave.nChannels);
        EXPECT_EQ(44100u, set->wave.nSamplesPerSec);
        EXPECT_EQ(16, set->wave.wBitsPerSample);
        EXPECT_EQ("00:00:00", ItemText(h(), IDC_POSITION));
        EXPECT_EQ("00:00:00", ItemText(h(), IDC_LENGTH));
        EXPECT_EQ(1000, TimerPeriod(h(), 1));
        EXPECT_EQ(1, dlg.m_wave.m_bRecording);
    });
}

TEST_F(TransportTest, ApplyFormatReadsTheThreeLists) {
    struct Case {
        int rate, channels, bits;
        WORD wantChannels;
        DWORD wantRate;
        WORD wantBits;
    };
    // No rate selected falls back to 44100 rather than sending a rate of nothing.
    for (Case c : {Case{3, 1, 0, 1, 8000, 8}, Case{4, 0, 1, 2, 6000, 16}, Case{-1, -1, -1, 1, 44100, 16}}) {
        SCOPED_TRACE(testing::Message() << c.rate << "/" << c.channels << "/" << c.bits);
        TestRecorderDlg window;
        script.log.clear();
        RunRecorder(window, [&] {
            window.m_cbSampleRate.SetCurSel(c.rate);
            window.m_cbChannels.SetCurSel(c.channels);
            window.m_cbBits.SetCurSel(c.bits);
            Command(window.m_hWnd, ID_RECORD);
        });
        const ScriptedCommand* set = LastSet();
        ASSERT_NE(nullptr, set);
        EXPECT_EQ(c.wantChannels, set->wave.nChannels);
        EXPECT_EQ(c.wantRate, set->wave.nSamplesPerSec);
        EXPECT_EQ(c.wantBits, set->wave.wBitsPerSample);
    }
}

TEST_F(TransportTest, FailedRecordShowsTheErrorAndChangesNothing) {
    RunRecorder(dlg, [&] {
        script.result = [](const ScriptedCommand& c) { return c.msg == MCI_RECORD ? MCIERR_NO_INPUT_DEVICE : MCIERROR{0}; };
        SetDlgItemTextA(h(), IDC_LENGTH, "00:00:07");
        Command(h(), ID_RECORD);
        EXPECT_EQ(-1, TimerPeriod(h(), 1));
        EXPECT_EQ("00:00:07", ItemText(h(), IDC_LENGTH));
    });
    ASSERT_EQ(1u, desktop.boxes.size());
    EXPECT_EQ(MB_ICONWARNING, desktop.boxes[0].type);
}

TEST_F(TransportTest, TicksWhileRecordingGrowTheLengthOnly) {
    RunRecorder(dlg, [&] {
        Command(h(), ID_RECORD);
        dlg.m_sliderPos.SetPos(7);
        script.status[MCI_STATUS_POSITION] = 3500;
        Tick();
        EXPECT_EQ("00:00:03", ItemText(h(), IDC_LENGTH));
        EXPECT_EQ("00:00:00", ItemText(h(), IDC_POSITION));
        EXPECT_EQ(7, dlg.m_sliderPos.GetPos());
    });
}

// While recording, each tick gives the slider the take so far: a tick whose drawing is the one
// already there leaves the slider unpainted, and a changed one is painted at its tick.
TEST_F(TransportTest, ATickPaintsTheDrawingOnlyWhenItChanged) {
    RunRecorder(dlg, [&] {
        QWidget* slider = LookupWindow(GetDlgItem(h(), IDC_SLIDER))->widget;
        PaintCounter counter;
        script.peaks.assign(8192, MCI_WAVE_PEAK{-100, 100});
        script.peaksLength = 5000;
        Command(h(), ID_RECORD);
        script.status[MCI_STATUS_POSITION] = 1000;
        Tick();
        PumpFor(100ms);
        slider->installEventFilter(&counter);
        for (DWORD ms : {2000, 3000}) {
            script.status[MCI_STATUS_POSITION] = ms;
            Tick();
            PumpFor(100ms);
        }
        EXPECT_EQ(counter.paints, 0) << "the same drawing was painted again";
        script.peaks[0] = {-20000, 20000};
        Tick();
        PumpFor(100ms);
        EXPECT_GT(counter.paints, 0) << "a changed drawing was not painted";
        slider->removeEventFilter(&counter);
    });
}

TEST_F(TransportTest, StopAfterRecordingShowsTheLengthAndSetsTheSliderRange) {
    RunRecorder(dlg, [&] {
        RecordFor(12345);
        EXPECT_EQ(-1, TimerPeriod(h(), 1));
        EXPECT_EQ(0, dlg.m_sliderPos.GetRangeMin());
        EXPECT_EQ(123, dlg.m_sliderPos.GetRangeMax());
        EXPECT_EQ(0, dlg.m_sliderPos.GetPos());
        EXPECT_EQ("00:00:00", ItemText(h(), IDC_POSITION));
        EXPECT_EQ("00:00:12", ItemText(h(), IDC_LENGTH));
        EXPECT_EQ(1, dlg.m_wave.m_bReady);
        EXPECT_EQ(0, dlg.m_wave.m_bRecording);
    });
}

// A length the device cannot tell must not show as 17:02:47 with a slider of 42 million steps.
TEST_F(TransportTest, StopAfterRecordingWithNoLengthShowsZero) {
    RunRecorder(dlg, [&] {
        Command(h(), ID_RECORD);
        script.result = [](const ScriptedCommand& c) {
            return c.msg == MCI_STATUS && c.item == MCI_STATUS_LENGTH ? MCIERR_DEVICE_FAILED : MCIERROR{0};
        };
        Command(h(), ID_STOP);
        EXPECT_EQ("00:00:00", ItemText(h(), IDC_LENGTH));
        EXPECT_EQ(0, dlg.m_sliderPos.GetRangeMax());
    });
    EXPECT_EQ(1u, desktop.boxes.size()) << "the device shows its error";
}

TEST_F(TransportTest, StopWithNothingRunningOnlyStopsTheTimer) {
    RunRecorder(dlg, [&] {
        SetTimer(h(), 1, 100, nullptr);
        dlg.m_sliderPos.SetPos(40);
        SetDlgItemTextA(h(), IDC_POSITION, "00:00:04");
        Command(h(), ID_STOP);
        EXPECT_EQ(-1, TimerPeriod(h(), 1));
        EXPECT_EQ(40, dlg.m_sliderPos.GetPos());
        EXPECT_EQ("00:00:04", ItemText(h(), IDC_POSITION));
        EXPECT_TRUE(script.log.empty());
        Command(h(), ID_STOP);  // a second time, with no timer: no harm
    });
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(TransportTest, PlayTicksEveryTenthOfASecondAndMovesTheSliderAStepAhead) {
    RunRecorder(dlg, [&] {
        RecordFor(12345);
        script.log.clear();
        Command(h(), ID_PLAY);
        EXPECT_EQ((Commands{"MCI_PLAY 0x1"}), script.Summary());
        EXPECT_EQ(100, TimerPeriod(h(), 1));
        script.status[MCI_STATUS_POSITION] = 5000;
        Tick();
        EXPECT_EQ(51, dlg.m_sliderPos.GetPos());
        EXPECT_EQ("00:00:05", ItemText(h(), IDC_POSITION));
        EXPECT_EQ("00:00:12", ItemText(h(), IDC_LENGTH));
        script.status[MCI_STATUS_POSITION] = 12345;
        Tick();
        EXPECT_EQ(123, dlg.m_sliderPos.GetPos()) << "124 is past the range end";
    });
}

// Letting go of the thumb moves the sound there, whatever let it go (a drag, a click on the
// track, a key on the focused slider), playing, paused or stopped: the device is asked to move
// keeping its play, and the position shows the new place at once.
TEST_F(TransportTest, LettingGoOfTheThumbMovesTheSoundThere) {
    enum class How { Drag, Click, Key };
    enum class State { Playing, Paused, Stopped };
    struct Case {
        const char* name;
        State state;
        How how;
        int key;        // for How::Key
        int thumb;      // for How::Drag: where the drag leaves it (steps of 100 ms)
        DWORD to;       // what the device is asked, in ms
        const char* shown;
    };
    const Case cases[] = {
        {"playing, dragged to the middle", State::Playing, How::Drag, 0, 61, 6100, "00:00:06"},
        {"playing, dragged to the start", State::Playing, How::Drag, 0, 0, 0, "00:00:00"},
        {"paused, dragged to the end", State::Paused, How::Drag, 0, 123, 12300, "00:00:12"},
        {"stopped, dragged past the end", State::Stopped, How::Drag, 0, 500, 12300, "00:00:12"},
        {"playing, End key", State::Playing, How::Key, Qt::Key_End, 0, 12300, "00:00:12"},
        {"paused, Home key", State::Paused, How::Key, Qt::Key_Home, 0, 0, "00:00:00"},
        {"stopped, Page Up", State::Stopped, How::Key, Qt::Key_PageUp, 0, 2400, "00:00:02"},
        {"stopped, Right arrow", State::Stopped, How::Key, Qt::Key_Right, 0, 100, "00:00:00"},
        {"playing, a click near the end of the track", State::Playing, How::Click, 0, 0, 2400, "00:00:02"},
    };
    RunRecorder(dlg, [&] {
        RecordFor(12345);
        QWidget* slider = LookupWindow(GetDlgItem(h(), IDC_SLIDER))->widget;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Command(h(), ID_STOP);
            if (c.state != State::Stopped)
                Command(h(), ID_PLAY);
            if (c.state == State::Paused)
                Command(h(), ID_PAUSE);
            dlg.m_sliderPos.SetPos(0);
            script.log.clear();
            script.status[MCI_STATUS_POSITION] = 0;
            if (c.how == How::Drag) {
                dlg.m_sliderPos.SetPos(c.thumb);  // as a drag leaves it
                Release();
            } else if (c.how == How::Key) {
                slider->setFocus();
                QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
                QApplication::sendEvent(slider, &press);
                QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
                QApplication::sendEvent(slider, &release);
                QApplication::processEvents();  // the release is told after the slider has settled
            } else {
                QPointF at(slider->width() - 3, slider->height() / 2.0);
                QMouseEvent press(QEvent::MouseButtonPress, at, slider->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(slider, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at, slider->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier);
                QApplication::sendEvent(slider, &release);
                QApplication::processEvents();
            }
            const auto seeks = script.Of(MCI_SEEK);
            ASSERT_EQ(1u, seeks.size()) << "one move for one release";
            EXPECT_EQ(MCI_TO | MCI_WAIT | MCI_WAVE_SEEK_KEEP_PLAYING, seeks[0].flags);
            EXPECT_EQ(c.to, seeks[0].to);
            EXPECT_TRUE(script.Of(MCI_STOP).empty()) << "the play is moved, not stopped";
            EXPECT_EQ(c.shown, ItemText(h(), IDC_POSITION)) << "the new place shows at once";
            EXPECT_EQ(c.state == State::Playing, dlg.m_wave.m_bPlaying);
            EXPECT_EQ(c.state == State::Paused, dlg.m_wave.m_bPaused);
        }
        // Stopped, Play starts where the thumb was let go: the device plays from its position.
        Command(h(), ID_STOP);
        script.log.clear();
        dlg.m_sliderPos.SetPos(40);
        Release();
        Command(h(), ID_PLAY);
        ASSERT_EQ(1u, script.Of(MCI_PLAY).size());
        EXPECT_EQ(0u, script.Of(MCI_PLAY)[0].flags & MCI_FROM) << "from the device's position, which the move set";
    });
}

// A move the device refuses while playing (its output went) ends the play on the window too.
TEST_F(TransportTest, AMoveTheDeviceRefusesEndsThePlay) {
    RunRecorder(dlg, [&] {
        RecordFor(12345);
        Command(h(), ID_PLAY);
        script.result = [](const ScriptedCommand& c) { return c.msg == MCI_SEEK ? MCIERROR{MCIERR_DEVICE_FAILED} : MCIERROR{0}; };
        desktop.answers.push_back(IDOK);
        dlg.m_sliderPos.SetPos(50);
        Release();
        EXPECT_FALSE(dlg.m_wave.m_bPlaying);
        EXPECT_EQ(-1, TimerPeriod(h(), 1)) << "no more ticks for a play that ended";
        EXPECT_EQ(1u, desktop.boxes.size()) << "the failure is told";
    });
}

// While recording, or with nothing open, the release moves nothing: the thumb goes back where the
// device is.
TEST_F(TransportTest, ReleasingTheThumbWhileRecordingOrWithNothingOpenMovesNothing) {
    RunRecorder(dlg, [&] {
        Release();  // nothing open: position 0
        EXPECT_EQ(0, dlg.m_sliderPos.GetPos());
        EXPECT_EQ("00:00:00", ItemText(h(), IDC_POSITION));
        RecordFor(12345);
        desktop.answers.push_back(IDYES);  // the last take may go
        Command(h(), ID_RECORD);
        ASSERT_EQ(1, dlg.m_wave.m_bRecording);
        script.log.clear();
        script.status[MCI_STATUS_POSITION] = 3000;
        dlg.m_sliderPos.SetPos(90);
        Release();
        EXPECT_TRUE(script.Of(MCI_SEEK).empty()) << "a take being recorded is not moved";
        EXPECT_EQ(30, dlg.m_sliderPos.GetPos());
        EXPECT_EQ(1, dlg.m_wave.m_bRecording);
    });
}

TEST_F(TransportTest, PauseAndResumeDuringPlayKeepTheTimerGoing) {
    RunRecorder(dlg, [&] {
        RecordFor(5000);
        Command(h(), ID_PLAY);
        script.log.clear();
        Command(h(), ID_PAUSE);
        EXPECT_EQ(1, dlg.m_wave.m_bPaused);
        EXPECT_EQ(100, TimerPeriod(h(), 1));
        Command(h(), ID_PAUSE);
        EXPECT_EQ(1, dlg.m_wave.m_bPlaying);
        EXPECT_EQ((Commands{"MCI_PAUSE 0x2", "MCI_RESUME 0x2"}), script.Summary());
    });
}

TEST_F(TransportTest, PauseAndPlayDuringARecordingLeaveItRecording) {
    RunRecorder(dlg, [&] {
        Command(h(), ID_RECORD);
        script.log.clear();
        Command(h(), ID_PAUSE);
        Command(h(), ID_PLAY);
        EXPECT_EQ((Commands{"MCI_PAUSE 0x2"}), script.Summary()) << "the take pauses; Play is refused";
        EXPECT_EQ(1, dlg.m_wave.m_bRecording);
        EXPECT_EQ(1000, TimerPeriod(h(), 1));
    });
    EXPECT_TRUE(desktop.boxes.empty());
}

// A second Record (a second click on the check button) must not throw the running take away.
TEST_F(TransportTest, RecordWhileRecordingKeepsTheTakeGoing) {
    RunRecorder(dlg, [&] {
        Command(h(), ID_RECORD);
        script.log.clear();
        Command(h(), ID_RECORD);
        EXPECT_TRUE(script.Summary().empty()) << "nothing is sent to the device";
        EXPECT_TRUE(desktop.boxes.empty()) << "and nothing is asked";
        EXPECT_EQ(1000, TimerPeriod(h(), 1));
        EXPECT_EQ(1, dlg.m_wave.m_bRecording);
        EXPECT_EQ(1, script.open);
    });
}

TEST_F(TransportTest, PlayWhilePlayingGoesOnPlaying) {
    RunRecorder(dlg, [&] {
        RecordFor(5000);
        Command(h(), ID_PLAY);
        script.log.clear();
        Command(h(), ID_PLAY);
        EXPECT_EQ((Commands{"MCI_PLAY 0x1"}), script.Summary());
        EXPECT_EQ(1, dlg.m_wave.m_bPlaying);
        EXPECT_EQ(100, TimerPeriod(h(), 1));
    });
}

// Stop during a pause stops the playback, so the next Play starts from the top.
TEST_F(TransportTest, StopWhilePausedStopsThePlayback) {
    RunRecorder(dlg, [&] {
        RecordFor(5000);
        Command(h(), ID_PLAY);
        Command(h(), ID_PAUSE);
        script.log.clear();
        Command(h(), ID_STOP);
        EXPECT_EQ((Commands{"MCI_STOP 0x2", "MCI_SEEK 0xA"}), script.Summary());
        EXPECT_EQ(0, dlg.m_wave.m_bPaused);
        EXPECT_EQ(0, dlg.m_wave.m_bPlaying);
        EXPECT_EQ(-1, TimerPeriod(h(), 1));
    });
}

// Play during a pause goes on playing and says so: the pause has ended.
TEST_F(TransportTest, PlayWhilePausedEndsThePause) {
    RunRecorder(dlg, [&] {
        RecordFor(5000);
        Command(h(), ID_PLAY);
        Command(h(), ID_PAUSE);
        script.log.clear();
        Command(h(), ID_PLAY);
        EXPECT_EQ((Commands{"MCI_PLAY 0x1"}), script.Summary());
        EXPECT_EQ(0, dlg.m_wave.m_bPaused);
        EXPECT_EQ(1, dlg.m_wave.m_bPlaying);
    });
}

TEST_F(TransportTest, TheDeviceNotificationActsAsStop) {
    RunRecorder(dlg, [&] {
        RecordFor(5000);
        Command(h(), ID_PLAY);
        script.status[MCI_STATUS_POSITION] = 4900;
        Tick();
        script.log.clear();
        PostMessageA(h(), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(dlg.m_wave.m_wDeviceID));
        PumpUntil([&] { return !script.log.empty(); }, std::chrono::seconds(2));
        EXPECT_EQ((Commands{"MCI_STOP 0x2", "MCI_SEEK 0xA"}), script.Summary());
        EXPECT_EQ(-1, TimerPeriod(h(), 1));
        EXPECT_EQ(50, dlg.m_sliderPos.GetPos()) << "the slider keeps the last tick's place";
        EXPECT_EQ("00:00:04", ItemText(h(), IDC_POSITION));
    });
}

// A failed command is stopped like any other, and the user is told it failed.
TEST_F(TransportTest, AFailureNotificationIsShownOnlyForFailures) {
    for (WPARAM flags : {MCI_NOTIFY_SUCCESSFUL, MCI_NOTIFY_ABORTED, MCI_NOTIFY_FAILURE}) {
        SCOPED_TRACE(flags);
        TestRecorderDlg window;
        desktop.boxes.clear();
        RunRecorder(window, [&] {
            Command(window.m_hWnd, ID_RECORD);
            SendMessageA(window.m_hWnd, MM_MCINOTIFY, flags, static_cast<LPARAM>(window.m_wave.m_wDeviceID));
            EXPECT_EQ(0, window.m_wave.m_bRecording);
            EXPECT_EQ(-1, TimerPeriod(window.m_hWnd, 1));
        });
        if (flags != MCI_NOTIFY_FAILURE) {
            EXPECT_TRUE(desktop.boxes.empty());
            continue;
        }
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ(MB_ICONERROR, desktop.boxes[0].type);
        EXPECT_EQ("Error", desktop.boxes[0].caption.value_or(""));
        EXPECT_NE(std::string::npos, desktop.boxes[0].text.find("kept"));
    }
}

// A recording that failed says why in the device's words for its cause, with the time kept.
TEST_F(TransportTest, AFailedRecordingNamesItsCause) {
    struct Case {
        MCIERROR cause;
        const char* text;
    };
    for (const Case& c : {Case{MCIERR_DISK_FULL, "The disk is full.\nThe recording stopped at 00:00:11. What was recorded is kept."},
                          Case{MCIERR_QUOTA_EXCEEDED,
                               "Your disk quota is used up.\nThe recording stopped at 00:00:11. What was recorded is kept."},
                          Case{MCIERR_DISK_ERROR,
                               "The disk reported an error while writing: what was written is not safely kept.\n"
                               "The recording stopped at 00:00:11. What was recorded is kept."},
                          Case{MCIERR_CANNOT_WRITE_FILE,
                               "The file could not be written: check that the folder exists and that you may write there.\n"
                               "The recording stopped at 00:00:11. What was recorded is kept."},
                          Case{MCIERR_DEVICE_FAILED, "The sound device stopped with an error before the end. What was "
                                                     "recorded or played until then is kept."}}) {
        SCOPED_TRACE(c.text);
        TestRecorderDlg window;
        desktop.boxes.clear();
        script.status[MCI_WAVE_STATUS_FAILURE] = c.cause;
        script.status[MCI_STATUS_LENGTH] = 11900;
        RunRecorder(window, [&] {
            Command(window.m_hWnd, ID_RECORD);
            SendMessageA(window.m_hWnd, MM_MCINOTIFY, MCI_NOTIFY_FAILURE, static_cast<LPARAM>(window.m_wave.m_wDeviceID));
        });
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ(c.text, desktop.boxes[0].text);
    }
}

// A play that failed is told as a play: the file that could not be read is named, a lost output
// has the box's own words, and neither is worded as a recording that stopped.
TEST_F(TransportTest, AFailedPlayIsNotToldAsARecording) {
    const std::string failed =
        "The sound device stopped with an error before the end. What was recorded or played until then is kept.";
    struct Case {
        MCIERROR cause;
        std::string text;
    };
    for (const Case& c : {Case{MCIERR_FILE_READ, "The file could not be read.\n" + failed}, Case{MCIERR_DEVICE_FAILED, failed},
                          Case{0, failed}}) {
        SCOPED_TRACE(c.cause);
        TestRecorderDlg window;
        RunRecorder(window, [&] {
            Command(window.m_hWnd, ID_RECORD);
            script.status[MCI_STATUS_LENGTH] = 11900;
            Command(window.m_hWnd, ID_STOP);
            desktop.boxes.clear();
            Command(window.m_hWnd, ID_PLAY);
            script.status[MCI_WAVE_STATUS_FAILURE] = c.cause;
            SendMessageA(window.m_hWnd, MM_MCINOTIFY, MCI_NOTIFY_FAILURE, static_cast<LPARAM>(window.m_wave.m_wDeviceID));
            EXPECT_EQ(0, window.m_wave.m_bPlaying);
        });
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ(c.text, desktop.boxes[0].text);
    }
}

// What the user types in the file-name box survives the ticks, Record and Stop.
TEST_F(TransportTest, TheDisplayLeavesTheFileNameAsTyped) {
    RunRecorder(dlg, [&] {
        auto* edit = static_cast<QLineEdit*>(WidgetOf(GetDlgItem(h(), IDC_FILENAME)));
        edit->setText("/home/me/half-typ");
        edit->setCursorPosition(5);
        Command(h(), ID_RECORD);
        Tick();
        Command(h(), ID_STOP);
        Command(h(), ID_PLAY);
        Tick();
        Release();
        EXPECT_EQ("/home/me/half-typ", edit->text().toStdString());
        EXPECT_EQ(5, edit->cursorPosition());
    });
}

}  // namespace
