// Sound files of every kind libsndfile reads, made here by libsndfile and all named .wav (they are
// told by their contents): the format and length the device reports, what comes out when they
// play (from the start and from the middle) against libsndfile's own decoding, and the saved
// copy read back. Then what a WAV carries besides its sound, kept by a save under another name,
// files of the new kinds that are damaged, and recording in the new formats.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "platform/mci/waveaudio/wave_format.h"
#include "tests/mci/wave_fixture.h"

namespace {

struct KindCase {
    const char* name;
    int format;
    int channels;
    int rate;
    DWORD bits;  // what the device tells: the width the samples decode to
    DWORD tag;
};

// The frames of a file as libsndfile decodes them, in the layout the device hands to SDL: 16-bit
// as they are, 24 and 32-bit as 32 (24 in its top bytes), float as float.
std::vector<uint8_t> Decoded(const std::string& path, const KindCase& c, uint64_t from = 0) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    if (sf == nullptr)
        return {};
    // Where libsndfile cannot seek (GSM 6.10) the frames before are decoded and dropped.
    if (from > 0 && sf_seek(sf, static_cast<sf_count_t>(from), SEEK_SET) != static_cast<sf_count_t>(from)) {
        sf_close(sf);
        std::vector<uint8_t> all = Decoded(path, c);
        const size_t frameBytes = all.size() / static_cast<size_t>(info.frames);
        all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(all.size(), from * frameBytes)));
        return all;
    }
    const size_t n = static_cast<size_t>(info.frames - static_cast<sf_count_t>(from)) * info.channels;
    std::vector<uint8_t> out;
    if (c.tag == WAVE_FORMAT_IEEE_FLOAT) {
        std::vector<float> f(n);
        sf_read_float(sf, f.data(), static_cast<sf_count_t>(n));
        out.resize(n * 4);
        std::memcpy(out.data(), f.data(), out.size());
    } else if (c.bits == 16) {
        std::vector<short> s(n);
        sf_read_short(sf, s.data(), static_cast<sf_count_t>(n));
        out.resize(n * 2);
        std::memcpy(out.data(), s.data(), out.size());
    } else {
        std::vector<int> v(n);
        sf_read_int(sf, v.data(), static_cast<sf_count_t>(n));
        if (c.bits == 24)
            for (int& x : v)
                x = static_cast<int>(static_cast<uint32_t>(x) & 0xFFFFFF00u);
        out.resize(n * 4);
        std::memcpy(out.data(), v.data(), out.size());
    }
    sf_close(sf);
    return out;
}

// What an output holds once the driver's silence (waiting for data) is taken out; the expected
// frames go through the same filter, so a decoded frame of true silence cannot tell.
std::vector<uint8_t> Sounding(const std::vector<uint8_t>& raw, size_t frameBytes) {
    std::vector<uint8_t> out;
    for (size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes)
        if (!std::all_of(raw.begin() + at, raw.begin() + at + frameBytes, [](uint8_t b) { return b == 0; }))
            out.insert(out.end(), raw.begin() + at, raw.begin() + at + frameBytes);
    return out;
}

sf_count_t FramesOf(const std::string& path) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    if (sf != nullptr)
        sf_close(sf);
    return sf != nullptr ? info.frames : -1;
}

