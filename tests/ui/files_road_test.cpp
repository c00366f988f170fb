// The file commands with the real device on SDL's disk driver: record a tone, save it under
// a name with spaces and letters beyond ASCII, read it back with libsndfile, and browse to it.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include "tests/support/fake_desktop.h"
#include "tests/support/scoped_env.h"
#include "tests/support/tone.h"
#include "tests/ui/recorder_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct ReadBack {
    SF_INFO info{};
    std::vector<double> first;  // the first channel, -1..1
};

ReadBack Read(const fs::path& file) {
    ReadBack r;
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &r.info);
    if (f == nullptr)
        return r;
    std::vector<double> frames(static_cast<std::size_t>(r.info.frames * r.info.channels));
    sf_readf_double(f, frames.data(), r.info.frames);
    for (std::size_t i = 0; i < frames.size(); i += static_cast<std::size_t>(r.info.channels))
        r.first.push_back(frames[i]);
    sf_close(f);
    return r;
}

class FilesRoadTest : public ::testing::Test {
protected:
    ScopedEnv env;
    fs::path dir = fs::temp_directory_path() / ("miravell-files-road-" + std::to_string(getpid()));

    void SetUp() override {
        fs::create_directories(dir / "state");
        env.Set("SDL_AUDIODRIVER", std::string("disk"));
        env.Set("SDL_DISKAUDIOFILE", (dir / "playback.raw").string());
        env.Set("SDL_DISKAUDIODELAY", std::nullopt);  // real time: the length recorded is the time between the commands
        env.Set("TMPDIR", dir.string());
        env.Set("XDG_STATE_HOME", (dir / "state").string());
    }
    void TearDown() override {
        fs::remove_all(dir);
    }

    // The capture input: a tone in the raw format the device opens for the recording.
    void Feed(int rate, int channels, int bits, double hz) {
        fs::path in = dir / "capture.raw";
        std::ofstream file(in, std::ios::binary);
        for (int i = 0; i < rate * 10; ++i) {
            double v = 0.4 * std::sin(2 * M_PI * hz * i / rate);
            for (int c = 0; c < channels; ++c) {
                if (bits == 8) {
                    auto sample = static_cast<uint8_t>(128 + std::lround(127 * v));
                    file.write(reinterpret_cast<const char*>(&sample), 1);
                } else {
                    auto sample = static_cast<int16_t>(std::lround(32767 * v));
                    file.write(reinterpret_cast<const char*>(&sample), 2);
                }
            }
        }
        env.Set("SDL_DISKAUDIOFILEIN", in.string());
    }

    static void RecordFor(HWND h, std::chrono::milliseconds span) {
        Command(h, ID_RECORD);
        PumpFor(span);
        Command(h, ID_STOP);
    }
    static void SaveAs(HWND h, const fs::path& file) {
        SetDlgItemTextA(h, IDC_FILENAME, file.c_str());
        Command(h, ID_SAVE);
    }
};

