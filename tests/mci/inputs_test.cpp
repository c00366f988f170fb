// The wave inputs: what waveInGetNumDevs and waveInGetDevCapsA list on each sound path, and the
// device recording from the input MCI_SET MCI_WAVE_INPUT chose. On private PulseAudio and PipeWire
// servers two null sinks are two microphones, each fed its own tone: what a take holds tells which
// input it came from.
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/mci/wave_in.h"
#include "tests/mci/shared_server.h"
#include "tests/mci/sound_server.h"
#include "tests/mci/wave_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using SoundKind = SoundServer::Kind;

struct Listed {
    std::string name;
    bool monitor;
};

// The inputs as the window reads them, listed afresh.
std::vector<Listed> ReadInputs() {
    std::vector<Listed> listed;
    const UINT n = waveInGetNumDevs();
    for (UINT i = 0; i < n; ++i) {
        WAVEINCAPSA caps;
        EXPECT_EQ(MMSYSERR_NOERROR, waveInGetDevCapsA(i, &caps, sizeof caps));
        listed.push_back({caps.szPname, caps.dwSource == WAVEIN_SOURCE_MONITOR});
    }
    return listed;
}

// The number of the input of that name in the last list, or WAVE_MAPPER.
UINT NumberOf(const std::vector<Listed>& listed, const std::string& name, bool monitor) {
    for (size_t i = 0; i < listed.size(); ++i)
        if (listed[i].name == name && listed[i].monitor == monitor)
            return static_cast<UINT>(i);
    return WAVE_MAPPER;
}

MCIERROR SetInput(MCIDEVICEID id, UINT input) {
    MCI_WAVE_SET_PARMS set;
    set.wInput = input;
    return mciSendCommandA(id, MCI_SET, MCI_WAVE_INPUT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&set));
}

// The saved take's left channel, and its rate.
std::vector<double> LeftOf(const std::string& path, int* rate) {
    SF_INFO info{};
    std::vector<std::vector<double>> channels = ChannelsOf(path, &info);
    *rate = info.samplerate;
    return channels.empty() ? std::vector<double>{} : std::move(channels[0]);
}

// The tone's share in 100 ms windows of the take's middle, the median of them: each end may hold
// a fragment of what came before, and a packet a loaded server dropped would blur one transform
// over the whole take.
double MiddleShare(const std::vector<double>& x, double hz, int rate) {
    const size_t window = static_cast<size_t>(rate) / 10;
    const size_t cut = x.size() / 5;
    std::vector<double> shares;
    for (size_t at = cut; at + window <= x.size() - cut; at += window)
        shares.push_back(ToneShare({x.begin() + at, x.begin() + at + window}, hz, rate));
    if (shares.size() < 3)
        return 0;
    std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
    return shares[shares.size() / 2];
}

// Names that a list cannot show are left empty, for the window to name by a stand-in.
TEST(WaveInCaps, ShowsOnlyNamesThatAreReadableText) {
    struct Case {
        std::string name;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"Built-in Audio Analog Stereo", true},
        {"Микрофон «Студия»", true},
        {"Tom & Jerry", true},
        {std::string(MAXPNAMELEN - 1, 'a'), true},
        {"", false},
        {"   ", false},
        {std::string(MAXPNAMELEN, 'a'), false},
        {"Mic \xff", false},
        {"Mic \xc3", false},          // cut in the middle of a character
        {"Mic \xc0\xaf", false},      // an overlong form
        {"Mic \xed\xa0\x80", false},  // a surrogate
        {"Line\nIn", false},
        {"Line\tIn", false},
        {"Mic\x7f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveInputListerOverride useList{[&] { return WaveInputList{{{c.name, false, "key"}}, c.name}; }};
        ASSERT_EQ(1u, waveInGetNumDevs());
        WAVEINCAPSA caps;
        ASSERT_EQ(MMSYSERR_NOERROR, waveInGetDevCapsA(0, &caps, sizeof caps));
        EXPECT_EQ(c.shown ? c.name : "", caps.szPname);
        ASSERT_EQ(MMSYSERR_NOERROR, waveInGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps));
        EXPECT_EQ(c.shown ? c.name : "", caps.szPname);
    }
}

