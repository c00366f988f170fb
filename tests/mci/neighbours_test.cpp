// Another program recording the same input loses nothing when Miravell starts and stops: the
// device never asks the server for fragments smaller than it connected with (PipeWire shrinks
// the quantum of every client of the input then, and the other recorder loses a block). The
// input is a ramp that rises by one each frame, so a lost frame shows, in either recording.
#include <csignal>
#include <cstdlib>
#include <filesystem>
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

// What a recording of the ramp shows: every step that is not +1 once the ramp began (a frame lost,
// or silence in its place), and the runs of silence among them (two zeros in a row, which the
// ramp never holds: the server played silence, its own sound broke).
struct RampBreaks {
    size_t breaks = 0;
    size_t silences = 0;
    size_t frames = 0;
};

RampBreaks BreaksInRamp(const std::vector<uint8_t>& raw) {
    const std::vector<uint16_t> left = RampValues(raw);
    const size_t start = RampStart(left);
    RampBreaks r;
    for (size_t i = start + 1; i < left.size(); ++i) {
        r.breaks += static_cast<uint16_t>(left[i - 1] + 1) != left[i];
        r.silences += left[i] == 0 && left[i - 1] == 0 && (i < 2 || left[i - 2] != 0);
    }
    r.frames = left.size() > start ? left.size() - start : 0;
    return r;
}

// One run of the case: four takes while another program records the input. What the takes and the
// other recorder heard, and how long each take ran against the time from Record to Stop.
struct NeighbourRun {
    std::vector<RampBreaks> takes;
    std::vector<double> takeMs, askedToStopMs;
    RampBreaks other;
};

class Neighbours : public WaveAudioTest, public testing::WithParamInterface<SoundServer::Kind> {
protected:
    void Run(const std::string& dir, NeighbourRun* run);
};

void Neighbours::Run(const std::string& dir, NeighbourRun* run) {
    std::filesystem::create_directories(dir);
    std::string why;
    auto server = SoundServer::Start(GetParam(), dir + "/server", &why);
    if (!server)
        GTEST_SKIP() << why;
    const int rate = SinkRate(*server, dir);
    ASSERT_GT(rate, 0) << "the input sink's rate";
    const std::string ramp = dir + "/ramp.raw", heard = dir + "/other.raw";
    WriteAllBytes(ramp, RampFrames(static_cast<size_t>(rate) * 30));
    const std::string format = "--format=s16le", rateArg = "--rate=" + std::to_string(rate), channels = "--channels=2";
    ASSERT_GT(server->Spawn({"pacat", "--playback", "--latency-msec=50", "--device=in", format, rateArg, channels, ramp}), 0);
    const pid_t other = server->Spawn({"pacat", "--record", "--latency-msec=20", "--device=in.monitor", format, rateArg,
                                       channels, "--file-format=raw", heard});
    ASSERT_GT(other, 0);
    PumpFor(2500ms);  // past the null sink's first burst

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
        const std::string saved = dir + "/take.wav";
        ASSERT_EQ(SaveAs(id, saved), 0u);
        const std::vector<uint8_t> all = ReadAllBytes(saved);
        ASSERT_GT(all.size(), 44u);
        run->takes.push_back(BreaksInRamp({all.begin() + 44, all.end()}));
        run->takeMs.push_back((all.size() - 44) / 4 * 1000.0 / rate);
        run->askedToStopMs.push_back(std::chrono::duration<double, std::milli>(stopped - asked).count());
        PumpFor(300ms);
    }
    ASSERT_EQ(CloseWave(id), 0u);
    PumpFor(500ms);
    server->StopClient(other);
    run->other = BreaksInRamp(ReadAllBytes(heard));
    ASSERT_GT(run->other.frames, static_cast<size_t>(rate) * 3) << "the other recorder heard the ramp";
}

TEST_P(Neighbours, AnotherRecorderOfTheInputLosesNothingWhenATakeStartsAndStops) {
    // A run during which the server played silence (whole cycles of zeros in what a recorder heard)
    // is made again. A lost block, which a take's start or stop causes, is a jump in the ramp,
    // never silence. So is a block the other recorder (reading 20 ms at a time) lost because a busy
    // machine did not run it in time, once in a while (seen once as a suite started, four servers
    // at once): that run is made again too. A start or stop that costs the other a block does so
    // in every run, and the last run stands.
    NeighbourRun run;
    RunWhileTheServerBreaks(4, [&](int attempt) {
        run = NeighbourRun{};
        Run(m_scratch.Path("run" + std::to_string(attempt)), &run);
        size_t silences = run.other.silences;
        for (const RampBreaks& take : run.takes)
            silences += take.silences;
        if (silences > 0)
            return "the recorders heard silence " + std::to_string(silences) + " times";
        return run.other.breaks == 0 ? std::string() : "the other recorder lost a block " + std::to_string(run.other.breaks) + " times";
    });
    if (HasFatalFailure() || IsSkipped())
        return;
    // Takes at the sink's rate hold the ramp as it was played: unbroken, and ending at Stop.
    for (size_t take = 0; take < run.takes.size(); ++take) {
        SCOPED_TRACE("take " + std::to_string(take));
        EXPECT_EQ(run.takes[take].breaks, 0u) << "the take lost sound";
        // Even had its sound begun the moment Record was asked, a take that holds more than this
        // kept sound captured after the stop (10 ms, and 10 for a busy machine's scheduling).
        EXPECT_LE(run.takeMs[take], run.askedToStopMs[take] + 10 + 10) << "the take ran on past Stop";
    }
    EXPECT_EQ(run.other.breaks, 0u) << "the other recorder lost sound while takes started and stopped";
}

INSTANTIATE_TEST_SUITE_P(Servers, Neighbours, testing::Values(SoundServer::Kind::PulseAudio, SoundServer::Kind::PipeWire),
                         [](const testing::TestParamInfo<SoundServer::Kind>& i) {
                             return std::string(i.param == SoundServer::Kind::PulseAudio ? "PulseAudio" : "PipeWire");
                         });

}  // namespace