TEST_F(FilesRoadTest, ARecordingIsSavedReadBackAndBrowsedTo) {
    FakeDesktop desktop;
    TestRecorderDlg dlg;
    fs::path cd = dir / "my takes" / "Äänitys ünï.wav";
    fs::create_directories(cd.parent_path());
    fs::path phone = dir / "phone line.wav";
    RunRecorder(dlg, [&] {
        HWND h = dlg.m_hWnd;
        Feed(44100, 2, 16, 440.0);
        RecordFor(h, 1500ms);
        DWORD length = dlg.m_wave.GetLength();
        ASSERT_GT(length, 1000u);
        SaveAs(h, cd);
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ("Sound File Saved!", desktop.boxes[0].caption.value_or(""));
        EXPECT_EQ("Saved at the followin location: " + cd.string(), desktop.boxes[0].text);

        ReadBack saved = Read(cd);
        EXPECT_EQ(44100, saved.info.samplerate);
        EXPECT_EQ(2, saved.info.channels);
        EXPECT_EQ(SF_FORMAT_WAV | SF_FORMAT_PCM_16, saved.info.format);
        EXPECT_NEAR(length, 1000.0 * static_cast<double>(saved.info.frames) / 44100, 25.0);
        ASSERT_GE(saved.first.size(), 44100u);
        std::vector<double> second(saved.first.end() - 44100, saved.first.end());
        EXPECT_GT(ToneShare(second, 440.0, 44100), 0.9) << "the recorded tone is in the file";

        // Browsing to it shows its format in the lists, whatever they showed before.
        SelectFormat(dlg, "Mono", "8000 Hz", "8 bits");
        desktop.chosenFiles.push_back(cd.string());
        ClickBrowse(h);
        EXPECT_EQ("Stereo", Selected(dlg.m_cbChannels));
        EXPECT_EQ("44100 Hz", Selected(dlg.m_cbSampleRate));
        EXPECT_EQ("16 bits", Selected(dlg.m_cbBits));
        EXPECT_EQ(cd.string(), ItemText(h, IDC_FILENAME));
        EXPECT_EQ(CRecorderDlg::FormatClock(length).str(), ItemText(h, IDC_LENGTH));
        EXPECT_EQ(static_cast<int>(length / 100), dlg.m_sliderPos.GetRangeMax());

        // A telephone-quality take is shown as such when browsed to.
        SelectFormat(dlg, "Mono", "8000 Hz", "8 bits");
        Feed(8000, 1, 8, 400.0);
        RecordFor(h, 1500ms);
        SaveAs(h, phone);
        SelectFormat(dlg, "Stereo", "44100 Hz", "16 bits");
        desktop.chosenFiles.push_back(phone.string());
        ClickBrowse(h);
        EXPECT_EQ("Mono", Selected(dlg.m_cbChannels));
        EXPECT_EQ("8000 Hz", Selected(dlg.m_cbSampleRate));
        EXPECT_EQ("8 bits", Selected(dlg.m_cbBits));
    });
    ReadBack small = Read(phone);
    EXPECT_EQ(8000, small.info.samplerate);
    EXPECT_EQ(1, small.info.channels);
    EXPECT_EQ(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, small.info.format);
    ASSERT_GE(small.first.size(), 4000u);
    std::vector<double> second(small.first.end() - 4000, small.first.end());  // half a second, whole cycles
    EXPECT_GT(ToneShare(second, 400.0, 8000), 0.8);
    for (const ShownBox& box : desktop.boxes)
        EXPECT_NE(MB_ICONWARNING, box.type) << box.text;
}

// Saving the take onto its own file in the take folder keeps it: the sound is whole there, the
// window counts it as saved, and neither a new recording nor the window's end deletes it.
TEST_F(FilesRoadTest, ATakeSavedOntoItsOwnFileStays) {
    FakeDesktop desktop;
    fs::path take;
    {
        TestRecorderDlg dlg;
        RunRecorder(dlg, [&] {
            HWND h = dlg.m_hWnd;
            Feed(44100, 2, 16, 440.0);
            RecordFor(h, 800ms);
            for (const auto& e : fs::directory_iterator(dir / "state" / "miravell"))
                if (e.path().filename().string().rfind("take-", 0) == 0)
                    take = e.path();
            ASSERT_FALSE(take.empty());
            const DWORD length = dlg.m_wave.GetLength();
            SaveAs(h, take);
            ASSERT_EQ(1u, desktop.boxes.size());
            EXPECT_EQ("Sound File Saved!", desktop.boxes[0].caption.value_or(""));
            ReadBack saved = Read(take);
            EXPECT_NEAR(length, 1000.0 * static_cast<double>(saved.info.frames) / 44100, 25.0);
            EXPECT_EQ(FALSE, dlg.m_bUnsavedTake);
            RecordFor(h, 300ms);  // no question: the take was saved
            EXPECT_EQ(1u, desktop.boxes.size());
        });
    }
    ReadBack kept = Read(take);
    EXPECT_GT(kept.info.frames, 44100 / 2) << "the saved file is still there, whole";
}

// "..." on the take that is open (a stopped, unsaved recording) opens nothing and asks nothing:
// a Yes to "discard" would have deleted the very file the user picked.
TEST_F(FilesRoadTest, BrowsingToTheOpenTakeKeepsIt) {
    FakeDesktop desktop;
    TestRecorderDlg dlg;
    RunRecorder(dlg, [&] {
        HWND h = dlg.m_hWnd;
        Feed(44100, 2, 16, 440.0);
        RecordFor(h, 600ms);
        fs::path take;
        for (const auto& e : fs::directory_iterator(dir / "state" / "miravell"))
            if (e.path().filename().string().rfind("take-", 0) == 0)
                take = e.path();
        ASSERT_FALSE(take.empty());
        const DWORD length = dlg.m_wave.GetLength();
        desktop.answers = {IDYES};  // were a question asked, Yes would discard
        desktop.chosenFiles.push_back(take.string());
        ClickBrowse(h);
        EXPECT_TRUE(desktop.boxes.empty()) << desktop.boxes[0].text;
        EXPECT_TRUE(fs::exists(take));
        EXPECT_TRUE(dlg.m_bUnsavedTake);
        EXPECT_EQ(length, dlg.m_wave.GetLength());
        EXPECT_EQ(take.string(), ItemText(h, IDC_FILENAME));
    });
}

