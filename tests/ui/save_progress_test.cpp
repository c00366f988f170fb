// A save the device encodes in the background: the window says how far it is, Stop and Esc stop
// it (nothing saved, the take kept, the window open), and its end is told as a waited save's is.
#include <chrono>
#include <gtest/gtest.h>

#include "platform/mci/scripted_device.h"
#include "tests/support/fake_desktop.h"
#include "tests/ui/recorder_fixture.h"
#include "tests/ui/recorder_harness.h"

namespace {

using namespace std::chrono_literals;

// Each test runs the fixture's window over the scripted device. The script's status map is what
// the window reads back from the device, so the helpers set it before the command that reads it.
class SaveProgressTest : public ScriptedWindowTest {
protected:
    // The length is set between Record and Stop so that the Stop finds a 4000 ms take. This leaves
    // one MCI_RECORD and one MCI_STOP in the script's log, and later counts rely on them.
    void RecordAndStop() {
        Command(h(), ID_RECORD);
        script.status[MCI_STATUS_LENGTH] = 4000;
        Command(h(), ID_STOP);
    }
    // The device takes the save into the background, 42 % done.
    void StartSave() {
        // Mode and progress are set before Save so that the window finds the device still saving.
        // The test expects progress in tenths of a percent: 420 is shown as 42%.
        script.status[MCI_STATUS_MODE] = MCI_MODE_SAVE;
        script.status[MCI_WAVE_STATUS_SAVEPROGRESS] = 420;
        SetDlgItemTextA(h(), IDC_FILENAME, "/music/talk.opus");
        Command(h(), ID_SAVE);
    }
    // The device's save ends with this result.
    void Ends(MCIERROR result) {
        // Only the status changes here. The window hears of the end when a test sends
        // MM_MCINOTIFY; the Stop and Esc test sends none.
        script.status[MCI_STATUS_MODE] = MCI_MODE_STOP;
        script.status[MCI_WAVE_STATUS_SAVERESULT] = result;
    }
    std::string Status() const { return StatusText(GetDlgItem(h(), IDC_STATUSBAR), 0); }
};

TEST_F(SaveProgressTest, TheStatusLineFollowsTheSaveAndItsEndIsTold) {
    RunRecorder(dlg, [&] {
        RecordAndStop();
        const std::string before = Status();
        StartSave();
        // The save is asynchronous. MCI_NOTIFY with the window's handle as callback means its end
        // comes back to this window as MM_MCINOTIFY.
        ASSERT_EQ(1u, script.Of(MCI_SAVE).size());
        EXPECT_EQ(MCI_SAVE_FILE | MCI_NOTIFY, script.Of(MCI_SAVE)[0].flags);
        EXPECT_EQ(reinterpret_cast<DWORD_PTR>(h()), script.Of(MCI_SAVE)[0].callback);
        EXPECT_TRUE(desktop.boxes.empty()) << "nothing is told before the save ends";
        EXPECT_EQ("   Saving... 42%", Status());
        script.status[MCI_WAVE_STATUS_SAVEPROGRESS] = 870;
        // No command is sent here. The window re-reads the progress by itself, so the test pumps
        // events for up to 5 s until 870 shows as 87%.
        EXPECT_TRUE(PumpUntil([&] { return Status() == "   Saving... 87%"; }, 5s)) << Status();
        // Record, Play and Save wait for the save: nothing reaches the device.
        const size_t sent = script.log.size();
        Command(h(), ID_RECORD);
        Command(h(), ID_PLAY);
        Command(h(), ID_SAVE);
        // Record and Save stay at one each, from RecordAndStop and StartSave. Any command that
        // reached the device during the save would raise these counts.
        EXPECT_TRUE(script.Of(MCI_RECORD).size() == 1 && script.Of(MCI_PLAY).empty() && script.Of(MCI_SAVE).size() == 1)
            << script.log.size() - sent << " more commands";
        Ends(0);
        SendMessageA(h(), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(dlg.m_wave.m_wDeviceID));
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ("Saved at the followin location: /music/talk.opus", desktop.boxes[0].text);
        EXPECT_FALSE(dlg.m_bUnsavedTake);
        EXPECT_EQ(before, Status()) << "the status line says again what it said";
        EXPECT_TRUE(script.Of(MCI_STOP).size() == 1) << "the end of a save is no Stop";
    });
}

TEST_F(SaveProgressTest, StopAndEscStopTheSaveAndKeepTheTake) {
    // Each key gets a fresh window, but the fixture's script is shared by both runs. Stops are
    // therefore counted from the number taken just before the key.
    for (const UINT key : {static_cast<UINT>(ID_STOP), static_cast<UINT>(IDCANCEL)}) {
        SCOPED_TRACE(key == IDCANCEL ? "Esc" : "Stop");
        TestRecorderDlg window;
        RunRecorder(window, [&] {
            HWND hw = window.m_hWnd;
            Command(hw, ID_RECORD);
            script.status[MCI_STATUS_LENGTH] = 4000;
            Command(hw, ID_STOP);
            script.status[MCI_STATUS_MODE] = MCI_MODE_SAVE;
            SetDlgItemTextA(hw, IDC_FILENAME, "/music/talk.mp3");
            Command(hw, ID_SAVE);
            const size_t stops = script.Of(MCI_STOP).size();
            desktop.boxes.clear();
            // The script reports a cancelled end before the key is sent, and no notification
            // follows. Whatever the window reads after its Stop is therefore a stopped save.
            Ends(MCIERR_SAVE_CANCELLED);
            Command(hw, key);
            EXPECT_EQ(stops + 1, script.Of(MCI_STOP).size()) << "the device was told to stop the save";
            EXPECT_TRUE(IsWindow(hw)) << "Esc stops the save, not the program";
            EXPECT_TRUE(window.m_bUnsavedTake) << "the take is still unsaved";
            EXPECT_TRUE(desktop.boxes.empty()) << "the user's own stop needs no box";
            EXPECT_EQ("   Save stopped: nothing was written", StatusText(GetDlgItem(hw, IDC_STATUSBAR), 0));
            // -1 means the IDT_SAVING timer no longer runs once the save is stopped.
            EXPECT_EQ(-1, TimerPeriod(hw, IDT_SAVING));
        });
    }
}

TEST_F(SaveProgressTest, AFailedSaveNamesItsCauseAndKeepsTheTake) {
    RunRecorder(dlg, [&] {
        RecordAndStop();
        StartSave();
        desktop.boxes.clear();
        Ends(MCIERR_DISK_FULL);
        SendMessageA(h(), MM_MCINOTIFY, MCI_NOTIFY_FAILURE, static_cast<LPARAM>(dlg.m_wave.m_wDeviceID));
        // Two boxes, in this order: the device's error text naming the cause, then the window's
        // own message.
        ASSERT_EQ(2u, desktop.boxes.size());
        EXPECT_EQ("The disk is full.", desktop.boxes[0].text);
        EXPECT_EQ("Error when saving file!", desktop.boxes[1].text);
        EXPECT_TRUE(dlg.m_bUnsavedTake);
    });
}

// A name taken while the device encoded: asked about now, and a Yes saves again, replacing only
// the file asked about.
TEST_F(SaveProgressTest, ANameTakenMeanwhileIsAskedAbout) {
    RunRecorder(dlg, [&] {
        RecordAndStop();
        StartSave();
        desktop.boxes.clear();
        desktop.answers.push_back(IDYES);
        Ends(MCIERR_FILE_EXISTS);
        SendMessageA(h(), MM_MCINOTIFY, MCI_NOTIFY_FAILURE, static_cast<LPARAM>(dlg.m_wave.m_wDeviceID));
        ASSERT_FALSE(desktop.boxes.empty());
        EXPECT_NE(desktop.boxes[0].text.find("already exists"), std::string::npos) << desktop.boxes[0].text;
        ASSERT_EQ(2u, script.Of(MCI_SAVE).size());
        // The second save adds REPLACE and EXISTING to the first save's flags and names the same
        // file, so only the file asked about is replaced.
        EXPECT_EQ(MCI_SAVE_FILE | MCI_NOTIFY | MCI_SAVE_REPLACE | MCI_SAVE_EXISTING, script.Of(MCI_SAVE)[1].flags);
        EXPECT_EQ("/music/talk.opus", script.Of(MCI_SAVE)[1].fileName);
    });
}

}  // namespace
