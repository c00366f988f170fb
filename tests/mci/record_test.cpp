// Recording from SDL's disk driver: every program format end to end, the real-time length,
// recording over existing content, and who hears about the end.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/mci/device.h"
#include "platform/mci/takes.h"
#include "platform/mci/waveaudio/wave_file.h"
#include "tests/mci/wave_fixture.h"

namespace {

struct RecordCase {
    int rate;
    int channels;
    int bits;
};

std::string Name(const testing::TestParamInfo<RecordCase>& info) {
    return std::to_string(info.param.rate) + "Hz_" + std::to_string(info.param.channels) + "ch_" +
           std::to_string(info.param.bits) + "bit";
}

class RecordFormats : public WaveAudioTest, public testing::WithParamInterface<RecordCase> {};

// Records a half-second tone followed by the driver's silence, saves it, and reads it back: the
// header, the bytes of the tone, the silence after it and the tone's frequencies must all be right.
TEST_P(RecordFormats, RecordsTheToneAndSavesItInTheSameFormat) {
    const RecordCase c = GetParam();
    const uint64_t toneFrames = static_cast<uint64_t>(c.rate) / 2;
    const std::vector<uint8_t> tone = RawTone(toneFrames, c.channels, c.rate, c.bits);
    WriteAllBytes(m_in, tone);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, c.channels, c.rate, c.bits), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 800)) << "recording did not grow";
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    ASSERT_EQ(SeekTo(id, 0), 0u);
    const DWORD lengthMs = StatusOr(id, MCI_STATUS_LENGTH);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_POSITION), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_CHANNELS), static_cast<DWORD>(c.channels));
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SAMPLESPERSEC), static_cast<DWORD>(c.rate));
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_BITSPERSAMPLE), static_cast<DWORD>(c.bits));
    const std::string saved = m_scratch.Path("saved.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);

    SF_INFO info{};
    SNDFILE* sf = sf_open(saved.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | (c.bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16));
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.samplerate, c.rate);
    EXPECT_GE(static_cast<uint64_t>(info.frames), toneFrames);
    EXPECT_EQ(static_cast<uint64_t>(info.frames) * 1000 / c.rate, lengthMs);
    std::vector<double> left(toneFrames), right(toneFrames), frame(c.channels);
    for (uint64_t i = 0; i < toneFrames; ++i) {
        sf_readf_double(sf, frame.data(), 1);
        left[i] = frame[0];
        right[i] = frame[c.channels - 1];
    }
    sf_close(sf);
    EXPECT_GT(ToneShare(left, ToneHz(0), c.rate), 0.8);
    if (c.channels == 2) {
        EXPECT_GT(ToneShare(right, ToneHz(1), c.rate), 0.8);
        EXPECT_LT(ToneShare(right, ToneHz(0), c.rate), 0.05);
    }

    // A canonical 44-byte header, then exactly the captured bytes, then the driver's silence.
    const std::vector<uint8_t> bytes = ReadAllBytes(saved);
    const size_t dataBytes = static_cast<size_t>(info.frames) * c.channels * (c.bits / 8);
    ASSERT_EQ(bytes.size(), 44 + dataBytes + (dataBytes & 1));
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
    ASSERT_TRUE(std::equal(tone.begin(), tone.end(), bytes.begin() + 44)) << "the tone's bytes changed";
    const uint8_t silence = c.bits == 8 ? 0x80 : 0;
    EXPECT_TRUE(std::all_of(bytes.begin() + 44 + tone.size(), bytes.begin() + 44 + dataBytes,
                            [&](uint8_t b) { return b == silence; }));
    PumpFor(100ms);
    EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty()) << "a stopped recording is not reported: the window's Stop ran already";
}

std::vector<RecordCase> AllProgramFormats() {
    std::vector<RecordCase> cases;
    for (int rate : {6000, 8000, 11025, 22050, 44100})
        for (int channels : {1, 2})
            for (int bits : {8, 16})
                cases.push_back({rate, channels, bits});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ProgramFormats, RecordFormats, testing::ValuesIn(AllProgramFormats()), Name);

using Recording = WaveAudioTest;

// In real time the recorded length follows the clock, within one buffer (and a little scheduling).
TEST_F(Recording, LengthFollowsTheTimeRecorded) {
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    WriteAllBytes(m_in, RawTone(8000 * 3, 1, 8000, 16));
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 8000, 16), 0u);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    PumpFor(1200ms);
    const DWORD whileRecording = StatusOr(id, MCI_STATUS_LENGTH);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const DWORD length = StatusOr(id, MCI_STATUS_LENGTH);
    const long bufferMs = 512 * 1000 / 8000;
    EXPECT_GE(length, whileRecording);
    EXPECT_LE(static_cast<long>(length), wallMs + bufferMs);
    EXPECT_GE(static_cast<long>(length), wallMs - bufferMs - 300) << "capture fell far behind the clock";
}

