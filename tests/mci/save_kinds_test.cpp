// Saving by the typed extension: FLAC, Ogg Vorbis, Ogg Opus and MP3 beside WAV, read back with
// libsndfile; the sound kept (FLAC sample for sample, the lossy kinds by length, tone and
// signal-to-noise ratio), tags written and carried, failures that leave no file.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sndfile.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/mci/waveaudio/save_kind.h"
#include "tests/support/message_sink.h"
#include "tests/mci/tiny_disk.h"
#include "tests/mci/wave_fixture.h"
#include "tests/support/skips.h"
#include "tests/support/tone_file.h"

namespace {

struct Decoded {
    SF_INFO info{};
    std::vector<double> samples;  // interleaved
    std::string title, date, software, artist;
};

Decoded ReadBack(const std::string& path) {
    Decoded d;
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &d.info);
    if (sf == nullptr) {
        ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
        return d;
    }
    d.samples.resize(static_cast<size_t>(d.info.frames) * static_cast<size_t>(d.info.channels));
    const sf_count_t got = sf_readf_double(sf, d.samples.data(), d.info.frames);
    d.samples.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * static_cast<size_t>(d.info.channels));
    auto text = [&](int id) {
        const char* s = sf_get_string(sf, id);
        return std::string(s ? s : "");
    };
    d.title = text(SF_STR_TITLE);
    d.date = text(SF_STR_DATE);
    d.software = text(SF_STR_SOFTWARE);
    d.artist = text(SF_STR_ARTIST);
    sf_close(sf);
    return d;
}

std::vector<double> Channel(const Decoded& d, int c) {
    std::vector<double> x;
    for (size_t i = static_cast<size_t>(c); i < d.samples.size(); i += static_cast<size_t>(d.info.channels))
        x.push_back(d.samples[i]);
    return x;
}

