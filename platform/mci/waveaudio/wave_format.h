#pragma once
// The sound's format as a WAV file states it, and the conversions between frames and milliseconds.
#include <cstdint>
#include <vector>

#include "platform/mci/mci.h"

// How one sample is coded in the data chunk.
enum class SampleKind { U8, S16, S24, S32, F32, F64 };

struct WaveFormat {
    WORD tag = WAVE_FORMAT_PCM;
    WORD channels = 2;
    DWORD rate = 44100;
    WORD bits = 16;
    WORD blockAlign = 4;
    DWORD avgBytes = 176400;
    SampleKind kind = SampleKind::S16;
    // An opened file's own fmt chunk body, written back unchanged when the format is not plain PCM.
    std::vector<uint8_t> fmtBody;

    bool SameSound(const WaveFormat& o) const {
        return channels == o.channels && rate == o.rate && bits == o.bits && kind == o.kind;
    }
};

WaveFormat PcmFormat(WORD channels, DWORD rate, WORD bits);
// Formats that capture can deliver: PCM, 1 or 2 channels, 8 or 16 bits, a sane rate, consistent sizes.
bool IsRecordable(const WaveFormat& f);
// The fmt chunk body to write: 16 canonical bytes for PCM, the file's own body otherwise.
std::vector<uint8_t> FmtBodyOf(const WaveFormat& f);

DWORD FramesToMs(uint64_t frames, DWORD rate);
uint64_t MsToFrames(DWORD ms, DWORD rate);
