// The seam's own sizes.
#include "platform/mci/waveaudio/audio_stream.h"

size_t StreamFormat::FrameBytes() const {
    switch (sample) {
    case StreamSample::U8: return static_cast<size_t>(channels);
    case StreamSample::S16: return static_cast<size_t>(channels) * 2;
    case StreamSample::S32: case StreamSample::F32: return static_cast<size_t>(channels) * 4;
    }
    return static_cast<size_t>(channels) * 2;
}