// With the real device: Save over another file asks, No leaves that file byte for byte and the take
// unsaved, Yes replaces it; the opened file saved onto itself (or through a link) asks nothing and
// stays whole; a folder whose name is not UTF-8 receives the file under its own bytes.
TEST_F(FilesRoadTest, ReplacingAnotherFileAsksAndTheOpenFileDoesNot) {
    FakeDesktop desktop;
    TestRecorderDlg dlg;
    const fs::path kept = dir / "kept.wav";
    const fs::path odd = dir / "bin\xe9";
    fs::create_directories(odd);
    auto bytesOf = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    RunRecorder(dlg, [&] {
        HWND h = dlg.m_hWnd;
        Feed(8000, 1, 16, 440.0);
        SelectFormat(dlg, "Mono", "8000 Hz", "16 bits");
        RecordFor(h, 1200ms);
        SaveAs(h, kept);
        ASSERT_EQ(1u, desktop.boxes.size()) << "a new name: no question";
        const std::string first = bytesOf(kept);
        ASSERT_GT(first.size(), 8000u);

        Feed(8000, 1, 16, 880.0);
        RecordFor(h, 600ms);
        desktop.boxes.clear();
        desktop.answers = {IDNO};
        SaveAs(h, kept);
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ(kept.string() + " already exists.\nReplace it?", desktop.boxes[0].text);
        EXPECT_EQ(first, bytesOf(kept)) << "No leaves the file as it was";
        EXPECT_TRUE(dlg.m_bUnsavedTake);

        desktop.boxes.clear();
        desktop.answers = {IDYES};
        SaveAs(h, kept);
        ASSERT_EQ(2u, desktop.boxes.size());
        EXPECT_EQ("Sound File Saved!", desktop.boxes[1].caption.value_or(""));
        ReadBack replaced = Read(kept);
        EXPECT_LT(replaced.info.frames, 8000) << "the shorter take replaced it";
        ASSERT_GE(replaced.first.size(), 2000u);
        EXPECT_GT(ToneShare(std::vector<double>(replaced.first.end() - 2000, replaced.first.end()), 880.0, 8000), 0.8);
        EXPECT_FALSE(dlg.m_bUnsavedTake);

        // The opened file back onto itself, by its name and through a link: no question, nothing lost.
        fs::create_symlink(kept, dir / "link.wav");
        desktop.chosenFiles.push_back(kept.string());
        ClickBrowse(h);
        const std::string opened = bytesOf(kept);
        for (const fs::path& name : {kept, dir / "link.wav"}) {
            desktop.boxes.clear();
            SaveAs(h, name);
            ASSERT_EQ(1u, desktop.boxes.size()) << name;
            EXPECT_EQ("Sound File Saved!", desktop.boxes[0].caption.value_or(""));
            EXPECT_EQ(opened, bytesOf(kept)) << "the same sound, whole";
        }

        // A folder name that is not UTF-8, shown and left as it is.
        desktop.boxes.clear();
        SetDlgItemTextA(h, IDC_FILENAME, (odd / "sample.wav").c_str());
        Command(h, ID_SAVE);
        ASSERT_EQ(1u, desktop.boxes.size());
        EXPECT_EQ("Sound File Saved!", desktop.boxes[0].caption.value_or("")) << desktop.boxes[0].text;
        EXPECT_EQ(opened, bytesOf(odd / "sample.wav"));
    });
}

// A WAV file of frames of silence at 8 kHz, mono, 16 bits: another window's recording.
void WriteSilence(const fs::path& file, sf_count_t frames) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(nullptr, f);
    const std::vector<short> zeros(static_cast<std::size_t>(frames));
    sf_writef_short(f, zeros.data(), frames);
    sf_close(f);
}

