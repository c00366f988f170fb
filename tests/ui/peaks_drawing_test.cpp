// The sound drawn in the position slider's track, with the real device on SDL's disk driver: a
// take of tone, silence and tone rendered offscreen shows two full blocks and an empty middle,
// the part played in the highlight colour; readers hear the slider as a time and the drawing as
// words; a file of 1 GiB opens at once and is drawn once it is read.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QSlider>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/winapi/window_object.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/scoped_env.h"
#include "tests/ui/recorder_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PeaksDrawingTest : public ::testing::Test {
protected:
    ScopedEnv env;
    fs::path dir = fs::temp_directory_path() / ("miravell-peaks-drawing-" + std::to_string(getpid()));
    FakeDesktop desktop;
    TestRecorderDlg dlg;

    void SetUp() override {
        fs::create_directories(dir / "state");
        env.Set("SDL_AUDIODRIVER", std::string("disk"));
        env.Set("SDL_DISKAUDIOFILE", (dir / "playback.raw").string());
        env.Set("SDL_DISKAUDIODELAY", std::nullopt);
        env.Set("TMPDIR", dir.string());
        env.Set("XDG_STATE_HOME", (dir / "state").string());
    }
    void TearDown() override { fs::remove_all(dir); }

    // The capture input, 44.1 kHz stereo 16-bit as a new window records: 2 s of a loud tone,
    // 2 s of silence, 2 s of the tone.
    void FeedToneSilenceTone() {
        fs::path in = dir / "capture.raw";
        std::ofstream file(in, std::ios::binary);
        for (int i = 0; i < 44100 * 6; ++i) {
            const bool quiet = i >= 44100 * 2 && i < 44100 * 4;
            const auto s = static_cast<int16_t>(quiet ? 0 : std::lround(26000 * std::sin(2 * M_PI * 440.0 * i / 44100)));
            for (int c = 0; c < 2; ++c)
                file.write(reinterpret_cast<const char*>(&s), 2);
        }
        env.Set("SDL_DISKAUDIOFILEIN", in.string());
    }

    QSlider* Slider() const { return static_cast<QSlider*>(LookupWindow(GetDlgItem(dlg.m_hWnd, IDC_SLIDER))->widget); }

    // Pixels of a column of the slider's picture in a colour.
    static int Ink(const QImage& image, int x, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += image.pixel(x, y) == colour;
        return n;
    }
    static QRgb Muted(const QWidget* w) {
        const QColor text = w->palette().color(QPalette::WindowText), window = w->palette().color(QPalette::Window);
        return QColor((text.red() + window.red()) / 2, (text.green() + window.green()) / 2, (text.blue() + window.blue()) / 2).rgb();
    }
};

