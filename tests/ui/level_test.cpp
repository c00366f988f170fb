// The input level in the status bar's part 1 while recording, drawn by the window on the part's
// owner-draw request; and what Stop tells about the take: sound missing (and why), a silent take.
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include "platform/mci/scripted_device.h"
#include "tests/support/paint_counter.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/scoped_env.h"
#include "tests/ui/recorder_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The take came from the harness's default input.
constexpr const char* kSilentText =
    "The recording is silent: nothing louder than -60 dB reached Built-in Microphone.\n"
    "Check that the right input is chosen (Settings > Input) and not muted (Settings > Audio Properties).";
constexpr const char* kRecorded = "   Sound was recorded, use Save to save in file";

// What Stop tells, by what the device says of the take it ended. A report that arrives after the
// stop (MM_MCINOTIFY, as another device may send) runs Stop again: nothing may be told twice.
TEST(StopReport, NamesTheCauseOfMissingSoundAndASilentTakeOnce) {
    struct Case {
        DWORD missed, lost, silent;
        std::vector<std::string> texts;  // warnings first, then the information box
    };
    const std::string missed1500 =
        "Miravell did not take in the sound in time (it was paused or the machine was too busy): 1500 ms of sound are "
        "missing, kept as silence so later sound stays at its time.";
    const std::string lost700 = "The disk could not keep up with the recording: 700 ms of sound are missing from it.";
    for (const Case& c : {Case{0, 0, 0, {}}, Case{1500, 0, 0, {missed1500}}, Case{0, 700, 0, {lost700}},
                          Case{1500, 700, 0, {missed1500 + "\n" + lost700}}, Case{0, 0, 1, {kSilentText}},
                          Case{1500, 0, 1, {missed1500, kSilentText}}}) {
        SCOPED_TRACE(testing::Message() << c.missed << " " << c.lost << " " << c.silent);
        ScriptedDevices script;
        MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
        FakeDesktop desktop;
        TestRecorderDlg dlg;
        RunRecorder(dlg, [&] {
            HWND h = dlg.m_hWnd;
            script.status[MCI_WAVE_STATUS_MISSEDTIME] = c.missed;
            script.status[MCI_WAVE_STATUS_LOSTTIME] = c.lost;
            script.status[MCI_WAVE_STATUS_SILENT] = c.silent;
            script.status[MCI_STATUS_LENGTH] = 9000;
            Command(h, ID_RECORD);
            Command(h, ID_STOP);
            SendMessageA(h, MM_MCINOTIFY, MCI_NOTIFY_ABORTED, 1);
            Command(h, ID_STOP);
            ASSERT_EQ(c.texts.size(), desktop.boxes.size());
            for (size_t i = 0; i < c.texts.size(); ++i) {
                EXPECT_EQ(c.texts[i], desktop.boxes[i].text);
                EXPECT_EQ("Miravell", desktop.boxes[i].caption.value_or("(none)"));
                const bool silentBox = c.texts[i] == kSilentText;
                EXPECT_EQ(silentBox ? MB_ICONINFORMATION : MB_ICONWARNING, desktop.boxes[i].type);
                EXPECT_EQ(nullptr, desktop.boxes[i].owner) << "ownerless, as every report: the window stays live behind it";
            }
            EXPECT_EQ(kRecorded, StatusText(GetDlgItem(h, IDC_STATUSBAR), 0)) << "the status texts stay as they are";
        });
    }
}

enum class Input { Silence, ToneMinus20, FullScaleSquare };

// Ten seconds of 44.1 kHz stereo 16-bit input, the window's default format.
void WriteInput(const fs::path& path, Input input) {
    std::ofstream file(path, std::ios::binary);
    for (int i = 0; i < 44100 * 10; ++i) {
        double v = 0;
        if (input == Input::ToneMinus20)
            v = 0.1 * std::sin(2 * M_PI * 1000.0 * i / 44100);
        else if (input == Input::FullScaleSquare)
            v = (i / 50) % 2 ? 1.0 : -1.0;
        const auto s = static_cast<int16_t>(std::clamp<long>(std::lround(v * 32768), -32768, 32767));
        file.write(reinterpret_cast<const char*>(&s), sizeof s);
        file.write(reinterpret_cast<const char*>(&s), sizeof s);
    }
}

