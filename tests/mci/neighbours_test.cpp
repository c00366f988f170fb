// Another program recording the same input loses nothing when Miravell starts and stops: the
// device never asks the server for fragments smaller than it connected with (PipeWire shrinks
// the quantum of every client of the input then, and the other recorder loses a block). The
// input is a ramp that rises by one each frame, so a lost frame shows, in either recording.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/mci/sound_server.h"
#include "tests/mci/wave_fixture.h"
#include "tests/support/ramp.h"

namespace {

// The "in" sink's rate, so that nothing is resampled between the ramp and the other recorder.
int SinkRate(SoundServer& server, const std::string& scratch) {
    const std::string list = scratch + "/sinks.txt";
    if (!server.Run({"sh", "-c", "pactl list short sinks > " + list}))
        return 0;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string index, name, driver, format, channels, rate;
        words >> index >> name >> driver >> format >> channels >> rate;
        if (name == "in")
            return std::atoi(rate.c_str());
    }
    return 0;
}

// Frames missing from a recording of the ramp: every step that is not +1 (once the ramp began).
size_t BreaksInRamp(const std::vector<uint8_t>& raw, size_t* rampFrames) {
    const std::vector<uint16_t> left = RampValues(raw);
    const size_t start = RampStart(left);
    size_t breaks = 0;
    for (size_t i = start + 1; i < left.size(); ++i)
        breaks += static_cast<uint16_t>(left[i - 1] + 1) != left[i];
    *rampFrames = left.size() > start ? left.size() - start : 0;
    return breaks;
}

class Neighbours : public WaveAudioTest, public testing::WithParamInterface<SoundServer::Kind> {};

TEST_P(Neighbours, AnotherRecorderOfTheInputLosesNothingWhenATakeStartsAndStops) {
    std::string why;
    auto server = SoundServer::Start(GetParam(), m_scratch.Path("server"), &why);
    if (!server)
        GTEST_SKIP() << why;
    const int rate = SinkRate(*server, m_scratch.dir());
    ASSERT_GT(rate, 0) << "the input sink's rate";
    const std::string ramp = m_scratch.Path("ramp.raw"), heard = m_scratch.Path("other.raw");
    WriteAllBytes(ramp, RampFrames(static_cast<size_t>(rate) * 30));
    const std::string format = "--format=s16le", rateArg = "--rate=" + std::to_string(rate), channels = "--channels=2";
    ASSERT_GT(server->Spawn({"pacat", "--playback", "--latency-msec=50", "--device=in", format, rateArg, channels, ramp}), 0);
    const pid_t other = server->Spawn({"pacat", "--record", "--latency-msec=20", "--device=in.monitor", format, rateArg,
                                       channels, "--file-format=raw", heard});
    ASSERT_GT(other, 0);
    PumpFor(2500ms);  // past the null sink's first burst

    // Takes at the sink's rate hold the ramp as it was played: unbroken, and ending at Stop.
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 2, static_cast<DWORD>(rate), 16), 0u);
    for (int take = 0; take < 4; ++take) {
        SCOPED_TRACE("take " + std::to_string(take));
        ASSERT_EQ(SeekTo(id, 0), 0u);
        const auto asked = std::chrono::steady_clock::now();
        ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
        PumpFor(700ms);
        const auto stopped = std::chrono::steady_clock::now();
        ASSERT_EQ(Generic(id, MCI_STOP), 0u);
        const std::string saved = m_scratch.Path("take.wav");
        ASSERT_EQ(SaveAs(id, saved), 0u);
        const std::vector<uint8_t> all = ReadAllBytes(saved);
        ASSERT_GT(all.size(), 44u);
        size_t frames = 0;
        EXPECT_EQ(BreaksInRamp({all.begin() + 44, all.end()}, &frames), 0u) << "the take lost sound";
        // Even had its sound begun the moment Record was asked, a take that holds more than this
        // kept sound captured after the stop (10 ms, and 10 for a busy machine's scheduling).
        const double askedToStopMs = std::chrono::duration<double, std::milli>(stopped - asked).count();
        EXPECT_LE((all.size() - 44) / 4 * 1000.0 / rate, askedToStopMs + 10 + 10) << "the take ran on past Stop";
        PumpFor(300ms);
    }
    PumpFor(500ms);
    server->StopClient(other);

    size_t frames = 0;
    const size_t breaks = BreaksInRamp(ReadAllBytes(heard), &frames);
    ASSERT_GT(frames, static_cast<size_t>(rate) * 3) << "the other recorder heard the ramp";
    EXPECT_EQ(breaks, 0u) << "the other recorder lost sound while takes started and stopped";
}

INSTANTIATE_TEST_SUITE_P(Servers, Neighbours, testing::Values(SoundServer::Kind::PulseAudio, SoundServer::Kind::PipeWire),
                         [](const testing::TestParamInfo<SoundServer::Kind>& i) {
                             return std::string(i.param == SoundServer::Kind::PulseAudio ? "PulseAudio" : "PipeWire");
                         });

}  // namespace