// The ratio in dB of a sine at hz (any phase, fitted by least squares with an offset) to what is
// left besides it, over the middle of x (the codecs' edges aside).
double SineSnrDb(const std::vector<double>& all, double hz, int rate) {
    const size_t from = all.size() / 10, to = all.size() - all.size() / 10;
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0, sum = 0;
    const size_t n = to - from;
    for (size_t i = from; i < to; ++i) {
        const double w = 2 * M_PI * hz * static_cast<double>(i) / rate;
        const double s = std::sin(w), c = std::cos(w);
        ss += s * s, cc += c * c, sc += s * c, xs += all[i] * s, xc += all[i] * c, sum += all[i];
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det, dc = sum / static_cast<double>(n);
    double signal = 0, noise = 0;
    for (size_t i = from; i < to; ++i) {
        const double w = 2 * M_PI * hz * static_cast<double>(i) / rate;
        const double fit = a * std::sin(w) + b * std::cos(w);
        signal += fit * fit;
        noise += (all[i] - fit - dc) * (all[i] - fit - dc);
    }
    return 10 * std::log10(signal / std::max(noise, 1e-20));
}

constexpr int kRates[] = {44100, 22050, 11025, 8000, 6000};  // the window's list of rates
constexpr int kBits[] = {8, 16};

double SineValue(uint64_t i, int c, int rate) { return 0.5 * std::sin(2 * M_PI * ToneHz(c) * static_cast<double>(i) / rate); }

struct Kind {
    const char* name;
    const char* extension;
    int major;      // what libsndfile must find in the saved file
    int subformat;  // 0: any
    // Lossy kinds: the least ratio of the tone to what is not the tone, in dB (a sine at half scale;
    // measured lows over the table: Vorbis 27.7, Opus 32.9, MP3 40.3), and the most the length may
    // differ from the take's after the rate change, in milliseconds (0: one frame; libsndfile trims
    // Opus's pre-skip and MP3's encoder delay and padding by their headers).
    double minSnrDb;
    double lengthSlackMs;
};

constexpr Kind kKinds[] = {
    {"Flac", "flac", SF_FORMAT_FLAC, 0, 0, 0},
    {"Vorbis", "ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, 24, 0},
    {"Opus", "opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, 28, 0},
    {"Mp3", "mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, 35, 0},
};

// The rate each kind is written at for a take's rate: Opus and MP3 take only some.
int ExpectedRate(const Kind& k, int rate) {
    if (std::string(k.extension) == "opus")
        return rate <= 8000 ? 8000 : rate <= 12000 ? 12000 : rate <= 16000 ? 16000 : rate <= 24000 ? 24000 : 48000;
    if (std::string(k.extension) == "mp3" && rate < 8000)
        return 8000;
    return rate;
}

class SaveKinds : public WaveAudioTest, public ::testing::WithParamInterface<Kind> {};

// Every bit depth, channel count and rate of the window's lists, saved in the kind and read back.
TEST_P(SaveKinds, KeepTheSound) {
    const Kind& kind = GetParam();
    const bool lossless = kind.minSnrDb == 0;
    for (int bits : kBits)
        for (int channels : {1, 2})
            for (int rate : kRates) {
                SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(channels) + " channels, " +
                             std::to_string(rate) + " Hz");
                const uint64_t frames = static_cast<uint64_t>(rate) / 2 + 123;
                const std::string source = m_scratch.Path("source.wav");
                const int pcm = bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16;
                std::string error;
                ASSERT_TRUE(WriteToneFile(source, SF_FORMAT_WAV | pcm, channels, rate, frames,
                                          [&](uint64_t i, int c) { return lossless ? ToneValue(i, c, rate) : SineValue(i, c, rate); },
                                          &error))
                    << error;
                const MCIDEVICEID id = MustOpen(source);
                const std::string saved = m_scratch.Path("take." + std::string(kind.extension));
                ASSERT_EQ(SaveAs(id, saved), 0u);
                CloseWave(id);
                m_open.clear();

                const Decoded out = ReadBack(saved);
                ASSERT_EQ(out.info.format & SF_FORMAT_TYPEMASK, kind.major);
                if (kind.subformat != 0) {
                    EXPECT_EQ(out.info.format & SF_FORMAT_SUBMASK, kind.subformat);
                }
                ASSERT_EQ(out.info.channels, channels);
                const int outRate = ExpectedRate(kind, rate);
                ASSERT_EQ(out.info.samplerate, outRate);
                if (lossless) {
                    EXPECT_EQ(out.info.format & SF_FORMAT_SUBMASK, bits == 8 ? SF_FORMAT_PCM_S8 : SF_FORMAT_PCM_16);
                    const Decoded in = ReadBack(source);
                    ASSERT_EQ(out.samples.size(), in.samples.size());
                    size_t differ = 0;
                    for (size_t i = 0; i < in.samples.size(); ++i)
                        differ += in.samples[i] != out.samples[i];
                    EXPECT_EQ(differ, 0u) << "samples differ from the take's";
                } else {
                    const double expected = static_cast<double>(frames) * outRate / rate;
                    const double slack = std::max(1.0, kind.lengthSlackMs * outRate / 1000.0);
                    EXPECT_NEAR(static_cast<double>(out.info.frames), expected, slack);
                    for (int c = 0; c < channels; ++c) {
                        const double snr = SineSnrDb(Channel(out, c), ToneHz(c), outRate);
                        // 8-bit samples hold about 50 dB themselves; the codecs keep at least minSnrDb.
                        EXPECT_GE(snr, kind.minSnrDb) << "channel " << c;
                    }
                }
                // Opened again by the device: the format and length it plays.
                const MCIDEVICEID again = MustOpen(saved);
                EXPECT_EQ(StatusOr(again, MCI_WAVE_STATUS_CHANNELS), static_cast<DWORD>(channels));
                EXPECT_EQ(StatusOr(again, MCI_WAVE_STATUS_SAMPLESPERSEC), static_cast<DWORD>(outRate));
                EXPECT_NEAR(StatusOr(again, MCI_STATUS_LENGTH), static_cast<double>(frames) * 1000 / rate, 3.0);
                CloseWave(again);
                m_open.clear();
            }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// The extension chooses the kind in any case; anything else is WAV.
TEST(SaveKindNames, ByExtensionInAnyCase) {
    const struct {
        const char* name;
        SaveKind kind;
    } cases[] = {
        {"take.flac", SaveKind::Flac}, {"TAKE.FLAC", SaveKind::Flac}, {"a.ogg", SaveKind::Vorbis},
        {"a.Oga", SaveKind::Vorbis},   {"a.opus", SaveKind::Opus},    {"a.MP3", SaveKind::Mp3},
        {"a.wav", SaveKind::Wave},     {"a.snd", SaveKind::Wave},     {"take", SaveKind::Wave},
        {"dir.mp3/take", SaveKind::Wave}, {"a.mp3.wav", SaveKind::Wave}, {".flac/x.WAV", SaveKind::Wave},
        {"a.flac2", SaveKind::Wave},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveKindOf(c.name), c.kind) << c.name;
}

using SaveKindsWave = WaveAudioTest;

// ".wav", an unknown extension and no extension all write today's WAV: the canonical header and
// the take's bytes, and the very same file for every such name.
TEST_F(SaveKindsWave, WaveAndUnknownNamesAreTodaysWav) {
    const std::string source = m_scratch.Path("source.wav");
    WriteToneWav(source, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410);
    const MCIDEVICEID id = MustOpen(source);
    const std::vector<uint8_t> sourceBytes = ReadAllBytes(source);
    std::vector<uint8_t> first;
    for (const char* name : {"take.wav", "take.WAV", "take.snd", "take", "take.flac.bak"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(SaveAs(id, m_scratch.Path(name)), 0u);
        const std::vector<uint8_t> bytes = ReadAllBytes(m_scratch.Path(name));
        ASSERT_EQ(bytes.size(), 44u + 4410u * 4u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
        EXPECT_TRUE(std::equal(bytes.begin() + 44, bytes.end(), sourceBytes.end() - 4410 * 4)) << "the take's bytes";
        if (first.empty())
            first = bytes;
        EXPECT_EQ(bytes, first);
    }
}

// Tags: the title is the typed name without its extension, the take's date, Miravell as the
// encoder, in every kind that has a place for them.
TEST_F(SaveKindsWave, TagsNameTitleDateAndEncoder) {
    const std::string source = m_scratch.Path("source.wav");
    WriteToneWav(source, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100);
    const MCIDEVICEID id = MustOpen(source);
    // libsndfile writes an MP3's tag as ID3v1: a year for the date, and no place for the encoder.
    const struct {
        const char* ext;
        size_t dateLength;
        const char* software;
    } kinds[] = {{"flac", 10, "Miravell"}, {"ogg", 10, "Miravell"}, {"opus", 10, "Miravell"}, {"mp3", 4, ""}};
    char year[8];
    const time_t now = time(nullptr);
    struct tm local{};
    strftime(year, sizeof year, "%Y", localtime_r(&now, &local));
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.ext);
        const std::string saved = m_scratch.Path(std::string("Interview 3.") + k.ext);
        ASSERT_EQ(SaveAs(id, saved), 0u);
        const Decoded d = ReadBack(saved);
        EXPECT_EQ(d.title, "Interview 3");
        EXPECT_EQ(d.date.size(), k.dateLength) << d.date;  // YYYY-MM-DD
        EXPECT_EQ(d.date.substr(0, 4), year);
        if (*k.software != '\0') {  // libsndfile adds its own name after ours
            EXPECT_EQ(d.software.substr(0, std::string(k.software).size()), k.software) << d.software;
        }
    }
}

// An opened file of one kind saved under a name of another is converted, tags carried.
TEST_F(SaveKindsWave, ConvertsBetweenKindsKeepingTags) {
    const std::string flac = m_scratch.Path("song.flac");
    {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* sf = sf_open(flac.c_str(), SFM_WRITE, &info);
        ASSERT_NE(sf, nullptr);
        sf_set_string(sf, SF_STR_TITLE, "Morning Song");
        sf_set_string(sf, SF_STR_ARTIST, "The Choir");
        std::vector<double> block(2 * 44100);
        for (size_t i = 0; i < 44100; ++i)
            for (int c = 0; c < 2; ++c)
                block[2 * i + static_cast<size_t>(c)] = SineValue(i, c, 44100);
        sf_writef_double(sf, block.data(), 44100);
        sf_close(sf);
    }
    struct Step {
        const char* from;
        const char* to;
        int major;
        int rate;
    } steps[] = {
        {"song.flac", "song.mp3", SF_FORMAT_MPEG, 44100},
        {"song.flac", "song.wav", SF_FORMAT_WAV, 44100},
        {"song.wav", "song.opus", SF_FORMAT_OGG, 48000},
        {"song.opus", "back.wav", SF_FORMAT_WAV, 48000},
        {"song.opus", "back.ogg", SF_FORMAT_OGG, 48000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.from) + " to " + s.to);
        const MCIDEVICEID id = MustOpen(m_scratch.Path(s.from));
        ASSERT_EQ(SaveAs(id, m_scratch.Path(s.to)), 0u);
        CloseWave(id);
        m_open.clear();
        const Decoded d = ReadBack(m_scratch.Path(s.to));
        EXPECT_EQ(d.info.format & SF_FORMAT_TYPEMASK, s.major);
        EXPECT_EQ(d.info.samplerate, s.rate);
        EXPECT_NEAR(static_cast<double>(d.info.frames), 44100.0 * s.rate / 44100, s.rate / 500.0);
        EXPECT_GE(SineSnrDb(Channel(d, 1), ToneHz(1), s.rate), 20.0);
        EXPECT_EQ(d.title, "Morning Song");
        EXPECT_EQ(d.artist, "The Choir");
    }
}

// Each saved file, opened again, plays what was saved: the output holds the tone of each channel
// for the saved length.
TEST_F(SaveKindsWave, EachSavedFilePlaysWhatWasSaved) {
    const std::string source = m_scratch.Path("source.wav");
    ASSERT_TRUE(WriteToneFile(source, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 22050,
                              [](uint64_t i, int c) { return SineValue(i, c, 44100); }));
    const MCIDEVICEID id = MustOpen(source);
    for (const char* ext : {"flac", "ogg", "opus", "mp3"}) {
        SCOPED_TRACE(ext);
        const std::string saved = m_scratch.Path(std::string("played.") + ext);
        ASSERT_EQ(SaveAs(id, saved), 0u);
        const std::string out = m_scratch.Path(std::string("out-") + ext + ".raw");
        UseDiskDriver(m_in, out);
        MessageSink sink;
        const MCIDEVICEID again = MustOpen(saved);
        const int rate = static_cast<int>(StatusOr(again, MCI_WAVE_STATUS_SAMPLESPERSEC));
        ASSERT_EQ(PlayTo(again, sink.hwnd()), 0u);
        ASSERT_TRUE(WaitForNotifications(sink, 1));
        EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
        CloseWave(again);
        m_open.pop_back();
        // 16-bit stereo as decoded; the driver may write silence before and after the sound.
        const std::vector<uint8_t> raw = ReadAllBytes(out);
        std::vector<double> left, right;
        for (size_t i = 0; i + 3 < raw.size(); i += 4) {
            left.push_back(static_cast<int16_t>(raw[i] | raw[i + 1] << 8) / 32768.0);
            right.push_back(static_cast<int16_t>(raw[i + 2] | raw[i + 3] << 8) / 32768.0);
        }
        size_t first = 0, last = left.size();
        while (first < last && left[first] == 0 && right[first] == 0)
            ++first;
        while (last > first && left[last - 1] == 0 && right[last - 1] == 0)
            --last;
        ASSERT_GT(last, first) << "nothing was played";
        EXPECT_NEAR(static_cast<double>(last - first), 0.5 * rate, 0.01 * rate) << "half a second";
        const std::vector<double> l(left.begin() + first, left.begin() + last), r(right.begin() + first, right.begin() + last);
        EXPECT_GT(ToneShare(l, ToneHz(0), rate), 0.9);
        EXPECT_GT(ToneShare(r, ToneHz(1), rate), 0.9);
    }
}

// A full disk while encoding, or a read-only folder: the cause, no file and nothing half written,
// and the sound is still there to save elsewhere.
TEST_F(SaveKindsWave, FailuresLeaveNoFileAndKeepTheSound) {
    const std::string source = m_scratch.Path("source.wav");
    WriteToneWav(source, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100 * 20);
    const MCIDEVICEID id = MustOpen(source);
    struct Row {
        const char* name;
        const char* options;
        MCIERROR expected;
    } rows[] = {
        {"full", "size=256k", MCIERR_DISK_FULL},
        {"readonly", "ro,size=256k", MCIERR_READ_ONLY_FILE_SYSTEM},
    };
    for (const Row& row : rows)
        for (const char* ext : {"flac", "ogg", "opus", "mp3"}) {
            SCOPED_TRACE(std::string(row.name) + " " + ext);
            const std::string folder = m_scratch.Path(std::string(row.name) + "-" + ext);
            TinyDisk disk(folder, row.options);
            if (!disk.Mounted())
                GTEST_SKIP() << Lacking(Lack::Root, "cannot mount a tiny file system here");
            EXPECT_EQ(SaveAs(id, folder + "/take." + ext), row.expected);
            EXPECT_TRUE(ListDir(folder).empty()) << "left " << ListDir(folder).size() << " entries";
        }
    // The sound is all there still.
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), 20000u);
    ASSERT_EQ(SaveAs(id, m_scratch.Path("after.flac")), 0u);
    EXPECT_EQ(ReadBack(m_scratch.Path("after.flac")).info.frames, 44100 * 20);
}

// MP3 holds at most two channels: a clear error naming the codec's refusal, and no file.
TEST_F(SaveKindsWave, ACodecThatRefusesIsNamedAndLeavesNoFile) {
    const std::string source = m_scratch.Path("six.wav");
    WriteToneWav(source, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, 44100, 4410);
    const MCIDEVICEID id = MustOpen(source);
    EXPECT_EQ(SaveAs(id, m_scratch.Path("six.mp3")), MCIERR_ENCODER_FAILED);
    char text[512] = "";
    mciGetErrorStringA(MCIERR_ENCODER_FAILED, text, sizeof text);
    EXPECT_NE(std::string(text).find("encoded"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Path("six.mp3")));
}

// A notified save of an encoded kind runs on the device's worker: the command returns at once,
// the device says it is saving and how far, refuses what would touch the sound, and reports the
// end; the file is whole when the report comes.
MCIERROR SaveNotified(MCIDEVICEID id, MCI_SAVE_PARMSA* record, HWND hwnd, DWORD flags = 0) {
    record->dwCallback = reinterpret_cast<DWORD_PTR>(hwnd);
    return mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_NOTIFY | flags, reinterpret_cast<DWORD_PTR>(record));
}

