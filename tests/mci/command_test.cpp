// The commands' own checks: formats that can or cannot be recorded, time formats, status items,
// positions outside the sound, and the clear errors with no device, no input or no temporary folder.
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/mci/device.h"
#include "platform/mci/scripted_device.h"
#include "tests/mci/wave_fixture.h"

namespace {

// Tests the waveaudio device's own checks through mciSendCommandA. A table of wave formats goes to
// MCI_SET: each is either taken, so that status reports its channels, rate and bits, or refused,
// leaving the format the device had. Further tests cover time formats, unknown status items and
// commands, seeks and plays past the sound's end, and one distinct text per error code. Devices
// opened with no driver, no input file or no usable temporary folder must refuse to record without
// leaving files behind. A scripted device whose close fails must stay open only as long as its
// script exists.
struct SetCase {
    const char* name;
    DWORD flags;
    MCI_WAVE_SET_PARMS parms;
    MCIERROR expected;
};

// Every wave field flag, so each case sets the whole format at once and the device judges it as
// one.
constexpr DWORD kAllWave = MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC |
                           MCI_WAVE_SET_AVGBYTESPERSEC | MCI_WAVE_SET_BLOCKALIGN | MCI_WAVE_SET_BITSPERSAMPLE;

// Arguments run tag, channels, rate, bits, align, bytes a second. In Wave(1, 2, 6000, 16, 4,
// 24000), 2 channels of 16 bits make a 4-byte block, and 4 bytes times 6000 frames make 24000
// bytes a second.
MCI_WAVE_SET_PARMS Wave(WORD tag, WORD channels, DWORD rate, WORD bits, WORD align, DWORD avg) {
    MCI_WAVE_SET_PARMS p;
    p.wFormatTag = tag;
    p.nChannels = channels;
    p.nSamplesPerSec = rate;
    p.wBitsPerSample = bits;
    p.nBlockAlign = align;
    p.nAvgBytesPerSec = avg;
    return p;
}

class SetWaveFormat : public WaveAudioTest, public testing::WithParamInterface<SetCase> {};

TEST_P(SetWaveFormat, AcceptsWhatCanBeRecordedAndNothingElse) {
    const SetCase c = GetParam();
    const MCIDEVICEID id = MustOpen("");
    MCI_WAVE_SET_PARMS p = c.parms;
    EXPECT_EQ(mciSendCommandA(id, MCI_SET, MCI_WAIT | c.flags, reinterpret_cast<DWORD_PTR>(&p)), c.expected);
    if (c.expected == 0) {
        EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_CHANNELS), c.parms.nChannels);
        EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SAMPLESPERSEC), c.parms.nSamplesPerSec);
        EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_BITSPERSAMPLE), c.parms.wBitsPerSample);
    } else {  // a refused format leaves the previous one
        // A device opened with no file is expected to start at 2 channels, 44100 Hz and 16 bits,
        // so these are what a refusal must leave.
        EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_CHANNELS), 2u);
        EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SAMPLESPERSEC), 44100u);
        EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_BITSPERSAMPLE), 16u);
    }
}

// BlockAlignOff gives 2 where 2 channels of 16 bits need 4. BytesPerSecondOff gives 16000 where 4
// times 8000 is 32000. Six channels pass and nine do not. With no flags at all there is nothing to
// set, so the parameter is missing.
INSTANTIATE_TEST_SUITE_P(
    Formats, SetWaveFormat,
    testing::Values(SetCase{"Mono8k8", kAllWave, Wave(1, 1, 8000, 8, 1, 8000), 0},
                    SetCase{"Stereo6000x16", kAllWave, Wave(1, 2, 6000, 16, 4, 24000), 0},
                    SetCase{"Stereo22050x8", kAllWave, Wave(1, 2, 22050, 8, 2, 44100), 0},
                    SetCase{"TwelveBits", kAllWave, Wave(1, 1, 11025, 12, 1, 11025), MCIERR_BAD_RECORD_FORMAT},
                    SetCase{"NoChannels", kAllWave, Wave(1, 0, 8000, 16, 0, 0), MCIERR_BAD_RECORD_FORMAT},
                    SetCase{"SixChannels", kAllWave, Wave(1, 6, 8000, 16, 12, 96000), 0},
                    SetCase{"NineChannels", kAllWave, Wave(1, 9, 8000, 16, 18, 144000), MCIERR_BAD_RECORD_FORMAT},
                    SetCase{"RateZero", kAllWave, Wave(1, 1, 0, 16, 2, 0), MCIERR_BAD_RECORD_FORMAT},
                    SetCase{"NotPcm", kAllWave, Wave(2, 1, 8000, 16, 2, 16000), MCIERR_BAD_RECORD_FORMAT},
                    SetCase{"BlockAlignOff", kAllWave, Wave(1, 2, 8000, 16, 2, 32000), MCIERR_BAD_RECORD_FORMAT},
                    SetCase{"BytesPerSecondOff", kAllWave, Wave(1, 2, 8000, 16, 4, 16000), MCIERR_BAD_RECORD_FORMAT},
                    SetCase{"NothingToSet", 0, Wave(1, 1, 8000, 8, 1, 8000), MCIERR_MISSING_PARAMETER}),
    [](const testing::TestParamInfo<SetCase>& i) { return std::string(i.param.name); });