// Numbers refer to the last list, read at waveInGetNumDevs only; the default is always there.
TEST(WaveInCaps, AnswersFromTheLastListAndRefusesWhatIsNotInIt) {
    WaveInputList list{{{"Desk", false, "desk"}, {"Speakers", true, "spk"}}, "Speakers", true};
    WaveInputListerOverride useList{[&] { return list; }};
    ASSERT_EQ(2u, waveInGetNumDevs());
    list.inputs.pop_back();  // gone from the server: the numbers hold until the next list
    WAVEINCAPSA caps;
    ASSERT_EQ(MMSYSERR_NOERROR, waveInGetDevCapsA(1, &caps, sizeof caps));
    EXPECT_STREQ("Speakers", caps.szPname);
    EXPECT_EQ(WAVEIN_SOURCE_MONITOR, caps.dwSource);
    ASSERT_EQ(MMSYSERR_NOERROR, waveInGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps));
    EXPECT_STREQ("Speakers", caps.szPname);
    EXPECT_EQ(WAVEIN_SOURCE_MONITOR, caps.dwSource);
    EXPECT_EQ(MMSYSERR_BADDEVICEID, waveInGetDevCapsA(2, &caps, sizeof caps));
    EXPECT_EQ(MMSYSERR_INVALPARAM, waveInGetDevCapsA(0, nullptr, sizeof caps));
    EXPECT_EQ(MMSYSERR_INVALPARAM, waveInGetDevCapsA(0, &caps, sizeof caps - 1));
    ASSERT_EQ(1u, waveInGetNumDevs());
    EXPECT_EQ(MMSYSERR_BADDEVICEID, waveInGetDevCapsA(1, &caps, sizeof caps));
}

class WaveInputTest : public WaveAudioTest {};

// The disk driver's path lists SDL's capture devices, and records from the one it lists.
TEST_F(WaveInputTest, TheDiskDriverListsSdlsCaptureDevicesAndRecordsFromIt) {
    WriteAllBytes(m_in, RawTone(44100 * 4, 2, 44100, 16));
    const std::vector<Listed> listed = ReadInputs();
    std::vector<Listed> sdl;
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_AUDIO));
    for (int i = 0; i < SDL_GetNumAudioDevices(1); ++i)
        sdl.push_back({SDL_GetAudioDeviceName(i, 1), false});
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ASSERT_FALSE(sdl.empty());
    ASSERT_EQ(sdl.size(), listed.size());
    for (size_t i = 0; i < sdl.size(); ++i) {
        EXPECT_EQ(sdl[i].name, listed[i].name);
        EXPECT_FALSE(listed[i].monitor);
    }
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    EXPECT_EQ(WAVE_MAPPER, StatusOr(id, MCI_WAVE_INPUT)) << "a new device records from the default";
    EXPECT_EQ(MCIERR_OUTOFRANGE, SetInput(id, static_cast<UINT>(listed.size())));
    EXPECT_EQ(WAVE_MAPPER, StatusOr(id, MCI_WAVE_INPUT)) << "a refused number changes nothing";
    ASSERT_EQ(0u, SetInput(id, 0));
    EXPECT_EQ(0u, StatusOr(id, MCI_WAVE_INPUT));
    ASSERT_EQ(0u, RecordTo(id, sink.hwnd()));
    EXPECT_EQ(0u, StatusOr(id, MCI_WAVE_STATUS_INPUTGONE));
    ASSERT_TRUE(WaitForLength(id, 500));
    ASSERT_EQ(0u, Generic(id, MCI_STOP));
    const std::string saved = m_scratch.Path("take.wav");
    ASSERT_EQ(0u, SaveAs(id, saved));
    int rate = 0;
    EXPECT_GT(MiddleShare(LeftOf(saved, &rate), ToneHz(0), 44100), 0.6) << "the disk file's tone";
    ASSERT_EQ(0u, SetInput(id, WAVE_MAPPER));
    EXPECT_EQ(WAVE_MAPPER, StatusOr(id, MCI_WAVE_INPUT));
}

