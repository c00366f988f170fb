// Takes left by a crash are offered once the window shows, one per start, newest first; one the
// user takes is the current, unsaved take; No keeps it for a later start.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include "platform/mci/scripted_device.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/wave_format.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/scoped_env.h"
#include "tests/ui/recorder_harness.h"

namespace {

namespace fs = std::filesystem;

// This fixture points the state, temp and config folders at a folder of its own before any window
// is made. Each window therefore finds only the takes the test leaves in folder.
class OfferedTakesTest : public ::testing::Test {
protected:
    // The process id keeps parallel test processes out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("miravell-offered-" + std::to_string(getpid()));
    fs::path folder = dir / "state" / "miravell";
    ScopedEnv env{{"XDG_STATE_HOME", (dir / "state").string()}, {"TMPDIR", dir.string()},
                  {"XDG_CONFIG_HOME", (dir / "config").string()}};
    ScriptedDevices script;
    MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
    FakeDesktop desktop;

    void SetUp() override { fs::create_directories(folder); }
    // Removes the whole tree: the takes and anything the window wrote into state, temp or config.
    // No test sees another's leftovers.
    void TearDown() override { fs::remove_all(dir); }

    // A take as a crash leaves it, seconds long, started at stamp: Miravell's header, with its mark.
    fs::path LeaveTake(const char* stamp, int seconds) {
        fs::path path = folder / (std::string("take-") + stamp + "-QWERTY.wav");
        // Mono, 8000 Hz, 16-bit makes 16000 bytes a second. A 75 s take declares 1,200,000 data
        // bytes, shown as 00:01:15.
        std::vector<uint8_t> bytes = BuildWaveHeader(FmtBodyOf(PcmFormat(1, 8000, 16)), 8000u * 2 * seconds, true, true);
        // The data, every byte set to 1, is appended so that the file holds as many bytes as its
        // header declares.
        bytes.resize(bytes.size() + 8000u * 2 * seconds, 1);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Runs the window until the offers have been made (or the time has passed).
    void RunAndAnswer(TestRecorderDlg& dlg, std::deque<int> answers, size_t questions,
                      const std::function<void()>& then) {
        desktop.answers = std::move(answers);
        RunRecorder(dlg, [&] {
            // Waits up to 2 s for the expected number of boxes, then 50 ms more. An extra,
            // unwanted question would still show up before the checks run.
            PumpUntil([&] { return desktop.boxes.size() >= questions; }, std::chrono::seconds(2));
            PumpFor(std::chrono::milliseconds(50));
            then();
        });
    }
};

// One question per start however many takes wait, always for the newest, saying how many more
// wait; No keeps them all. Yes makes it the current, unsaved take; once it is gone (saved or
// discarded), the next start asks about the next one.
TEST_F(OfferedTakesTest, OneQuestionPerStartForTheNewestSayingHowManyMoreWait) {
    fs::path oldest = LeaveTake("20261130-080000", 1);
    fs::path older = LeaveTake("20261201-093000", 2);
    fs::path newer = LeaveTake("20261202-181500", 75);
    const std::string kAsk = "Miravell ended before a recording was saved (";
    const std::string kOpen = ").\nOpen it now? No keeps it for later.";
    // Each call makes a new window, that is, a new start. Boxes are cleared so that boxes[0] is
    // this start's question. MCI_OPEN is counted from before the start because every start shares
    // the script.
    auto startAndAnswer = [&](int answer) {
        desktop.boxes.clear();
        TestRecorderDlg dlg;
        const size_t opensBefore = script.Of(MCI_OPEN).size();
        RunAndAnswer(dlg, {answer}, 1, [&] {
            if (answer == IDNO) {
                EXPECT_EQ(opensBefore, script.Of(MCI_OPEN).size()) << "No opens nothing";
                EXPECT_FALSE(dlg.m_bUnsavedTake);
            } else {
                ASSERT_EQ(opensBefore + 1, script.Of(MCI_OPEN).size());
                EXPECT_EQ(newer.string(), script.Of(MCI_OPEN).back().element);
                EXPECT_TRUE(dlg.m_bUnsavedTake) << "the ending question asks before it is dropped";
                // Taking a take does not put its path into the file-name box: the box keeps the
                // default folder's sample.wav.
                EXPECT_EQ(CRecorderDlg::DefaultFolder().str() + "sample.wav", ItemText(dlg.m_hWnd, IDC_FILENAME))
                    << "the file-name box is left as it was";
            }
        });
        EXPECT_EQ(1u, desktop.boxes.size()) << "one question per start";
        return desktop.boxes.empty() ? std::string() : desktop.boxes[0].text;
    };
    // 75 s becomes 00:01:15, and the stamp's digits become the recorded time. The two older takes
    // give "2 more".
    const std::string kNewest = kAsk + "00:01:15, recorded 2026-12-02 18:15" + kOpen + "\n2 more are kept for later.";
    EXPECT_EQ(kNewest, startAndAnswer(IDNO));
    // After startAndAnswer returns, boxes still holds the last start's question, so its type and
    // caption can be read here.
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, desktop.boxes[0].type);
    EXPECT_EQ("Miravell", desktop.boxes[0].caption.value_or(""));
    EXPECT_EQ(kNewest, startAndAnswer(IDNO)) << "the newest again: the others wait behind it";
    for (const fs::path& kept : {oldest, older, newer})
        EXPECT_TRUE(fs::exists(kept)) << "No keeps every take";
    // The third start still asks about the newest take, because both No answers kept it.
    EXPECT_EQ(kNewest, startAndAnswer(IDYES));
    EXPECT_TRUE(fs::exists(newer)) << "opened, not yet saved: it stays a take";