// Recording over content keeps what lies before the position and replaces the rest.
TEST_F(Recording, RecordingFromAPositionKeepsWhatComesBefore) {
    const int rate = 8000;
    const std::vector<uint8_t> first = RawTone(rate, 1, rate, 16);
    WriteAllBytes(m_in, first);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, rate, 16), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 1500));
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    ASSERT_EQ(SeekTo(id, 250), 0u);

    std::vector<uint8_t> second = RawTone(rate / 2, 1, rate, 16);
    std::reverse(second.begin(), second.end());  // another sound, byte for byte
    WriteAllBytes(m_in, second);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 1000));
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    const std::string saved = m_scratch.Path("over.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    const std::vector<uint8_t> bytes = ReadAllBytes(saved);
    const size_t kept = rate / 4 * 2;
    ASSERT_GE(bytes.size(), 44 + kept + second.size());
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + kept, bytes.begin() + 44));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), bytes.begin() + 44 + kept));
}

// A record sent again while recording goes on recording; only the newer command is reported, here
// the failure of a disk that takes no more.
TEST_F(Recording, RecordSentAgainHandsTheReportToTheNewerCommand) {
    WriteAllBytes(m_in, RawTone(8000, 1, 8000, 8));
    MessageSink older, newer;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 8000, 8), 0u);
    ASSERT_EQ(RecordTo(id, older.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 200));
    ASSERT_EQ(RecordTo(id, newer.hwnd()), 0u);
    const DWORD before = StatusOr(id, MCI_STATUS_LENGTH);
    ASSERT_TRUE(WaitForLength(id, before + 200)) << "the recording did not go on";
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    const struct rlimit saved = limit;
    limit.rlim_cur = 1024;  // below what the take holds already: the writer's next write fails
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool reported = WaitForNotifications(newer, 1, 5s);
    setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_TRUE(reported);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    PumpFor(100ms);
    EXPECT_TRUE(older.Of(MM_MCINOTIFY).empty());
    ASSERT_EQ(newer.Of(MM_MCINOTIFY).size(), 1u) << "the failure is the report; the stop adds none";
    EXPECT_EQ(newer.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_FAILURE);
    EXPECT_EQ(newer.Of(MM_MCINOTIFY)[0].lParam, static_cast<LPARAM>(id));
}

// The take files in the take folder, by name.
std::vector<std::string> TakesIn(const std::string& folder) {
    std::vector<std::string> takes;
    for (const std::string& name : ListDir(folder))
        if (name.rfind("take-", 0) == 0)
            takes.push_back(folder + "/" + name);
    return takes;
}

// The header of a take that nobody finished by hand still covers all its data.
void ExpectFinished(const std::string& path) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    sf_close(sf);
    EXPECT_GT(info.frames, 0);
    std::shared_ptr<Content> content;
    ASSERT_EQ(OpenWaveFile(path, &content), 0u);
    EXPECT_EQ(content->dataOffset + content->frames * content->format.blockAlign,
              static_cast<uint64_t>(std::filesystem::file_size(path)));
}

// A take lives in the state folder until the user's word: closing the device, destroying it, or
// recording over it from the start only let go of it (the next start offers it); a discard
// deletes it, and so does a recording that carries all of its sound on.
TEST_F(Recording, ATakeGoesOnlyWhenDiscardedOrCarriedOn) {
    WriteAllBytes(m_in, RawTone(8000, 1, 8000, 8));
    MessageSink sink;
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenWave("", &id), 0u);
    ASSERT_EQ(SetFormat(id, 1, 8000, 8), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 100));
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    const std::vector<std::string> first = TakesIn(m_tmp);
    ASSERT_EQ(first.size(), 1u) << "the stopped recording is the content";
    // Recording on from the end carries every frame of the old take into the new one.
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 300));
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    const std::vector<std::string> second = TakesIn(m_tmp);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second, first) << "the old take went, all its sound is in the new one";
    // Recording over it from the start drops sound the user never let go: the old take stays.
    ASSERT_EQ(SeekTo(id, 0), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 100));
    EXPECT_EQ(TakesIn(m_tmp).size(), 2u);
    ASSERT_EQ(CloseWave(id), 0u);
    PumpFor(50ms);
    EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty()) << "a close is not reported";
    const std::vector<std::string> closed = TakesIn(m_tmp);
    ASSERT_EQ(closed.size(), 2u) << "a close lets go of the take; it does not delete it";
    for (const std::string& take : closed)
        ExpectFinished(take);
    EXPECT_EQ(mciFindOrphanTakes().size(), 2u);

    // A discard is the user's word: the take reopened from the offer goes, and only it.
    const MCIDEVICEID reopened = MustOpen(closed[0]);
    ASSERT_EQ(Generic(reopened, MCI_DELETE), 0u);
    EXPECT_EQ(TakesIn(m_tmp), std::vector<std::string>{closed[1]});
    EXPECT_EQ(StatusOr(reopened, MCI_STATUS_LENGTH), 0u) << "the content is gone with it";

    // Destroyed while still recording, without a close: the take is finished and stays.
    std::unique_ptr<MciDevice> device = MciMakeWaveAudioDevice();
    MCI_OPEN_PARMSA open;
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = "";
    ASSERT_EQ(device->Open(99, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, open), 0u);
    MCI_RECORD_PARMS record;
    ASSERT_EQ(device->Command(MCI_RECORD, 0, reinterpret_cast<DWORD_PTR>(&record)), 0u);
    PumpFor(300ms);
    device.reset();
    const std::vector<std::string> left = TakesIn(m_tmp);
    ASSERT_EQ(left.size(), 2u);
    for (const std::string& take : left)
        ExpectFinished(take);
}

}  // namespace
