// Settings > Input against the scripted device and a list of inputs of the test's own: what the
// drop-down lists each time it opens, which item holds the radio mark, what Record sends, and how
// the window names the take's input (the level part, the words at Stop, a gone or lost input).
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "platform/mci/scripted_device.h"
#include "tests/support/fake_desktop.h"
#include "tests/ui/recorder_fixture.h"
#include "tests/ui/recorder_harness.h"

namespace {

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

const WaveInputList kThreeInputs{{{"Desk Microphone", false, "desk"}, {"USB Headset", false, "usb"}, {"Speakers", true, "spk"}},
                                 "Desk Microphone"};

// Opens the drop-down (as the keys Alt+S, I do) and reads it: "(*) text" for the item with the
// radio mark, "( ) text" for the others, "---" for a line.
Lines OpenInputMenu(HWND hWnd) {
    QMenu* menu = InputMenu(hWnd);
    if (menu == nullptr)
        return {"(no Settings > Input)"};
    emit menu->aboutToShow();
    Lines lines;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            lines.push_back("---");
            continue;
        }
        const bool radio = a->actionGroup() != nullptr && a->actionGroup()->isExclusive() && a->isCheckable();
        lines.push_back(std::string(!radio ? "[no radio] " : a->isChecked() ? "(*) " : "( ) ") + a->text().toStdString());
    }
    return lines;
}

// Chooses the drop-down's item of that text, as a click does (its command is posted).
void Choose(HWND hWnd, const std::string& text) {
    OpenInputMenu(hWnd);
    QMenu* menu = InputMenu(hWnd);
    ASSERT_NE(nullptr, menu);
    for (QAction* a : menu->actions())
        if (a->text().toStdString() == text) {
            a->trigger();
            PumpFor(20ms);
            return;
        }
    FAIL() << "no item " << text;
}

// The MCI_SET commands that chose an input, by the number they chose.
std::vector<UINT> InputsSet(const ScriptedDevices& script) {
    std::vector<UINT> chosen;
    for (const ScriptedCommand& c : script.Of(MCI_SET))
        if (c.flags & MCI_WAVE_INPUT)
            chosen.push_back(c.wave.wInput);
    return chosen;
}

// What the level's part says: its tip for the eye, or its words (with the input) for readers ("" when it has none).
std::string LevelPart(HWND hWnd, QString (QWidget::*text)() const) {
    HWND bar = GetDlgItem(hWnd, IDC_STATUSBAR);
    for (QWidget* part : WidgetOf(bar)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!(part->*text)().isEmpty())
            return (part->*text)().toStdString();
    return "";
}
std::string LevelTip(HWND hWnd) { return LevelPart(hWnd, &QWidget::toolTip); }
std::string LevelWords(HWND hWnd) { return LevelPart(hWnd, &QWidget::accessibleDescription); }

class InputMenuTest : public ScriptedWindowTest {
protected:
    // The inputs' part of the drop-down; the two items of the computer's sound always end it.
    Lines OpenInputMenu() {
        Lines all = ::OpenInputMenu(h());
        const Lines mixItems{"---", "[no radio] &Mix In What the Computer Plays", "[no radio] Input &Left, Computer Right"};
        if (all.size() < mixItems.size() || !std::equal(mixItems.begin(), mixItems.end(), all.end() - 3)) {
            ADD_FAILURE() << "the drop-down does not end with the items of the computer's sound";
            return all;
        }
        all.resize(all.size() - mixItems.size());
        return all;
    }
    void Choose(const std::string& text) { ::Choose(h(), text); }
    std::vector<UINT> InputsSet() const { return ::InputsSet(script); }
    std::string LevelTip() { return ::LevelTip(h()); }
    std::string LevelWords() { return ::LevelWords(h()); }
};

