// The file commands against the scripted device: "..." with its dialog, the opened file's
// format, length and slider, Save and its boxes, and the questions asked before a take is lost.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/mci/scripted_device.h"
#include "tests/support/fake_desktop.h"
#include "tests/ui/recorder_fixture.h"
#include "tests/ui/recorder_harness.h"

namespace {

namespace fs = std::filesystem;
using Commands = std::vector<std::string>;

// Box type the recorder is expected to use for every discard or replace question: Yes and No
// buttons with a question icon, and MB_DEFBUTTON2 makes No the default, so a stray Enter keeps the
// take.
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

// Fixture with a folder of two files: existing holds the text "RIFF", and broken holds text that
// the scripted device refuses to open. Its helpers drive the fixture's dialog through "...",
// Record, Stop and Save.
class FilesTest : public ScriptedWindowTest {
protected:
    // The process id in the folder name keeps runs that happen at the same time from sharing or
    // deleting each other's files.
    fs::path dir = fs::temp_directory_path() / ("miravell-files-" + std::to_string(getpid()));
    fs::path existing = dir / "take.wav";
    fs::path broken = dir / "broken.wav";

    void SetUp() override {
        fs::create_directories(dir);
        // These four bytes are read back at the end of the replace case to show that no save
        // overwrote the file.
        std::ofstream(existing) << "RIFF";
        std::ofstream(broken) << "not a wave";
        // The scripted device "opens" any element but the broken one.
        script.result = [this](const ScriptedCommand& c) {
            // Only MCI_OPEN of the broken path fails, with MCIERR_NOT_A_WAVE_FILE, and every other
            // command succeeds. Cases that assign script.result themselves drop this rule.
            return c.msg == MCI_OPEN && c.element == broken.string() ? MCIERR_NOT_A_WAVE_FILE : MCIERROR{0};
        };
    }
    // remove_all also deletes the sub folder and the symbolic link that the replace case creates.
    void TearDown() override { fs::remove_all(dir); }