// Part 1 as the status bar paints it now: the bar's extent as a share of the scale, whether the
// clip mark is lit.
struct DrawnLevel {
    double barShare = -1;
    bool clipLit = false;
    bool holdMark = false;
    double holdShare = -1;  // the hold mark's right edge as a share of the scale
};

DrawnLevel ReadPart1(HWND bar) {
    QWidget* widget = WidgetOf(bar);
    auto parts = widget->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    if (parts.size() < 2)
        return {};
    QLabel* part = parts[1];
    const QImage image = widget->grab().toImage();
    const QRect inside = part->contentsRect().translated(part->pos());
    const int y = inside.top() + inside.height() / 2;
    const int scaleWidth = inside.width() - 8;  // the clip mark and its gap sit at the right
    int filled = 0;
    DrawnLevel drawn;
    for (int x = inside.left(); x < inside.left() + scaleWidth; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c == QColor(0, 184, 72))
            ++filled;
        if (c == QColor(236, 236, 236)) {
            drawn.holdMark = true;
            drawn.holdShare = static_cast<double>(x + 1 - inside.left()) / scaleWidth;
        }
    }
    drawn.barShare = static_cast<double>(filled) / scaleWidth;
    drawn.clipLit = image.pixelColor(inside.right() - 1, y) == QColor(228, 0, 0);
    return drawn;
}

struct MeterCase {
    const char* name;
    Input input;
    double barShare;  // (-20 + 60) / 60 for the tone
    bool clipped;
    bool silentBox;
};