// What the drop-down lists, by what the device's list holds: the default first and named,
// inputs, then a line and what each output plays; names that cannot be shown get a stand-in, and
// a name's "&" is no access key.
TEST_F(InputMenuTest, ListsTheDefaultByNameTheInputsAndWhatTheOutputsPlay) {
    struct Case {
        const char* what;
        WaveInputList inputs;
        Lines menu;
    };
    const std::string tooLong(200, 'a');
    const std::vector<Case> cases = {
        {"inputs and an output", kThreeInputs,
         {"(*) Default (Desk Microphone)", "( ) Desk Microphone", "( ) USB Headset", "---",
          "( ) What the computer plays on Speakers"}},
        {"no server: the default alone", {{}, ""}, {"(*) Default"}},
        {"outputs only, one the default", {{{"HDMI", true, "h"}, {"Speakers", true, "s"}}, "HDMI", true},
         {"(*) Default (What the computer plays on HDMI)", "---", "( ) What the computer plays on HDMI", "( ) What the computer plays on Speakers"}},
        {"names that cannot be shown",
         {{{"", false, "a"}, {tooLong, false, "b"}, {"Mic \xff\xfe", false, "c"}, {"Line\nIn", false, "d"},
           {"   ", false, "e"}, {"Tom & Jerry", false, "f"}, {"", true, "g"}},
          "Mic \xc3"},
         {"(*) Default", "( ) Input 1", "( ) Input 2", "( ) Input 3", "( ) Input 4", "( ) Input 5", "( ) Tom && Jerry",
          "---", "( ) What the computer plays on Input 7"}},
        {"a name in another script", {{{"Микрофон «Студия»", false, "r"}}, "Микрофон «Студия»"},
         {"(*) Default (Микрофон «Студия»)", "( ) Микрофон «Студия»"}},
    };
    RunRecorder(dlg, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            dlg.inputs = c.inputs;
            EXPECT_EQ(c.menu, OpenInputMenu());
        }
    });
}

TEST_F(InputMenuTest, IsReadAfreshEachTimeItOpens) {
    RunRecorder(dlg, [&] {
        dlg.inputs = {{{"Desk Microphone", false, "desk"}}, "Desk Microphone"};
        EXPECT_EQ((Lines{"(*) Default (Desk Microphone)", "( ) Desk Microphone"}), OpenInputMenu());
        // Plugged in while the window runs, and made the desktop's default.
        dlg.inputs = {{{"Desk Microphone", false, "desk"}, {"USB Headset", false, "usb"}}, "USB Headset"};
        EXPECT_EQ((Lines{"(*) Default (USB Headset)", "( ) Desk Microphone", "( ) USB Headset"}), OpenInputMenu());
    });
}

// The chosen input holds the radio mark, goes to the device at the next Record, and names the
// take: the level part's tip and the silent take's words.
TEST_F(InputMenuTest, TheChosenInputIsCheckedSentAtRecordAndNamed) {
    RunRecorder(dlg, [&] {
        dlg.inputs = kThreeInputs;
        Choose("USB Headset");
        EXPECT_EQ((Lines{"( ) Default (Desk Microphone)", "( ) Desk Microphone", "(*) USB Headset", "---",
                         "( ) What the computer plays on Speakers"}),
                  OpenInputMenu());
        EXPECT_TRUE(InputsSet().empty()) << "nothing is sent before Record";
        script.status[MCI_WAVE_INPUT] = 1;  // the device records from what it was given
        Command(h(), ID_RECORD);
        EXPECT_EQ((std::vector<UINT>{1}), InputsSet());
        EXPECT_EQ("Input level: USB Headset", LevelTip());
        script.status[MCI_WAVE_STATUS_SILENT] = 1;
        Command(h(), ID_STOP);
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ("The recording is silent: nothing louder than -60 dB reached USB Headset.\n"
                  "Check that the right input is chosen (Settings > Input) and not muted (Settings > Audio Properties).",
                  desktop.boxes[0].text);
    });
}

// Recording from the default input, which went: the sound system moved the take to another, and
// the window names that one from the next tick on, paused or not, and at Stop. A move the last
// tick did not see is found at Stop.
TEST_F(InputMenuTest, ATakeMovedToAnotherInputIsNamedByIt) {
    RunRecorder(dlg, [&] {
        dlg.inputs = kThreeInputs;
        const std::string silent = "The recording is silent: nothing louder than -60 dB reached %s.\n"
                                   "Check that the right input is chosen (Settings > Input) and not muted (Settings > Audio Properties).";
        auto SilentBox = [&](const std::string& name) {
            std::string text = silent;
            return text.replace(text.find("%s"), 2, name);
        };
        auto Tick = [&] { SendMessageA(h(), WM_TIMER, IDT_PROGRESS, 0); };
        script.status[MCI_WAVE_STATUS_SILENT] = 1;

        auto LevelTick = [&] { SendMessageA(h(), WM_TIMER, IDT_LEVEL, 0); };
        Command(h(), ID_RECORD);
        EXPECT_EQ("Input level: Desk Microphone", LevelTip());
        Tick();
        LevelTick();
        EXPECT_EQ("Input level: Desk Microphone", LevelTip()) << "not moved: named as it began";
        EXPECT_EQ("below -60 dB, from Desk Microphone", LevelWords());
        script.info[MCI_WAVE_INFO_INPUT] = "Monitor of Null Output";
        Tick();
        EXPECT_EQ("Input level: Monitor of Null Output", LevelTip());
        LevelTick();
        EXPECT_EQ("below -60 dB, from Monitor of Null Output", LevelWords()) << "the same level, a new input";
        Command(h(), ID_PAUSE);
        script.info[MCI_WAVE_INFO_INPUT] = "USB Headset";
        Tick();
        EXPECT_EQ("Paused: nothing is recorded from USB Headset", LevelTip());
        Command(h(), ID_PAUSE);
        EXPECT_EQ("Input level: USB Headset", LevelTip());
        Command(h(), ID_STOP);
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ(SilentBox("USB Headset"), desktop.boxes[0].text);

        // Moved after the last tick: Stop asks once more.
        script.info.clear();
        desktop.answers.push_back(IDYES);  // discard the take for a new one
        Command(h(), ID_RECORD);
        EXPECT_EQ("Input level: Desk Microphone", LevelTip());
        script.info[MCI_WAVE_INFO_INPUT] = "Monitor of Null Output";
        Command(h(), ID_STOP);
        ASSERT_EQ(3u, desktop.boxes.size());
        EXPECT_EQ(SilentBox("Monitor of Null Output"), desktop.boxes[2].text);
    });
}

