// The capture's ring keeps the sound and the gaps the server tells in one order, each gap at its
// place however many wait for the writer, and tells the callback what it could not keep.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/mci/waveaudio/capture_ring.h"

namespace {

// A gap's frames come out as this byte, so the test sees where each one landed.
constexpr uint8_t kGapByte = 0xEE;

// The writer's side as the recorder does it: sound as it lies, a gap as its frames of silence;
// at most budget bytes of the ring (marks included), all of it when budget is 0.
void TakeInto(CaptureRing& ring, size_t frameBytes, std::vector<uint8_t>* out, size_t budget = 0) {
    const uint64_t end = budget == 0 ? UINT64_MAX : ring.Taken() + budget;
    CaptureRing::Piece piece;
    while (ring.Taken() < end && ring.Next(&piece)) {
        if (piece.gapFrames > 0) {
            out->insert(out->end() - static_cast<long>(piece.gapBack * frameBytes), piece.gapFrames * frameBytes, kGapByte);
            continue;
        }
        const size_t n = static_cast<size_t>(std::min<uint64_t>(piece.bytes, end - ring.Taken()));
        out->insert(out->end(), piece.sound, piece.sound + n);
        ring.Took(n);
    }
}

// Frames of sound numbered from `first`, each byte its frame's number (never the gap's byte).
std::vector<uint8_t> SoundFrames(size_t first, size_t frames, size_t frameBytes) {
    std::vector<uint8_t> sound;
    for (size_t f = first; f < first + frames; ++f)
        sound.insert(sound.end(), frameBytes, static_cast<uint8_t>(f % 200));
    return sound;
}

struct RingCase {
    const char* name;
    size_t frameBytes;
    size_t soundFrames;  // per put
    uint64_t gapFrames;  // after every put
    int rounds;          // puts, each followed by its gap
    int takeEvery;       // the writer takes after this many rounds (0: only at the end)
    size_t budget;       // ring bytes per take (0: all there is)
    uint64_t gapBack = 0;  // each gap goes this many frames before the sound put ahead of it
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class CaptureRingOrder : public testing::TestWithParam<RingCase> {};

// Whatever the writer's pace, what comes out is every kept frame and every gap, in the order put.
TEST_P(CaptureRingOrder, SoundAndGapsComeOutInTheOrderTheyCame) {
    const RingCase c = GetParam();
    CaptureRing ring(64 * 1024, c.frameBytes);
    std::vector<uint8_t> expected, out;
    size_t frame = 0;
    for (int round = 0; round < c.rounds; ++round) {
        const std::vector<uint8_t> sound = SoundFrames(frame, c.soundFrames, c.frameBytes);
        frame += c.soundFrames;
        ASSERT_EQ(ring.PutSound(sound.data(), sound.size()), sound.size()) << "round " << round;
        expected.insert(expected.end(), sound.begin(), sound.end());
        ASSERT_TRUE(ring.PutGap(c.gapFrames, c.gapBack)) << "round " << round;
        expected.insert(expected.end() - static_cast<long>(c.gapBack * c.frameBytes), c.gapFrames * c.frameBytes, kGapByte);
        if (c.takeEvery > 0 && (round + 1) % c.takeEvery == 0)
            TakeInto(ring, c.frameBytes, &out, c.budget);
    }
    TakeInto(ring, c.frameBytes, &out);
    EXPECT_EQ(ring.Held(), 0u);
    ASSERT_EQ(out.size(), expected.size());
    EXPECT_TRUE(out == expected) << "a gap or a sound out of its place";
}

INSTANTIATE_TEST_SUITE_P(
    Paces, CaptureRingOrder,
    testing::Values(
        // More gaps wait for a held writer than the old marks could hold (64): each still in its place.
        RingCase{"ManyGapsWhileTheWriterWaits", 4, 16, 3, 500, 0, 0},
        // Long gaps cost the ring a mark each, not their silence: 2 s of gaps in a 64 KiB ring.
        RingCase{"LongGapsTakeNoRoom", 4, 8, 44100, 40, 0, 0},
        // The writer keeps up and the marks and sound run round the ring's end many times.
        RingCase{"AroundTheRingsEnd", 6, 700, 5, 400, 3, 0},
        // A writer that takes a little at a time ends its turns inside sound and inside marks.
        RingCase{"SmallTurns", 2, 300, 7, 300, 1, 611},
        // Gaps of nothing (the server told none) add nothing.
        RingCase{"EmptyGaps", 4, 50, 0, 100, 2, 0},
        // Gaps found later, each some frames back among the sound before its mark, in small turns
        // that end inside their two words: each still at its place.
        RingCase{"GapsFoundLater", 2, 300, 7, 300, 1, 611, 120}),
    [](const testing::TestParamInfo<RingCase>& i) { return std::string(i.param.name); });

// A full ring keeps the whole frames that fit and says how many; a gap whose mark has no room is
// refused, so the recorder counts it as sound lost; once the writer took its share both fit again.
TEST(CaptureRingFull, KeepsWhatFitsAndRefusesWhatDoesNot) {
    constexpr size_t kFrame = 4;
    CaptureRing ring(4096, kFrame);
    const std::vector<uint8_t> sound = SoundFrames(0, 2000, kFrame);  // 8000 bytes: more than the ring
    const size_t kept = ring.PutSound(sound.data(), sound.size());
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, sound.size());
    EXPECT_EQ(kept % kFrame, 0u) << "whole frames only";
    EXPECT_EQ(ring.PutSound(sound.data(), kFrame), 0u) << "no room left for a frame";
    EXPECT_FALSE(ring.PutGap(10)) << "no room left for a mark";
    std::vector<uint8_t> out;
    TakeInto(ring, kFrame, &out);
    ASSERT_EQ(out.size(), kept);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), sound.begin()));
    EXPECT_TRUE(ring.PutGap(10));
    EXPECT_EQ(ring.PutSound(sound.data(), 3 * kFrame + 1), 3 * kFrame) << "a torn frame is not kept";
    out.clear();
    TakeInto(ring, kFrame, &out);
    std::vector<uint8_t> expected(10 * kFrame, kGapByte);
    expected.insert(expected.end(), sound.begin(), sound.begin() + 3 * kFrame);
    EXPECT_TRUE(out == expected);
}

}  // namespace
