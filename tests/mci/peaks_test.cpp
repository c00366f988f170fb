// The take's peaks: the table against a plain reference over a table of inputs, the device's
// answer for a recording and for an opened file (read behind the open, a 1 GiB file included),
// and the moves of the position a released slider makes, with the sound that follows each.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/mci/waveaudio/peak_table.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/wave_format.h"
#include "tests/mci/wave_fixture.h"
#include "tests/support/tone_file.h"

namespace peaks_test {

// ---- The table against a reference ----

struct PeakInput {
    const char* name;
    SampleKind kind;
    int channels;
    // The sample of channel c at frame i on the 16-bit scale (what the format stores, scaled).
    std::function<int(uint64_t, int)> value;
};

constexpr int kRate = 8000;
constexpr uint64_t kFrames = 8000 + 37;  // a partial pair at the end

// Stores a 16-bit-scale sample in the format's layout.
void Store(SampleKind kind, int v, std::vector<uint8_t>* out) {
    switch (kind) {
    case SampleKind::U8: out->push_back(static_cast<uint8_t>(v / 256 + 128)); break;
    case SampleKind::S16:
        out->push_back(static_cast<uint8_t>(v & 0xFF));
        out->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        break;
    case SampleKind::F32: {
        const float f = static_cast<float>(v) / 32768.0f;
        uint8_t b[4];
        std::memcpy(b, &f, 4);
        out->insert(out->end(), b, b + 4);
        break;
    }
    default: FAIL() << "no such input here";
    }
}

// The plain reference: every 80 frames (10 ms at 8 kHz) the lowest and highest sample of every
// channel, read back from the bytes the way each format means them.
std::vector<MCI_WAVE_PEAK> Reference(const PeakInput& in, const std::vector<uint8_t>& raw) {
    const size_t bytes = static_cast<size_t>(BytesPerSample(in.kind));
    std::vector<MCI_WAVE_PEAK> pairs;
    const uint64_t per = kRate / 100;
    for (uint64_t start = 0; start < kFrames; start += per) {
        int lo = 1 << 20, hi = -(1 << 20);
        for (uint64_t f = start; f < std::min(kFrames, start + per); ++f)
            for (int c = 0; c < in.channels; ++c) {
                const uint8_t* p = raw.data() + (f * in.channels + c) * bytes;
                double v;
                if (in.kind == SampleKind::U8) {
                    v = p[0] == 255 ? 32767 : (p[0] - 128.0) * 256;
                } else if (in.kind == SampleKind::S16) {
                    int16_t s;
                    std::memcpy(&s, p, 2);
                    v = s;
                } else {
                    float x;
                    std::memcpy(&x, p, 4);
                    v = std::clamp(x * 32768.0, -32768.0, 32767.0);
                }
                lo = std::min(lo, static_cast<int>(v));
                hi = std::max(hi, static_cast<int>(v));
            }
        pairs.push_back({static_cast<short>(lo), static_cast<short>(hi)});
    }
    return pairs;
}

int Sine(uint64_t i, double amplitude) { return static_cast<int>(std::lround(amplitude * std::sin(i * 0.37))); }

const PeakInput kInputs[] = {
    {"Silence", SampleKind::S16, 1, [](uint64_t, int) { return 0; }},
    {"Tone", SampleKind::S16, 1, [](uint64_t i, int) { return Sine(i, 12000); }},
    {"Clipped", SampleKind::S16, 1, [](uint64_t i, int) { return std::clamp(Sine(i, 60000), -32768, 32767); }},
    {"Unsigned8", SampleKind::U8, 1, [](uint64_t i, int) { return Sine(i, 20000) / 256 * 256; }},
    {"Unsigned8Clipped", SampleKind::U8, 1, [](uint64_t i, int) { return i % 2 ? 32512 + 0 * 255 : -32768; }},
    // The left only rises and the right only falls, and the loud one changes sides halfway: a
    // table that kept one channel, or mixed them, would lose one of the extremes.
    {"StereoApart", SampleKind::S16, 2,
     [](uint64_t i, int c) {
         const bool loudLeft = i < kFrames / 2;
         const int v = std::abs(Sine(i, 20000));
         return c == 0 ? (loudLeft ? v : v / 8) : (loudLeft ? -v / 8 : -v);
     }},
    {"Float", SampleKind::F32, 2, [](uint64_t i, int c) { return c == 0 ? Sine(i, 30000) : -Sine(i, 9000); }},
};

class PeakTableInputs : public testing::TestWithParam<PeakInput> {};

// Fed in pieces of odd sizes (frames split between pieces), the table holds the reference's pairs;
// folded into columns, each column is the extremes of the pairs under it.
TEST_P(PeakTableInputs, HoldsTheReferencePairsAndFoldsThem) {
    const PeakInput& in = GetParam();
    WaveFormat format = PcmFormat(static_cast<WORD>(in.channels), kRate,
                                  static_cast<WORD>(in.kind == SampleKind::U8 ? 8 : in.kind == SampleKind::S16 ? 16 : 32),
                                  in.kind == SampleKind::F32 ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM);
    ASSERT_EQ(format.kind, in.kind);
    std::vector<uint8_t> raw;
    for (uint64_t i = 0; i < kFrames; ++i)
        for (int c = 0; c < in.channels; ++c)
            Store(in.kind, in.value(i, c), &raw);
    PeakTable table(format);
    size_t at = 0;
    for (size_t piece = 7; at < raw.size(); piece = piece * 3 % 1001 + 1) {
        const size_t n = std::min(piece, raw.size() - at);
        table.Add(raw.data() + at, n);
        at += n;
    }
    const std::vector<MCI_WAVE_PEAK> want = Reference(in, raw);
    EXPECT_EQ(table.Frames(), (want.size() - 1) * (kRate / 100)) << "the partial pair waits";
    table.Close();
    std::vector<MCI_WAVE_PEAK> got(want.size());
    ASSERT_EQ(table.Fold(want.size() * (kRate / 100), got.size(), got.data()), want.size());
    for (size_t p = 0; p < want.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "pair " << p);
        EXPECT_EQ(got[p].lo, want[p].lo);
        EXPECT_EQ(got[p].hi, want[p].hi);
    }
    // Ten columns over the whole: each the extremes of the pairs its tenth touches.
    constexpr size_t kColumns = 10;
    MCI_WAVE_PEAK columns[kColumns];
    const uint64_t length = want.size() * (kRate / 100);
    ASSERT_EQ(table.Fold(length, kColumns, columns), kColumns);
    for (size_t c = 0; c < kColumns; ++c) {
        const size_t first = want.size() * c / kColumns, last = (want.size() * (c + 1) + kColumns - 1) / kColumns;
        short lo = want[first].lo, hi = want[first].hi;
        for (size_t p = first; p < last; ++p) {
            lo = std::min(lo, want[p].lo);
            hi = std::max(hi, want[p].hi);
        }
        EXPECT_EQ(columns[c].lo, lo) << "column " << c;
        EXPECT_EQ(columns[c].hi, hi) << "column " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, PeakTableInputs, testing::ValuesIn(kInputs),
                         [](const testing::TestParamInfo<PeakInput>& i) { return std::string(i.param.name); });

// Columns past what is measured are not told: a take so far fills the track from the left.
TEST(PeakTableFold, TellsOnlyTheColumnsMeasuredSoFar) {
    PeakTable table(PcmFormat(1, kRate, 16));
    table.AddSilence(kRate / 2);  // half of a second's length
    MCI_WAVE_PEAK columns[10];
    EXPECT_EQ(table.Fold(kRate, 10, columns), 5u);
    table.AddSilence(kRate / 2);
    EXPECT_EQ(table.Fold(kRate, 10, columns), 10u);
    EXPECT_EQ(table.Fold(0, 10, columns), 0u) << "nothing to draw of an empty content";
}

// A long take folds into any number of columns as a plain scan of its pairs would: each column the
// extremes of the pairs it touches, whether it lies within a second, astride one, or spans many.
TEST(PeakTableFold, ALongTakeFoldsAsAPlainScanOfItsPairs) {
    constexpr uint64_t kPer = kRate / 100;
    constexpr uint64_t kPairs = 123 * 100 + 37;
    std::vector<MCI_WAVE_PEAK> pairs;
    std::vector<uint8_t> raw;
    uint32_t seed = 12345;
    for (uint64_t p = 0; p < kPairs; ++p) {
        seed = seed * 1103515245 + 12345;
        const auto hi = static_cast<int16_t>((seed >> 8) % 30000);
        const auto lo = static_cast<int16_t>(-static_cast<int>((seed >> 16) % 30000));
        pairs.push_back({lo, hi});
        for (uint64_t f = 0; f < kPer; ++f) {
            const int16_t v = f == 3 ? hi : f == 50 ? lo : static_cast<int16_t>(lo / 2 + hi / 2);
            raw.push_back(static_cast<uint8_t>(v & 0xFF));
            raw.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
    }
    PeakTable table(PcmFormat(1, kRate, 16));
    for (size_t at = 0; at < raw.size(); at += 16384)
        table.Add(raw.data() + at, std::min<size_t>(16384, raw.size() - at));
    table.Close();
    const uint64_t length = kPairs * kPer;
    for (size_t columns : {size_t{1}, size_t{3}, size_t{7}, size_t{200}, size_t{1999}, size_t{kPairs}, size_t{kPairs + 5}}) {
        SCOPED_TRACE(testing::Message() << columns << " columns");
        std::vector<MCI_WAVE_PEAK> got(columns);
        ASSERT_EQ(table.Fold(length, columns, got.data()), columns);
        for (size_t c = 0; c < columns; ++c) {
            const uint64_t start = length * c / columns;
            const uint64_t end = std::max(length * (c + 1) / columns, start + 1);
            const uint64_t first = start / kPer, last = std::min<uint64_t>((end + kPer - 1) / kPer, kPairs);
            MCI_WAVE_PEAK want = pairs[first];
            for (uint64_t p = first; p < last; ++p) {
                want.lo = std::min(want.lo, pairs[p].lo);
                want.hi = std::max(want.hi, pairs[p].hi);
            }
            ASSERT_EQ(got[c].lo, want.lo) << "column " << c;
            ASSERT_EQ(got[c].hi, want.hi) << "column " << c;
        }
    }
    // A take that keeps the start of this one folds its kept part the same way.
    constexpr uint64_t kKept = 250 * kPer + 17;
    PeakTable kept(PcmFormat(1, kRate, 16));
    kept.Keep(table, kKept);
    kept.Close();
    MCI_WAVE_PEAK whole;
    ASSERT_EQ(kept.Fold(kKept, 1, &whole), 1u);
    MCI_WAVE_PEAK want = pairs[0];
    for (uint64_t p = 0; p <= kKept / kPer; ++p) {
        want.lo = std::min(want.lo, pairs[p].lo);
        want.hi = std::max(want.hi, pairs[p].hi);
    }
    EXPECT_EQ(whole.lo, want.lo);
    EXPECT_EQ(whole.hi, want.hi);
}

// A new take keeps the first frames of the old one: their pairs come first, the new sound after
// them in its own place, even where the old table was not read that far yet.
TEST(PeakTableKeep, KeptPairsComeFirstAndTheNewSoundFollowsInItsPlace) {
    const WaveFormat f = PcmFormat(1, kRate, 16);
    PeakTable old(f);
    const std::vector<uint8_t> loud(2 * kRate / 100, 0x7F);  // one pair of 0x7F7F
    old.Add(loud.data(), loud.size());
    old.AddSilence(kRate / 100);
    for (uint64_t keep : {uint64_t{2 * kRate / 100}, uint64_t{5 * kRate / 100}}) {
        SCOPED_TRACE(keep);
        PeakTable take(f);
        take.Keep(old, keep);
        EXPECT_EQ(take.Frames(), keep);
        take.Add(loud.data(), loud.size());
        EXPECT_EQ(take.Frames(), keep + kRate / 100);
        std::vector<MCI_WAVE_PEAK> pairs(keep / (kRate / 100) + 1);
        ASSERT_EQ(take.Fold(take.Frames(), pairs.size(), pairs.data()), pairs.size());
        EXPECT_EQ(pairs[0].hi, 0x7F7F);
        EXPECT_EQ(pairs[1].hi, 0);
        EXPECT_EQ(pairs.back().hi, 0x7F7F) << "the new sound after the kept";
    }
}

// ---- The device's answer ----

MCIERROR AskPeaks(MCIDEVICEID id, std::vector<MCI_WAVE_PEAK>* columns, MCI_WAVE_PEAKS_PARMS* p) {
    p->dwColumns = static_cast<DWORD>(columns->size());
    p->lpPeaks = columns->data();
    return mciSendCommandA(id, MCI_WAVE_PEAKS, MCI_WAIT, reinterpret_cast<DWORD_PTR>(p));
}

// Loud, silent, loud: a third each.
double ToneSilenceTone(uint64_t i, uint64_t frames) {
    return (i >= frames / 3 && i < 2 * frames / 3) ? 0.0 : 0.6 * std::sin(i * 0.2);
}

// Three thirds of columns: the outer ones loud, the middle one silent.
void ExpectLoudQuietLoud(const std::vector<MCI_WAVE_PEAK>& c) {
    const size_t n = c.size();
    for (size_t i = 0; i < n; ++i) {
        const bool edge = i == n / 3 || i == n / 3 - 1 || i == 2 * n / 3 || i == 2 * n / 3 - 1;
        if (edge)
            continue;  // a column astride a boundary may hold either
        SCOPED_TRACE(testing::Message() << "column " << i << " of " << n);
        if (i < n / 3 || i >= 2 * n / 3) {
            EXPECT_GT(c[i].hi, 15000);
            EXPECT_LT(c[i].lo, -15000);
        } else {
            EXPECT_EQ(c[i].hi, 0);
            EXPECT_EQ(c[i].lo, 0);
        }
    }
}

TEST_F(WaveAudioTest, AnOpenedFilesPeaksAreReadBehindTheOpen) {
    const std::string wav = m_scratch.Path("tst.flac");
    constexpr uint64_t kLen = 3 * 8000;
    ASSERT_TRUE(WriteToneFile(wav, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 8000, kLen,
                              [](uint64_t i, int) { return ToneSilenceTone(i, kLen); }));
    const MCIDEVICEID id = MustOpen(wav);
    std::vector<MCI_WAVE_PEAK> columns(60);
    MCI_WAVE_PEAKS_PARMS p;
    ASSERT_TRUE(PumpUntil([&] { return AskPeaks(id, &columns, &p) == 0 && p.dwReady == 1000; }, 20s));
    EXPECT_EQ(p.dwFilled, 60u);
    EXPECT_EQ(p.dwLength, 3000u);
    ExpectLoudQuietLoud(columns);
    MCI_WAVE_PEAKS_PARMS none;
    none.dwColumns = 4;
    EXPECT_EQ(mciSendCommandA(id, MCI_WAVE_PEAKS, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&none)), MCIERR_MISSING_PARAMETER);
}

// A recording's peaks come from the writer as it writes: the track fills while recording, and
// after Stop the whole take is there.
TEST_F(WaveAudioTest, ARecordingsPeaksFillAsItIsWrittenAndStayAfterStop) {
    constexpr uint64_t kLen = 3 * 8000;
    std::vector<uint8_t> raw;
    for (uint64_t i = 0; i < kLen; ++i) {
        const auto s = static_cast<int16_t>(std::lround(32767 * ToneSilenceTone(i, kLen)));
        raw.push_back(static_cast<uint8_t>(s & 0xFF));
        raw.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    WriteAllBytes(m_in, raw);
    UseDiskDriver(m_in, m_out, /*realTime=*/true);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen("");
    ASSERT_EQ(SetFormat(id, 1, 8000, 16), 0u);
    ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u);
    std::vector<MCI_WAVE_PEAK> columns(30);
    MCI_WAVE_PEAKS_PARMS p;
    ASSERT_TRUE(PumpUntil([&] { return AskPeaks(id, &columns, &p) == 0 && p.dwFilled >= 5; }, 20s))
        << "the take so far is drawn while it records";
    EXPECT_GT(columns[0].hi, 15000);
    ASSERT_TRUE(WaitForLength(id, 3100));
    ASSERT_EQ(Generic(id, MCI_STOP), 0u);
    ASSERT_TRUE(PumpUntil([&] { return AskPeaks(id, &columns, &p) == 0 && p.dwReady == 1000; }, 20s));
    // The driver gives silence after its input ends: the take is the three thirds, then quiet.
    const size_t loud = static_cast<size_t>(30 * 3000 / p.dwLength);
    columns.resize(loud);
    std::vector<MCI_WAVE_PEAK> again(30);
    ASSERT_EQ(AskPeaks(id, &again, &p), 0u);
    EXPECT_EQ(p.dwFilled, 30u);
    std::copy(again.begin(), again.begin() + static_cast<std::ptrdiff_t>(loud), columns.begin());
    ExpectLoudQuietLoud(columns);
}

// A sparse WAV of 1 GiB of silence (quick to make), mono 16-bit at 8 kHz.
constexpr uint64_t kGibibyte = uint64_t{1} << 30;
void MakeGibibyteWav(const std::string& wav) {
    const std::vector<uint8_t> header = BuildWaveHeader(FmtBodyOf(PcmFormat(1, 8000, 16)), kGibibyte, false);
    const int fd = open(wav.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(header.size() + kGibibyte)), 0);
    close(fd);
}