// An output's sound is chosen like an input, and named as what it plays.
TEST_F(InputMenuTest, WhatAnOutputPlaysIsChosenAndNamedAsSuch) {
    RunRecorder(dlg, [&] {
        dlg.inputs = kThreeInputs;
        Choose("What the computer plays on Speakers");
        script.status[MCI_WAVE_INPUT] = 2;
        Command(h(), ID_RECORD);
        EXPECT_EQ((std::vector<UINT>{2}), InputsSet());
        EXPECT_EQ("Input level: What the computer plays on Speakers", LevelTip());
    });
}

// A choice while recording is for the next take: the running one is not touched, and keeps its name.
TEST_F(InputMenuTest, AChoiceWhileRecordingAppliesFromTheNextRecord) {
    RunRecorder(dlg, [&] {
        dlg.inputs = kThreeInputs;
        Command(h(), ID_RECORD);
        EXPECT_EQ("Input level: Desk Microphone", LevelTip());
        const size_t before = script.log.size();
        Choose("USB Headset");
        for (size_t i = before; i < script.log.size(); ++i)
            EXPECT_EQ(MCI_STATUS, script.log[i].msg) << "the running take is not disturbed: " << MciCommandName(script.log[i].msg);
        EXPECT_TRUE(dlg.m_wave.m_bRecording);
        EXPECT_EQ("Input level: Desk Microphone", LevelTip());
        EXPECT_EQ((Lines{"( ) Default (Desk Microphone)", "( ) Desk Microphone", "(*) USB Headset", "---",
                         "( ) What the computer plays on Speakers"}),
                  OpenInputMenu());
        Command(h(), ID_STOP);
        script.status[MCI_WAVE_INPUT] = 1;
        desktop.answers.push_back(IDYES);  // discard the take for a new one
        Command(h(), ID_RECORD);
        EXPECT_EQ((std::vector<UINT>{1}), InputsSet());
        EXPECT_EQ("Input level: USB Headset", LevelTip());
        EXPECT_EQ(1u, desktop.boxes.size()) << "only the question to discard the take";
    });
}

// Nothing keeps the choice: a new window (a new start) begins on the default.
TEST_F(InputMenuTest, ANewStartBeginsOnTheDefault) {
    RunRecorder(dlg, [&] {
        dlg.inputs = kThreeInputs;
        Choose("USB Headset");
        EXPECT_EQ("(*) USB Headset", OpenInputMenu()[2]);
    });
    TestRecorderDlg next;
    RunRecorder(next, [&] {
        next.inputs = kThreeInputs;
        EXPECT_EQ((Lines{"(*) Default (Desk Microphone)", "( ) Desk Microphone", "( ) USB Headset", "---",
                         "( ) What the computer plays on Speakers", "---", "[no radio] &Mix In What the Computer Plays",
                         "[no radio] Input &Left, Computer Right"}),
                  ::OpenInputMenu(next.m_hWnd));
        Command(next.m_hWnd, ID_RECORD);
        EXPECT_TRUE(InputsSet().empty()) << "a new device records from the default unasked";
    });
}