// The disk driver takes a capture device's name that it does not list as the file to read: two
// inputs that are two files, each with its own tone beside the default's, tell which one a take
// came from. Records from the one chosen, and nothing of the others.
TEST_F(WaveInputTest, RecordsFromTheOneChosen) {
    constexpr double kDefaultHz = 330, kFirstHz = 550, kSecondHz = 880;
    const std::string first = m_scratch.Path("first.raw");
    const std::string second = m_scratch.Path("second.raw");
    WriteAllBytes(m_in, RawSine(kDefaultHz, 4));
    WriteAllBytes(first, RawSine(kFirstHz, 4));
    WriteAllBytes(second, RawSine(kSecondHz, 4));
    UseDiskDriver(m_in, m_out, /*realTime=*/true);  // flat out, a take could run past the files' end into silence
    WaveInputListerOverride useList{[&] { return WaveInputList{{{"First", false, first}, {"Second", false, second}}, ""}; }};
    ASSERT_EQ(2u, waveInGetNumDevs());
    struct Case {
        UINT input;
        double hz;
    };
    MessageSink sink;
    for (const Case& c : {Case{1, kSecondHz}, Case{0, kFirstHz}, Case{WAVE_MAPPER, kDefaultHz}}) {
        SCOPED_TRACE(testing::Message() << "input " << c.input);
        const MCIDEVICEID id = MustOpen("");  // a take of its own: a second Record would add to the first
        ASSERT_EQ(0u, SetInput(id, c.input));
        ASSERT_EQ(0u, RecordTo(id, sink.hwnd()));
        EXPECT_EQ(0u, StatusOr(id, MCI_WAVE_STATUS_INPUTGONE));
        ASSERT_TRUE(WaitForLength(id, 800));
        ASSERT_EQ(0u, Generic(id, MCI_STOP));
        const std::string saved = m_scratch.Path("take" + std::to_string(c.input) + ".wav");
        ASSERT_EQ(0u, SaveAs(id, saved));
        int rate = 0;
        const std::vector<double> left = LeftOf(saved, &rate);
        for (double hz : {kDefaultHz, kFirstHz, kSecondHz}) {
            if (hz == c.hz)
                EXPECT_GT(MiddleShare(left, hz, rate), 0.6) << hz << " Hz, the chosen input's tone";
            else
                EXPECT_LT(MiddleShare(left, hz, rate), 0.05) << hz << " Hz, another input's tone";
        }
    }
}

// A chosen input the sound path no longer has, or one the window's list no longer holds: Record
// falls back to the default before the take exists, starts once, and says so.
TEST_F(WaveInputTest, AnInputGoneSinceTheListRecordsFromTheDefaultAndSaysSo) {
    WriteAllBytes(m_in, RawTone(44100 * 4, 2, 44100, 16));
    WaveInputListerOverride useList{[] { return WaveInputList{{{"USB Headset", false, "no such capture device"}}, ""}; }};
    for (UINT chosen : {0u, WAVE_INPUT_UNLISTED}) {
        SCOPED_TRACE(chosen);
        ASSERT_EQ(1u, waveInGetNumDevs());
        MessageSink sink;
        const MCIDEVICEID id = MustOpen("");
        ASSERT_EQ(0u, SetInput(id, chosen));
        ASSERT_EQ(0u, RecordTo(id, sink.hwnd()));
        EXPECT_EQ(1u, StatusOr(id, MCI_WAVE_STATUS_INPUTGONE));
        EXPECT_EQ(WAVE_MAPPER, StatusOr(id, MCI_WAVE_INPUT));
        EXPECT_EQ(1u, ListDir(m_tmp).size()) << "one take file: the take's own";
        ASSERT_TRUE(WaitForLength(id, 300)) << "the take goes on from the default";
        ASSERT_EQ(0u, Generic(id, MCI_STOP));
        EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty()) << "no failure to report";
        ASSERT_EQ(0u, Generic(id, MCI_DELETE));
        ASSERT_EQ(0u, CloseWave(id));
        m_open.clear();
    }
}

