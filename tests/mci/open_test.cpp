// Opening WAV files: each sample coding reports its format and length and is saved in it again;
// anything else is refused with a clear error and leaves no device open.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/wave_format.h"
#include "tests/mci/wave_fixture.h"

namespace {

struct OpenCase {
    const char* name;
    int format;
    DWORD bits;
    int savedMajor;
};

class OpenFormats : public WaveAudioTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenFormats, ReportsFormatAndLengthAndSavesInTheSameCoding) {
    const OpenCase c = GetParam();
    const std::string wav = m_scratch.Path("in.wav");
    WriteToneWav(wav, c.format, 2, 22050, 12345);
    const MCIDEVICEID id = MustOpen(wav);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_CHANNELS), 2u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SAMPLESPERSEC), 22050u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_BITSPERSAMPLE), c.bits);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), 12345u * 1000 / 22050);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_POSITION), 0u);

    const std::string saved = m_scratch.Path("saved.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    SF_INFO a{}, b{};
    SNDFILE* original = sf_open(wav.c_str(), SFM_READ, &a);
    SNDFILE* copy = sf_open(saved.c_str(), SFM_READ, &b);
    ASSERT_NE(copy, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(b.format, c.savedMajor | (a.format & SF_FORMAT_SUBMASK));
    EXPECT_EQ(b.frames, a.frames);
    std::vector<double> x(static_cast<size_t>(a.frames) * 2), y(x.size());
    sf_readf_double(original, x.data(), a.frames);
    sf_readf_double(copy, y.data(), b.frames);
    EXPECT_EQ(x, y);
    sf_close(original);
    sf_close(copy);
}

INSTANTIATE_TEST_SUITE_P(
    Codings, OpenFormats,
    testing::Values(OpenCase{"U8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8, SF_FORMAT_WAV}, OpenCase{"S16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16, SF_FORMAT_WAV},
                    OpenCase{"S24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 24, SF_FORMAT_WAV}, OpenCase{"S32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 32, SF_FORMAT_WAV},
                    OpenCase{"Float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 32, SF_FORMAT_WAV}, OpenCase{"Double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 64, SF_FORMAT_WAV},
                    OpenCase{"Extensible16", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 16, SF_FORMAT_WAVEX},
                    OpenCase{"ExtensibleFloat", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 32, SF_FORMAT_WAVEX},
                    // libsndfile's RF64 carries an extensible fmt chunk; a small copy is plain RIFF with that chunk.
                    OpenCase{"Rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 16, SF_FORMAT_WAVEX}),
    [](const testing::TestParamInfo<OpenCase>& i) { return std::string(i.param.name); });

struct BadCase {
    const char* name;
    MCIERROR expected;
};

class OpenRefuses : public WaveAudioTest, public testing::WithParamInterface<BadCase> {
protected:
    // Makes the path the case names; returns it.
    std::string Make(const std::string& name) {
        const std::string good = m_scratch.Path("good.wav");
        WriteToneWav(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800);
        std::vector<uint8_t> bytes = ReadAllBytes(good);
        const std::string path = m_scratch.Path("case.wav");
        if (name == "Missing")
            return m_scratch.Path("nothing-here.wav");
        if (name == "MissingFolder")
            return m_scratch.Path("no-folder/x.wav");
        if (name == "Directory") {
            std::filesystem::create_directory(path);
            return path;
        }
        if (name == "Empty")
            bytes.clear();
        if (name == "Truncated")
            bytes.resize(30);
        if (name == "Text") {
            const std::string text = "This is not a sound at all, just words.\n";
            bytes.assign(text.begin(), text.end());
        }
        if (name == "ZeroChannels")
            bytes[22] = bytes[23] = 0;
        if (name == "NoDataChunk")
            std::memcpy(bytes.data() + 36, "daXa", 4);
        // Bit depths that are no whole number of bytes, and block aligns that disagree with them
        // (the tone is mono 16-bit PCM: block align at byte 32, bits at 34).
        const std::map<std::string, std::pair<uint8_t, uint8_t>> alignAndBits = {
            {"Pcm1Bit", {1, 1}},   {"Pcm4Bit", {1, 4}},          {"Pcm12Bit", {2, 12}},
            {"Pcm20Bit", {3, 20}}, {"BlockAlignTooWide", {4, 16}}, {"BlockAlignTooNarrow", {1, 16}}};
        if (auto it = alignAndBits.find(name); it != alignAndBits.end()) {
            bytes[32] = it->second.first;
            bytes[34] = it->second.second;
        }
        WriteAllBytes(path, bytes);
        return path;
    }
};

TEST_P(OpenRefuses, ClearErrorAndNoDeviceLeftOpen) {
    const BadCase c = GetParam();
    const std::string path = Make(c.name);
    MCIDEVICEID id = 0;
    EXPECT_EQ(OpenWave(path, &id), c.expected);
    EXPECT_EQ(id, 0u);
    if (id != 0)
        CloseWave(id);
    // The box names the file, once: a later lookup of the same error is about something else.
    char text[512] = "";
    EXPECT_TRUE(mciGetErrorStringA(c.expected, text, sizeof text));
    EXPECT_NE(std::string(text).find("\n" + path), std::string::npos) << text;
    EXPECT_TRUE(mciGetErrorStringA(c.expected, text, sizeof text));
    EXPECT_EQ(std::string(text).find(path), std::string::npos) << text;
    // The next device gets a fresh identifier and no earlier one answers.
    const MCIDEVICEID next = MustOpen("");
    EXPECT_EQ(StatusOr(next - 1, MCI_STATUS_LENGTH), 0xFFFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenRefuses,
    testing::Values(BadCase{"Missing", MCIERR_FILE_NOT_FOUND}, BadCase{"MissingFolder", MCIERR_FILE_NOT_FOUND},
                    BadCase{"Directory", MCIERR_IS_DIRECTORY}, BadCase{"Empty", MCIERR_NOT_A_WAVE_FILE},
                    BadCase{"Truncated", MCIERR_NOT_A_WAVE_FILE}, BadCase{"Text", MCIERR_NOT_A_WAVE_FILE},
                    BadCase{"ZeroChannels", MCIERR_NOT_A_WAVE_FILE}, BadCase{"NoDataChunk", MCIERR_NOT_A_WAVE_FILE},
                    BadCase{"Pcm1Bit", MCIERR_UNSUPPORTED_FILE_FORMAT}, BadCase{"Pcm4Bit", MCIERR_UNSUPPORTED_FILE_FORMAT},
                    BadCase{"Pcm12Bit", MCIERR_UNSUPPORTED_FILE_FORMAT}, BadCase{"Pcm20Bit", MCIERR_UNSUPPORTED_FILE_FORMAT},
                    BadCase{"BlockAlignTooWide", MCIERR_UNSUPPORTED_FILE_FORMAT},
                    BadCase{"BlockAlignTooNarrow", MCIERR_UNSUPPORTED_FILE_FORMAT}),
    [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// Found by fuzzing: a ds64 chunk longer than its fields hides a first fmt and data chunk from the
// chunk walker, which finds later copies, while libsndfile reads the first ones and counts frames
// from there. The file must still open with no frame past its end, and save whole.
using OpenDamaged = WaveAudioTest;

TEST_F(OpenDamaged, AHeaderReadTwoWaysCountsOnlyFramesInTheFile) {
    auto hex = [](const char* text) {
        std::vector<uint8_t> out;
        for (size_t i = 0; text[i] && text[i + 1]; i += 2)
            out.push_back(static_cast<uint8_t>(std::stoi(std::string(text + i, 2), nullptr, 16)));
        return out;
    };
    const std::vector<uint8_t> head = hex("52463634ffffffff57415645647336345c00000000000100840000002301000000000000610000000000000000000000");
    const std::vector<uint8_t> fmtAndData = hex("666d742028000000feff0100401f0000c05d00000300180016001800040000000100000000001000"
                                                "800000aa00389b7164617461ffffffff000000dc3203ac630665900900000000");
    std::vector<uint8_t> bytes(516, 0);
    std::copy(head.begin(), head.end(), bytes.begin());
    std::copy(fmtAndData.begin(), fmtAndData.end(), bytes.begin() + 0x30);
    std::copy(fmtAndData.begin(), fmtAndData.end(), bytes.begin() + 0xE0);
    const std::string wav = m_scratch.Path("two-ways.wav");
    WriteAllBytes(wav, bytes);
    const MCIDEVICEID id = MustOpen(wav);
    const DWORD length = StatusOr(id, MCI_STATUS_LENGTH);
    const std::string saved = m_scratch.Path("saved.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    MCIDEVICEID again = 0;
    ASSERT_EQ(OpenWave(saved, &again), 0u);
    EXPECT_EQ(StatusOr(again, MCI_STATUS_LENGTH), length);
    CloseWave(again);
}

// Past 4 GiB our header turns into RF64, which libsndfile reads with the full frame count; the
// device opens such a file (sparse here) from its header alone.
TEST(WaveHeader, DataPastFourGibIsWrittenAsRf64) {
    ScratchDir scratch;
    const WaveFormat f = PcmFormat(2, 44100, 16);
    EXPECT_EQ(BuildWaveHeader(FmtBodyOf(f), 1000, false).size(), 44u);
    const uint64_t dataBytes = (uint64_t{5} << 30) / 4 * 4;
    const std::vector<uint8_t> header = BuildWaveHeader(FmtBodyOf(f), dataBytes, false);
    ASSERT_EQ(std::string(header.begin(), header.begin() + 4), "RF64");
    const std::string path = scratch.Path("big.wav");
    WriteAllBytes(path, header);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(header.size() + dataBytes)), 0);
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_RF64);
    EXPECT_EQ(static_cast<uint64_t>(info.frames), dataBytes / 4);
    sf_close(sf);
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenWave(path, &id), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), static_cast<DWORD>(dataBytes / 4 * 1000 / 44100));
    CloseWave(id);
}

}  // namespace