    // Handle of the fixture's own dialog. Cases that build a separate TestRecorderDlg use that
    // window's m_hWnd instead.
    HWND h() const { return dlg.m_hWnd; }
    // With a path, the fake file dialog is given that path to return. With nullopt nothing is
    // queued, so the click acts as a cancelled dialog.
    void Browse(const std::optional<fs::path>& choice) {
        if (choice)
            desktop.chosenFiles.push_back(choice->string());
        ClickBrowse(h());
    }
    // Sets the format and length that the scripted device will report for the next file opened.
    // Lengths are in milliseconds as these cases read them: 4000 shows as "00:00:04".
    void Opens(const fs::path& file, DWORD channels, DWORD rate, DWORD bits, DWORD length) {
        script.status[MCI_WAVE_STATUS_CHANNELS] = channels;
        script.status[MCI_WAVE_STATUS_SAMPLESPERSEC] = rate;
        script.status[MCI_WAVE_STATUS_BITSPERSAMPLE] = bits;
        script.status[MCI_STATUS_LENGTH] = length;
        Browse(file);
    }
    // A recording made and stopped: the take is held and not saved.
    void RecordAndStop() {
        // The length is set between Record and Stop, so the stopped take reports 4000 ms and shows
        // as "00:00:04".
        Command(h(), ID_RECORD);
        script.status[MCI_STATUS_LENGTH] = 4000;
        Command(h(), ID_STOP);
    }
    // Types the name into the file name box and then sends Save, so the recorder reads the name
    // from the box. An empty string exercises the missing-name path.
    void Save(const char* name) {
        SetDlgItemTextA(h(), IDC_FILENAME, name);
        Command(h(), ID_SAVE);
    }
};

TEST_F(FilesTest, TheDialogIsASaveAsDialogForWaveFilesInTheDefaultFolder) {
    RunRecorder(dlg, [&] {
        // The box text is kept so the case can check that a cancel leaves it unchanged.
        std::string before = ItemText(h(), IDC_FILENAME);
        // Clearing the log means any command found later was caused by the browse.
        script.log.clear();
        Browse(std::nullopt);  // cancelled
        ASSERT_EQ(1u, desktop.fileDialogs.size());
        const FileDialogRequest& request = desktop.fileDialogs[0];
        EXPECT_TRUE(request.save);
        // The dialog opens in the recorder's default folder and not in the current directory.
        EXPECT_EQ(CRecorderDlg::DefaultFolder().str(), request.initialDirectory);
        EXPECT_EQ("", request.fileName) << "the name box starts empty";
        EXPECT_EQ("", request.defaultExtension);
        // The dialog neither confirms overwrites nor requires an existing file. Replacing is asked
        // by Save itself, as the replace case shows.
        EXPECT_FALSE(request.confirmOverwrite);
        EXPECT_FALSE(request.fileMustExist);
        ASSERT_EQ(3u, request.filters.size());
        // Labels are compared exactly, trailing space included.
        EXPECT_EQ("Wave Files (*.WAV) ", request.filters[0].first);
        EXPECT_EQ("*.WAV", request.filters[0].second);
        // The other kinds the device opens, by their usual names, then anything (a file is told by its contents).
        EXPECT_EQ("Sound Files (*.wav *.flac *.ogg *.oga *.opus *.mp3) ", request.filters[1].first);
        // Patterns are joined by semicolons, one per extension listed in the label.
        EXPECT_EQ("*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3", request.filters[1].second);
        EXPECT_EQ("All Files (*) ", request.filters[2].first);
        EXPECT_EQ("*", request.filters[2].second);
        // Cancelling changes nothing.
        EXPECT_TRUE(script.log.empty());
        EXPECT_EQ(before, ItemText(h(), IDC_FILENAME));
        EXPECT_TRUE(desktop.boxes.empty());
    });
}

TEST_F(FilesTest, AnOpenedFileSelectsItsFormatWhereTheListsHaveIt) {
    // One opened format, with the entry each of the three lists should show afterwards.
    struct Case {
        DWORD channels, rate, bits;
        const char* wantChannels;
        const char* wantRate;
        const char* wantBits;
    };
    // The lists start at "Mono", "8000 Hz", "8 bits"; a value without an entry is shown as one of its own.
    for (Case c : {Case{1, 22050, 8, "Mono", "22050 Hz", "8 bits"}, Case{2, 48000, 16, "Stereo", "48000 Hz", "16 bits"},
                   Case{3, 44100, 24, "3 channels", "44100 Hz", "24 bits"}}) {
        // Failures are labelled with the format, for example "3/44100/24".
        SCOPED_TRACE(testing::Message() << c.channels << "/" << c.rate << "/" << c.bits);
        // A fresh window for each case, so a selection left by an earlier case cannot pass the
        // check.
        TestRecorderDlg window;
        RunRecorder(window, [&] {
            // Every list is moved to its first entry first, so a matching selection can only come
            // from the opened file.
            SelectFormat(window, "Mono", "8000 Hz", "8 bits");
            script.status[MCI_WAVE_STATUS_CHANNELS] = c.channels;
            script.status[MCI_WAVE_STATUS_SAMPLESPERSEC] = c.rate;
            script.status[MCI_WAVE_STATUS_BITSPERSAMPLE] = c.bits;
            script.status[MCI_STATUS_LENGTH] = 1000;
            desktop.chosenFiles.push_back(existing.string());
            ClickBrowse(window.m_hWnd);
            // Three channels has no list entry, so the list is expected to show "3 channels" as an
            // entry of its own.
            EXPECT_EQ(c.wantChannels, Selected(window.m_cbChannels));
            EXPECT_EQ(c.wantRate, Selected(window.m_cbSampleRate));
            EXPECT_EQ(c.wantBits, Selected(window.m_cbBits));
        });
    }
}

TEST_F(FilesTest, AnOpenedFileShowsItsLengthAndSetsTheSlider) {
    struct Case {
        DWORD length;
        bool lengthFails;
        int wantMax;
        const char* wantLength;
    };
    // A length the device cannot tell shows as nothing, not as 17:02:47 over 42 million steps.
    for (Case c : {Case{59999, false, 599, "00:00:59"}, Case{100, false, 1, "00:00:00"}, Case{0, true, 0, "00:00:00"}}) {
        SCOPED_TRACE(c.length);
        // This case queues its file and reads its message boxes through this local fake desktop,
        // not the fixture's.
        FakeDesktop boxes;
        TestRecorderDlg window;
        script.log.clear();
        // Replaces the fixture's rule: here only the length status fails, and only in the failing
        // case.
        script.result = [&](const ScriptedCommand& cmd) {
            return c.lengthFails && cmd.msg == MCI_STATUS && cmd.item == MCI_STATUS_LENGTH ? MCIERR_DEVICE_FAILED : MCIERROR{0};
        };
        RunRecorder(window, [&] {
            HWND hw = window.m_hWnd;
            // A non-zero slider position and clock are set first, so the reset to zero after the
            // open can be seen.
            window.m_sliderPos.SetPos(30);
            SetDlgItemTextA(hw, IDC_POSITION, "00:00:03");
            script.status[MCI_STATUS_LENGTH] = c.length;
            boxes.chosenFiles.push_back(existing.string());
            ClickBrowse(hw);
            EXPECT_EQ(existing.string(), ItemText(hw, IDC_FILENAME));
            // script.Of picks the logged commands with one message. The first MCI_OPEN names the
            // chosen path.
            EXPECT_EQ(existing.string(), script.Of(MCI_OPEN).at(0).element);
            EXPECT_EQ(0, window.m_sliderPos.GetRangeMin());
            EXPECT_EQ(c.wantMax, window.m_sliderPos.GetRangeMax());
            EXPECT_EQ(0, window.m_sliderPos.GetPos());
            EXPECT_EQ("00:00:00", ItemText(hw, IDC_POSITION));
            EXPECT_EQ(c.wantLength, ItemText(hw, IDC_LENGTH));
            EXPECT_EQ(1, window.m_wave.m_bReady) << "ready to play or save";
        });
        // Only the failing length produces a box, and that box is the device's error.
        EXPECT_EQ(c.lengthFails ? 1u : 0u, boxes.boxes.size()) << "only the device's own error is shown";
    }
}

// The Save-As dialog invites new names: one only fills the box and closes nothing.
TEST_F(FilesTest, ANewNameOnlyFillsTheBox) {
    RunRecorder(dlg, [&] {
        // A stopped, unsaved take is held before browsing.
        RecordAndStop();
        script.log.clear();
        fs::path fresh = dir / "new take.wav";
        // The fresh name does not exist on disk, so choosing it must neither open a file nor close
        // the take.
        Browse(fresh);
        EXPECT_EQ(fresh.string(), ItemText(h(), IDC_FILENAME));
        EXPECT_TRUE(script.log.empty()) << "the recording stays open";
        EXPECT_TRUE(desktop.boxes.empty()) << "no question, no error";
        EXPECT_EQ(1, dlg.m_wave.m_bReady);
        // The length shown is still the take's 4000 ms.
        EXPECT_EQ("00:00:04", ItemText(h(), IDC_LENGTH));
    });
}

TEST_F(FilesTest, ABrokenFileShowsTheDeviceErrorAndKeepsItsPathInTheBox) {
    RunRecorder(dlg, [&] {
        script.status[MCI_STATUS_LENGTH] = 4000;
        // A good file is opened first, so the display has values (22050 Hz, 4 s) that must survive
        // the failed open.
        Opens(existing, 1, 22050, 8, 4000);
        // The fixture's rule makes this open fail with MCIERR_NOT_A_WAVE_FILE.
        Browse(broken);
        EXPECT_EQ(broken.string(), ItemText(h(), IDC_FILENAME));
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ(MB_ICONWARNING, desktop.boxes[0].type);
        EXPECT_EQ("00:00:04", ItemText(h(), IDC_LENGTH)) << "the display keeps its values";
        EXPECT_EQ("22050 Hz", Selected(dlg.m_cbSampleRate));
        // The device id is back to zero, so the file opened before was closed before the failing
        // open.
        EXPECT_EQ(0, dlg.m_wave.m_wDeviceID) << "what was open before is closed";
    });
}

TEST_F(FilesTest, SaveWithAnEmptyNameAsksForOneAndPutsTheFocusInTheBox) {
    RunRecorder(dlg, [&] {
        RecordAndStop();
        script.log.clear();
        Save("");
        ASSERT_EQ(1u, desktop.boxes.size());
        // The example path shown in the message is built from the HOME environment variable plus
        // "/recording.wav".
        EXPECT_EQ(std::string("Please enter a filename\nin a form ") + getenv("HOME") + "/recording.wav",
                  desktop.boxes[0].text);
        EXPECT_EQ("Enter File Name", desktop.boxes[0].caption.value_or(""));
        EXPECT_EQ(MB_ICONINFORMATION, desktop.boxes[0].type);
        // After the box, the keyboard focus is in the file name box.
        EXPECT_EQ(GetDlgItem(h(), IDC_FILENAME), GetFocus());
        EXPECT_TRUE(script.Of(MCI_SAVE).empty());
    });
}

TEST_F(FilesTest, SaveHandsTheNameOverAsTypedAndSaysWhereItWent) {
    RunRecorder(dlg, [&] {
        // A name of three spaces is not treated as empty: it is sent to the device exactly as
        // typed.
        for (const char* name : {"   ", "/music/take one.wav"}) {
            SCOPED_TRACE(name);
            // Boxes are cleared on each pass, so each pass counts only its own saved box.
            desktop.boxes.clear();
            // A new take is recorded on each pass, because the previous pass saved the earlier
            // one.
            RecordAndStop();
            Save(name);
            ASSERT_FALSE(script.Of(MCI_SAVE).empty());
            EXPECT_EQ(name, script.Of(MCI_SAVE).back().fileName);
            // No replace flag is set: the fixture's rule accepts these saves without reporting a
            // taken name.
            EXPECT_EQ(MCI_SAVE_FILE | MCI_NOTIFY, script.Of(MCI_SAVE).back().flags);
            ASSERT_EQ(1u, desktop.boxes.size());
            EXPECT_EQ(std::string("Saved at the followin location: ") + name, desktop.boxes[0].text);
            EXPECT_EQ("Sound File Saved!", desktop.boxes[0].caption.value_or(""));
            EXPECT_EQ(MB_ICONINFORMATION, desktop.boxes[0].type);
            EXPECT_FALSE(dlg.m_bUnsavedTake) << "a saved take is not asked about";
        }
    });
}

TEST_F(FilesTest, AFailedSaveShowsTheDeviceErrorThenItsOwnAndKeepsTheTake) {
    RunRecorder(dlg, [&] {
        RecordAndStop();
        // Every MCI_SAVE now fails with MCIERR_CANNOT_WRITE_FILE, and other commands succeed.
        script.result = [](const ScriptedCommand& c) { return c.msg == MCI_SAVE ? MCIERR_CANNOT_WRITE_FILE : MCIERROR{0}; };
        Save("/nowhere/take.wav");
        // Two boxes are expected: the device's warning first, then the recorder's own error.
        ASSERT_EQ(2u, desktop.boxes.size());
        EXPECT_EQ(MB_ICONWARNING, desktop.boxes[0].type) << "the device's box comes first";
        EXPECT_EQ("Error when saving file!", desktop.boxes[1].text);
        EXPECT_EQ("Error", desktop.boxes[1].caption.value_or(""));
        EXPECT_EQ(MB_ICONERROR, desktop.boxes[1].type);
        // The take stays marked unsaved and the typed name stays in the box, so the user can
        // retry.
        EXPECT_TRUE(dlg.m_bUnsavedTake);
        EXPECT_EQ("/nowhere/take.wav", ItemText(h(), IDC_FILENAME));
    });
}

// Save asks before replacing a file that is not the open one, when the device finds the name taken
// (No keeps both the file and the take), also a name another program took a moment before the
// save. A new name, and the open file under any name that reaches it, are saved without a question;
// only the open file and a Yes let the device replace what holds the name.
TEST_F(FilesTest, SaveAsksBeforeReplacingAnotherFileButNotTheOpenOne) {
    // The sub folder lets "sub/../take.wav" reach existing by another spelling.
    fs::create_directories(dir / "sub");
    // A link to existing, used to reach the open file under a different name.
    fs::create_symlink(existing, dir / "link.wav");
    // The current directory is saved here and restored after the loop, because the loop switches
    // to dir for the relative name.
    const fs::path cwd = fs::current_path();
    // This file is never created. The script alone reports its name as taken, standing in for
    // another program that takes the name during the save.
    const fs::path taken = dir / "taken meanwhile.wav";
    // As the device: without MCI_SAVE_REPLACE it refuses a name a file holds (the one taken
    // meanwhile is made at the very moment of the save).
    script.result = [&](const ScriptedCommand& c) {
        // A save that carries MCI_SAVE_REPLACE succeeds, and so does any command that is not a
        // save.
        if (c.msg != MCI_SAVE || (c.flags & MCI_SAVE_REPLACE))
            return MCIERROR{0};
        // A folder is not a regular file, so the script accepts a save to dir and no question is
        // expected.
        return fs::is_regular_file(c.fileName) || c.fileName == taken.string() ? MCIERR_FILE_EXISTS : MCIERROR{0};
    };
    // How audio is held before Save: a recorded take, or a file opened with "...".
    enum class Held { Take, OpenedFile };
    struct Case {
        const char* name;
        Held held;
        std::string target;  // as typed
        std::optional<int> answer;  // nullopt: no question
        std::string shown;  // the full path the question names
    };
    // Worked example, "another file, Yes": the first save, without the replace flag, gets
    // MCIERR_FILE_EXISTS. The question is asked and Yes is answered, then a second save with the
    // replace flags succeeds, giving two saves and two boxes.
    const std::vector<Case> cases = {
        {"new name", Held::Take, (dir / "fresh.wav").string(), std::nullopt, ""},
        {"another file, Yes", Held::Take, existing.string(), IDYES, existing.string()},
        {"another file, No", Held::Take, existing.string(), IDNO, existing.string()},
        {"another file by a relative name", Held::Take, "sub/../take.wav", IDNO, existing.string()},
        {"a new name taken meanwhile, Yes", Held::Take, taken.string(), IDYES, taken.string()},
        {"a new name taken meanwhile, No", Held::Take, taken.string(), IDNO, taken.string()},
        {"a folder is for the save to refuse", Held::Take, dir.string(), std::nullopt, ""},
        {"the open file", Held::OpenedFile, existing.string(), std::nullopt, ""},
        {"the open file through a link", Held::OpenedFile, (dir / "link.wav").string(), std::nullopt, ""},
        {"the open file by another spelling", Held::OpenedFile, (dir / "sub" / ".." / "take.wav").string(), std::nullopt, ""},
    };
    // Relative targets such as "sub/../take.wav" resolve against dir from here on.
    fs::current_path(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh desktop and window for each case, so queued answers and boxes cannot leak
        // between cases.
        FakeDesktop boxes;
        TestRecorderDlg window;
        RunRecorder(window, [&] {
            HWND hw = window.m_hWnd;
            // The length is set before recording or opening, so the held audio is 4000 ms either
            // way.
            script.status[MCI_STATUS_LENGTH] = 4000;
            if (c.held == Held::Take) {
                Command(hw, ID_RECORD);
                Command(hw, ID_STOP);
            } else {
                boxes.chosenFiles.push_back(existing.string());
                ClickBrowse(hw);
            }
            // Clearing here means only Save's own boxes and commands are counted.
            boxes.boxes.clear();
            script.log.clear();
            // An answer is queued only where a question is expected, so an unexpected question
            // finds no answer.
            if (c.answer)
                boxes.answers.push_back(*c.answer);
            SetDlgItemTextA(hw, IDC_FILENAME, c.target.c_str());
            Command(hw, ID_SAVE);
            const bool saves = !c.answer || *c.answer == IDYES;
            // Yes gives two boxes (the question, then the saved box). No gives only the question.
            // Without a question there is just the saved box.
            ASSERT_EQ(c.answer ? (saves ? 2u : 1u) : 1u, boxes.boxes.size());
            if (c.answer) {
                // The question names the resolved full path, while every save below still gets the
                // name as typed.
                EXPECT_EQ(c.shown + " already exists.\nReplace it?", boxes.boxes[0].text);
                EXPECT_EQ("Miravell", boxes.boxes[0].caption.value_or(""));
                EXPECT_EQ(kQuestion, boxes.boxes[0].type) << "No is the default";
                EXPECT_EQ(hw, boxes.boxes[0].owner) << "owned by the window";
            }
            const auto sent = script.Of(MCI_SAVE);
            ASSERT_EQ(c.answer ? (saves ? 2u : 1u) : 1u, sent.size());
            for (const auto& save : sent)
                EXPECT_EQ(c.target, save.fileName) << "handed over as typed";
            // Only the open file, or the user's Yes, lets the device replace a file.
            const bool mayReplace = c.held == Held::OpenedFile;
            // The first save asks to replace only when the target is the open file, under any
            // spelling.
            EXPECT_EQ(mayReplace, (sent[0].flags & MCI_SAVE_REPLACE) != 0);
            if (sent.size() == 2) {
                // After a Yes, the retry also carries MCI_SAVE_EXISTING.
                EXPECT_EQ(MCI_SAVE_FILE | MCI_NOTIFY | MCI_SAVE_REPLACE | MCI_SAVE_EXISTING, sent[1].flags)
                    << "replaced after the Yes, only the file it was about";
            }
            // Once saved there is nothing left to check for this case, so the lambda returns.
            if (saves) {
                EXPECT_EQ("Sound File Saved!", boxes.boxes.back().caption.value_or(""));
                EXPECT_FALSE(window.m_bUnsavedTake);
                return;
            }
            // After No, the log may hold only MCI_INFO queries and the first save that was
            // refused.
            for (const auto& entry : script.log)
                EXPECT_TRUE(entry.msg == MCI_INFO || (entry.msg == MCI_SAVE && !(entry.flags & MCI_SAVE_REPLACE)))
                    << "No changes nothing: the device was only asked its file and refused the name";
            EXPECT_TRUE(window.m_bUnsavedTake) << "the take is still unsaved";
            // Exit answered No must keep the window and ask the close question, which shows the
            // take is still held.
            boxes.boxes.clear();
            boxes.answers = {IDNO};
            Command(hw, ID_EXIT);
            ASSERT_EQ(1u, boxes.boxes.size());
            EXPECT_EQ("The recording has not been saved.\nClose Miravell and discard it?", boxes.boxes[0].text);
            EXPECT_TRUE(IsWindow(hw));
        });
    }
    // Restored before the file check, since existing is an absolute path.
    fs::current_path(cwd);
    std::ifstream in(existing);
    // The original four bytes show that no case really wrote to existing.
    EXPECT_EQ("RIFF", std::string(std::istreambuf_iterator<char>(in), {})) << "the scripted device writes nothing";
}

// "..." during a recording, answered Yes: the recording has ended with the open. The window says
// so (no ticks, no pushed-in button, no "Recording..."), Save writes the opened file and Record
// starts a new take. The same after "..." during a playback, and when the file then fails to open.
TEST_F(FilesTest, OpeningAFileDuringARecordingEndsIt) {
    enum class Running { Recording, Playing };
    struct Case {
        const char* name;
        Running running;
        bool opens;
    };
    // Two opens during a running take, and one open of the broken file that fails after the
    // discard was agreed.
    for (Case c : {Case{"during a recording", Running::Recording, true}, Case{"during a playback", Running::Playing, true},
                   Case{"a file that fails to open", Running::Recording, false}}) {
        SCOPED_TRACE(c.name);
        FakeDesktop boxes;
        TestRecorderDlg window;
        RunRecorder(window, [&] {
            HWND hw = window.m_hWnd;
            // The length is set before Record, so Stop and the later open both report 4000 ms.
            script.status[MCI_STATUS_LENGTH] = 4000;
            Command(hw, ID_RECORD);
            // For playback, the take is stopped and played. Timer 1 ticks every 100 ms while
            // playing and every 1000 ms while recording.
            if (c.running == Running::Playing) {
                Command(hw, ID_STOP);
                Command(hw, ID_PLAY);
                EXPECT_EQ(100, TimerPeriod(hw, 1));
            } else {
                EXPECT_EQ(1000, TimerPeriod(hw, 1));
            }
            // One tick is delivered, so the timer is known to be running before the open.
            SendMessageA(hw, WM_TIMER, 1, 0);
            // Yes answers the question about discarding the running take.
            boxes.answers = {IDYES};
            boxes.chosenFiles.push_back((c.opens ? existing : broken).string());
            ClickBrowse(hw);
            // One box for the question, plus the device's error when the open fails.
            ASSERT_EQ(c.opens ? 1u : 2u, boxes.boxes.size()) << "the question, and the device's error if any";
            EXPECT_EQ("The recording has not been saved.\nOpen the file and discard the recording?", boxes.boxes[0].text);
            EXPECT_EQ(0, window.m_wave.m_bRecording);
            EXPECT_EQ(0, window.m_wave.m_bPlaying);
            EXPECT_EQ(c.opens ? 1 : 0, window.m_wave.m_bReady);
            // A period of -1 means timer 1 is no longer set.
            EXPECT_EQ(-1, TimerPeriod(hw, 1)) << "no ticks over the opened file";
            char status[256] = {};
            SendMessageA(GetDlgItem(hw, IDC_STATUSBAR), SB_GETTEXT, 0, reinterpret_cast<LPARAM>(status));
            // The status bar reads "Stopped" with three leading spaces, not "Recording...".
            EXPECT_EQ("   Stopped", std::string(status));

            boxes.boxes.clear();
            script.log.clear();
            // Save uses whatever path the open left in the name box.
            Command(hw, ID_SAVE);
            ASSERT_EQ(1u, boxes.boxes.size());
            if (c.opens) {
                // The opened file's 4000 ms length is shown, and it is the opened path that is
                // saved.
                EXPECT_EQ("00:00:04", ItemText(hw, IDC_LENGTH));
                ASSERT_EQ(1u, script.Of(MCI_SAVE).size());
                EXPECT_EQ(existing.string(), script.Of(MCI_SAVE)[0].fileName);
                EXPECT_EQ("Sound File Saved!", boxes.boxes[0].caption.value_or(""));
            } else {
                EXPECT_TRUE(script.Of(MCI_SAVE).empty());
                // After the failed open, the discarded take is gone, so Save reports that there is
                // nothing to save.
                EXPECT_EQ("There is no recording to save yet: record a sound or open a WAV file first.", boxes.boxes[0].text);
            }

            script.log.clear();
            // Record after the open sends exactly one MCI_RECORD and restarts the 1000 ms timer.
            Command(hw, ID_RECORD);
            EXPECT_EQ(1u, script.Of(MCI_RECORD).size()) << "Record starts a new take";
            EXPECT_EQ(1, window.m_wave.m_bRecording);
            EXPECT_EQ(1000, TimerPeriod(hw, 1));
        });
    }
}

// A name that is not UTF-8 (a folder "bin\xe9") shows with a replacement character and, left
// as it is, saves to the very same bytes; a name the user edits is what they typed.
TEST_F(FilesTest, ANameThatIsNotUtf8SavesToItsOwnBytes) {
    RunRecorder(dlg, [&] {
        // The byte "\xe9" alone is not valid UTF-8. The folder does not need to exist, because the
        // scripted device writes nothing.
        const std::string bytes = (dir / "bin\xe9" / "sample.wav").string();
        // The name goes into the member and UpdateData(FALSE) pushes it to the box, the way the
        // dialog's own data is shown.
        dlg.m_strFileName = bytes.c_str();
        dlg.UpdateData(FALSE);
        // WidgetOf maps the control's handle to its Qt widget, so the text shown to the user can
        // be read.
        auto* edit = qobject_cast<QLineEdit*>(WidgetOf(GetDlgItem(h(), IDC_FILENAME)));
        ASSERT_NE(nullptr, edit);
        // The edit shows U+FFFD in place of the byte.
        EXPECT_TRUE(edit->text().contains(QChar(0xFFFD))) << "only the display replaces the byte";
        RecordAndStop();
        Command(h(), ID_SAVE);
        ASSERT_EQ(1u, script.Of(MCI_SAVE).size());
        // Left untouched, the save gets the original bytes and not the displayed text.
        EXPECT_EQ(bytes, script.Of(MCI_SAVE)[0].fileName);

        // Editing the text makes the box's Qt text the name, replacement character included.
        edit->setText(edit->text().replace("sample", "edited"));
        Command(h(), ID_SAVE);
        ASSERT_EQ(2u, script.Of(MCI_SAVE).size());
        // toStdString gives the UTF-8 of the edited text, so the lone byte is not restored once
        // the user has edited the name.
        EXPECT_EQ(edit->text().toStdString(), script.Of(MCI_SAVE)[1].fileName) << "an edited name is the text typed";
    });
}

// Save never claims a save that did not happen.
TEST_F(FilesTest, SaveWithNothingToSaveSaysSoAndWritesNothing) {
    const char* kNothingYet = "There is no recording to save yet: record a sound or open a WAV file first.";
    struct Case {
        const char* name;
        std::function<void(HWND)> arrange;
        const char* want;
    };
    // Chooses the broken file, which the fixture's rule makes fail to open.
    auto browseBroken = [this](HWND hw) {
        desktop.chosenFiles.push_back(broken.string());
        ClickBrowse(hw);
    };
    // Nothing held, a recording still running, and a failed open each leave nothing that can be
    // saved.
    for (const Case& c : {Case{"nothing open", [](HWND) {}, kNothingYet},
                          Case{"recording", [](HWND hw) { Command(hw, ID_RECORD); }, "Stop the recording before saving it."},
                          Case{"failed open", browseBroken, kNothingYet}}) {
        SCOPED_TRACE(c.name);
        TestRecorderDlg window;
        RunRecorder(window, [&] {
            c.arrange(window.m_hWnd);
            desktop.boxes.clear();
            script.log.clear();
            // A usable name is typed, so only the missing take can stop the save.
            SetDlgItemTextA(window.m_hWnd, IDC_FILENAME, "/music/take.wav");
            Command(window.m_hWnd, ID_SAVE);
            EXPECT_TRUE(script.Of(MCI_SAVE).empty());
            ASSERT_EQ(1u, desktop.boxes.size());
            EXPECT_EQ(c.want, desktop.boxes[0].text);
            EXPECT_EQ("Nothing Saved", desktop.boxes[0].caption.value_or(""));
            EXPECT_EQ(MB_ICONINFORMATION, desktop.boxes[0].type);
        });
    }
}

// Every way a take could be dropped asks first, and only when a take is held.
TEST_F(FilesTest, ATakeIsNeverDroppedUnasked) {
    // Audio the window may hold, and the actions that could drop it.
    enum class Held { Nothing, Recording, Unsaved, Saved, OpenedFile };
    enum class Action { Exit, Escape, CloseBox, Record, BrowseExisting };
    struct Case {
        Held held;
        Action action;
        const char* question;  // nullptr: nothing is asked
    };
    // Exact texts of the three discard questions: closing, recording anew and opening a file.
    const char* kClose = "The recording has not been saved.\nClose Miravell and discard it?";
    const char* kRecord = "The recording has not been saved.\nRecord a new one and discard it?";
    const char* kOpen = "The recording has not been saved.\nOpen the file and discard the recording?";
    std::vector<Case> cases;
    // 24 cases: 5 each for Nothing, Unsaved, Saved and OpenedFile, and 4 for Recording. Only
    // Recording and Unsaved are asked about.
    for (Held held : {Held::Nothing, Held::Recording, Held::Unsaved, Held::Saved, Held::OpenedFile}) {
        // A saved take or an opened file is already on disk, so only a running or stopped unsaved
        // recording counts as unsaved.
        bool unsaved = held == Held::Recording || held == Held::Unsaved;
        for (Action a : {Action::Exit, Action::Escape, Action::CloseBox})
            cases.push_back({held, a, unsaved ? kClose : nullptr});
        if (held != Held::Recording)  // Record during a recording changes nothing, asked elsewhere
            cases.push_back({held, Action::Record, unsaved ? kRecord : nullptr});
        cases.push_back({held, Action::BrowseExisting, unsaved ? kOpen : nullptr});
    }
    for (const Case& c : cases) {
        // Asked cases run with both answers and the others run once, 9×2 plus 15, which is 33
        // runs.
        for (int answer : {IDYES, IDNO}) {
            if (c.question == nullptr && answer == IDNO)
                continue;  // nothing asked: one run is enough
            SCOPED_TRACE(testing::Message() << "held " << static_cast<int>(c.held) << ", action "
                                            << static_cast<int>(c.action) << ", answer " << answer);
            FakeDesktop boxes;
            TestRecorderDlg window;
            // Set inside the run and read after it returns, when the window may already be gone.
            bool exited = false, goesOn = false, isEnding = false;
            // The run's result is what the dialog ended with, and it is compared with IDCANCEL for
            // Esc and the close box.
            INT_PTR result = RunRecorder(window, [&] {
                HWND hw = window.m_hWnd;
                // Status values the recording and the opened file both report.
                script.status[MCI_STATUS_LENGTH] = 4000;
                script.status[MCI_WAVE_STATUS_CHANNELS] = 1;
                switch (c.held) {
                case Held::Nothing: break;
                case Held::Recording: Command(hw, ID_RECORD); break;
                case Held::Unsaved: Command(hw, ID_RECORD); Command(hw, ID_STOP); break;
                case Held::Saved:
                    Command(hw, ID_RECORD);
                    Command(hw, ID_STOP);
                    SetDlgItemTextA(hw, IDC_FILENAME, "/music/kept.wav");
                    // The fixture's rule accepts this save, which clears the unsaved mark.
                    Command(hw, ID_SAVE);
                    break;
                case Held::OpenedFile:
                    boxes.chosenFiles.push_back(existing.string());
                    ClickBrowse(hw);
                    break;
                }
                boxes.boxes.clear();
                script.log.clear();
                boxes.answers.push_back(answer);
                switch (c.action) {
                case Action::Exit: Command(hw, ID_EXIT); break;
                case Action::Escape: {
                    // The key goes to whichever widget has the focus, as a real Esc press would.
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(QApplication::focusWidget(), &press);
                    break;
                }
                // Closing the Qt widget stands for the title bar close box.
                case Action::CloseBox: WidgetOf(hw)->close(); break;
                case Action::Record: Command(hw, ID_RECORD); break;
                case Action::BrowseExisting:
                    boxes.chosenFiles.push_back(existing.string());
                    ClickBrowse(hw);
                    break;
                }
                // Any box at all counts as asked, since the only box expected here is the
                // question.
                bool asked = !boxes.boxes.empty();
                EXPECT_EQ(c.question != nullptr, asked);
                if (asked) {
                    EXPECT_EQ(c.question, boxes.boxes[0].text);
                    EXPECT_EQ("Miravell", boxes.boxes[0].caption.value_or(""));
                    EXPECT_EQ(kQuestion, boxes.boxes[0].type);
                }
                // The action proceeds when nothing was asked or Yes was answered.
                goesOn = c.question == nullptr || answer == IDYES;
                isEnding = c.action == Action::Exit || c.action == Action::Escape || c.action == Action::CloseBox;
                // Read before the lambda returns, because Exit may already have destroyed the
                // window.
                exited = !IsWindow(hw);
                if (!isEnding) {
                    // Proceeding is shown by the command the action sends: MCI_RECORD for Record,
                    // MCI_OPEN for "...".
                    UINT expected = c.action == Action::Record ? MCI_RECORD : MCI_OPEN;
                    EXPECT_EQ(goesOn, !script.Of(expected).empty());
                    if (!goesOn) {
                        // Asking which file is open changes nothing; any other command would.
                        for (const auto& entry : script.log)
                            EXPECT_EQ(static_cast<UINT>(MCI_INFO), entry.msg) << "No leaves everything as it was";
                        // After No, the take must still be marked unsaved.
                        EXPECT_TRUE(window.m_bUnsavedTake);
                    }
                }
            });
            // Exit destroys the window at once; Esc and the close box end the run as a cancel.
            if (c.action == Action::Exit) {
                EXPECT_EQ(goesOn, exited) << "the window ends only when nothing is lost or the user agreed";
            } else if (isEnding) {
                EXPECT_EQ(goesOn, result == IDCANCEL) << "the window ends only when nothing is lost or the user agreed";
            }
        }
    }
}

}  // namespace