// A server that takes the connection and then says nothing costs the list its limit, not more.
TEST_F(WaveInputTest, ASilentServerCostsTheListAtMostAThirdOfASecond) {
    const std::string socketPath = m_scratch.Path("native");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    socketPath.copy(addr.sun_path, sizeof addr.sun_path - 1);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ASSERT_EQ(0, listen(listener, 4));  // connections wait in the backlog, never answered
    m_env.Set("PULSE_SERVER", std::string("unix:") + socketPath);
    m_env.Set("SDL_AUDIODRIVER", std::nullopt);
    const auto start = Clock::now();
    const UINT n = waveInGetNumDevs();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    close(listener);
    EXPECT_EQ(0u, n);
#ifdef MIRAVELL_SANITIZED
    constexpr long kSlackMs = 600;  // sanitizers slow every thread several times over
#else
    constexpr long kSlackMs = 150;
#endif
    EXPECT_LE(took.count(), 300 + kSlackMs) << "the menu would wait on the server";
    WAVEINCAPSA caps;
    EXPECT_EQ(MMSYSERR_NOERROR, waveInGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps)) << "the default is always there";
}

// The servers this file's cases share, one per kind, started when a case first asks: two
// microphones and a default input, each null sink fed a tone of its own.
class InputServers : public testing::Environment {
public:
    using Shared = SharedServer;
    static Shared& Of(SoundKind kind) {
        Shared& s = All()[kind];
        if (!StartOnce(s, kind))
            return s;
        // The default input ("in.monitor") plays its own tone, so a take tells whether it came from there.
        const std::string tone = s.dir->Path("default.raw");
        WriteAllBytes(tone, RawSine(kDefaultHz, 120));
        if (s.server->Spawn({"pacat", "--playback", "--latency-msec=50", "--device=in", "--format=s16le", "--rate=44100",
                             "--channels=2", tone}) <= 0)
            s.why = "pacat did not start";
        return s;
    }
    void TearDown() override { All().clear(); }
    static constexpr double kDefaultHz = 700;

private:
    static std::map<SoundKind, Shared>& All() {
        static std::map<SoundKind, Shared> all;
        return all;
    }
};

[[maybe_unused]] testing::Environment* const g_inputServers = testing::AddGlobalTestEnvironment(new InputServers);