using Commands = WaveAudioTest;

TEST_F(Commands, OnlyMillisecondsAreATimeFormat) {
    const MCIDEVICEID id = MustOpen("");
    MCI_SET_PARMS p;
    p.dwTimeFormat = 8;  // bytes
    // Bytes are refused as a time format, even though the sound has bytes to count.
    EXPECT_EQ(mciSendCommandA(id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p)),
              MCIERR_BAD_TIME_FORMAT);
}

TEST_F(Commands, UnknownStatusItemsAndCommandsAreRefused) {
    const MCIDEVICEID id = MustOpen("");
    DWORD value = 0;
    // 0x4FFF is no status item the device knows.
    EXPECT_EQ(StatusOf(id, 0x4FFF, &value), MCIERR_BAD_STATUS_ITEM);
    MCI_STATUS_PARMS p;
    p.dwItem = MCI_STATUS_LENGTH;
    // Without MCI_STATUS_ITEM the item in the parameters is not read, so the request lacks its
    // parameter.
    EXPECT_EQ(mciSendCommandA(id, MCI_STATUS, 0, reinterpret_cast<DWORD_PTR>(&p)), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(mciSendCommandA(id, 0x0899, 0, 0), MCIERR_UNRECOGNIZED_COMMAND);
    // After these refusals the device still answers, and an empty device reports a length of 0.
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), 0u);
}

TEST_F(Commands, PositionsOutsideTheSoundAndEmptySoundAreRefused) {
    const std::string wav = m_scratch.Path("t.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 8000);
    const MCIDEVICEID id = MustOpen(wav);
    MessageSink sink;
    // The seeks take 1000 as the last position, so the tone is expected to last 1000 ms: its end
    // is a place to seek to, and one past it is not.
    EXPECT_EQ(SeekTo(id, 1001), MCIERR_OUTOFRANGE);
    EXPECT_EQ(SeekTo(id, 1000), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_POSITION), 1000u);
    EXPECT_EQ(PlayTo(id, sink.hwnd(), MCI_FROM, 2000), MCIERR_OUTOFRANGE);
    EXPECT_EQ(PlayTo(id, sink.hwnd(), MCI_TO, 0, 5000), MCIERR_OUTOFRANGE);
    // The sound holds 16-bit audio: it cannot turn 8-bit under it.
    EXPECT_EQ(SetFormat(id, 1, 8000, 8), MCIERR_FORMAT_IN_USE);
    EXPECT_EQ(SetFormat(id, 1, 8000, 16), 0u);
    const MCIDEVICEID empty = MustOpen("");
    // A device with no sound refuses to play, and the 50 ms pump shows that it posts no
    // MM_MCINOTIFY for the refusal either.
    EXPECT_EQ(PlayTo(empty, sink.hwnd()), MCIERR_NOTHING_TO_PLAY);
    PumpFor(50ms);
    EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty());
}

// Each code from MCIERR_BASE + 1 through MCIERR_LAST_CODE must get a text, and no two codes may
// share one.
TEST(ErrorTexts, EveryCodeHasItsOwnSentence) {
    std::set<std::string> seen;
    for (MCIERROR e = MCIERR_BASE + 1; e <= MCIERR_LAST_CODE; ++e) {
        char text[256] = "";
        EXPECT_TRUE(mciGetErrorStringA(e, text, sizeof text)) << e;
        EXPECT_TRUE(seen.insert(text).second) << "two codes share: " << text;
    }
}

// The one thing each case takes away before the device opens.
enum class Missing { Driver, InputFile, TempFolder };

