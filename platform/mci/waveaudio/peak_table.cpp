// Peak pairs kept as the take is written or a file is read, folded into the window's columns.
#include "platform/mci/waveaudio/peak_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {
// A pair per this share of a second: fine enough for a window of any width.
constexpr uint32_t kPairsPerSecond = 100;
// Pairs summed up in a block: a second's.
constexpr uint64_t kPairsPerBlock = 100;

// A sample on the 16-bit scale; the ends of every scale are the ends of this one, so a clipped
// sample of any coding shows as clipped.
int SampleOnScale(SampleKind kind, const uint8_t* p) {
    // Every kind lands on the 16-bit scale with its extremes kept as extremes: for U8, byte 0
    // gives (0 - 128) * 256 = -32768, while byte 255 would give only 32512, so it is pinned to
    // 32767 to show as clipped.
    switch (kind) {
    case SampleKind::U8: return p[0] == 255 ? 32767 : (static_cast<int>(p[0]) - 128) * 256;
    case SampleKind::S16: return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
    case SampleKind::S24: {
        // The three little-endian bytes go to the top of a 32-bit word, so the sample's sign lands
        // in bit 31; shifting right by 16 keeps its top 16 bits.
        const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                               static_cast<uint32_t>(p[2]) << 24);
        return x >> 16;
    }
    case SampleKind::S32: {
        int32_t x;
        std::memcpy(&x, p, 4);
        // Only the top 16 of the 32 bits reach the scale.
        return x >> 16;
    }
    case SampleKind::F32: case SampleKind::F64: {
        double v;
        if (kind == SampleKind::F32) {
            float f;
            std::memcpy(&f, p, 4);
            v = f;
        } else {
            std::memcpy(&v, p, 8);
        }
        // Only a NaN compares unequal to itself.
        if (!(v == v))
            return 0;  // a NaN is no sound
        // A full-scale 1.0 gives 32768 and is clamped to 32767, and -1.0 gives -32768, so both
        // read as clipped.
        return static_cast<int>(std::clamp(v * 32768.0, -32768.0, 32767.0));
    }
    }
    return 0;
}
}  // namespace

// A pair spans rate / 100 frames, at least 1: 44100 Hz gives 441 frames, and any rate under 100
// gives 1. A format with no channels is measured as one.
PeakTable::PeakTable(const WaveFormat& format)
    : m_kind(format.kind), m_channels(std::max<size_t>(1, format.channels)),
      m_sampleBytes(static_cast<size_t>(BytesPerSample(format.kind))),
      m_framesPerPair(std::max<uint64_t>(1, format.rate / kPairsPerSecond)) {}

// Widens the range passed in rather than starting afresh, so a pair filled over several calls
// keeps its running extremes.
void PeakTable::Measure(const uint8_t* data, size_t frames, int* lo, int* hi) const {
    int mn = *lo, mx = *hi;
    const size_t samples = frames * m_channels;
    // The kind is chosen once, not per sample: a gibibyte's reading is mostly this loop.
    auto over = [&](auto kind) {
        for (size_t i = 0; i < samples; ++i, data += m_sampleBytes) {
            const int v = SampleOnScale(kind, data);
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
    };
    switch (m_kind) {
    // U8 and S16 pass their kind as a compile-time constant, so the switch in SampleOnScale can be
    // settled outside the loop; every other kind passes the value known only at run time.
    case SampleKind::U8: over(std::integral_constant<SampleKind, SampleKind::U8>{}); break;
    case SampleKind::S16: over(std::integral_constant<SampleKind, SampleKind::S16>{}); break;
    default: over(m_kind); break;
    }
    *lo = mn;
    *hi = mx;
}

// Kept outside the lock until Publish; the values fit in a short because every scale ends at
// -32768 and 32767.
void PeakTable::Push(int lo, int hi) { m_finished.push_back({static_cast<short>(lo), static_cast<short>(hi)}); }

void PeakTable::Publish() {
    if (m_finished.empty())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const MCI_WAVE_PEAK& pair : m_finished)
        AppendLocked(pair);
    m_finished.clear();
}