using SaveInBackground = WaveAudioTest;

TEST_F(SaveInBackground, ReportsProgressAndTheEnd) {
    const std::string source = m_scratch.Path("long.wav");
    WriteToneWav(source, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100 * 120);
    const MCIDEVICEID id = MustOpen(source);
    MessageSink sink;
    const std::string saved = m_scratch.Path("long.opus");
    MCI_SAVE_PARMSA record;
    record.lpfilename = saved.c_str();
    ASSERT_EQ(SaveNotified(id, &record, sink.hwnd()), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_SAVE);
    // The sound is the save's until it ends.
    MCI_PLAY_PARMS play;
    EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play)), MCIERR_NONAPPLICABLE_FUNCTION);
    std::vector<DWORD> seen;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const DWORD progress = StatusOr(id, MCI_WAVE_STATUS_SAVEPROGRESS);
            if (StatusOr(id, MCI_STATUS_MODE) == MCI_MODE_SAVE)
                seen.push_back(progress);
            return !sink.Of(MM_MCINOTIFY).empty();
        },
        120s));
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SAVERESULT), 0u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    // Progress was told between the ends, never going back.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](DWORD p) { return p > 0 && p < 1000; }));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    const Decoded d = ReadBack(saved);
    EXPECT_EQ(d.info.frames, 48000 * 120);
}