class Meter : public testing::TestWithParam<MeterCase> {
protected:
    fs::path dir = fs::temp_directory_path() / ("miravell-meter-" + std::to_string(getpid()));
    ScopedEnv env;
    void SetUp() override {
        fs::create_directories(dir / "state");
        env.Set("SDL_AUDIODRIVER", std::string("disk"));
        env.Set("SDL_DISKAUDIOFILEIN", (dir / "in.raw").string());
        env.Set("SDL_DISKAUDIOFILE", (dir / "out.raw").string());
        env.Set("SDL_DISKAUDIODELAY", std::nullopt);  // real time: the meter follows the sound as it comes
        env.Set("XDG_STATE_HOME", (dir / "state").string());
        env.Set("TMPDIR", dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
};

// Records the input through the real device: part 1 is owner-drawn while recording with the
// bar where the input's level puts it, its ticks stop while the window is minimised, and Stop
// leaves the part empty, with the silent take's box shown once.
TEST_P(Meter, Part1DrawsTheInputLevelWhileRecording) {
    const MeterCase c = GetParam();
    WriteInput(dir / "in.raw", c.input);
    FakeDesktop desktop;
    TestRecorderDlg dlg;
    RunRecorder(dlg, [&] {
        HWND h = dlg.m_hWnd;
        HWND bar = GetDlgItem(h, IDC_STATUSBAR);
        EXPECT_EQ(0, LOWORD(SendMessageA(bar, SB_GETTEXTLENGTH, 1, 0)) + HIWORD(SendMessageA(bar, SB_GETTEXTLENGTH, 1, 0)))
            << "part 1 is empty before recording";
        Command(h, ID_RECORD);
        ASSERT_EQ(1, dlg.m_wave.m_bRecording);
        EXPECT_EQ(100, TimerPeriod(h, 2)) << "the level has its own ten ticks a second";
        EXPECT_EQ(1000, TimerPeriod(h, 1)) << "the recording tick is unchanged";
        // The level comes in blocks of 100 ms and is drawn at the next tick: wait for what the input puts there.
        const auto ownerDrawn = [&] { return HIWORD(SendMessageA(bar, SB_GETTEXTLENGTH, 1, 0)) == SBT_OWNERDRAW; };
        EXPECT_TRUE(PumpUntil([&] {
            const DrawnLevel now = ReadPart1(bar);
            return ownerDrawn() && std::abs(now.barShare - c.barShare) <= 0.02 && now.clipLit == c.clipped &&
                   now.holdMark == (c.barShare > 0);
        }, 5s)) << "the meter never showed the input's level";
        EXPECT_TRUE(ownerDrawn());
        const DrawnLevel drawn = ReadPart1(bar);
        EXPECT_NEAR(drawn.barShare, c.barShare, 0.02);
        EXPECT_EQ(c.clipped, drawn.clipLit);
        EXPECT_EQ(c.barShare > 0, drawn.holdMark);
        QLabel* part = WidgetOf(bar)->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)[1];
        // The input the take comes from is named beside the level: for the eye and for readers.
        EXPECT_EQ("Input level: Built-in Microphone", part->toolTip().toStdString());
        EXPECT_EQ("Input level: Built-in Microphone", part->accessibleName().toStdString());
        const char* value = c.input == Input::Silence ? "below -60 dB" : c.clipped ? "0 dB, clipped" : "-20 dB";
        EXPECT_EQ(std::string(value) + ", from Built-in Microphone", part->accessibleDescription().toStdString());

        // Minimised, nobody sees the meter: its ticks stop, and come back with the window.
        QWidget* top = WidgetOf(h)->window();
        top->showMinimized();
        EXPECT_TRUE(PumpUntil([&] { return TimerPeriod(h, 2) == -1; }, 3s)) << "no level ticks while minimised";
        top->showNormal();
        EXPECT_TRUE(PumpUntil([&] { return TimerPeriod(h, 2) == 100; }, 3s)) << "the ticks come back with the window";

        // What the screen shows is repainted, not only what a grab would draw afresh.
        PaintCounter counter;
        part->installEventFilter(&counter);
        PumpFor(50ms);
        counter.paints = 0;
        Command(h, ID_STOP);
        PumpFor(300ms);  // any late report of the device would arrive and run Stop again
        part->removeEventFilter(&counter);
        EXPECT_GT(counter.paints, 0) << "the meter's last drawing is painted over once stopped";
        EXPECT_EQ(0.0, ReadPart1(bar).barShare);
        EXPECT_EQ(-1, TimerPeriod(h, 2));
        EXPECT_EQ(0, SendMessageA(bar, SB_GETTEXTLENGTH, 1, 0)) << "part 1 is empty once stopped";
        EXPECT_EQ(kRecorded, StatusText(bar, 0));
        if (c.silentBox) {
            ASSERT_EQ(1u, desktop.boxes.size());
            EXPECT_EQ(kSilentText, desktop.boxes[0].text);
            EXPECT_EQ(nullptr, desktop.boxes[0].owner) << "ownerless, as every report";
        } else {
            EXPECT_TRUE(desktop.boxes.empty()) << desktop.boxes[0].text;
        }
    });
}

// "..." that opens a file while recording ends the recording as Stop does: the meter's ticks,
// part 1's drawing and the value readers get all go with it.
TEST_F(Meter, OpeningAFileWhileRecordingClearsTheMeter) {
    WriteInput(dir / "in.raw", Input::ToneMinus20);
    const fs::path opened = dir / "opened.wav";
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(opened.c_str(), SFM_WRITE, &info);
    ASSERT_NE(nullptr, file);
    const std::vector<short> half(4000, 0);
    sf_write_short(file, half.data(), static_cast<sf_count_t>(half.size()));
    sf_close(file);
    FakeDesktop desktop;
    TestRecorderDlg dlg;
    RunRecorder(dlg, [&] {
        HWND h = dlg.m_hWnd;
        HWND bar = GetDlgItem(h, IDC_STATUSBAR);
        Command(h, ID_RECORD);
        ASSERT_EQ(1, dlg.m_wave.m_bRecording);
        ASSERT_TRUE(PumpUntil([&] { return ReadPart1(bar).barShare > 0; }, 5s)) << "the meter shows the tone";
        QLabel* part = WidgetOf(bar)->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)[1];
        ASSERT_FALSE(part->accessibleDescription().isEmpty());
        desktop.answers.push_back(IDYES);  // discard the recording
        desktop.chosenFiles.push_back(opened.string());
        ClickBrowse(h);
        EXPECT_EQ(0, dlg.m_wave.m_bRecording);
        EXPECT_EQ(-1, TimerPeriod(h, 2)) << "no level ticks once the recording ended";
        EXPECT_EQ(0, SendMessageA(bar, SB_GETTEXTLENGTH, 1, 0)) << "part 1 is empty";
        PumpFor(100ms);
        EXPECT_EQ(0.0, ReadPart1(bar).barShare) << "the meter's drawing is gone";
        EXPECT_TRUE(part->accessibleDescription().isEmpty()) << "readers get no stale level";
    });
}

