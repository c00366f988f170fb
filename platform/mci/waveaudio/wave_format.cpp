// Wave formats: what can be recorded, how the fmt chunk is written, time in frames and milliseconds.
#include "platform/mci/waveaudio/wave_format.h"

#include <algorithm>

namespace {
// Rates outside this span are not sound a capture device delivers.
constexpr DWORD kMinRecordRate = 1000;
constexpr DWORD kMaxRecordRate = 192000;

void Put16(std::vector<uint8_t>& v, unsigned x) {
    v.push_back(x & 0xFF);
    v.push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
}  // namespace

WaveFormat PcmFormat(WORD channels, DWORD rate, WORD bits) {
    WaveFormat f;
    f.tag = WAVE_FORMAT_PCM;
    f.channels = channels;
    f.rate = rate;
    f.bits = bits;
    f.blockAlign = static_cast<WORD>(channels * (bits / 8));
    f.avgBytes = f.blockAlign * rate;
    f.kind = bits == 8 ? SampleKind::U8 : SampleKind::S16;
    return f;
}

bool IsRecordable(const WaveFormat& f) {
    if (f.tag != WAVE_FORMAT_PCM || (f.bits != 8 && f.bits != 16) || f.channels < 1 || f.channels > 2)
        return false;
    if (f.rate < kMinRecordRate || f.rate > kMaxRecordRate)
        return false;
    return f.blockAlign == f.channels * (f.bits / 8) && f.avgBytes == uint64_t{f.blockAlign} * f.rate;
}

std::vector<uint8_t> FmtBodyOf(const WaveFormat& f) {
    if (f.tag != WAVE_FORMAT_PCM && !f.fmtBody.empty())
        return f.fmtBody;
    std::vector<uint8_t> body;
    Put16(body, WAVE_FORMAT_PCM);
    Put16(body, f.channels);
    Put32(body, f.rate);
    Put32(body, f.avgBytes);
    Put16(body, f.blockAlign);
    Put16(body, f.bits);
    return body;
}

DWORD FramesToMs(uint64_t frames, DWORD rate) {
    if (rate == 0)
        return 0;
    // Split so that frames * 1000 cannot overflow 64 bits.
    const uint64_t ms = frames / rate * 1000 + frames % rate * 1000 / rate;
    return static_cast<DWORD>(std::min<uint64_t>(ms, 0xFFFFFFFFu));
}

uint64_t MsToFrames(DWORD ms, DWORD rate) { return uint64_t{ms} * rate / 1000; }