    // With the newest gone, the 2 s take becomes the newest and only the 1 s take waits behind it,
    // hence the singular "1 more".
    fs::remove(newer);  // as a save elsewhere or a discard does
    EXPECT_EQ(kAsk + "00:00:02, recorded 2026-12-01 09:30" + kOpen + "\n1 more is kept for later.", startAndAnswer(IDNO));
}

TEST_F(OfferedTakesTest, OneOtherTakeIsCountedInTheSingular) {
    LeaveTake("20261201-093000", 2);
    LeaveTake("20261202-181500", 3);
    TestRecorderDlg dlg;
    RunAndAnswer(dlg, {IDNO}, 1, [&] {
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ("Miravell ended before a recording was saved (00:00:03, recorded 2026-12-02 18:15).\n"
                  "Open it now? No keeps it for later.\n1 more is kept for later.",
                  desktop.boxes[0].text);
    });
}

TEST_F(OfferedTakesTest, TheOpenedTakeShowsItsLengthAndOnlyOneIsOpened) {
    LeaveTake("20261201-093000", 2);
    fs::path newer = LeaveTake("20261202-181500", 3);
    // These are the values the window reads after opening the take. 3000 ms shows as 00:00:03, and
    // the test expects a slider range of 30 from it.
    script.status[MCI_STATUS_LENGTH] = 3000;
    script.status[MCI_WAVE_STATUS_CHANNELS] = 1;
    script.status[MCI_WAVE_STATUS_SAMPLESPERSEC] = 8000;
    script.status[MCI_WAVE_STATUS_BITSPERSAMPLE] = 16;
    TestRecorderDlg dlg;
    RunAndAnswer(dlg, {IDYES}, 1, [&] {
        EXPECT_EQ(1u, desktop.boxes.size()) << "one take at a time; the other waits";
        ASSERT_EQ(1u, script.Of(MCI_OPEN).size());
        EXPECT_EQ(newer.string(), script.Of(MCI_OPEN)[0].element);
        EXPECT_EQ("00:00:03", ItemText(dlg.m_hWnd, IDC_LENGTH));
        EXPECT_EQ(30, dlg.m_sliderPos.GetRangeMax());
        EXPECT_EQ("8000 Hz", Selected(dlg.m_cbSampleRate));
        desktop.boxes.clear();
        // No to the unsaved-take question keeps the window open. RunRecorder then clears the flag
        // and ends the window with Exit.
        desktop.answers = {IDNO};
        Command(dlg.m_hWnd, ID_EXIT);
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ("The recording has not been saved.\nClose Miravell and discard it?", desktop.boxes[0].text);
        EXPECT_TRUE(IsWindow(dlg.m_hWnd));
    });
}

TEST_F(OfferedTakesTest, NoTakesNoQuestion) {
    TestRecorderDlg dlg;
    // With no questions expected, the wait ends at once. Only the 50 ms remain, in which no box
    // and no open may appear.
    RunAndAnswer(dlg, {}, 0, [&] {
        EXPECT_TRUE(desktop.boxes.empty());
        EXPECT_TRUE(script.Of(MCI_OPEN).empty());
    });
}

}  // namespace

namespace {

// Sound the disk dropped is told at the Stop that ends the recording, and only then.
TEST(LostSound, TheStopThatEndsTheRecordingTellsHowMuchWasLost) {
    ScriptedDevices script;
    // One script serves both windows, while each run gets its own desktop, so its boxes start
    // empty.
    MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
    for (DWORD lost : {0u, 1234u}) {
        SCOPED_TRACE(lost);
        FakeDesktop desktop;
        TestRecorderDlg dlg;
        RunRecorder(dlg, [&] {
            // Lost time is set before Record, so it is already there when the Stop that ends the
            // recording reads it.
            script.status[MCI_WAVE_STATUS_LOSTTIME] = lost;
            script.status[MCI_STATUS_LENGTH] = 9000;
            Command(dlg.m_hWnd, ID_RECORD);
            Command(dlg.m_hWnd, ID_STOP);
            if (lost == 0) {
                EXPECT_TRUE(desktop.boxes.empty());
                return;
            }
            ASSERT_EQ(1u, desktop.boxes.size());
            EXPECT_EQ("The disk could not keep up with the recording: 1234 ms of sound are missing from it.",
                      desktop.boxes[0].text);
            EXPECT_EQ(MB_ICONWARNING, desktop.boxes[0].type);
            desktop.boxes.clear();
            // The script still reports 1234 ms lost, yet a second Stop, with nothing recording,
            // must not repeat the warning.
            Command(dlg.m_hWnd, ID_STOP);
            EXPECT_TRUE(desktop.boxes.empty()) << "a Stop with nothing recording tells nothing";
        });
    }
}

}  // namespace
