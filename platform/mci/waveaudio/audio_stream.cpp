// The seam's own sizes.
#include "platform/mci/waveaudio/audio_stream.h"

#include "platform/mci/waveaudio/wave_format.h"

// Each kind named here keeps its own coding on the stream; every other kind falls to the default
// and is captured as 16-bit.
StreamSample CaptureSampleOf(SampleKind kind) {
    switch (kind) {
    case SampleKind::U8: return StreamSample::U8;
    case SampleKind::S24: return StreamSample::S24;
    case SampleKind::S32: return StreamSample::S32;
    case SampleKind::F32: return StreamSample::F32;
    default: return StreamSample::S16;
    }
}

// A frame's bytes are channels times the sample's width: 24-bit stereo gives 2 × 3 = 6, float mono
// gives 4.
size_t StreamFormat::FrameBytes() const {
    switch (sample) {
    case StreamSample::U8: return static_cast<size_t>(channels);
    case StreamSample::S16: return static_cast<size_t>(channels) * 2;
    case StreamSample::S24: return static_cast<size_t>(channels) * 3;
    case StreamSample::S32: case StreamSample::F32: return static_cast<size_t>(channels) * 4;
    }
    // Reached only by a value outside the five listed, which is sized as 16-bit.
    return static_cast<size_t>(channels) * 2;
}