// Stop cancels: no report, no file, the sound as it was; the next save works.
TEST_F(SaveInBackground, StopCancelsWritingNothing) {
    const std::string source = m_scratch.Path("long.wav");
    WriteToneWav(source, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100 * 240);
    const MCIDEVICEID id = MustOpen(source);
    const std::string folder = m_scratch.Path("out");
    std::filesystem::create_directory(folder);
    MessageSink sink;
    const std::string saved = folder + "/long.mp3";
    MCI_SAVE_PARMSA record;
    record.lpfilename = saved.c_str();
    ASSERT_EQ(SaveNotified(id, &record, sink.hwnd()), 0u);
    ASSERT_TRUE(PumpUntil([&] { return StatusOr(id, MCI_WAVE_STATUS_SAVEPROGRESS) > 0; }, 60s));
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    // Promptly: the worker looks at the word between blocks (a generous bound, not a timing).
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SAVERESULT), MCIERR_SAVE_CANCELLED);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    PumpFor(200ms);
    EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty()) << "a stopped save is not reported";
    EXPECT_TRUE(ListDir(folder).empty()) << "left " << ListDir(folder).size() << " entries";
    EXPECT_EQ(StatusOr(id, MCI_STATUS_LENGTH), 240000u);
    EXPECT_EQ(SaveAs(id, folder + "/short.wav"), 0u);
}