class Kinds : public WaveAudioTest, public testing::WithParamInterface<KindCase> {
protected:
    // Plays from a position to the end into a fresh output file; the bytes that came out.
    std::vector<uint8_t> PlayFrom(MCIDEVICEID id, DWORD fromMs, DWORD toMs) {
        const std::string out = m_scratch.Path("out-" + std::to_string(fromMs) + ".raw");
        UseDiskDriver(m_in, out);
        MessageSink sink;
        EXPECT_EQ(PlayTo(id, sink.hwnd(), MCI_FROM, fromMs), 0u);
        EXPECT_TRUE(WaitForNotifications(sink, 1));
        EXPECT_EQ(sink.Of(MM_MCINOTIFY).empty() ? 0 : sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
        EXPECT_EQ(StatusOr(id, MCI_STATUS_POSITION), toMs) << "the position at the end is the length";
        EXPECT_EQ(Generic(id, MCI_STOP), 0u);
        return ReadAllBytes(out);
    }
};

TEST_P(Kinds, OpenShowsTheFormatPlaysEveryFrameAndSavesThem) {
    const KindCase c = GetParam();
    const std::string file = m_scratch.Path("sound.wav");
    constexpr uint64_t kFrames = 9000;
    WriteToneWav(file, c.format, c.channels, c.rate, kFrames);
    const sf_count_t frames = FramesOf(file);
    ASSERT_GT(frames, 0) << "libsndfile cannot read back what it wrote";
    const DWORD lengthMs = static_cast<DWORD>(static_cast<uint64_t>(frames) * 1000 / c.rate);

    const MCIDEVICEID id = MustOpen(file);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_CHANNELS), static_cast<DWORD>(c.channels));
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SAMPLESPERSEC), static_cast<DWORD>(c.rate));
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_BITSPERSAMPLE), c.bits);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FORMATTAG), c.tag);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), lengthMs);

    const size_t frameBytes = static_cast<size_t>(c.channels) * (c.bits == 16 ? 2 : 4);
    EXPECT_EQ(Sounding(PlayFrom(id, 0, lengthMs), frameBytes), Sounding(Decoded(file, c), frameBytes));
    // From the middle: a seek in the decoder (or, where it cannot seek, a decoding up to there).
    const DWORD middleMs = lengthMs / 2;
    const uint64_t middle = MsToFrames(middleMs, static_cast<DWORD>(c.rate));
    EXPECT_EQ(Sounding(PlayFrom(id, middleMs, lengthMs), frameBytes), Sounding(Decoded(file, c, middle), frameBytes));

    const std::string saved = m_scratch.Path("saved.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    SF_INFO info{};
    SNDFILE* sf = sf_open(saved.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    sf_close(sf);
    // Plain WAV, or extensible where the opened file was.
    EXPECT_TRUE((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV || (info.format & SF_FORMAT_TYPEMASK) == (c.format & SF_FORMAT_TYPEMASK));
    EXPECT_EQ(info.frames, frames);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.samplerate, c.rate);
    EXPECT_EQ(Decoded(saved, c), Decoded(file, c)) << "the saved file holds what the opened one decodes to";
}

constexpr int kWav = SF_FORMAT_WAV;
INSTANTIATE_TEST_SUITE_P(
    Files, Kinds,
    testing::Values(KindCase{"MuLawStereo48k", kWav | SF_FORMAT_ULAW, 2, 48000, 16, WAVE_FORMAT_PCM},
                    KindCase{"MuLawSix44k", kWav | SF_FORMAT_ULAW, 6, 44100, 16, WAVE_FORMAT_PCM},
                    KindCase{"ALawMono8k", kWav | SF_FORMAT_ALAW, 1, 8000, 16, WAVE_FORMAT_PCM},
                    KindCase{"ImaAdpcmStereo22k", kWav | SF_FORMAT_IMA_ADPCM, 2, 22050, 16, WAVE_FORMAT_PCM},
                    KindCase{"ImaAdpcmMono48k", kWav | SF_FORMAT_IMA_ADPCM, 1, 48000, 16, WAVE_FORMAT_PCM},
                    KindCase{"MsAdpcmStereo44k", kWav | SF_FORMAT_MS_ADPCM, 2, 44100, 16, WAVE_FORMAT_PCM},
                    KindCase{"MsAdpcmMono32k", kWav | SF_FORMAT_MS_ADPCM, 1, 32000, 16, WAVE_FORMAT_PCM},
                    KindCase{"Gsm610Mono8k", kWav | SF_FORMAT_GSM610, 1, 8000, 16, WAVE_FORMAT_PCM},
                    KindCase{"FlacStereo48k", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, 16, WAVE_FORMAT_PCM},
                    KindCase{"Flac24Six96k", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 6, 96000, 24, WAVE_FORMAT_PCM},
                    KindCase{"Flac8Mono11k", SF_FORMAT_FLAC | SF_FORMAT_PCM_S8, 1, 11025, 16, WAVE_FORMAT_PCM},
                    KindCase{"VorbisStereo44k", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 16, WAVE_FORMAT_PCM},
                    KindCase{"VorbisSix48k", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 6, 48000, 16, WAVE_FORMAT_PCM},
                    KindCase{"OpusStereo48k", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000, 16, WAVE_FORMAT_PCM},
                    KindCase{"OpusMono8k", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 8000, 16, WAVE_FORMAT_PCM},
                    KindCase{"Mp3Stereo44k", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 16, WAVE_FORMAT_PCM},
                    KindCase{"Mp3Mono22k", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 22050, 16, WAVE_FORMAT_PCM},
                    // PCM in place at rates and channel counts the lists have no entry for.
                    KindCase{"Pcm24Six48k", kWav | SF_FORMAT_PCM_24, 6, 48000, 24, WAVE_FORMAT_PCM},
                    KindCase{"Pcm32Stereo96k", kWav | SF_FORMAT_PCM_32, 2, 96000, 32, WAVE_FORMAT_PCM},
                    KindCase{"FloatStereo96k", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 2, 96000, 32, WAVE_FORMAT_IEEE_FLOAT},
                    KindCase{"DoubleMono48k", kWav | SF_FORMAT_DOUBLE, 1, 48000, 64, WAVE_FORMAT_IEEE_FLOAT},
                    KindCase{"Pcm16Eight192k", kWav | SF_FORMAT_PCM_16, 8, 192000, 16, WAVE_FORMAT_PCM}),
    [](const testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

// What a file carries besides its sound: text fields, a broadcast description, cue points with
// their names. A WAV keeps all of them through a save under another name; a FLAC's text fields
// go into the saved WAV's INFO list (a FLAC has no place for the rest).
struct CarriedCase {
    const char* name;
    int format;
    bool wav;
};

class Carried : public WaveAudioTest, public testing::WithParamInterface<CarriedCase> {
protected:
    // The cue points' names, as a LIST/adtl chunk of labl entries at the file's end (cue ids 1, 2 ...).
    static void AppendCueLabels(const std::string& path, const std::vector<std::string>& names) {
        std::vector<uint8_t> bytes = ReadAllBytes(path);
        auto put32 = [](std::vector<uint8_t>& v, uint32_t x) {
            for (int i = 0; i < 4; ++i)
                v.push_back(static_cast<uint8_t>(x >> (8 * i)));
        };
        std::vector<uint8_t> body{'a', 'd', 't', 'l'};
        for (uint32_t i = 0; i < names.size(); ++i) {
            const uint32_t size = static_cast<uint32_t>(4 + names[i].size() + 1);
            body.insert(body.end(), {'l', 'a', 'b', 'l'});
            put32(body, size);
            put32(body, i + 1);
            body.insert(body.end(), names[i].begin(), names[i].end());
            body.push_back(0);
            if (size & 1)
                body.push_back(0);
        }
        bytes.insert(bytes.end(), {'L', 'I', 'S', 'T'});
        put32(bytes, static_cast<uint32_t>(body.size()));
        bytes.insert(bytes.end(), body.begin(), body.end());
        const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
        WriteAllBytes(path, bytes);
    }
};

TEST_P(Carried, ASaveUnderAnotherNameKeepsWhatTheFileCarries) {
    const CarriedCase c = GetParam();
    const std::string file = m_scratch.Path("carried.wav");
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 2;
    info.format = c.format;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    sf_set_string(sf, SF_STR_TITLE, "Morning birds");
    sf_set_string(sf, SF_STR_ARTIST, "A. Recordist");
    sf_set_string(sf, SF_STR_COMMENT, "Taken by the river");
    SF_BROADCAST_INFO bext{};
    SF_CUES cues{};
    if (c.wav) {
        std::strcpy(bext.description, "Dawn chorus, take 3");
        std::strcpy(bext.originator, "Field unit 7");
        std::strcpy(bext.origination_date, "2024-05-01");
        std::strcpy(bext.origination_time, "05:12:00");
        bext.time_reference_low = 123456;
        bext.version = 1;
        ASSERT_EQ(sf_command(sf, SFC_SET_BROADCAST_INFO, &bext, sizeof bext), SF_TRUE);
        cues.cue_count = 2;
        for (uint32_t i = 0; i < 2; ++i) {
            cues.cue_points[i].indx = static_cast<int32_t>(i + 1);
            cues.cue_points[i].position = 1000 * (i + 1);
            cues.cue_points[i].fcc_chunk = 0x61746164;  // "data"
            cues.cue_points[i].sample_offset = 1000 * (i + 1);
            std::snprintf(cues.cue_points[i].name, sizeof cues.cue_points[i].name, "mark %u", i + 1);
        }
        ASSERT_EQ(sf_command(sf, SFC_SET_CUE, &cues, sizeof cues), SF_TRUE);
    }
    std::vector<double> tone(2 * 4000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = ToneValue(i / 2, static_cast<int>(i % 2), 22050);
    sf_writef_double(sf, tone.data(), 4000);
    sf_close(sf);
    if (c.wav)
        AppendCueLabels(file, {"mark 1", "mark 2"});

    const MCIDEVICEID id = MustOpen(file);
    const std::string saved = m_scratch.Path("elsewhere.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    SF_INFO back{};
    SNDFILE* copy = sf_open(saved.c_str(), SFM_READ, &back);
    ASSERT_NE(copy, nullptr) << sf_strerror(nullptr);
    for (auto [str, text] : {std::pair{SF_STR_TITLE, "Morning birds"}, std::pair{SF_STR_ARTIST, "A. Recordist"},
                             std::pair{SF_STR_COMMENT, "Taken by the river"}}) {
        const char* got = sf_get_string(copy, str);
        EXPECT_STREQ(got ? got : "(none)", text);
    }
    if (c.wav) {
        SF_BROADCAST_INFO b{};
        ASSERT_EQ(sf_command(copy, SFC_GET_BROADCAST_INFO, &b, sizeof b), SF_TRUE) << "the bext chunk is kept";
        EXPECT_STREQ(b.description, bext.description);
        EXPECT_STREQ(b.originator, bext.originator);
        EXPECT_STREQ(b.origination_date, bext.origination_date);
        EXPECT_STREQ(b.origination_time, bext.origination_time);
        EXPECT_EQ(b.time_reference_low, bext.time_reference_low);
        SF_CUES got{};
        ASSERT_EQ(sf_command(copy, SFC_GET_CUE, &got, sizeof got), SF_TRUE) << "the cue chunk is kept";
        ASSERT_EQ(got.cue_count, 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(got.cue_points[i].sample_offset, cues.cue_points[i].sample_offset);
            EXPECT_STREQ(got.cue_points[i].name, cues.cue_points[i].name) << "the cue's label is kept";
        }
    }
    // The sound is still all there, after the chunks.
    EXPECT_EQ(back.frames, 4000);
    sf_close(copy);
}

// A chunk that would not read back (an INFO entry running past its list, a cue table past its
// chunk, a broadcast description cut short) is left out of the save, which opens again.
TEST_F(Carried, AChunkThatWouldNotReadBackIsLeftOut) {
    const std::string file = m_scratch.Path("odd.wav");
    WriteToneWav(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800);
    std::vector<uint8_t> bytes = ReadAllBytes(file);
    const std::vector<uint8_t> odd = {'L', 'I', 'S', 'T', 14, 0, 0, 0, 'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 0xFF, 0xFF, 0xFF, 0xFF, 'x', 0,
                                      'c', 'u', 'e', ' ', 4, 0, 0, 0, 9, 0, 0, 0,
                                      'b', 'e', 'x', 't', 2, 0, 0, 0, 'a', 0};
    bytes.insert(bytes.end(), odd.begin(), odd.end());
    const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    WriteAllBytes(file, bytes);
    const MCIDEVICEID id = MustOpen(file);
    const std::string saved = m_scratch.Path("saved.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    EXPECT_EQ(FramesOf(saved), 800) << "the saved file opens: " << sf_strerror(nullptr);
    MCIDEVICEID again = 0;
    EXPECT_EQ(OpenWave(saved, &again), 0u);
    if (again != 0)
        CloseWave(again);
}

INSTANTIATE_TEST_SUITE_P(Files, Carried,
                         testing::Values(CarriedCase{"Pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
                                         CarriedCase{"MuLaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, true},
                                         CarriedCase{"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, false}),
                         [](const testing::TestParamInfo<CarriedCase>& i) { return std::string(i.param.name); });

// A file of a new kind cut short (a download that stopped): refused with the clear error where its
// length cannot be told, or opened and played up to the cut, with the end reported (a failure where
// the header promised more); a save either completes or fails with a read error and leaves no file.
// Never a hang or a crash.
enum class Cut { Refused, PlaysToTheCutAndFails, PlaysWhatItTells };
struct CutCase {
    const char* name;
    int format;
    Cut expected;
};

class CutShort : public WaveAudioTest, public testing::WithParamInterface<CutCase> {};

TEST_P(CutShort, IsRefusedOrPlaysToAReportedEnd) {
    const CutCase c = GetParam();
    const std::string whole = m_scratch.Path("whole.wav");
    WriteToneWav(whole, c.format, 1, 48000, 48000);
    std::vector<uint8_t> bytes = ReadAllBytes(whole);
    bytes.resize(bytes.size() / 2);
    const std::string cut = m_scratch.Path("cut.wav");
    WriteAllBytes(cut, bytes);
    MCIDEVICEID id = 0;
    const MCIERROR err = OpenWave(cut, &id);
    if (c.expected == Cut::Refused) {
        EXPECT_EQ(err, MCIERR_NOT_A_WAVE_FILE);
        if (err == 0)
            CloseWave(id);
        return;
    }
    ASSERT_EQ(err, 0u);
    m_open.push_back(id);
    MessageSink sink;
    ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForNotifications(sink, 1)) << "the play of a cut file ends";
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam,
              c.expected == Cut::PlaysToTheCutAndFails ? MCI_NOTIFY_FAILURE : MCI_NOTIFY_SUCCESSFUL);
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    const std::vector<uint8_t> out = Sounding(ReadAllBytes(m_out), 2);
    EXPECT_GT(out.size(), 2u * 48000 / 4) << "the sound before the cut came out";
    const std::string saved = m_scratch.Path("saved.wav");
    const std::vector<std::string> before = ListDir(m_scratch.dir());
    const MCIERROR saveErr = SaveAs(id, saved);
    if (saveErr != 0) {
        EXPECT_EQ(saveErr, MCIERR_FILE_READ);
        EXPECT_FALSE(std::filesystem::exists(saved)) << "no partial file";
        EXPECT_EQ(ListDir(m_scratch.dir()), before) << "nothing left beside it";
    } else {
        EXPECT_GT(FramesOf(saved), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CutShort,
                         testing::Values(CutCase{"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, Cut::PlaysToTheCutAndFails},
                                         CutCase{"Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, Cut::Refused},
                                         CutCase{"Opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, Cut::Refused},
                                         CutCase{"Mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, Cut::PlaysToTheCutAndFails},
                                         // A WAV's length follows the data the file holds.
                                         CutCase{"ImaAdpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, Cut::PlaysWhatItTells},
                                         CutCase{"Gsm610", SF_FORMAT_WAV | SF_FORMAT_GSM610, Cut::PlaysWhatItTells}),
                         [](const testing::TestParamInfo<CutCase>& i) { return std::string(i.param.name); });

// Recording in the formats an opened file may have put in the lists: 48 kHz, 24-bit, float, six
// channels. SDL's disk driver is the input (24-bit is captured as 32 and kept in its top bytes).
struct RecordKindCase {
    const char* name;
    WORD tag;
    WORD bits;
    WORD channels;
    DWORD rate;
    int subformat;  // what the saved take holds
    size_t inBytes;  // bytes per sample the input delivers
};

class RecordKinds : public WaveAudioTest, public testing::WithParamInterface<RecordKindCase> {};

TEST_P(RecordKinds, RecordsTheInputInThatFormat) {
    const RecordKindCase c = GetParam();
    const uint64_t frames = c.rate / 4;
    std::vector<uint8_t> in;
    std::vector<double> want;  // the input's samples as libsndfile reads them back, as doubles
    for (uint64_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < c.channels; ++ch) {
            const double v = ToneValue(i, ch, static_cast<int>(c.rate));
            if (c.tag == WAVE_FORMAT_IEEE_FLOAT) {
                const float f = static_cast<float>(v);
                in.insert(in.end(), reinterpret_cast<const uint8_t*>(&f), reinterpret_cast<const uint8_t*>(&f) + 4);
                want.push_back(f);
            } else if (c.inBytes == 4) {
                const auto x = static_cast<int32_t>(std::lround(v * 2147483647.0));
                in.insert(in.end(), reinterpret_cast<const uint8_t*>(&x), reinterpret_cast<const uint8_t*>(&x) + 4);
                const int32_t kept = c.bits == 24 ? static_cast<int32_t>(static_cast<uint32_t>(x) & 0xFFFFFF00u) : x;
                want.push_back(kept / 2147483648.0);
            } else {
                const auto x = static_cast<int16_t>(std::lround(v * 32767.0));
                in.insert(in.end(), reinterpret_cast<const uint8_t*>(&x), reinterpret_cast<const uint8_t*>(&x) + 2);
                want.push_back(x / 32768.0);
            }
        }
    WriteAllBytes(m_in, in);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    MCI_WAVE_SET_PARMS p;
    p.wFormatTag = c.tag;
    p.nChannels = c.channels;
    p.nSamplesPerSec = c.rate;
    p.wBitsPerSample = c.bits;
    p.nBlockAlign = static_cast<WORD>(c.channels * c.bits / 8);
    p.nAvgBytesPerSec = p.nBlockAlign * c.rate;
    ASSERT_EQ(mciSendCommandA(id, MCI_SET,
                              MCI_WAIT | MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC |
                                  MCI_WAVE_SET_AVGBYTESPERSEC | MCI_WAVE_SET_BLOCKALIGN | MCI_WAVE_SET_BITSPERSAMPLE,
                              reinterpret_cast<DWORD_PTR>(&p)),
              0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 400)) << "recording did not grow";
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_BITSPERSAMPLE), static_cast<DWORD>(c.bits));
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_FORMATTAG), static_cast<DWORD>(c.tag));
    const std::string saved = m_scratch.Path("take.wav");
    ASSERT_EQ(SaveAs(id, saved), 0u);
    SF_INFO info{};
    SNDFILE* sf = sf_open(saved.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, c.subformat);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.samplerate, static_cast<int>(c.rate));
    ASSERT_GE(static_cast<uint64_t>(info.frames), frames);
    std::vector<double> got(want.size());
    sf_read_double(sf, got.data(), static_cast<sf_count_t>(got.size()));
    sf_close(sf);
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RecordKinds,
    testing::Values(RecordKindCase{"Pcm16Stereo48k", WAVE_FORMAT_PCM, 16, 2, 48000, SF_FORMAT_PCM_16, 2},
                    RecordKindCase{"Pcm24Stereo48k", WAVE_FORMAT_PCM, 24, 2, 48000, SF_FORMAT_PCM_24, 4},
                    RecordKindCase{"Pcm32Mono96k", WAVE_FORMAT_PCM, 32, 1, 96000, SF_FORMAT_PCM_32, 4},
                    RecordKindCase{"FloatStereo44k", WAVE_FORMAT_IEEE_FLOAT, 32, 2, 44100, SF_FORMAT_FLOAT, 4},
                    RecordKindCase{"Pcm16Six48k", WAVE_FORMAT_PCM, 16, 6, 48000, SF_FORMAT_PCM_16, 2}),
    [](const testing::TestParamInfo<RecordKindCase>& i) { return std::string(i.param.name); });

// Formats no capture gives are refused, so that the window can say which one it records in instead.
TEST_F(RecordKinds, FormatsCaptureCannotGiveAreRefused) {
    const MCIDEVICEID id = MustOpen("");
    for (auto [tag, bits, channels] : {std::tuple<WORD, WORD, WORD>{WAVE_FORMAT_IEEE_FLOAT, 64, 2},
                                       std::tuple<WORD, WORD, WORD>{WAVE_FORMAT_PCM, 12, 2},
                                       std::tuple<WORD, WORD, WORD>{WAVE_FORMAT_PCM, 16, 9}}) {
        SCOPED_TRACE(testing::Message() << tag << "/" << bits << "/" << channels);
        MCI_WAVE_SET_PARMS p;
        p.wFormatTag = tag;
        p.nChannels = channels;
        p.nSamplesPerSec = 48000;
        p.wBitsPerSample = bits;
        EXPECT_EQ(mciSendCommandA(id, MCI_SET, MCI_WAIT | MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS |
                                                   MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_BITSPERSAMPLE,
                                  reinterpret_cast<DWORD_PTR>(&p)),
                  MCIERR_BAD_RECORD_FORMAT);
    }
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_BITSPERSAMPLE), 16u) << "the format stays as it was";
}

}  // namespace
