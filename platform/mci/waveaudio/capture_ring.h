#pragma once
// The capture's ring: the sound as it arrived and the gaps the sound server left in it, in one
// order. A gap is a mark of a few bytes however long it is, so every gap the server tells reaches
// the writer at its place, and its silence costs the ring nothing. The capture's callback puts,
// the writer takes; neither blocks, allocates or locks.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/mci/waveaudio/ring.h"

class CaptureRing {
public:
    CaptureRing(size_t minBytes, size_t frameBytes) : m_ring(minBytes), m_frameBytes(frameBytes) {}

    size_t Capacity() const noexcept { return m_ring.Capacity(); }
    // Bytes waiting for the writer, marks included.
    size_t Held() const noexcept { return m_ring.Readable(); }

    // Producer (the capture's callback). Keeps the whole frames of data that fit; returns their bytes.
    size_t PutSound(const uint8_t* data, size_t bytes) noexcept {
        const size_t room = m_ring.Writable();
        if (room < kMark + m_frameBytes)
            return 0;
        const size_t fits = std::min(bytes - bytes % m_frameBytes, (room - kMark) / m_frameBytes * m_frameBytes);
        if (fits == 0)
            return 0;
        const uint64_t mark = fits;
        m_ring.Write(&mark, kMark);
        m_ring.Write(data, fits);
        return fits;
    }
    // A gap of frames at this place, or back frames before it (sound the writer has written
    // already); false when even its mark finds no room (the writer is that far behind).
    bool PutGap(uint64_t frames, uint64_t back = 0) noexcept {
        if (frames == 0)
            return true;
        const uint64_t marks[2] = {(frames & kFramesMask) | kGapBit | (back > 0 ? kBackBit : 0), back};
        const size_t bytes = back > 0 ? 2 * kMark : kMark;
        if (m_ring.Writable() < bytes)
            return false;
        m_ring.Write(marks, bytes);  // one write: the writer sees both words or neither
        return true;
    }

    // Consumer (the writer). The next piece: sound in one run of memory (sound, bytes), or a gap
    // (gapFrames). False when nothing more is there yet.
    struct Piece {
        const uint8_t* sound = nullptr;
        size_t bytes = 0;
        uint64_t gapFrames = 0;
        uint64_t gapBack = 0;  // the gap goes this many frames before the end of what came before it
    };
    bool Next(Piece* piece) noexcept {
        *piece = Piece{};
        if (m_soundLeft == 0) {
            if (m_ring.Readable() < kMark)
                return false;
            uint64_t mark = 0;
            m_ring.Read(&mark, kMark);
            m_taken += kMark;
            if (mark & kGapBit) {
                piece->gapFrames = mark & kFramesMask;
                if (mark & kBackBit) {
                    m_ring.Read(&piece->gapBack, kMark);
                    m_taken += kMark;
                }
                return true;
            }
            m_soundLeft = mark;
        }
        size_t run = 0;
        const uint8_t* at = m_ring.Peek(&run);
        run = static_cast<size_t>(std::min<uint64_t>(run, m_soundLeft));
        if (run == 0)
            return false;  // the callback is still putting this sound
        piece->sound = at;
        piece->bytes = run;
        return true;
    }
    // The sound of the last piece, or the first bytes of it, is written: its room is free again.
    void Took(size_t bytes) noexcept {
        m_ring.Consume(bytes);
        m_soundLeft -= bytes;
        m_taken += bytes;
    }
    // Bytes the writer has taken from the ring since it began, marks included.
    uint64_t Taken() const noexcept { return m_taken; }

private:
    // Each put starts with a mark: the bytes of sound after it, or a gap's frames with the top bit set.
    static constexpr size_t kMark = sizeof(uint64_t);
    static constexpr uint64_t kGapBit = uint64_t{1} << 63;
    static constexpr uint64_t kBackBit = uint64_t{1} << 62;  // a second word follows: how far back
    static constexpr uint64_t kFramesMask = kBackBit - 1;

    SpscRing m_ring;
    const size_t m_frameBytes;
    uint64_t m_soundLeft = 0;  // writer only: bytes of the current sound not taken yet
    uint64_t m_taken = 0;      // writer only
};