// A take saved in the background leaves the take folder only once its file is named; one whose
// save failed stays there.
TEST_F(SaveInBackground, TheTakeGoesOnlyOnceSaved) {
    WriteAllBytes(m_in, RawTone(8000 * 2, 1, 8000, 16));
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 8000, 16), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForLength(id, 1000));
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    auto takes = [&] {
        size_t n = 0;
        for (const std::string& name : ListDir(m_tmp))
            n += name.rfind("take-", 0) == 0;
        return n;
    };
    ASSERT_EQ(takes(), 1u);
    sink.Clear();
    const std::string folder = m_scratch.Path("full");
    TinyDisk disk(folder, "size=64k", TinyDisk::State::Full);
    if (!disk.Mounted())
        GTEST_SKIP() << Lacking(Lack::Root, "cannot mount a tiny file system here");
    const std::string failing = folder + "/take.flac";
    MCI_SAVE_PARMSA record;
    record.lpfilename = failing.c_str();
    ASSERT_EQ(SaveNotified(id, &record, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForNotifications(sink, 1));
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_FAILURE);
    EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SAVERESULT), MCIERR_DISK_FULL);
    EXPECT_EQ(takes(), 1u);
    EXPECT_FALSE(std::filesystem::exists(failing));
    sink.Clear();
    const std::string good = m_scratch.Path("take.ogg");
    record.lpfilename = good.c_str();
    ASSERT_EQ(SaveNotified(id, &record, sink.hwnd()), 0u);
    ASSERT_TRUE(WaitForNotifications(sink, 1));
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(takes(), 0u);
    EXPECT_NEAR(static_cast<double>(ReadBack(good).info.frames), static_cast<double>(StatusOr(id, MCI_STATUS_LENGTH)) * 8, 8);
}