void PeakTable::AppendLocked(const MCI_WAVE_PEAK& pair) {
    // A pair at an index divisible by kPairsPerBlock opens a new block, and any other pair widens
    // the last one, so there is always one block per started run of 100 pairs.
    if (m_pairs.size() % kPairsPerBlock == 0) {
        m_blocks.push_back(pair);
    } else {
        MCI_WAVE_PEAK& block = m_blocks.back();
        block.lo = std::min(block.lo, pair.lo);
        block.hi = std::max(block.hi, pair.hi);
    }
    m_pairs.push_back(pair);
}

// Needs first < last <= the pairs' count. Single pairs run up to a block boundary, then whole
// blocks, then the tail: first 50 and last 320 take pairs 50 to 99, blocks 1 and 2, then pairs 300
// to 319.
MCI_WAVE_PEAK PeakTable::ExtremesLocked(uint64_t first, uint64_t last) const {
    MCI_WAVE_PEAK e = m_pairs[first];
    auto take = [&e](const MCI_WAVE_PEAK& p) {
        e.lo = std::min(e.lo, p.lo);
        e.hi = std::max(e.hi, p.hi);
    };
    uint64_t p = first;
    for (; p < last && p % kPairsPerBlock != 0; ++p)
        take(m_pairs[p]);
    // A block is taken only when all of it lies below last, so the table's partial last block is
    // never taken for pairs it does not yet hold.
    for (; p + kPairsPerBlock <= last; p += kPairsPerBlock)
        take(m_blocks[p / kPairsPerBlock]);
    for (; p < last; ++p)
        take(m_pairs[p]);
    return e;
}

// Stereo S16 has 4-byte frames: with 3 bytes carried and 10 arriving, 1 byte completes the carried
// frame, 8 more make two frames, and the last byte is carried to the next call.
void PeakTable::Add(const uint8_t* data, size_t bytes) {
    const size_t frameBytes = m_channels * m_sampleBytes;
    if (!m_carry.empty()) {
        const size_t n = std::min(bytes, frameBytes - m_carry.size());
        m_carry.insert(m_carry.end(), data, data + n);
        data += n;
        bytes -= n;
        if (m_carry.size() < frameBytes)
            return;
        AddFrames(m_carry.data(), 1);
        m_carry.clear();
    }
    AddFrames(data, bytes / frameBytes);
    const size_t rest = bytes % frameBytes;
    m_carry.assign(data + bytes - rest, data + bytes);
    // One lock per call, however many pairs it finished.
    Publish();
}

void PeakTable::AddFrames(const uint8_t* data, size_t frames) {
    const size_t frameBytes = m_channels * m_sampleBytes;
    while (frames > 0) {
        // A new pair starts from extremes that its first sample is sure to replace.
        if (m_partial == 0) {
            m_lo = std::numeric_limits<int>::max();
            m_hi = std::numeric_limits<int>::min();
        }
        // No more than the frames still missing from the current pair, so a pair never spans two
        // pushes.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(frames, m_framesPerPair - m_partial));
        Measure(data, n, &m_lo, &m_hi);
        data += n * frameBytes;
        frames -= n;
        m_partial += n;
        if (m_partial == m_framesPerPair) {
            Push(m_lo, m_hi);
            m_partial = 0;
        }
    }
}

// No bytes are read: the pair's range only widens to take in 0, so a pair already holding sound
// keeps its peaks.
void PeakTable::AddSilence(uint64_t frames) {
    while (frames > 0) {
        if (m_partial == 0) {
            m_lo = 0;
            m_hi = 0;
        }
        const uint64_t n = std::min<uint64_t>(frames, m_framesPerPair - m_partial);
        m_lo = std::min(m_lo, 0);
        m_hi = std::max(m_hi, 0);
        frames -= n;
        m_partial += n;
        if (m_partial == m_framesPerPair) {
            Push(m_lo, m_hi);
            m_partial = 0;
        }
    }
    Publish();
}

