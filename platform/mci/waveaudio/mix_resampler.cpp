// The computer's sound resampled by libsamplerate's sinc converter.
#include "platform/mci/waveaudio/mix_resampler.h"

#include <samplerate.h>

MixResampler::MixResampler(int channels) : m_channels(channels) {
    int err = 0;
    // The fastest sinc converter: band-limited (no aliasing a linear one would add), and cheap
    // enough to run in the capture callback.
    m_state = src_new(SRC_SINC_FASTEST, channels, &err);
}

MixResampler::~MixResampler() {
    if (m_state)
        src_delete(static_cast<SRC_STATE*>(m_state));
}

size_t MixResampler::Process(const float* in, size_t inFrames, float* out, size_t outFrames, double ratio,
                             size_t* used) {
    SRC_DATA data{};
    data.data_in = in;
    data.input_frames = static_cast<long>(inFrames);
    data.data_out = out;
    data.output_frames = static_cast<long>(outFrames);
    data.src_ratio = ratio;
    data.end_of_input = 0;
    if (src_process(static_cast<SRC_STATE*>(m_state), &data) != 0) {
        *used = inFrames;  // never offered again: the caller moves on rather than spins
        return 0;
    }
    *used = static_cast<size_t>(data.input_frames_used);
    return static_cast<size_t>(data.output_frames_gen);
}
