// The format lists against the scripted device: an opened file's rate, width or channel count
// that a list has no entry for is shown as an entry of its own at the list's end, selected; it goes
// when another file is opened or the user chooses another entry; recording with it selected asks
// the device for that format, and a format the device refuses is told before the recording.
#include <QComboBox>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/mci/scripted_device.h"
#include "res/format_lists.h"
#include "tests/support/fake_desktop.h"
#include "tests/ui/recorder_harness.h"

namespace {

namespace fs = std::filesystem;

// Members are built in declaration order, so script exists before useScript takes its factory. The
// recorder window is built last, after the device override and the desktop it uses are in place.
class FormatEntriesTest : public ::testing::Test {
protected:
    ScriptedDevices script;
    MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
    FakeDesktop desktop;
    TestRecorderDlg dlg;
    // The process id in the folder name keeps test processes running side by side from sharing or
    // removing each other's folder.
    fs::path dir = fs::temp_directory_path() / ("miravell-entries-" + std::to_string(getpid()));
    fs::path file = dir / "sound.wav";

    void SetUp() override {
        fs::create_directories(dir);
        // The file only has to exist for Browse to pick it. Its format is what Opens puts in
        // script.status, not what the file holds.
        std::ofstream(file) << "RIFF";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The status values and the queued file must be set before the Browse click, because opening
    // the file reads both. A length of 1000 gives the opened file a duration.
    void Opens(DWORD channels, DWORD rate, DWORD bits, DWORD tag = WAVE_FORMAT_PCM) {
        script.status[MCI_WAVE_STATUS_CHANNELS] = channels;
        script.status[MCI_WAVE_STATUS_SAMPLESPERSEC] = rate;
        script.status[MCI_WAVE_STATUS_BITSPERSAMPLE] = bits;
        script.status[MCI_WAVE_STATUS_FORMATTAG] = tag;
        script.status[MCI_STATUS_LENGTH] = 1000;
        desktop.chosenFiles.push_back(file.string());
        ClickBrowse(dlg.m_hWnd);
    }
    // Every entry of a list, in order.
    static std::vector<std::string> Entries(CComboBox& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetLBText(i, text);
            out.push_back(text.str());
        }
        return out;
    }
    // Filters kFormatEntries by list id and keeps the table's order. This is what a list should
    // hold when no entry has been added.
    static std::vector<std::string> TableEntries(WORD nList) {
        std::vector<std::string> out;
        for (const FormatEntry& e : kFormatEntries)
            if (e.nList == nList)
                out.push_back(e.pszText);
        return out;
    }
    // The user picks an entry with the mouse: the list selects it and tells the window.
    static void Choose(CComboBox& list, const char* text) {
        // setCurrentIndex alone does not raise QComboBox::activated, which Qt emits only for user
        // picks. Emitting it here makes the window react as it would to a mouse choice.
        auto* combo = qobject_cast<QComboBox*>(WidgetOf(list.m_hWnd));
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(QString::fromUtf8(text));
        // A text the list lacks gives -1, and the assertion shows which text was asked for.
        ASSERT_GE(index, 0) << text;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // The last format the window asked the device for.
    MCI_WAVE_SET_PARMS LastSet() {
        // Only MCI_SET commands carrying MCI_WAVE_SET_CHANNELS count, so commands that only choose
        // an input are skipped. With no such command the result stays zeroed, and the field checks
        // that follow fail.
        MCI_WAVE_SET_PARMS last{};
        for (const ScriptedCommand& c : script.Of(MCI_SET))
            if (c.flags & MCI_WAVE_SET_CHANNELS)
                last = c.wave;
        return last;
    }
};

// Each case reports a format through the scripted status, and the check covers the rate, bits and
// channel lists. The lists are expected to hold the table's entries in order, plus one entry for
// each value the table cannot show.
TEST_F(FormatEntriesTest, AValueWithoutAnEntryIsAddedAtTheEndAndSelected) {
    struct Case {
        DWORD channels, rate, bits, tag;
        const char* wantRate;
        const char* wantBits;
        const char* wantChannels;
    };
    for (Case c : {Case{2, 48000, 16, WAVE_FORMAT_PCM, "48000 Hz", "16 bits", "Stereo"},
                   Case{1, 96000, 24, WAVE_FORMAT_PCM, "96000 Hz", "24 bits", "Mono"},
                   Case{2, 44100, 32, WAVE_FORMAT_PCM, "44100 Hz", "32 bits", "Stereo"},
                   Case{2, 44100, 32, WAVE_FORMAT_IEEE_FLOAT, "44100 Hz", "32 bits float", "Stereo"},
                   Case{1, 8000, 64, WAVE_FORMAT_IEEE_FLOAT, "8000 Hz", "64 bits float", "Mono"},
                   Case{6, 48000, 16, WAVE_FORMAT_PCM, "48000 Hz", "16 bits", "6 channels"},
                   Case{1, 22050, 8, WAVE_FORMAT_PCM, "22050 Hz", "8 bits", "Mono"}}) {
        // The trace prints channels/rate/bits/tag, so a failing case can be told apart, e.g.
        // "6/48000/16/1".
        SCOPED_TRACE(testing::Message() << c.channels << "/" << c.rate << "/" << c.bits << "/" << c.tag);
        // Each case gets a fresh window, so an entry added in an earlier case cannot carry into
        // the next one; the fixture's dlg is not used here.
        TestRecorderDlg window;
        RunRecorder(window, [&] {
            script.status[MCI_WAVE_STATUS_CHANNELS] = c.channels;
            script.status[MCI_WAVE_STATUS_SAMPLESPERSEC] = c.rate;
            script.status[MCI_WAVE_STATUS_BITSPERSAMPLE] = c.bits;
            script.status[MCI_WAVE_STATUS_FORMATTAG] = c.tag;
            script.status[MCI_STATUS_LENGTH] = 1000;
            desktop.chosenFiles.push_back(file.string());
            ClickBrowse(window.m_hWnd);
            // Each tuple pairs a window list with its table id and the text it should select.
            for (auto [list, nList, want] : {std::tuple<CComboBox*, WORD, const char*>{&window.m_cbSampleRate, IDC_SAMPLERATE, c.wantRate},
                                             std::tuple<CComboBox*, WORD, const char*>{&window.m_cbBits, IDC_BITS, c.wantBits},
                                             std::tuple<CComboBox*, WORD, const char*>{&window.m_cbChannels, IDC_CHANNELS, c.wantChannels}}) {
                EXPECT_EQ(want, Selected(*list));
                // The table's entries stay as they are, in their order; an added one comes after them.
                std::vector<std::string> want_entries = TableEntries(nList);
                // The expected list gains the selected text when FormatText has no entry for the
                // reported value. Float bits are always added, even when the plain width is
                // listed: in the 44100/32/float case, "32 bits float" is appended whatever the
                // table holds for 32.
                if (FormatText(nList, nList == IDC_BITS ? c.bits : nList == IDC_SAMPLERATE ? c.rate : c.channels) == nullptr ||
                    (nList == IDC_BITS && c.tag == WAVE_FORMAT_IEEE_FLOAT))
                    want_entries.push_back(want);
                EXPECT_EQ(want_entries, Entries(*list));
            }
        });
    }
}

TEST_F(FormatEntriesTest, TheAddedEntryGoesWhenAnotherFileIsOpened) {
    RunRecorder(dlg, [&] {
        // Six channels and 24 bits make entries for the channel and bits lists.
        Opens(6, 48000, 24);
        ASSERT_EQ("48000 Hz", Selected(dlg.m_cbSampleRate));
        // Another file with its own values: only its own are added.
        Opens(2, 96000, 16);
        EXPECT_EQ("96000 Hz", Selected(dlg.m_cbSampleRate));
        // One more than the table means exactly one entry was added, the one for 96000 Hz.
        EXPECT_EQ(static_cast<int>(TableEntries(IDC_SAMPLERATE).size()) + 1, dlg.m_cbSampleRate.GetCount());
        EXPECT_EQ("16 bits", Selected(dlg.m_cbBits));
        EXPECT_EQ(TableEntries(IDC_BITS), Entries(dlg.m_cbBits)) << "the last file's 24 bits went with it";
        EXPECT_EQ("Stereo", Selected(dlg.m_cbChannels));
        EXPECT_EQ(TableEntries(IDC_CHANNELS), Entries(dlg.m_cbChannels));
        // The one the issue was filed for: 48 kHz after 22050 Hz.
        Opens(2, 22050, 16);
        EXPECT_EQ("22050 Hz", Selected(dlg.m_cbSampleRate));
        EXPECT_EQ(TableEntries(IDC_SAMPLERATE), Entries(dlg.m_cbSampleRate));
        // 48000 Hz must still be shown after a file that needed no added rate.
        Opens(2, 48000, 16);
        EXPECT_EQ("48000 Hz", Selected(dlg.m_cbSampleRate));
    });
}

TEST_F(FormatEntriesTest, TheAddedEntryGoesWhenTheUserChoosesAnother) {
    RunRecorder(dlg, [&] {
        // Every list starts with an added or selected entry from this float, six-channel file.
        Opens(6, 48000, 32, WAVE_FORMAT_IEEE_FLOAT);
        // 22050 Hz is a table entry, so picking it drops the rate list's added entry.
        Choose(dlg.m_cbSampleRate, "22050 Hz");
        EXPECT_EQ("22050 Hz", Selected(dlg.m_cbSampleRate));
        EXPECT_EQ(TableEntries(IDC_SAMPLERATE), Entries(dlg.m_cbSampleRate));
        // The other lists keep theirs while they are selected.
        EXPECT_EQ("32 bits float", Selected(dlg.m_cbBits));
        EXPECT_EQ("6 channels", Selected(dlg.m_cbChannels));
        // Choosing the added entry itself keeps it.
        Choose(dlg.m_cbBits, "32 bits float");
        EXPECT_EQ("32 bits float", Selected(dlg.m_cbBits));
        // Picking Mono removes "6 channels", leaving exactly the table's channel entries.
        Choose(dlg.m_cbChannels, "Mono");
        EXPECT_EQ(TableEntries(IDC_CHANNELS), Entries(dlg.m_cbChannels));
    });
}

TEST_F(FormatEntriesTest, RecordingWithAnAddedEntryAsksForThatFormat) {
    RunRecorder(dlg, [&] {
        Opens(6, 48000, 32, WAVE_FORMAT_IEEE_FLOAT);
        // Record sends the selected format, including the added entries, to the device as an
        // MCI_SET.
        Command(dlg.m_hWnd, ID_RECORD);
        const MCI_WAVE_SET_PARMS set = LastSet();
        EXPECT_EQ(set.nSamplesPerSec, 48000u);
        EXPECT_EQ(set.wBitsPerSample, 32u);
        EXPECT_EQ(set.wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
        EXPECT_EQ(set.nChannels, 6u);
        // The block alignment is channels times bytes per sample: 6 × (32 / 8) = 24.
        EXPECT_EQ(set.nBlockAlign, 6u * 4);
        EXPECT_TRUE(desktop.boxes.empty()) << "a format the device takes is recorded without a word";
        EXPECT_FALSE(script.Of(MCI_RECORD).empty());
    });
}

TEST_F(FormatEntriesTest, AFormatTheDeviceRefusesIsToldBeforeRecordingInTheNearestItTakes) {
    // The device takes float only at 32 bits, and rates up to 192 kHz.
    script.result = [](const ScriptedCommand& c) {
        if (c.msg != MCI_SET || !(c.flags & MCI_WAVE_SET_CHANNELS))
            return MCIERROR{0};
        // Any 64-bit width, or any rate above 192000, is refused with MCIERR_BAD_RECORD_FORMAT.
        const bool refused = c.wave.wBitsPerSample == 64 || c.wave.nSamplesPerSec > 192000;
        return refused ? MCIERROR{MCIERR_BAD_RECORD_FORMAT} : MCIERROR{0};
    };
    struct Case {
        DWORD rate;
        DWORD wantRate;
        const char* wantText;
    };
    // At 48000 Hz only the width is refused, so only the bits change to 32. At 384000 Hz the rate
    // is refused too, and 44100 Hz is expected in its place. Two channels read as "Stereo" in both
    // texts.
    for (Case c : {Case{48000, 48000, "Sound cannot be recorded in 48000 Hz, 64 bits float, Stereo here: this recording is made "
                                      "in 48000 Hz, 32 bits float, Stereo."},
                   Case{384000, 44100, "Sound cannot be recorded in 384000 Hz, 64 bits float, Stereo here: this recording is made "
                                       "in 44100 Hz, 32 bits float, Stereo."}}) {
        SCOPED_TRACE(c.rate);
        TestRecorderDlg window;
        // The desktop outlives the loop, so boxes left by the previous case are cleared before
        // this one.
        desktop.boxes.clear();
        RunRecorder(window, [&] {
            script.status[MCI_WAVE_STATUS_CHANNELS] = 2;
            script.status[MCI_WAVE_STATUS_SAMPLESPERSEC] = c.rate;
            script.status[MCI_WAVE_STATUS_BITSPERSAMPLE] = 64;
            script.status[MCI_WAVE_STATUS_FORMATTAG] = WAVE_FORMAT_IEEE_FLOAT;
            desktop.chosenFiles.push_back(file.string());
            ClickBrowse(window.m_hWnd);
            // The record count is taken before Record, so the check after it does not depend on
            // records logged earlier.
            const size_t recordsBefore = script.Of(MCI_RECORD).size();
            Command(window.m_hWnd, ID_RECORD);
            ASSERT_EQ(1u, desktop.boxes.size()) << "one box, and no error box for the refused format";
            EXPECT_EQ(c.wantText, desktop.boxes[0].text);
            // The last format set is the one the device took, not the refused one.
            const MCI_WAVE_SET_PARMS set = LastSet();
            EXPECT_EQ(set.wBitsPerSample, 32u);
            EXPECT_EQ(set.wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
            EXPECT_EQ(set.nSamplesPerSec, c.wantRate);
            EXPECT_EQ(script.Of(MCI_RECORD).size(), recordsBefore + 1) << "and the recording is made";
        });
    }
}

}  // namespace
