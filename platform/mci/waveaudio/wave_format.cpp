// Wave formats: what can be recorded, how the fmt chunk is written, time in frames and milliseconds.
#include "platform/mci/waveaudio/wave_format.h"

#include <algorithm>

#include "platform/mci/waveaudio/little_endian.h"

namespace {
// Rates outside this span are not sound a capture device delivers.
constexpr DWORD kMinRecordRate = 1000;
constexpr DWORD kMaxRecordRate = 192000;
// Both sound paths capture up to 7.1.
constexpr WORD kMaxRecordChannels = 8;
}  // namespace

WaveFormat PcmFormat(WORD channels, DWORD rate, WORD bits, WORD tag) {
    WaveFormat f;
    f.tag = tag;
    f.channels = channels;
    f.rate = rate;
    f.bits = bits;
    const PcmSizes sizes = PcmSizesOf(channels, rate, bits);
    f.blockAlign = sizes.blockAlign;
    f.avgBytes = sizes.avgBytes;
    if (tag == WAVE_FORMAT_IEEE_FLOAT)
        f.kind = bits == 64 ? SampleKind::F64 : SampleKind::F32;
    else
        f.kind = bits == 8 ? SampleKind::U8 : bits == 24 ? SampleKind::S24 : bits == 32 ? SampleKind::S32 : SampleKind::S16;
    return f;
}

bool IsRecordable(const WaveFormat& f) {
    const bool pcm = f.tag == WAVE_FORMAT_PCM && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool real = f.tag == WAVE_FORMAT_IEEE_FLOAT && f.bits == 32;
    if (!(pcm || real) || f.channels < 1 || f.channels > kMaxRecordChannels)
        return false;
    if (f.rate < kMinRecordRate || f.rate > kMaxRecordRate)
        return false;
    const PcmSizes sizes = PcmSizesOf(f.channels, f.rate, f.bits);
    return f.blockAlign == sizes.blockAlign && f.avgBytes == sizes.avgBytes;
}

bool ParseFmt(const std::vector<uint8_t>& body, WaveFormat* f) {
    constexpr size_t kPcmBody = 16;  // tag, channels, rate, average bytes, block align, bits
    if (body.size() < kPcmBody)
        return false;
    f->tag = Le16(&body[0]);
    f->channels = Le16(&body[2]);
    f->rate = Le32(&body[4]);
    f->avgBytes = Le32(&body[8]);
    f->blockAlign = Le16(&body[12]);
    f->bits = Le16(&body[14]);
    f->fmtBody = body;
    return true;
}

std::vector<uint8_t> FmtBodyOf(const WaveFormat& f) {
    if (f.tag != WAVE_FORMAT_PCM && !f.fmtBody.empty())
        return f.fmtBody;
    std::vector<uint8_t> body;
    PutLe16(body, f.tag == WAVE_FORMAT_IEEE_FLOAT ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM);
    PutLe16(body, f.channels);
    PutLe32(body, f.rate);
    PutLe32(body, f.avgBytes);
    PutLe16(body, f.blockAlign);
    PutLe16(body, f.bits);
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