void PeakTable::Rewind(uint64_t frames) {
    // Pending pairs go into the table first so that the cut below applies to them as well; the
    // partial pair and carried bytes are dropped.
    Publish();
    m_partial = 0;
    m_carry.clear();
    const uint64_t pairs = frames / m_framesPerPair;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A table already at or below the kept length is left as it is.
    if (pairs >= m_pairs.size())
        return;
    m_pairs.resize(static_cast<size_t>(pairs));
    m_blocks.resize(static_cast<size_t>((pairs + kPairsPerBlock - 1) / kPairsPerBlock));
    // The surviving last block may have been widened by pairs now cut, so it is rebuilt from its
    // remaining pairs: keeping 250 pairs leaves 3 blocks, the last recomputed from pairs 200 to
    // 249.
    if (pairs % kPairsPerBlock != 0) {
        const uint64_t first = pairs - pairs % kPairsPerBlock;
        MCI_WAVE_PEAK& block = m_blocks.back();
        block = m_pairs[first];
        for (uint64_t p = first; p < pairs; ++p) {
            block.lo = std::min(block.lo, m_pairs[p].lo);
            block.hi = std::max(block.hi, m_pairs[p].hi);
        }
    }
}

// The source's lock is released before this table's is taken, so the two are never held at once.
void PeakTable::Keep(const PeakTable& from, uint64_t frames) {
    std::vector<MCI_WAVE_PEAK> kept;
    {
        std::lock_guard<std::mutex> lock(from.m_mutex);
        const uint64_t pairs = std::min<uint64_t>(frames / m_framesPerPair, from.m_pairs.size());
        kept.assign(from.m_pairs.begin(), from.m_pairs.begin() + static_cast<std::ptrdiff_t>(pairs));
        // The kept sound ends inside a pair: its extremes stand for the part kept (within 10 ms).
        const uint64_t rest = frames - pairs * m_framesPerPair;
        // The seeded partial pair is only possible when the source has measured the pair the cut
        // falls in.
        if (rest > 0 && pairs < from.m_pairs.size()) {
            m_lo = from.m_pairs[pairs].lo;
            m_hi = from.m_pairs[pairs].hi;
            m_partial = rest;
        }
    }
    // Kept sound whose peaks were not read yet (a file still being read) is drawn flat, so that
    // what is recorded after it lands in its own place.
    kept.resize(static_cast<size_t>(frames / m_framesPerPair));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pairs.clear();
    m_blocks.clear();
    for (const MCI_WAVE_PEAK& pair : kept)
        AppendLocked(pair);
}

void PeakTable::Close() {
    Publish();
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_closed keeps a second Close from appending the partial pair twice.
    if (m_partial > 0 && !m_closed)
        AppendLocked({static_cast<short>(m_lo), static_cast<short>(m_hi)});
    m_closed = true;
}

// Counts only published whole pairs (and a partial one once Close appended it); the writer's
// unpublished pairs are not included.
uint64_t PeakTable::Frames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pairs.size() * m_framesPerPair;
}

DWORD PeakTable::Progress() const {
    const uint64_t total = m_total.load();
    const uint64_t done = Frames();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return 1000;
    }
    if (total == 0)
        return 0;
    // Total 48000 with 24000 done gives 500; until Close the value stays at 999 or below, even
    // when every frame has been read.
    return static_cast<DWORD>(std::min<uint64_t>(999, done * 1000 / total));
}

size_t PeakTable::Fold(uint64_t length, size_t columns, MCI_WAVE_PEAK* out) const {
    if (columns == 0 || length == 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint64_t pairs = m_pairs.size();
    size_t known = 0;
    for (size_t c = 0; c < columns; ++c) {
        // With length 1000, 3 columns and 480 frames per pair, the columns cover [0,333),
        // [333,666) and [666,1000), which need pairs [0,1), [0,2) and [1,3).
        const uint64_t start = length * c / columns;
        uint64_t end = length * (c + 1) / columns;
        end = std::max(end, start + 1);  // a column narrower than a frame still shows its frame
        const uint64_t first = start / m_framesPerPair;
        const uint64_t last = (end + m_framesPerPair - 1) / m_framesPerPair;  // one past
        // The fold stops at the first column needing pairs not yet in the table; once closed, a
        // column that starts inside the table shows the pairs it has.
        if (last > pairs && !(m_closed && first < pairs))
            break;  // not measured yet
        out[c] = first < std::min(last, pairs) ? ExtremesLocked(first, std::min(last, pairs)) : MCI_WAVE_PEAK{0, 0};
        known = c + 1;
    }
    return known;
}