TEST_F(PeaksDrawingTest, ATakeOfToneSilenceToneShowsTwoFullBlocksAndAnEmptyMiddle) {
    FeedToneSilenceTone();
    RunRecorder(dlg, [&] {
        HWND h = dlg.m_hWnd;
        QSlider* slider = Slider();
        Command(h, ID_RECORD);
        ASSERT_TRUE(PumpUntil([&] { return dlg.m_wave.GetPosition() >= 3000; }, 20s));
        PumpFor(1100ms);  // a recording tick
        {
            // While recording the track fills from the left with the take so far.
            const QImage image = slider->grab().toImage();
            const int w = image.width();
            EXPECT_GT(Ink(image, w / 6, Muted(slider)), image.height() / 4) << "the first tone, drawn while recording";
        }
        ASSERT_TRUE(PumpUntil([&] { return dlg.m_wave.GetPosition() >= 6000; }, 20s));
        Command(h, ID_STOP);
        ASSERT_TRUE(PumpUntil([&] { return TimerPeriod(h, IDT_PEAKS) == -1; }, 10s));
        const QImage image = slider->grab().toImage();
        const int w = image.width();
        const DWORD length = dlg.m_wave.GetLength();
        ASSERT_GE(length, 6000u);
        // Where each part of the take lies across the track (the thumb's centre travels 5%..95%).
        auto X = [&](double ms) { return static_cast<int>(w * 0.05 + w * 0.9 * ms / length); };
        const QRgb muted = Muted(slider);
        int loud = 0, empty = 0, columns = 0;
        for (double ms : {300.0, 900.0, 1500.0, 4300.0, 4900.0, 5600.0}) {
            ++columns;
            loud += Ink(image, X(ms), muted) > image.height() / 3;
        }
        EXPECT_EQ(columns, loud) << "two full blocks";
        for (double ms = 2300; ms <= 3700; ms += 100)
            empty += Ink(image, X(ms), muted) <= 1;  // a hairline at most
        EXPECT_EQ(15, empty) << "an empty middle";
        // The part already played is drawn in the highlight colour: move to the middle of the
        // second tone, and what lies before it is highlighted.
        dlg.m_sliderPos.SetPos(static_cast<int>(5000 / 100));
        const QImage moved = slider->grab().toImage();
        const QRgb played = slider->palette().color(QPalette::Highlight).rgb();
        EXPECT_GT(Ink(moved, X(900), played), image.height() / 3);
        EXPECT_EQ(0, Ink(moved, X(900), muted));
        EXPECT_GT(Ink(moved, X(5700), muted), image.height() / 3) << "after the thumb: muted";

        // Readers: the value is a time of the length, the drawing has words.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(slider);
        ASSERT_NE(nullptr, reader);
        const std::string about = reader->text(QAccessible::Description).toStdString();
        EXPECT_NE(std::string::npos, about.find("Sound of 00:00:0")) << about;
        EXPECT_NE(std::string::npos, about.find("silent from 00:00:02 to 00:00:0")) << about;
        EXPECT_EQ(std::string::npos, about.find("clips")) << about;
        slider->setFocus();
        Key(Qt::Key_Right);
        EXPECT_EQ("00:00:05 of " + CRecorderDlg::FormatClock(length).str(), reader->text(QAccessible::Value).toStdString());
    });
}

// A file of 1 GiB opens as fast as a small one and its drawing comes later, told as it is read.
TEST_F(PeaksDrawingTest, AGibibyteFileOpensAtOnceAndIsDrawnLater) {
    const fs::path big = dir / "big.wav";
    {
        // A 44-byte header of 8 kHz mono 16-bit, then 1 GiB of zeros the file system makes sparse.
        constexpr uint32_t kBytes = 1u << 30;
        const uint32_t riff = kBytes + 36, fmt = 16, rate = 8000, bytesPerSec = 16000, data = kBytes;
        const uint16_t pcm = 1, channels = 1, align = 2, bits = 16;
        std::ofstream f(big, std::ios::binary);
        auto put = [&](const void* p, size_t n) { f.write(static_cast<const char*>(p), static_cast<std::streamsize>(n)); };
        put("RIFF", 4); put(&riff, 4); put("WAVEfmt ", 8); put(&fmt, 4); put(&pcm, 2); put(&channels, 2);
        put(&rate, 4); put(&bytesPerSec, 4); put(&align, 2); put(&bits, 2); put("data", 4); put(&data, 4);
        f.close();
        fs::resize_file(big, 44 + uint64_t{kBytes});
    }
    RunRecorder(dlg, [&] {
        HWND h = dlg.m_hWnd;
        desktop.chosenFiles.push_back(big.string());
        Command(h, IDC_BROWSE);
        EXPECT_EQ("18:38:28", ItemText(h, IDC_LENGTH)) << "opened";
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(Slider());
        ASSERT_NE(nullptr, reader);
        EXPECT_EQ(250, TimerPeriod(h, IDT_PEAKS)) << "the drawing is still being read as the open returns";
        EXPECT_NE(std::string::npos, reader->text(QAccessible::Description).toStdString().find("still being read"));
        ASSERT_TRUE(PumpUntil([&] { return TimerPeriod(h, IDT_PEAKS) == -1; }, 120s));
        const std::string about = reader->text(QAccessible::Description).toStdString();
        EXPECT_EQ(std::string::npos, about.find("still being read")) << about;
        EXPECT_NE(std::string::npos, about.find("silent from 00:00:00 to 18:38:28")) << about;
    });
}

}  // namespace
