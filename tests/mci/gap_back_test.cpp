// A loss the server's clock shows seconds after it: its silence goes back into the take file at its
// place, the sound after it moved on, and the peaks drawn again from there. A kill at any moment of
// the move leaves every frame of sound on disk (some twice at worst), a disk that is full leaves the
// take as it was, and the writer goes on at the new end.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/mci/waveaudio/peak_table.h"
#include "platform/mci/waveaudio/take_file.h"
#include "platform/mci/waveaudio/wave_format.h"
#include "tests/mci/file_calls.h"
#include "tests/mci/wave_fixture.h"

namespace gap_back_test {

constexpr DWORD kRate = 8000;  // 80 frames a pair of peaks

// Frames numbered from 1 in the format's layout (0 is silence in 16 bits, 0x80 in 8), each sample
// its frame's number, so a test sees where every frame went.
std::vector<uint8_t> Numbered(const WaveFormat& f, uint64_t first, uint64_t frames) {
    std::vector<uint8_t> out;
    for (uint64_t i = first; i < first + frames; ++i)
        for (WORD c = 0; c < f.channels; ++c) {
            if (f.bits == 8) {
                out.push_back(static_cast<uint8_t>(0x81 + i % 120));
            } else {
                // A second channel carries the number's high part: a long take's frames stay apart.
                const auto v = static_cast<int16_t>(1 + (c == 0 ? i % 30000 : i / 30000 % 30000));
                out.push_back(static_cast<uint8_t>(v & 0xFF));
                out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
            }
        }
    return out;
}

std::vector<uint8_t> Silence(const WaveFormat& f, uint64_t frames) {
    return std::vector<uint8_t>(frames * f.blockAlign, f.bits == 8 ? 0x80 : 0);
}

// Every whole pair of peaks of a table, folded one column a pair.
std::vector<MCI_WAVE_PEAK> PairsOf(const PeakTable& t, uint64_t frames) {
    const uint64_t whole = frames - frames % t.FramesPerPair();
    std::vector<MCI_WAVE_PEAK> pairs(whole / t.FramesPerPair());
    EXPECT_EQ(t.Fold(whole, pairs.size(), pairs.data()), pairs.size());
    return pairs;
}

class GapBack : public WaveAudioTest {
protected:
    void TearDown() override {
        file_calls::Stop();
        WaveAudioTest::TearDown();
    }
    // A take of `frames` numbered frames, its peaks added as the writer adds them.
    void Record(const WaveFormat& f, uint64_t frames) {
        ASSERT_EQ(TakeFile::Create(f, nullptr, 0, &m_file), 0u);
        m_peaks = std::make_unique<PeakTable>(f);
        m_sound = Numbered(f, 0, frames);
        ASSERT_TRUE(m_file->Append(m_sound.data(), m_sound.size()));
        m_peaks->Add(m_sound.data(), m_sound.size());
    }
    std::vector<uint8_t> SoundOnDisk() const {
        std::vector<uint8_t> all = ReadAllBytes(m_file->Path());
        all.erase(all.begin(), all.begin() + static_cast<long>(m_file->DataOffset()));
        return all;
    }
    std::unique_ptr<TakeFile> m_file;
    std::unique_ptr<PeakTable> m_peaks;
    std::vector<uint8_t> m_sound;
};

struct GapCase {
    const char* name;
    WORD channels, bits;
    uint64_t frames;  // recorded
    uint64_t kept;    // of them, kept from before this recording
    uint64_t gap, back;
    uint64_t placedBack;  // where the silence must land, frames before the end
};

void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class GapBackPlaces : public GapBack, public testing::WithParamInterface<GapCase> {};

TEST_P(GapBackPlaces, TheSilenceIsAtItsPlaceAndTheSoundAfterItFollows) {
    const GapCase& c = GetParam();
    const WaveFormat f = PcmFormat(c.channels, kRate, c.bits);
    Record(f, c.frames);
    ASSERT_TRUE(InsertGap(m_file.get(), m_peaks.get(), c.kept, c.gap, c.back));
    // The writer goes on at the new end.
    const std::vector<uint8_t> more = Numbered(f, c.frames, 50);
    ASSERT_TRUE(m_file->Append(more.data(), more.size()));
    m_peaks->Add(more.data(), more.size());

    const size_t at = static_cast<size_t>((c.frames - c.placedBack) * f.blockAlign);
    std::vector<uint8_t> want(m_sound.begin(), m_sound.begin() + static_cast<long>(at));
    const std::vector<uint8_t> silence = Silence(f, c.gap);
    want.insert(want.end(), silence.begin(), silence.end());
    want.insert(want.end(), m_sound.begin() + static_cast<long>(at), m_sound.end());
    want.insert(want.end(), more.begin(), more.end());
    const std::vector<uint8_t> disk = SoundOnDisk();
    ASSERT_EQ(disk.size(), want.size());
    EXPECT_TRUE(disk == want) << "first difference at byte "
                              << std::mismatch(disk.begin(), disk.end(), want.begin()).first - disk.begin();
    EXPECT_EQ(m_file->WrittenBytes(), want.size());

    // The peaks are those of the sound as it now lies.
    PeakTable fresh(f);
    fresh.Add(want.data(), want.size());
    const uint64_t length = want.size() / f.blockAlign;
    ASSERT_EQ(m_peaks->Frames(), fresh.Frames());
    const std::vector<MCI_WAVE_PEAK> got = PairsOf(*m_peaks, length), expected = PairsOf(fresh, length);
    for (size_t p = 0; p < expected.size(); ++p) {
        ASSERT_EQ(got[p].lo, expected[p].lo) << "pair " << p;
        ASSERT_EQ(got[p].hi, expected[p].hi) << "pair " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, GapBackPlaces,
    testing::Values(
        // Half a second of silence 3 s back, inside a pair of peaks.
        GapCase{"SecondsBack", 1, 16, 40000, 0, 4000, 24037, 24037},
        // A short loss further back than it is long, in 8-bit stereo (silence is 0x80).
        GapCase{"EightBitStereo", 2, 8, 9000, 0, 37, 3001, 3001},
        // Longer than the sound it moves on.
        GapCase{"LongerThanWhatMoves", 1, 16, 9000, 0, 500, 30, 30},
        // Told as the writer reaches it: at the end.
        GapCase{"AtTheEnd", 1, 16, 9000, 0, 64, 0, 0},
        // Never into the sound kept from before this recording.
        GapCase{"NotIntoTheKeptSound", 2, 16, 9000, 6000, 80, 5000, 3000}),
    [](const testing::TestParamInfo<GapCase>& i) { return std::string(i.param.name); });

// A kill after any of the move's writes: replayed write by write onto the take as it was, every frame
// of sound is on disk in its order after each one (some twice), and none is lost.
TEST_F(GapBack, AKillPartWayLosesNoSound) {
    const WaveFormat f = PcmFormat(2, kRate, 16);
    // Moved in runs of a mebibyte: 3 MiB back, so the move takes several writes.
    const uint64_t back = (3u << 20) / f.blockAlign, frames = back + 1000;
    Record(f, frames);
    const std::vector<uint8_t> start = ReadAllBytes(m_file->Path());
    file_calls::Watch("take-");
    ASSERT_TRUE(InsertGap(m_file.get(), m_peaks.get(), 0, 800, back));
    std::vector<file_calls::Event> writes;
    for (file_calls::Event& e : file_calls::Stop())
        if (e.call == file_calls::Call::Pwrite || e.call == file_calls::Call::Write)
            writes.push_back(std::move(e));
    ASSERT_GE(writes.size(), 4u) << "the file grows, then the sound moves in runs";

    std::vector<uint8_t> disk = start;
    for (size_t w = 0; w < writes.size(); ++w) {
        const file_calls::Event& e = writes[w];
        ASSERT_GE(e.offset, 0);
        const auto off = static_cast<size_t>(e.offset);
        if (disk.size() < off + e.bytes.size())
            disk.resize(off + e.bytes.size());
        std::copy(e.bytes.begin(), e.bytes.end(), disk.begin() + static_cast<long>(off));
        // What the next start reads: the sound up to the file's end. Every frame's number in order
        // (a repeat goes back, then on again), none missing.
        uint64_t next = 0;
        for (size_t b = m_file->DataOffset(); b + 4 <= disk.size(); b += 4) {
            const int low = static_cast<int16_t>(disk[b] | disk[b + 1] << 8) - 1;
            const int high = static_cast<int16_t>(disk[b + 2] | disk[b + 3] << 8) - 1;
            if (low >= 0 && high >= 0 && static_cast<uint64_t>(low) + 30000u * static_cast<uint64_t>(high) == next)
                ++next;
        }
        EXPECT_EQ(next, frames) << "after write " << w + 1 << " of " << writes.size() << ": frame " << next
                                << " is missing";
    }
}

// A disk that is full as the file grows: refused with its cause, and the take as it was.
TEST_F(GapBack, AFullDiskLeavesTheTakeAsItWas) {
    const WaveFormat f = PcmFormat(1, kRate, 16);
    Record(f, 9000);
    const std::vector<uint8_t> before = ReadAllBytes(m_file->Path());
    file_calls::Watch("take-");
    file_calls::Fail(file_calls::Call::Pwrite, ENOSPC);
    errno = 0;
    EXPECT_FALSE(InsertGap(m_file.get(), m_peaks.get(), 0, 100, 3000));
    EXPECT_EQ(errno, ENOSPC);
    file_calls::Stop();
    EXPECT_TRUE(ReadAllBytes(m_file->Path()) == before) << "the take is as it was";
    EXPECT_EQ(m_file->WrittenBytes(), m_sound.size());
}

}  // namespace gap_back_test
