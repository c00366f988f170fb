// One road through the transport with the real device on SDL's disk driver: record a tone
// for about two seconds, stop, play with a pause in the middle, hear the end noticed, and
// find the tone in what was played.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/fake_desktop.h"
#include "tests/support/scoped_env.h"
#include "tests/support/tone.h"
#include "tests/ui/recorder_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRate = 44100;
constexpr double kLeftHz = 440.0;
constexpr double kRightHz = 660.0;

class TransportRoadTest : public ::testing::Test {
protected:
    ScopedEnv env;
    fs::path dir = fs::temp_directory_path() / ("miravell-road-" + std::to_string(getpid()));
    fs::path in = dir / "capture.raw";
    fs::path out = dir / "playback.raw";

    void SetUp() override {
        fs::create_directories(dir);
        std::ofstream file(in, std::ios::binary);
        for (int i = 0; i < kRate * 10; ++i) {
            for (double hz : {kLeftHz, kRightHz}) {
                auto sample = static_cast<int16_t>(12000 * std::sin(2 * M_PI * hz * i / kRate));
                file.write(reinterpret_cast<const char*>(&sample), sizeof sample);
            }
        }
        env.Set("SDL_AUDIODRIVER", std::string("disk"));
        env.Set("SDL_DISKAUDIOFILEIN", in.string());
        env.Set("SDL_DISKAUDIOFILE", out.string());
        env.Set("SDL_DISKAUDIODELAY", std::nullopt);  // real time: the road is about time
        env.Set("TMPDIR", dir.string());
        env.Set("XDG_STATE_HOME", (dir / "state").string());  // the takes it leaves go with the test
    }
    void TearDown() override {
        fs::remove_all(dir);
    }
};

TEST_F(TransportRoadTest, RecordStopPlayPauseResumeAndTheEndIsNoticed) {
    FakeDesktop desktop;
    TestRecorderDlg dlg;
    DWORD length = 0;
    RunRecorder(dlg, [&] {
        HWND h = dlg.m_hWnd;
        auto started = std::chrono::steady_clock::now();
        Command(h, ID_RECORD);
        ASSERT_EQ(1, dlg.m_wave.m_bRecording);
        EXPECT_TRUE(PumpUntil([&] { return ItemText(h, IDC_LENGTH) != "00:00:00"; }, 5s))
            << "the ticks show the time recorded";
        PumpUntil([&] { return std::chrono::steady_clock::now() - started >= 2s; }, 3s);
        Command(h, ID_STOP);
        double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        length = dlg.m_wave.GetLength();
        EXPECT_NEAR(elapsed, length, 500.0);
        EXPECT_EQ(static_cast<int>(length / 100), dlg.m_sliderPos.GetRangeMax());
        EXPECT_EQ(CRecorderDlg::FormatClock(length).str(), ItemText(h, IDC_LENGTH));
        EXPECT_EQ(0u, dlg.m_wave.GetPosition());

        Command(h, ID_PLAY);
        EXPECT_EQ(100, TimerPeriod(h, 1));
        PumpFor(600ms);
        Command(h, ID_PAUSE);
        ASSERT_EQ(1, dlg.m_wave.m_bPaused);
        DWORD pausedAt = dlg.m_wave.GetPosition();
        EXPECT_GT(pausedAt, 0u);
        PumpFor(400ms);
        EXPECT_NEAR(pausedAt, dlg.m_wave.GetPosition(), 60.0) << "a pause holds the position";
        EXPECT_EQ(100, TimerPeriod(h, 1)) << "the display keeps ticking while paused";
        Command(h, ID_PAUSE);
        EXPECT_EQ(1, dlg.m_wave.m_bPlaying);
        EXPECT_GT(dlg.m_sliderPos.GetPos(), 0);

        // The end of the sound arrives as the device's notification, which runs Stop.
        ASSERT_TRUE(PumpUntil([&] { return TimerPeriod(h, 1) == -1; }, 8s));
        EXPECT_EQ(0, dlg.m_wave.m_bPlaying);
        EXPECT_EQ(0, dlg.m_wave.m_bPaused);
        EXPECT_EQ(1, dlg.m_wave.m_bReady);
        EXPECT_EQ(0u, dlg.m_wave.GetPosition()) << "back at the start, ready to play again";
    });
    EXPECT_TRUE(desktop.boxes.empty()) << (desktop.boxes.empty() ? "" : desktop.boxes[0].text);

    // What reached the listener: the recorded tone, in full, with silence only around it.
    // Silence is a run of zero frames longer than the tone ever has (it crosses zero on both
    // channels at once now and then, for a single frame).
    std::vector<double> left, right;
    std::vector<std::pair<int16_t, int16_t>> zeros;
    std::ifstream raw(out, std::ios::binary);
    int16_t frame[2];
    auto flushZeros = [&] {
        if (zeros.size() < 64)
            for (auto [l, r] : zeros) {
                left.push_back(l / 32768.0);
                right.push_back(r / 32768.0);
            }
        zeros.clear();
    };
    while (raw.read(reinterpret_cast<char*>(frame), sizeof frame)) {
        if (frame[0] == 0 && frame[1] == 0) {
            zeros.emplace_back(frame[0], frame[1]);
            continue;
        }
        flushZeros();
        left.push_back(frame[0] / 32768.0);
        right.push_back(frame[1] / 32768.0);
    }
    zeros.clear();
    double playedMs = 1000.0 * static_cast<double>(left.size()) / kRate;
    EXPECT_NEAR(static_cast<double>(length), playedMs, 250.0);
    // One second exactly, so both tones fall on whole cycles of the analysis.
    ASSERT_GE(left.size(), static_cast<std::size_t>(kRate));
    std::vector<double> leftSecond(left.begin(), left.begin() + kRate), rightSecond(right.begin(), right.begin() + kRate);
    EXPECT_GT(ToneShare(leftSecond, kLeftHz, kRate), 0.9);
    EXPECT_GT(ToneShare(rightSecond, kRightHz, kRate), 0.9);
}

}  // namespace
