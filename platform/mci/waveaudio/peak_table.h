#pragma once
// The take's peaks for drawing: the lowest and highest sample of every 10 ms, channels folded, on
// the 16-bit scale (-32768 and 32767 mark a clipped moment). The recorder's writer adds what it
// writes; a reader thread fills it for an opened file; the window's thread folds it into columns.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/mci/mci.h"
#include "platform/mci/waveaudio/wave_format.h"

class PeakTable {
public:
    // One pair per this many frames: 10 ms at the format's rate (an hour is 360,000 pairs).
    explicit PeakTable(const WaveFormat& format);

    // The writer: bytes of sound in the format's layout (a frame split between calls is joined),
    // or frames of silence, at the end.
    void Add(const uint8_t* data, size_t bytes);
    void AddSilence(uint64_t frames);
    // The writer: the table goes back to its first frames (a whole number of pairs), to be added
    // again from there (silence put in among what was written).
    void Rewind(uint64_t frames);
    // The writer, before anything else: the first frames of another table of the same format.
    void Keep(const PeakTable& from, uint64_t frames);

    // Frames whose pairs are complete (a partial last pair is not told until it fills, or Close).
    uint64_t Frames() const;
    uint64_t FramesPerPair() const { return m_framesPerPair; }
    // The last, partial pair counts too: nothing more comes.
    void Close();

    // Folds frames [0, length) into columns pairs: each column the lowest and highest of the pairs
    // under it. Returns how many columns from the left are known; the rest are left as they were.
    size_t Fold(uint64_t length, size_t columns, MCI_WAVE_PEAK* out) const;

    // A reader's progress over a file of total frames: per mille, 1000 once all is read.
    void SetTotal(uint64_t total) { m_total.store(total); }
    DWORD Progress() const;

private:
    void Measure(const uint8_t* data, size_t frames, int* lo, int* hi) const;
    void Push(int lo, int hi);
    void AddFrames(const uint8_t* data, size_t frames);
    // The writer's finished pairs join the table under one lock per call, not one per pair.
    void Publish();
    // Under the lock: a pair at the end of the table, and the extremes of pairs [first, last).
    void AppendLocked(const MCI_WAVE_PEAK& pair);
    MCI_WAVE_PEAK ExtremesLocked(uint64_t first, uint64_t last) const;

    const SampleKind m_kind;
    const size_t m_channels;
    const size_t m_sampleBytes;
    const uint64_t m_framesPerPair;
    mutable std::mutex m_mutex;  // the writer against the window's thread; never the audio thread
    std::vector<MCI_WAVE_PEAK> m_pairs;
    // The extremes of every run of kPairsPerBlock pairs (the last one as far as it goes): a fold
    // costs the columns, not the take's length.
    std::vector<MCI_WAVE_PEAK> m_blocks;
    bool m_closed = false;
    // The writer's partial pair.
    int m_lo = 0;
    int m_hi = 0;
    uint64_t m_partial = 0;
    std::vector<uint8_t> m_carry;  // the start of a frame whose rest comes with the next bytes
    std::vector<MCI_WAVE_PEAK> m_finished;  // the writer's pairs not yet in the table
    std::atomic<uint64_t> m_total{0};
};