// The device's reader threads alive in this process, by the name it gives them.
int PeakReaderThreads() {
    int n = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        n += name == "miravell-peaks" ? 1 : 0;
    }
    return n;
}

// A window's pace: the window asks again every quarter second while a file is read; a test asks
// a little more often, but not so often that its folding holds the reader back.
constexpr auto kAskEvery = 20ms;

// A file of 1 GiB opens as fast as its header reads: its peaks are still being read as the open
// answers, with their progress told, and are all there later.
TEST_F(WaveAudioTest, AGibibyteFileOpensAtOnceAndIsDrawnLater) {
    const std::string wav = m_scratch.Path("big.wav");
    ASSERT_NO_FATAL_FAILURE(MakeGibibyteWav(wav));
    const auto opening = std::chrono::steady_clock::now();
    const MCIDEVICEID id = MustOpen(wav);
    const auto opened = std::chrono::steady_clock::now() - opening;
    std::vector<MCI_WAVE_PEAK> columns(200);
    MCI_WAVE_PEAKS_PARMS p;
    ASSERT_EQ(AskPeaks(id, &columns, &p), 0u);
    EXPECT_LT(p.dwReady, 1000u) << "the open waited for the whole file";
    EXPECT_LT(p.dwFilled, 200u);
    DWORD seen = p.dwReady;
    bool grew = false;
    // Reading a gibibyte is bounded by the disk and a core, several times over under a sanitizer:
    // the bound only says that it ends.
    ASSERT_TRUE(PumpUntil([&] {
        std::this_thread::sleep_for(kAskEvery);
        if (AskPeaks(id, &columns, &p) != 0)
            return false;
        grew = grew || (p.dwReady > seen && p.dwReady < 1000);
        return p.dwReady == 1000;
    }, 600s)) << "read " << p.dwReady << " per mille";
    const auto drawn = std::chrono::steady_clock::now() - opening;
    // The open is a header's read: a small share of the whole file's, however fast the machine.
    EXPECT_LT(opened * 10, drawn) << "the open took " << std::chrono::duration_cast<std::chrono::milliseconds>(opened).count()
                                  << " ms of the " << std::chrono::duration_cast<std::chrono::milliseconds>(drawn).count()
                                  << " ms the drawing took";
    EXPECT_TRUE(grew) << "the progress was told on the way";
    EXPECT_EQ(p.dwFilled, 200u);
    EXPECT_EQ(p.dwLength, kGibibyte / 2 * 1000 / 8000);
    EXPECT_TRUE(std::all_of(columns.begin(), columns.end(), [](MCI_WAVE_PEAK c) { return c.lo == 0 && c.hi == 0; }));
    // Closing while it reads stops the reader within one read: a small share of the whole read.
    const MCIDEVICEID again = MustOpen(wav);
    ASSERT_EQ(AskPeaks(again, &columns, &p), 0u);
    ASSERT_LT(p.dwReady, 1000u);
    const auto closing = std::chrono::steady_clock::now();
    EXPECT_EQ(CloseWave(again), 0u);
    const auto closed = std::chrono::steady_clock::now() - closing;
    m_open.erase(std::find(m_open.begin(), m_open.end(), again));
    EXPECT_LT(closed * 10, drawn) << "the close waited for the reader to read on";
}