struct NoDeviceCase {
    const char* name;
    Missing missing;
    MCIERROR record;
    MCIERROR play;  // 0: playback still works
};

class NoDevice : public WaveAudioTest, public testing::WithParamInterface<NoDeviceCase> {};

// With nothing to record from (or nowhere to keep it) an empty device still opens, record fails
// clearly, nothing is left in the temporary folder, and the device keeps answering.
TEST_P(NoDevice, OpenWorksAndRecordFailsClearly) {
    const NoDeviceCase c = GetParam();
    const std::string wav = m_scratch.Path("t.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 400);
    WriteAllBytes(m_in, RawTone(800, 1, 8000, 16));
    // The folder in use before TMPDIR changes, which the check after recording looks into.
    std::string tmp = m_tmp;
    if (c.missing == Missing::Driver)
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    if (c.missing == Missing::InputFile)
        std::filesystem::remove(m_in);
    if (c.missing == Missing::TempFolder) {
        // "plain" is an ordinary file, so no folder can be made under it for the temporary or the
        // state path.
        WriteAllBytes(m_scratch.Path("plain"), {'x'});
        setenv("TMPDIR", m_scratch.Path("plain/tmp").c_str(), 1);
        setenv("XDG_STATE_HOME", m_scratch.Path("plain/state").c_str(), 1);
    }
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 8000, 16), 0u);
    EXPECT_EQ(RecordTo(id, sink.hwnd()), c.record);
    // A record that failed to start leaves nothing in the temporary folder.
    EXPECT_TRUE(ListDir(tmp).empty());
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), 0u);
    // The device still takes commands after the failed record.
    EXPECT_EQ(Generic(id, MCI_STOP), 0u);

    const MCIDEVICEID file = MustOpen(wav);
    EXPECT_EQ(PlayTo(file, sink.hwnd()), c.play);
    if (c.play == 0) {
        EXPECT_TRUE(WaitForNotifications(sink, 1));
    }
    PumpFor(50ms);
    // Where play failed to start, no notification may arrive even after pumping.
    EXPECT_EQ(sink.Of(MM_MCINOTIFY).size(), c.play == 0 ? 1u : 0u) << "a command that failed to start reports nothing";
}

// Only the missing driver costs playback too; the other two cases only stop recording.
INSTANTIATE_TEST_SUITE_P(Missing, NoDevice,
                         testing::Values(NoDeviceCase{"Driver", Missing::Driver, MCIERR_NO_INPUT_DEVICE, MCIERR_NO_OUTPUT_DEVICE},
                                         NoDeviceCase{"InputFile", Missing::InputFile, MCIERR_NO_INPUT_DEVICE, 0},
                                         NoDeviceCase{"TempFolder", Missing::TempFolder, MCIERR_NO_TAKE_FOLDER, 0}),
                         [](const testing::TestParamInfo<NoDeviceCase>& i) { return std::string(i.param.name); });

// A device whose close failed stays open: its caller keeps the identifier and may close it again.
// It still goes with the script it logs to, so that nothing calls into a script that is gone.
TEST(ScriptedDevices, ADeviceWhoseCloseFailedStaysOpenAndGoesWithItsScript) {
    // Kept outside the block so the identifier can be tried after the script is gone.
    MCIDEVICEID id = 0;
    {
        ScriptedDevices script;
        // For this scope, the type name opens devices made by the script's factory.
        MciDeviceTypeOverride use{"scripted-close-test", script.Factory()};
        MCI_OPEN_PARMSA parms;
        parms.lpstrDeviceType = "scripted-close-test";
        ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&parms)), 0u);
        id = parms.wDeviceID;
        // Only MCI_CLOSE fails; every other command succeeds.
        script.result = [](const ScriptedCommand& c) { return c.msg == MCI_CLOSE ? MCIERR_DEVICE_FAILED : MCIERROR{0}; };
        EXPECT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), MCIERR_DEVICE_FAILED);
        // The script still counts the device as open after its close failed.
        EXPECT_EQ(script.open, 1);
        EXPECT_EQ(mciSendCommandA(id, MCI_STOP, MCI_WAIT, 0), 0u) << "the device is still open";
    }
    // Once the script and the override leave scope, the device went with them, and its identifier
    // is no longer valid.
    EXPECT_EQ(mciSendCommandA(id, MCI_STOP, MCI_WAIT, 0), MCIERR_INVALID_DEVICE_ID);
}

}  // namespace
