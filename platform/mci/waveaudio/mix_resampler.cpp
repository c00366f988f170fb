// The computer's sound resampled by libsoxr's variable-rate converter.
#include "platform/mci/waveaudio/mix_resampler.h"

#include <cmath>
#include <soxr.h>

namespace {
// The steepest input over output rate the variable-rate filter is built for: the drift estimate
// asks for at most five parts in a thousand.
constexpr double kMostIoRatio = 1.05;
// Below half the least step of any sample format the take may have (32-bit): the variable-rate
// filter's tail rings on there for ever after its input fell silent, and a silent source must
// write true silence.
constexpr float kFloor = 0x1p-32f;
}  // namespace

MixResampler::MixResampler(int channels) : m_channels(static_cast<size_t>(channels)) {
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_VR);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);  // the capture callback's own thread
    m_soxr = soxr_create(kMostIoRatio, 1.0, static_cast<unsigned>(channels), &error, &io, &quality, &runtime);
    if (error == nullptr && m_soxr != nullptr)
        error = soxr_set_io_ratio(m_soxr, 1.0, 0);
    if (error != nullptr && m_soxr != nullptr) {
        soxr_delete(m_soxr);
        m_soxr = nullptr;
    }
}

MixResampler::~MixResampler() {
    if (m_soxr != nullptr)
        soxr_delete(m_soxr);
}

void MixResampler::Restart() {
    if (soxr_clear(m_soxr) == nullptr)
        soxr_set_io_ratio(m_soxr, 1.0 / m_ratio, 0);
}

size_t MixResampler::Process(const float* in, size_t inFrames, float* out, size_t outFrames, double ratio,
                             size_t* used) {
    // A new ratio slides in over the frames this call makes, not at once.
    if (ratio != m_ratio && soxr_set_io_ratio(m_soxr, 1.0 / ratio, outFrames) == nullptr)
        m_ratio = ratio;
    size_t made = 0;
    if (soxr_process(m_soxr, in, inFrames, used, out, outFrames, &made) != nullptr) {
        *used = inFrames;  // never offered again: the caller moves on rather than spins
        return 0;
    }
    for (size_t i = 0; i < made * m_channels; ++i)
        if (std::fabs(out[i]) < kFloor)
            out[i] = 0.0f;
    return made;
}