class InputsOnServer : public WaveAudioTest, public testing::WithParamInterface<SoundKind> {
protected:
    void SetUp() override {
        WaveAudioTest::SetUp();
        // The server's environment holds for this case only.
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER", "DBUS_SESSION_BUS_ADDRESS", "SDL_AUDIODRIVER"}) {
            const char* value = std::getenv(name);
            m_env.Set(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        InputServers::Shared& shared = InputServers::Of(GetParam());
        m_server = shared.server.get();
        m_why = shared.why;
    }
    void TearDown() override {
        WaveAudioTest::TearDown();
        for (pid_t feed : m_feeds)
            m_server->StopClient(feed);
        for (const auto& mic : m_mics)
            if (mic.second >= 0)
                m_server->Run({"pactl", "unload-module", std::to_string(mic.second)});
    }
    // A microphone: a null sink of this case's own, its name its description, fed a tone of hz.
    // Its monitor is what records it; the name is unique on the shared server.
    std::string AddMicrophone(const std::string& base, double hz) {
        static int made = 0;
        const std::string name = base + std::to_string(++made);
        const std::string command = "pactl load-module module-null-sink sink_name=" + name +
                                    " sink_properties=device.description=" + name + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        int module = -1;
        if (pipe == nullptr || std::fscanf(pipe, "%d", &module) != 1)
            module = -1;
        if (pipe)
            pclose(pipe);
        EXPECT_GE(module, 0) << "the null sink did not load";
        m_mics[name] = module;
        const std::string tone = m_scratch.Path(name + ".raw");
        WriteAllBytes(tone, RawSine(hz, 60));
        const pid_t feed = m_server->Spawn({"pacat", "--playback", "--latency-msec=50", "--device=" + name,
                                            "--format=s16le", "--rate=44100", "--channels=2", tone});
        EXPECT_GT(feed, 0);
        m_feeds.push_back(feed);
        return name;
    }
    // Unplugs a microphone: its sink's module goes.
    void Unplug(const std::string& name) {
        ASSERT_TRUE(m_server->Run({"pactl", "unload-module", std::to_string(m_mics[name])}));
        m_mics[name] = -1;
    }
    // Records about ms from the device's chosen input and saves it; the take's left channel.
    std::vector<double> RecordAndSave(MCIDEVICEID id, DWORD ms, const std::string& file) {
        MessageSink sink;
        EXPECT_EQ(0u, RecordTo(id, sink.hwnd()));
        EXPECT_TRUE(WaitForLength(id, ms, 10s));
        EXPECT_EQ(0u, Generic(id, MCI_STOP));
        const std::string saved = m_scratch.Path(file);
        EXPECT_EQ(0u, SaveAs(id, saved));
        int rate = 0;
        return LeftOf(saved, &rate);
    }

    SoundServer* m_server = nullptr;
    std::string m_why;
    std::map<std::string, int> m_mics;  // name -> module, -1 once unloaded
    std::vector<pid_t> m_feeds;
};

#define SERVER_OR_SKIP()          \
    if (m_server == nullptr) {    \
        GTEST_SKIP() << m_why;    \
    }

constexpr double kHzA = 440;
constexpr double kHzB = 1250;

// Both microphones are listed by their names, with what every output plays after the inputs, and
// the default is named; a microphone plugged in is listed at the next read.
TEST_P(InputsOnServer, ListsEveryInputAndWhatEachOutputPlaysAfresh) {
    SERVER_OR_SKIP();
    const std::string a = AddMicrophone("micA", kHzA);
    const std::vector<Listed> before = ReadInputs();
    EXPECT_NE(WAVE_MAPPER, NumberOf(before, a, true));
    const std::string b = AddMicrophone("micB", kHzB);
    const std::vector<Listed> listed = ReadInputs();
    EXPECT_EQ(before.size() + 1, listed.size());
    // The server's own two sinks ("in", "out") and the two microphones.
    EXPECT_GE(std::count_if(listed.begin(), listed.end(), [](const Listed& l) { return l.monitor; }), 4);
    const UINT numberA = NumberOf(listed, a, true);
    const UINT numberB = NumberOf(listed, b, true);
    EXPECT_NE(WAVE_MAPPER, numberA);
    EXPECT_NE(WAVE_MAPPER, numberB);
    // Inputs first, then the monitors, so that the window sets the second apart with one line.
    bool seenMonitor = false;
    for (const Listed& l : listed) {
        EXPECT_FALSE(seenMonitor && !l.monitor) << l.name << " comes after a monitor";
        seenMonitor = seenMonitor || l.monitor;
        EXPECT_FALSE(l.name.empty());
    }
    WAVEINCAPSA caps;
    ASSERT_EQ(MMSYSERR_NOERROR, waveInGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps));
    // The default is the "in" sink's monitor, named as its output.
    EXPECT_EQ(WAVEIN_SOURCE_MONITOR, caps.dwSource);
    EXPECT_NE(WAVE_MAPPER, NumberOf(listed, caps.szPname, true)) << caps.szPname;
    EXPECT_NE(a, caps.szPname);
}