// The chosen input went between the list and Record: the take comes from the default, the window
// says so at Record, and the menu shows the default. However the window learns of it.
TEST_F(InputMenuTest, AChosenInputThatWentFallsBackToTheDefaultAndSaysSo) {
    enum class Gone { DeviceFellBack, DeviceRefusedTheNumber, LeftTheListBeforeRecord };
    for (Gone gone : {Gone::DeviceFellBack, Gone::DeviceRefusedTheNumber, Gone::LeftTheListBeforeRecord}) {
        SCOPED_TRACE(static_cast<int>(gone));
        ScriptedDevices script;
        MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
        FakeDesktop desktop;
        TestRecorderDlg dlg;
        RunRecorder(dlg, [&] {
            const HWND hWnd = dlg.m_hWnd;
            dlg.inputs = kThreeInputs;
            ::Choose(hWnd, "USB Headset");
            const WaveInputList without{{kThreeInputs.inputs[0], kThreeInputs.inputs[2]}, "Desk Microphone"};
            dlg.inputs = without;
            // The device decides and answers WAVE_MAPPER for the input; the window only passes on
            // what it knows of the choice, and tells what the device answers.
            script.status[MCI_WAVE_STATUS_INPUTGONE] = 1;
            std::vector<UINT> sent = {1};
            switch (gone) {
            case Gone::DeviceFellBack:
                break;
            case Gone::DeviceRefusedTheNumber:
                script.result = [](const ScriptedCommand& c) {
                    return c.msg == MCI_SET && (c.flags & MCI_WAVE_INPUT) && c.wave.wInput != WAVE_INPUT_UNLISTED
                               ? MCIERROR{MCIERR_OUTOFRANGE}
                               : MCIERROR{0};
                };
                sent = {1, WAVE_INPUT_UNLISTED};
                break;
            case Gone::LeftTheListBeforeRecord:
                EXPECT_EQ("(*) Default (Desk Microphone)", ::OpenInputMenu(hWnd)[0]) << "the menu shows what the next take uses";
                sent = {WAVE_INPUT_UNLISTED};
                break;
            }
            Command(hWnd, ID_RECORD);
            EXPECT_EQ(sent, ::InputsSet(script)) << "the device is told of the choice, and decides";
            EXPECT_TRUE(dlg.m_wave.m_bRecording) << "the take goes on from the default";
            ASSERT_EQ(1u, desktop.boxes.size());
            EXPECT_EQ("USB Headset is no longer there: this recording comes from Desk Microphone instead.\n"
                      "Choose another input in Settings > Input.",
                      desktop.boxes[0].text);
            EXPECT_EQ("Input level: Desk Microphone", ::LevelTip(hWnd));
            EXPECT_EQ("(*) Default (Desk Microphone)", ::OpenInputMenu(hWnd)[0]);
            Command(hWnd, ID_STOP);
            desktop.answers.push_back(IDYES);  // discard the take for a new one
            Command(hWnd, ID_RECORD);
            EXPECT_EQ(2u, desktop.boxes.size()) << "said once (the other box asked to discard the take)";
        });
    }
}

// The input went while recording (unplugged): the take ends as with a lost device, what was
// recorded is kept, the words name the input, and the next take comes from the default.
TEST_F(InputMenuTest, AnInputLostWhileRecordingIsNamedAndTheNextTakeUsesTheDefault) {
    RunRecorder(dlg, [&] {
        dlg.inputs = kThreeInputs;
        Choose("USB Headset");
        script.status[MCI_WAVE_INPUT] = 1;
        Command(h(), ID_RECORD);
        script.status[MCI_WAVE_STATUS_FAILURE] = MCIERR_DEVICE_FAILED;
        script.status[MCI_STATUS_LENGTH] = 3000;
        dlg.inputs = {{kThreeInputs.inputs[0], kThreeInputs.inputs[2]}, "Desk Microphone"};
        SendMessageA(h(), MM_MCINOTIFY, MCI_NOTIFY_FAILURE, static_cast<LPARAM>(dlg.m_wave.m_wDeviceID));
        EXPECT_FALSE(dlg.m_wave.m_bRecording);
        EXPECT_TRUE(dlg.m_bUnsavedTake) << "what was recorded is kept";
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ("USB Headset went away (unplugged?): the recording stopped at 00:00:03. What was recorded is kept.\n"
                  "The next recording comes from the default input.",
                  desktop.boxes[0].text);
        EXPECT_EQ((Lines{"(*) Default (Desk Microphone)", "( ) Desk Microphone", "---", "( ) What the computer plays on Speakers"}),
                  OpenInputMenu());
        const size_t sets = InputsSet().size();
        script.status.erase(MCI_WAVE_STATUS_FAILURE);
        script.status[MCI_WAVE_INPUT] = WAVE_MAPPER;
        desktop.answers.push_back(IDYES);  // discard the kept take for a new one
        Command(h(), ID_RECORD);
        EXPECT_EQ(sets, InputsSet().size()) << "the next take comes from the default";
        EXPECT_EQ("Input level: Desk Microphone", LevelTip());
    });
}

}  // namespace