// The reader is the content's: when the content goes (closed, discarded, recorded over), the
// reading stops and its thread is gone by the time the command returns, a gibibyte still unread.
enum class Goes { Close, Discard, RecordOver };
struct GoesCase {
    const char* name;
    Goes how;
};

class ReaderGoes : public WaveAudioTest, public testing::WithParamInterface<GoesCase> {};

TEST_P(ReaderGoes, WithItsContentAndLeavesNoThread) {
    const std::string wav = m_scratch.Path("big.wav");
    ASSERT_NO_FATAL_FAILURE(MakeGibibyteWav(wav));
    WriteAllBytes(m_in, std::vector<uint8_t>(16000, 0));
    UseDiskDriver(m_in, m_out);
    MessageSink sink;
    const MCIDEVICEID id = MustOpen(wav);
    std::vector<MCI_WAVE_PEAK> columns(10);
    MCI_WAVE_PEAKS_PARMS p;
    ASSERT_EQ(AskPeaks(id, &columns, &p), 0u);
    ASSERT_LT(p.dwReady, 1000u) << "read already: nothing to stop";
    EXPECT_EQ(PeakReaderThreads(), 1);
    switch (GetParam().how) {
    case Goes::Close:
        ASSERT_EQ(CloseWave(id), 0u);
        m_open.erase(std::find(m_open.begin(), m_open.end(), id));
        break;
    case Goes::Discard: ASSERT_EQ(Generic(id, MCI_DELETE), 0u); break;
    case Goes::RecordOver: ASSERT_EQ(RecordTo(id, sink.hwnd()), 0u); break;
    }
    EXPECT_EQ(PeakReaderThreads(), 0) << "the reader outlived its content";
}