// Two outputs the desktop names alike (two "Null Output"s) are told apart by their own names in
// brackets, the same in every list, so that a choice is found again; the default keeps its place.
TEST_P(InputsOnServer, TwoOutputsOfOneNameAreToldApartByTheirOwnNames) {
    SERVER_OR_SKIP();
    std::vector<std::string> twins;
    for (int k = 0; k < 2; ++k) {
        static int made = 0;
        const std::string name = "twin" + std::to_string(++made);
        const std::string command = "pactl load-module module-null-sink sink_name=" + name +
                                    " sink_properties=device.description=Twin 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        int module = -1;
        if (pipe == nullptr || std::fscanf(pipe, "%d", &module) != 1)
            module = -1;
        if (pipe)
            pclose(pipe);
        ASSERT_GE(module, 0) << "the null sink did not load";
        m_mics[name] = module;
        twins.push_back(name);
    }
    const std::vector<Listed> listed = ReadInputs();
    for (const std::string& twin : twins)
        EXPECT_NE(WAVE_MAPPER, NumberOf(listed, "Twin (" + twin + ")", true)) << twin;
    EXPECT_EQ(WAVE_MAPPER, NumberOf(listed, "Twin", true)) << "one name for two outputs";
    std::vector<std::string> names, again;
    for (const Listed& l : listed)
        names.push_back(l.name);
    for (const Listed& l : ReadInputs())
        again.push_back(l.name);
    EXPECT_EQ(names, again);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end())) << "two entries alike";
    WAVEINCAPSA caps;
    ASSERT_EQ(MMSYSERR_NOERROR, waveInGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps));
    EXPECT_NE(WAVE_MAPPER, NumberOf(listed, caps.szPname, true)) << caps.szPname;
}

// The take holds the chosen input's tone, and nothing of the other's or the default's.
TEST_P(InputsOnServer, RecordsTheChosenInputsTone) {
    SERVER_OR_SKIP();
    const std::string a = AddMicrophone("micA", kHzA);
    const std::string b = AddMicrophone("micB", kHzB);
    PumpFor(500ms);  // the sinks run at their pace
    const std::vector<Listed> listed = ReadInputs();
    struct Case {
        std::string input;
        double hz;
        std::vector<double> others;
    };
    for (const Case& c : {Case{b, kHzB, {kHzA, InputServers::kDefaultHz}}, Case{a, kHzA, {kHzB, InputServers::kDefaultHz}}}) {
        SCOPED_TRACE(c.input);
        const MCIDEVICEID id = MustOpen("");
        const UINT number = NumberOf(listed, c.input, true);
        ASSERT_EQ(0u, SetInput(id, number));
        EXPECT_EQ(number, StatusOr(id, MCI_WAVE_INPUT));
        const std::vector<double> take = RecordAndSave(id, 1500, c.input + ".wav");
        EXPECT_EQ(0u, StatusOr(id, MCI_WAVE_STATUS_INPUTGONE));
        EXPECT_GT(MiddleShare(take, c.hz, 44100), 0.6);
        for (double other : c.others)
            EXPECT_LT(MiddleShare(take, other, 44100), 0.05) << other;
    }
}

// Nothing is kept: a device opened after one that chose an input records from the default.
TEST_P(InputsOnServer, ANewDeviceBeginsOnTheDefault) {
    SERVER_OR_SKIP();
    const std::string b = AddMicrophone("micB", kHzB);
    PumpFor(500ms);
    const UINT number = NumberOf(ReadInputs(), b, true);
    const MCIDEVICEID first = MustOpen("");
    ASSERT_EQ(0u, SetInput(first, number));
    ASSERT_EQ(0u, CloseWave(first));
    m_open.clear();
    const MCIDEVICEID id = MustOpen("");
    EXPECT_EQ(WAVE_MAPPER, StatusOr(id, MCI_WAVE_INPUT));
    const std::vector<double> take = RecordAndSave(id, 1500, "default.wav");
    EXPECT_GT(MiddleShare(take, InputServers::kDefaultHz, 44100), 0.6);
    EXPECT_LT(MiddleShare(take, kHzB, 44100), 0.05);
}