// Part 1 is asked to paint again only when a mark moves by a pixel: a steady level costs no
// drawing, and every change is painted all the same (the bar at once, the hold mark when it falls
// back, the clip mark when it lights). Nothing else changes meanwhile, so a paint counted after a
// change is the change's own, and the part then shows it.
TEST(MeterPaints, OnlyWhenAMarkMovesAndEveryChangeIsPainted) {
    ScriptedDevices script;
    MciDeviceTypeOverride useScript{"waveaudio", script.Factory()};
    FakeDesktop desktop;
    TestRecorderDlg dlg;
    RunRecorder(dlg, [&] {
        HWND h = dlg.m_hWnd;
        HWND bar = GetDlgItem(h, IDC_STATUSBAR);
        QLabel* part = WidgetOf(bar)->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)[1];
        PaintCounter counter;
        part->installEventFilter(&counter);
        auto level = [](double db) { return static_cast<DWORD>(std::lround(MCI_LEVEL_FULL_SCALE * std::pow(10.0, db / 20))); };
        // A change is painted, and the part shows it then. The hold mark covers the bar's last
        // pixels when they meet: the bar's share is read within three pixels.
        auto painted = [&](int after, double share, double hold, bool clip) {
            return PumpUntil([&] {
                if (counter.paints <= after)
                    return false;
                const int seen = counter.paints;
                const DrawnLevel now = ReadPart1(bar);
                counter.paints = seen;  // the test's own look at the part draws it too: not counted
                return std::abs(now.barShare - share) <= 0.035 && std::abs(now.holdShare - hold) <= 0.02 &&
                       now.clipLit == clip;
            }, 3s);
        };
        script.status[MCI_WAVE_STATUS_LEVEL] = level(-20);
        Command(h, ID_RECORD);
        ASSERT_EQ(1, dlg.m_wave.m_bRecording);
        // The words readers hear follow each change as the bar does.
        auto words = [&] { return part->accessibleDescription().toStdString(); };
        ASSERT_TRUE(painted(0, 40.0 / 60, 40.0 / 60, false)) << "the first level was never painted";
        EXPECT_EQ("-20 dB, from Built-in Microphone", words());
        PumpFor(300ms);  // the first ticks settle
        int before = counter.paints;
        PumpFor(1s);
        EXPECT_EQ(counter.paints, before) << "a steady level was painted again";

        script.status[MCI_WAVE_STATUS_LEVEL] = level(-6);
        EXPECT_TRUE(painted(counter.paints, 54.0 / 60, 54.0 / 60, false)) << "a louder level was not painted";
        EXPECT_EQ("-6 dB, from Built-in Microphone", words());
        // Quieter: the bar falls at once, the hold mark after its second and a half.
        script.status[MCI_WAVE_STATUS_LEVEL] = level(-40);
        EXPECT_TRUE(painted(counter.paints, 20.0 / 60, 54.0 / 60, false)) << "a quieter level was not painted";
        EXPECT_EQ("-40 dB, from Built-in Microphone", words());
        before = counter.paints;
        PumpFor(500ms);
        EXPECT_EQ(counter.paints, before) << "the quieter level was painted again before its hold mark moved";
        EXPECT_TRUE(painted(before, 20.0 / 60, 20.0 / 60, false)) << "the hold mark's fall was not painted";
        script.status[MCI_WAVE_STATUS_CLIPPED] = 1;
        EXPECT_TRUE(painted(counter.paints, 20.0 / 60, 20.0 / 60, true)) << "the clip mark was not painted";
        EXPECT_EQ("-40 dB, clipped, from Built-in Microphone", words());
        part->removeEventFilter(&counter);
        Command(h, ID_STOP);
    });
}

INSTANTIATE_TEST_SUITE_P(Inputs, Meter,
                         testing::Values(MeterCase{"Silence", Input::Silence, 0.0, false, true},
                                         MeterCase{"ToneAtMinus20dB", Input::ToneMinus20, 40.0 / 60, false, false},
                                         MeterCase{"FullScaleSquare", Input::FullScaleSquare, 1.0, true, false}),
                         [](const testing::TestParamInfo<MeterCase>& i) { return std::string(i.param.name); });

}  // namespace
