#pragma once
// The sound's format as a WAV file states it, and the conversions between frames and milliseconds.
#include <cstdint>
#include <vector>

#include "platform/mci/mci.h"

// How one sample is coded in the data chunk.
enum class SampleKind { U8, S16, S24, S32, F32, F64 };

constexpr bool IsFloat(SampleKind kind) { return kind == SampleKind::F32 || kind == SampleKind::F64; }

constexpr int BytesPerSample(SampleKind kind) {
    switch (kind) {
    case SampleKind::U8: return 1;
    case SampleKind::S16: return 2;
    case SampleKind::S24: return 3;
    case SampleKind::S32: case SampleKind::F32: return 4;
    case SampleKind::F64: return 8;
    }
    return 2;
}

// The sizes PCM implies: a frame holds one sample per channel, a second holds rate frames.
struct PcmSizes {
    WORD blockAlign;
    DWORD avgBytes;
};
constexpr PcmSizes PcmSizesOf(WORD channels, DWORD rate, WORD bits) {
    const WORD blockAlign = static_cast<WORD>(channels * (bits / 8));
    return {blockAlign, blockAlign * rate};
}

// The format of new, empty content: the program's own default selection.
struct PcmChoice {
    WORD channels;
    DWORD rate;
    WORD bits;
};
constexpr PcmChoice kDefaultFormat{2, 44100, 16};

// As made, the default format.
struct WaveFormat {
    WORD tag = WAVE_FORMAT_PCM;
    WORD channels = kDefaultFormat.channels;
    DWORD rate = kDefaultFormat.rate;
    WORD bits = kDefaultFormat.bits;
    WORD blockAlign = PcmSizesOf(kDefaultFormat.channels, kDefaultFormat.rate, kDefaultFormat.bits).blockAlign;
    DWORD avgBytes = PcmSizesOf(kDefaultFormat.channels, kDefaultFormat.rate, kDefaultFormat.bits).avgBytes;
    SampleKind kind = SampleKind::S16;
    // An opened file's own fmt chunk body, written back unchanged when the format is not plain PCM.
    std::vector<uint8_t> fmtBody;

    bool SameSound(const WaveFormat& o) const {
        return channels == o.channels && rate == o.rate && bits == o.bits && kind == o.kind;
    }
};

// tag WAVE_FORMAT_IEEE_FLOAT makes 32 or 64-bit float samples.
WaveFormat PcmFormat(WORD channels, DWORD rate, WORD bits, WORD tag = WAVE_FORMAT_PCM);
// Reads the fields of an fmt chunk body into f (the body kept as it is); false for one too short.
// The sample kind is not in the body: it stays as it was.
bool ParseFmt(const std::vector<uint8_t>& body, WaveFormat* f);
// Formats that capture can deliver: PCM of 8, 16, 24 or 32 bits or 32-bit float, 1 to 8 channels, a
// sane rate, consistent sizes.
bool IsRecordable(const WaveFormat& f);
// The fmt chunk body to write: 16 canonical bytes for PCM and float made here, the file's own body otherwise.
std::vector<uint8_t> FmtBodyOf(const WaveFormat& f);

DWORD FramesToMs(uint64_t frames, DWORD rate);
uint64_t MsToFrames(DWORD ms, DWORD rate);