// A save that ended before its caller looked: its result, read once it ended, is the answer (a
// failure too), and its report is taken back, so the end is not told twice.
TEST_F(SaveInBackground, AnEndReadBeforeItsReportIsToldOnce) {
    const std::string source = m_scratch.Path("short.wav");
    WriteToneWav(source, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410);
    const MCIDEVICEID id = MustOpen(source);
    const std::string folder = m_scratch.Path("full");
    TinyDisk disk(folder, "size=64k", TinyDisk::State::Full);
    if (!disk.Mounted())
        GTEST_SKIP() << Lacking(Lack::Root, "cannot mount a tiny file system here");
    const struct {
        std::string name;
        MCIERROR result;
    } rows[] = {{m_scratch.Path("short.flac"), 0}, {folder + "/short.flac", MCIERR_DISK_FULL}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MessageSink sink;
        MCI_SAVE_PARMSA record;
        record.lpfilename = row.name.c_str();
        ASSERT_EQ(SaveNotified(id, &record, sink.hwnd()), 0u);
        // The worker ends while nothing is pumped: its report waits in the queue.
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (StatusOr(id, MCI_STATUS_MODE) == MCI_MODE_SAVE && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(10ms);
        EXPECT_EQ(StatusOr(id, MCI_WAVE_STATUS_SAVERESULT), row.result);
        PumpFor(200ms);
        EXPECT_TRUE(sink.Of(MM_MCINOTIFY).empty()) << "the end was told by the answer";
    }
}

// A name taken while the worker encoded is a question again, with the file found in the record;
// a name taken before is answered at once, as a waited save does.
TEST_F(SaveInBackground, ATakenNameIsAQuestion) {
    const std::string source = m_scratch.Path("source.wav");
    WriteToneWav(source, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100);
    const MCIDEVICEID id = MustOpen(source);
    MessageSink sink;
    const std::string name = m_scratch.Path("taken.flac");
    WriteAllBytes(name, {1, 2, 3});
    MCI_SAVE_PARMSA record;
    record.lpfilename = name.c_str();
    EXPECT_EQ(SaveNotified(id, &record, sink.hwnd()), MCIERR_FILE_EXISTS);
    EXPECT_EQ(record.existing.size, 3u);
    EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    // Agreed to replace that file: it is replaced.
    ASSERT_EQ(SaveNotified(id, &record, sink.hwnd(), MCI_SAVE_REPLACE | MCI_SAVE_EXISTING), 0u);
    ASSERT_TRUE(WaitForNotifications(sink, 1));
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(ReadBack(name).info.frames, 44100);
}

}  // namespace