// Unplugged while recording: the take ends with a failure report within a second or two, keeps
// what it recorded (the input's tone), and the next record falls back to the default.
TEST_P(InputsOnServer, AnInputUnpluggedWhileRecordingEndsTheTakeAndKeepsIt) {
    SERVER_OR_SKIP();
    const std::string b = AddMicrophone("micB", kHzB);
    PumpFor(500ms);
    const UINT number = NumberOf(ReadInputs(), b, true);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(0u, SetInput(id, number));
    ASSERT_EQ(0u, RecordTo(id, sink.hwnd()));
    ASSERT_TRUE(WaitForLength(id, 1200, 10s));
    Unplug(b);
    const auto unplugged = Clock::now();
    ASSERT_TRUE(WaitForNotifications(sink, 1, 5s)) << "the take never ended";
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - unplugged).count(), 2000);
    EXPECT_EQ(MCI_NOTIFY_FAILURE, sink.Of(MM_MCINOTIFY)[0].wParam);
    EXPECT_EQ(static_cast<DWORD>(MCIERR_DEVICE_FAILED), StatusOr(id, MCI_WAVE_STATUS_FAILURE));
    ASSERT_EQ(0u, Generic(id, MCI_STOP));
    EXPECT_GE(StatusOr(id, MCI_STATUS_LENGTH), 1200u) << "what was recorded is kept";
    const std::string saved = m_scratch.Path("unplugged.wav");
    ASSERT_EQ(0u, SaveAs(id, saved));
    int rate = 0;
    EXPECT_GT(MiddleShare(LeftOf(saved, &rate), kHzB, 44100), 0.5);

    // The list the window holds still has the number: the next take comes from the default.
    const MCIDEVICEID next = MustOpen("");
    ASSERT_EQ(0u, SetInput(next, number));
    const std::vector<double> take = RecordAndSave(next, 1500, "next.wav");
    EXPECT_EQ(1u, StatusOr(next, MCI_WAVE_STATUS_INPUTGONE));
    EXPECT_EQ(WAVE_MAPPER, StatusOr(next, MCI_WAVE_INPUT));
    EXPECT_GT(MiddleShare(take, InputServers::kDefaultHz, 44100), 0.6);
}

// Unplugged between the list and Record: the take comes from the default, and the device says so.
TEST_P(InputsOnServer, AChosenInputThatVanishedFallsBackToTheDefault) {
    SERVER_OR_SKIP();
    const std::string b = AddMicrophone("micB", kHzB);
    const UINT number = NumberOf(ReadInputs(), b, true);
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(0u, SetInput(id, number));
    Unplug(b);
    PumpFor(300ms);  // the server has let it go
    const std::vector<double> take = RecordAndSave(id, 1500, "fallback.wav");
    EXPECT_EQ(std::vector<std::string>{}, ListDir(m_tmp)) << "the saved take went, and no other take file was made";
    EXPECT_EQ(1u, StatusOr(id, MCI_WAVE_STATUS_INPUTGONE));
    EXPECT_EQ(WAVE_MAPPER, StatusOr(id, MCI_WAVE_INPUT));
    EXPECT_GT(MiddleShare(take, InputServers::kDefaultHz, 44100), 0.6);
    EXPECT_EQ(static_cast<DWORD>(0), StatusOr(id, MCI_WAVE_STATUS_FAILURE));
}

