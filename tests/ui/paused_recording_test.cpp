// A paused recording in the window, against the scripted device: the buttons, the status, the
// ticks, the length and the meter while paused and after the take goes on; the other commands
// answer as during a recording; readers hear the Pause button go down and up.
#include <QAbstractButton>
#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <algorithm>
#include <gtest/gtest.h>

#include "tests/ui/recorder_fixture.h"

namespace {

using Commands = std::vector<std::string>;
constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT_PTR kLevelTimer = 2;
constexpr DWORD kMinus20Db = 3277;  // an input that would fill two thirds of the meter

bool IsChecked(HWND h, UINT id) { return SendMessageA(GetDlgItem(h, AFX_IDW_TOOLBAR), TB_ISBUTTONCHECKED, id, 0) == 1; }

QLabel* LevelPart(HWND bar) {
    auto parts = WidgetOf(bar)->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return parts.size() < 2 ? nullptr : parts[1];
}

// The share of the meter's scale that is drawn as the level's bar.
double BarShare(HWND bar) {
    QLabel* part = LevelPart(bar);
    if (part == nullptr)
        return 0;
    const QImage image = WidgetOf(bar)->grab().toImage();
    const QRect inside = part->contentsRect().translated(part->pos());
    const int y = inside.top() + inside.height() / 2;
    const int scaleWidth = inside.width() - 8;  // the clip mark and its gap sit at the right
    int filled = 0;
    for (int x = inside.left(); x < inside.left() + scaleWidth; ++x)
        filled += image.pixelColor(x, y) == QColor(0, 184, 72);
    return static_cast<double>(filled) / scaleWidth;
}

class PausedRecordingTest : public ScriptedWindowTest {
protected:
    HWND bar() const { return GetDlgItem(h(), IDC_STATUSBAR); }
    void Tick(UINT_PTR id = kProgressTimer) { SendMessageA(h(), WM_TIMER, id, 0); }
    // A click on a toolbar button: a check button flips before its command comes.
    void Click(UINT id) {
        HWND toolbar = GetDlgItem(h(), AFX_IDW_TOOLBAR);
        for (auto* b : WidgetOf(toolbar)->findChildren<QAbstractButton*>())
            if (b->property("miravell.command").toInt() == static_cast<int>(id))
                b->click();
    }
};

// Record, ticks, Pause, ticks, Pause, ticks: what the window shows and sends at each step.
TEST_F(PausedRecordingTest, PauseHoldsTheTakeAndTheSecondPauseGoesOnRecording) {
    RunRecorder(dlg, [&] {
        script.status[MCI_WAVE_STATUS_LEVEL] = kMinus20Db;
        Click(ID_RECORD);
        script.status[MCI_STATUS_POSITION] = 2400;
        Tick();
        Tick(kLevelTimer);
        ASSERT_GT(BarShare(bar()), 0.5) << "the meter shows the input while recording";
        script.log.clear();

        struct Step {
            const char* what;
            bool clickPause;   // the step begins with a click on Pause
            DWORD position;    // what the device tells at the step's tick
            Commands sent;     // the tick asks the position and where the take was moved
            bool pauseDown;
            const char* status;
            const char* length;
            int levelTicks;    // the level timer's period, -1 while it stands
        };
        const Step steps[] = {
            {"paused", true, 2400, {"MCI_PAUSE 0x2", "MCI_STATUS 0x100", "MCI_INFO 0x10002"}, true, "   Paused", "00:00:02", -1},
            {"a tick later", false, 2400, {"MCI_STATUS 0x100", "MCI_INFO 0x10002"}, true, "   Paused", "00:00:02", -1},
            {"resumed", true, 3600, {"MCI_RESUME 0x2", "MCI_STATUS 0x100", "MCI_INFO 0x10002"}, false, "   Recording...", "00:00:03", 100},
            {"a tick later", false, 4100, {"MCI_STATUS 0x100", "MCI_INFO 0x10002"}, false, "   Recording...", "00:00:04", 100},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            script.log.clear();
            if (s.clickPause) {
                Click(ID_PAUSE);
                EXPECT_EQ(s.status, StatusText(bar(), 0)) << "the click itself says it";
            }
            script.status[MCI_STATUS_POSITION] = s.position;
            Tick();
            EXPECT_EQ(s.sent, script.Summary());
            EXPECT_EQ(1, dlg.m_wave.m_bRecording) << "the take is still the open recording";
            EXPECT_EQ(s.pauseDown, dlg.m_wave.m_bRecordPaused != 0);
            EXPECT_EQ(0, dlg.m_wave.m_bPaused) << "the playback's flag keeps its meaning";
            EXPECT_TRUE(IsChecked(h(), ID_RECORD));
            EXPECT_EQ(s.pauseDown, IsChecked(h(), ID_PAUSE));
            EXPECT_EQ(s.status, StatusText(bar(), 0));
            EXPECT_EQ(s.length, ItemText(h(), IDC_LENGTH));
            EXPECT_EQ(1000, TimerPeriod(h(), kProgressTimer)) << "one tick a second throughout";
            EXPECT_EQ(s.levelTicks, TimerPeriod(h(), kLevelTimer));
            QLabel* part = LevelPart(bar());
            ASSERT_NE(nullptr, part);
            if (s.pauseDown) {
                EXPECT_EQ(0.0, BarShare(bar())) << "nothing is recorded: the meter is empty";
                EXPECT_EQ("Paused: nothing is recorded from Built-in Microphone", part->toolTip().toStdString());
                EXPECT_EQ("Paused: nothing is recorded from Built-in Microphone",
                          part->accessibleDescription().toStdString());
            } else {
                Tick(kLevelTimer);
                EXPECT_GT(BarShare(bar()), 0.5);
                EXPECT_EQ("Input level: Built-in Microphone", part->toolTip().toStdString());
            }
        }
        Command(h(), ID_PAUSE);  // paused from the menu: no click flipped the button first
        EXPECT_TRUE(IsChecked(h(), ID_PAUSE));
        EXPECT_TRUE(IsChecked(h(), ID_RECORD));
        script.log.clear();
        Command(h(), ID_STOP);
        const Commands sent = script.Summary();
        EXPECT_EQ((Commands{"MCI_STOP 0x2", "MCI_SEEK 0xA"}), Commands(sent.begin(), sent.begin() + std::min<size_t>(2, sent.size())))
            << "Stop from the pause ends the take as any Stop";
        EXPECT_TRUE(script.Of(MCI_RESUME).empty());
        EXPECT_FALSE(IsChecked(h(), ID_PAUSE));
        EXPECT_FALSE(IsChecked(h(), ID_RECORD));
        EXPECT_EQ(0, dlg.m_wave.m_bRecordPaused);
        EXPECT_EQ(-1, TimerPeriod(h(), kProgressTimer));
    });
}

// A pause the device refuses is shown, and the window goes on saying what the take does.
TEST_F(PausedRecordingTest, ARefusedPauseLeavesTheWindowRecording) {
    RunRecorder(dlg, [&] {
        Click(ID_RECORD);
        script.result = [](const ScriptedCommand& c) { return c.msg == MCI_PAUSE ? MCIERR_DEVICE_FAILED : MCIERROR{0}; };
        Click(ID_PAUSE);
        EXPECT_FALSE(IsChecked(h(), ID_PAUSE)) << "the click's flip is taken back";
        EXPECT_TRUE(IsChecked(h(), ID_RECORD));
        EXPECT_EQ("   Recording...", StatusText(bar(), 0));
        EXPECT_EQ(100, TimerPeriod(h(), kLevelTimer));
        Tick();
        EXPECT_EQ("   Recording...", StatusText(bar(), 0));
    });
    EXPECT_EQ(1u, desktop.boxes.size()) << "the device's refusal is shown";
}

// Each command during a paused recording answers as it does during a recording: the same boxes,
// the same commands to the device, and the window left recording or not alike.
TEST_F(PausedRecordingTest, OtherCommandsAnswerAsDuringARecording) {
    struct Case {
        const char* name;
        std::function<void(HWND)> run;
        int answer;  // to a question, 0 for none
    };
    const Case cases[] = {
        {"Save", [](HWND h) { Command(h, ID_SAVE); }, 0},
        {"Record", [](HWND h) { Command(h, ID_RECORD); }, 0},
        {"Play", [](HWND h) { Command(h, ID_PLAY); }, 0},
        {"... kept", [](HWND h) { ClickBrowse(h); }, IDNO},
        {"Escape kept", [](HWND h) { Command(h, IDCANCEL); }, IDNO},
        {"Escape", [](HWND h) { Command(h, IDCANCEL); }, IDYES},
        {"Exit kept", [](HWND h) { Command(h, ID_EXIT); }, IDNO},
        {"Exit", [](HWND h) { Command(h, ID_EXIT); }, IDYES},
    };
    struct Outcome {
        std::vector<std::string> boxes;
        Commands sent;
        bool windowLives, recording, recordDown;
        std::string status;
    };
    auto outcome = [&](const Case& c, bool paused) {
        ScriptedDevices devices;
        MciDeviceTypeOverride use{"waveaudio", devices.Factory()};
        FakeDesktop shown;
        TestRecorderDlg window;
        Outcome o;
        RunRecorder(window, [&] {
            HWND h = window.m_hWnd;
            Command(h, ID_RECORD);
            if (paused)
                Command(h, ID_PAUSE);
            SendMessageA(h, WM_TIMER, kProgressTimer, 0);
            devices.log.clear();
            if (c.answer)
                shown.answers.push_back(c.answer);
            shown.chosenFiles.push_back("/tmp/never-opened.wav");
            c.run(h);
            o.windowLives = IsWindow(h);
            if (o.windowLives) {
                o.recording = window.m_wave.m_bRecording;
                o.recordDown = IsChecked(h, ID_RECORD);
                o.status = StatusText(GetDlgItem(h, IDC_STATUSBAR), 0);
                if (paused && o.recording && o.status == "   Paused")
                    o.status = "   Recording...";  // the one difference: the status says which
            }
            window.m_bUnsavedTake = FALSE;
        });
        for (const ShownBox& b : shown.boxes)
            o.boxes.push_back(b.text);
        o.sent = devices.Summary();
        return o;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome recording = outcome(c, false);
        const Outcome paused = outcome(c, true);
        EXPECT_EQ(recording.boxes, paused.boxes);
        EXPECT_EQ(recording.sent, paused.sent);
        EXPECT_EQ(recording.windowLives, paused.windowLives);
        EXPECT_EQ(recording.recording, paused.recording);
        EXPECT_EQ(recording.recordDown, paused.recordDown);
        EXPECT_EQ(recording.status, paused.status);
    }
}

// What readers find of the Pause button during a recording: a check button whose pressed state
// follows the take, pressed by the reader's toggle or from the menu. (Qt tells a listening reader
// of each change itself; the offscreen platform has no reader to tell.)
TEST_F(PausedRecordingTest, ReadersFindThePauseButtonPressedWhileTheTakeIsPaused) {
    RunRecorder(dlg, [&] {
        QAbstractButton* pause = nullptr;
        for (auto* b : WidgetOf(GetDlgItem(h(), AFX_IDW_TOOLBAR))->findChildren<QAbstractButton*>())
            if (b->property("miravell.command").toInt() == ID_PAUSE)
                pause = b;
        ASSERT_NE(nullptr, pause);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(pause);
        EXPECT_EQ(QAccessible::CheckBox, reader->role());
        Command(h(), ID_RECORD);
        EXPECT_FALSE(reader->state().checked);
        reader->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(1, dlg.m_wave.m_bRecordPaused);
        EXPECT_TRUE(reader->state().checked);
        Command(h(), ID_PAUSE);  // from the menu: the window itself lets the button up
        EXPECT_EQ(0, dlg.m_wave.m_bRecordPaused);
        EXPECT_FALSE(reader->state().checked);
        Command(h(), ID_PAUSE);  // and presses it
        EXPECT_TRUE(reader->state().checked);
    });
}

}  // namespace