// A desktop on which another window saves onto the file while this one's first question is open:
// it was asked about the old file too, and said Yes.
class OtherWindowSavesWhileAsked : public FakeDesktop {
public:
    int MessageBox(HWND owner, const std::string& text, const char* caption, UINT type) override {
        if ((type & MB_TYPEMASK) == MB_YESNO && whileAsked) {
            const std::function<void()> run = std::move(whileAsked);
            whileAsked = nullptr;
            run();
        }
        return FakeDesktop::MessageBox(owner, text, caption, type);
    }
    std::function<void()> whileAsked;
};

// Two windows save onto one existing file, each asked about the old file. The other's Yes lands
// first; ours finds another file under the name, asks again naming it, and a No keeps both
// recordings (theirs in the file, ours the unsaved take). A Yes then replaces theirs.
TEST_F(FilesRoadTest, AYesReplacesOnlyTheFileItWasAskedAbout) {
    OtherWindowSavesWhileAsked desktop;
    TestRecorderDlg dlg;
    const fs::path shared = dir / "shared.wav";
    const fs::path theirs = dir / "theirs.wav";
    WriteSilence(shared, 100);  // the old file both are asked about
    WriteSilence(theirs, 2345);
    RunRecorder(dlg, [&] {
        HWND h = dlg.m_hWnd;
        Feed(8000, 1, 16, 440.0);
        SelectFormat(dlg, "Mono", "8000 Hz", "16 bits");
        RecordFor(h, 1200ms);
        CWaveDevice other;
        ASSERT_EQ(1, other.Open(theirs.c_str()));
        desktop.whileAsked = [&] {
            EXPECT_EQ(0, other.Save(shared.c_str())) << "the other window is asked too";
            EXPECT_EQ(1, other.Save(shared.c_str(), TRUE)) << "and its Yes replaces the old file";
        };
        desktop.answers = {IDYES, IDNO};
        SaveAs(h, shared);
        const std::string question = shared.string() + " already exists.\nReplace it?";
        ASSERT_EQ(2u, desktop.boxes.size());
        EXPECT_EQ(question, desktop.boxes[0].text);
        EXPECT_EQ(question, desktop.boxes[1].text) << "asked again, about the other window's file";
        EXPECT_EQ(2345, Read(shared).info.frames) << "the other window's recording is kept";
        EXPECT_TRUE(dlg.m_bUnsavedTake) << "and ours is still the take";

        desktop.boxes.clear();
        desktop.answers = {IDYES};
        SaveAs(h, shared);
        ASSERT_EQ(2u, desktop.boxes.size());
        EXPECT_EQ(question, desktop.boxes[0].text);
        EXPECT_EQ("Sound File Saved!", desktop.boxes[1].caption.value_or(""));
        ReadBack saved = Read(shared);
        ASSERT_GE(saved.first.size(), 4000u);
        EXPECT_GT(ToneShare(std::vector<double>(saved.first.end() - 4000, saved.first.end()), 440.0, 8000), 0.8);
        EXPECT_FALSE(dlg.m_bUnsavedTake);
        other.Close();
    });
}

// A take saved under encoded names with the real device: the save runs in the background, the
// box comes with its end, and the file holds the take in the kind its name asks for.
TEST_F(FilesRoadTest, ATakeIsSavedInTheKindItsNameAsksFor) {
    FakeDesktop desktop;
    TestRecorderDlg dlg;
    RunRecorder(dlg, [&] {
        HWND h = dlg.m_hWnd;
        Feed(44100, 2, 16, 440.0);
        RecordFor(h, 1200ms);
        const DWORD length = dlg.m_wave.GetLength();
        ASSERT_GT(length, 1000u);
        const struct {
            const char* name;
            int format;
            int rate;
        } kinds[] = {{"take.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100}, {"take.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000}};
        for (const auto& k : kinds) {
            SCOPED_TRACE(k.name);
            desktop.boxes.clear();
            SaveAs(h, dir / k.name);
            ASSERT_TRUE(PumpUntil([&] { return !desktop.boxes.empty(); }, 60s));
            EXPECT_EQ("Saved at the followin location: " + (dir / k.name).string(), desktop.boxes[0].text);
            const ReadBack saved = Read(dir / k.name);
            EXPECT_EQ(k.format, saved.info.format);
            EXPECT_EQ(k.rate, saved.info.samplerate);
            EXPECT_NEAR(length, 1000.0 * static_cast<double>(saved.info.frames) / k.rate, 25.0);
            EXPECT_FALSE(dlg.m_bUnsavedTake);
        }
    });
}

}  // namespace