INSTANTIATE_TEST_SUITE_P(Contents, ReaderGoes,
                         testing::Values(GoesCase{"Closed", Goes::Close}, GoesCase{"Discarded", Goes::Discard},
                                         GoesCase{"RecordedOver", Goes::RecordOver}),
                         [](const testing::TestParamInfo<GoesCase>& i) { return std::string(i.param.name); });

// Once a file's drawing is all read, its reader's thread is joined: none is left to run, and a
// process forked then (a save's child, say) carries no thread of it that was never joined, which
// ThreadSanitizer reports at the child's exit.
TEST_F(WaveAudioTest, AReaderThatHasReadAllIsJoined) {
    const std::string wav = m_scratch.Path("short.wav");
    WriteToneWav(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 8000);
    const MCIDEVICEID id = MustOpen(wav);
    std::vector<MCI_WAVE_PEAK> columns(10);
    MCI_WAVE_PEAKS_PARMS p;
    ASSERT_TRUE(PumpUntil([&] { return AskPeaks(id, &columns, &p) == 0 && p.dwReady == 1000; }, 20s));
    EXPECT_EQ(PeakReaderThreads(), 0) << "all was told read while the reader still ran";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's exit found a thread of the parent's reader never joined";
}

// ---- Moves ----

// A ramp whose sample tells its frame, never 0 (the driver's silence).
constexpr int kMoveRate = 8000;
constexpr uint64_t kMoveFrames = 2 * kMoveRate;
int16_t RampAt(uint64_t i) { return static_cast<int16_t>(i + 1); }