// What a client program prints, whole ("" when it fails).
std::string OutputOf(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The server's description of a source, from its own listing.
std::string SourceDescription(const std::string& source) {
    const std::string all = OutputOf("pactl list sources");
    const size_t at = all.find("Name: " + source + "\n");
    const size_t description = at == std::string::npos ? at : all.find("Description: ", at);
    if (description == std::string::npos)
        return "";
    const size_t from = description + std::string("Description: ").size();
    return all.substr(from, all.find('\n', from) - from);
}

// The device's MCI_INFO answer for a flag; "<error N>" when it refused.
std::string InfoOf(MCIDEVICEID id, DWORD flag) {
    char text[512] = "";
    MCI_INFO_PARMSA info;
    info.lpstrReturn = text;
    info.dwRetSize = sizeof text;
    if (MCIERROR err = mciSendCommandA(id, MCI_INFO, flag | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&info)))
        return "<error " + std::to_string(err) + ">";
    return text;
}

// Recording from the default input, which goes: the server moves the take to the new default,
// the take goes on from it, and the device names that one instead.
TEST_P(InputsOnServer, ATakeMovedToAnotherInputNamesIt) {
    SERVER_OR_SKIP();
    const std::string a = AddMicrophone("micA", kHzA);
    AddMicrophone("micB", kHzB);  // somewhere else to go
    const std::string before = FirstLine(OutputOf("pactl get-default-source"));
    ASSERT_FALSE(before.empty());
    // The server is shared: the next cases find the default they expect.
    struct Restore {
        SoundServer* server;
        std::string source;
        ~Restore() { server->Run({"pactl", "set-default-source", source}); }
    } restore{m_server, before};
    ASSERT_TRUE(m_server->Run({"pactl", "set-default-source", a + ".monitor"}));
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(WAVE_MAPPER, StatusOr(id, MCI_WAVE_INPUT));
    ASSERT_EQ(0u, RecordTo(id, sink.hwnd()));
    ASSERT_TRUE(WaitForLength(id, 800, 10s));
    EXPECT_EQ("", InfoOf(id, MCI_WAVE_INFO_INPUT)) << "not moved yet";
    Unplug(a);
    std::string now;
    for (const auto end = Clock::now() + 5s; Clock::now() < end; PumpFor(50ms)) {
        now = FirstLine(OutputOf("pactl get-default-source"));
        if (!now.empty() && now != a + ".monitor")
            break;
    }
    ASSERT_NE(a + ".monitor", now) << "the server kept a default that went";
    const std::string expected = SourceDescription(now);
    ASSERT_FALSE(expected.empty()) << now;
    std::string moved;
    for (const auto end = Clock::now() + 5s; moved != expected && Clock::now() < end; PumpFor(50ms))
        moved = InfoOf(id, MCI_WAVE_INFO_INPUT);
    EXPECT_EQ(expected, moved) << "moved to " << now;
    // The take goes on from the new input.
    const DWORD length = StatusOr(id, MCI_STATUS_LENGTH);
    EXPECT_TRUE(WaitForLength(id, length + 1000, 10s)) << "the take stopped";
    EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty()) << "a move is no failure";
    ASSERT_EQ(0u, Generic(id, MCI_STOP));
    EXPECT_EQ(expected, InfoOf(id, MCI_WAVE_INFO_INPUT)) << "still named once stopped";
    EXPECT_EQ(static_cast<DWORD>(0), StatusOr(id, MCI_WAVE_STATUS_FAILURE));
    // A new take starts unmoved.
    ASSERT_EQ(0u, RecordTo(id, sink.hwnd()));
    EXPECT_EQ("", InfoOf(id, MCI_WAVE_INFO_INPUT));
    ASSERT_EQ(0u, Generic(id, MCI_STOP));
}

INSTANTIATE_TEST_SUITE_P(Servers, InputsOnServer, testing::Values(SoundKind::PulseAudio, SoundKind::PipeWire),
                         [](const testing::TestParamInfo<SoundKind>& info) { return std::string(KindName(info.param)); });

}  // namespace