enum class State { Playing, Paused, Stopped };
struct MoveCase {
    const char* name;
    State state;
    DWORD to;        // ms asked for
    DWORD at;        // ms the position shows at once
};

class Moves : public WaveAudioTest, public testing::WithParamInterface<MoveCase> {
protected:
    void SetUp() override {
        WaveAudioTest::SetUp();
        UseDiskDriver(m_in, m_out, /*realTime=*/true);
        m_wav = m_scratch.Path("ramp.wav");
        std::vector<uint8_t> bytes = BuildWaveHeader(FmtBodyOf(PcmFormat(1, kMoveRate, 16)), kMoveFrames * 2, false);
        for (uint64_t i = 0; i < kMoveFrames; ++i) {
            const int16_t s = RampAt(i);
            bytes.push_back(static_cast<uint8_t>(s & 0xFF));
            bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
        }
        WriteAllBytes(m_wav, bytes);
    }
    std::string m_wav;
};

// The released slider's move: the position shows the new place at once, and the sound that
// follows starts there (playing: at once; paused: at the resume; stopped: at the next Play).
TEST_P(Moves, ThePositionAndTheSoundThatFollows) {
    const MoveCase c = GetParam();
    MessageSink sink;
    const MCIDEVICEID id = MustOpen(m_wav);
    if (c.state != State::Stopped) {
        ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
        ASSERT_TRUE(PumpUntil([&] { return StatusOr(id, MCI_STATUS_POSITION, 0) >= 300; }, 10s));
        if (c.state == State::Paused) {
            ASSERT_EQ(Generic(id, MCI_PAUSE), 0u);
        }
    }
    MCI_SEEK_PARMS seek;
    seek.dwTo = c.to;
    ASSERT_EQ(mciSendCommandA(id, MCI_SEEK, MCI_TO | MCI_WAIT | MCI_WAVE_SEEK_KEEP_PLAYING, reinterpret_cast<DWORD_PTR>(&seek)), 0u);
    const DWORD now = StatusOr(id, MCI_STATUS_POSITION);
    EXPECT_GE(now, c.at);
    EXPECT_LE(now, c.at + (c.state == State::Playing ? 150u : 0u));
    const DWORD wantMode = c.state == State::Playing ? MCI_MODE_PLAY : c.state == State::Paused ? MCI_MODE_PAUSE : MCI_MODE_STOP;
    if (c.at < 2000 || c.state != State::Playing) {  // a play moved to its end may have ended already
        EXPECT_EQ(StatusOr(id, MCI_STATUS_MODE), wantMode);
    }
    if (c.state == State::Paused) {
        PumpFor(200ms);
        EXPECT_EQ(StatusOr(id, MCI_STATUS_POSITION), c.at) << "a moved pause stays where it was put";
        ASSERT_EQ(Generic(id, MCI_RESUME), 0u);
    } else if (c.state == State::Stopped) {
        ASSERT_EQ(PlayTo(id, sink.hwnd()), 0u);
    }
    ASSERT_TRUE(WaitForNotifications(sink, 1));
    EXPECT_EQ(sink.Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL) << "one report, for the end";
    EXPECT_EQ(StatusOr(id, MCI_STATUS_POSITION), 2000u);
    ASSERT_EQ(CloseWave(id), 0u);
    m_open.clear();
    // The last stream's output (each play opens the driver's file afresh): from the new place to the end.
    const std::vector<uint8_t> raw = ReadAllBytes(m_out);
    std::vector<int16_t> sound;
    for (size_t b = 0; b + 2 <= raw.size(); b += 2) {
        int16_t s;
        std::memcpy(&s, raw.data() + b, 2);
        if (s != 0)
            sound.push_back(s);
    }
    const uint64_t from = uint64_t{c.at} * kMoveRate / 1000;
    ASSERT_EQ(sound.size(), kMoveFrames - from);
    if (!sound.empty()) {
        EXPECT_EQ(sound.front(), RampAt(from));
        EXPECT_EQ(sound.back(), RampAt(kMoveFrames - 1));
    }
    PumpFor(50ms);
    EXPECT_EQ(sink.Of(MM_MCINOTIFY).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Released, Moves,
    testing::Values(MoveCase{"PlayingToStart", State::Playing, 0, 0}, MoveCase{"PlayingToMiddle", State::Playing, 1000, 1000},
                    MoveCase{"PlayingToEnd", State::Playing, 2000, 2000}, MoveCase{"PlayingPastEnd", State::Playing, 9000, 2000},
                    MoveCase{"PausedToStart", State::Paused, 0, 0}, MoveCase{"PausedToMiddle", State::Paused, 1000, 1000},
                    MoveCase{"PausedToEnd", State::Paused, 2000, 2000}, MoveCase{"PausedPastEnd", State::Paused, 9000, 2000},
                    MoveCase{"StoppedToStart", State::Stopped, 0, 0}, MoveCase{"StoppedToMiddle", State::Stopped, 1000, 1000},
                    MoveCase{"StoppedToEnd", State::Stopped, 2000, 2000}, MoveCase{"StoppedPastEnd", State::Stopped, 9000, 2000}),
    [](const testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

}  // namespace peaks_test
