// libsoxr at its high quality: flat to 0.91 of the lower Nyquist frequency, 125 dB of rejection.
#include "platform/mci/waveaudio/resampler.h"

#include <soxr.h>

Resampler::Resampler(double fromRate, double toRate, unsigned channels) : m_channels(channels), m_ratio(toRate / fromRate) {
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);  // one thread: the save's own
    m_soxr = soxr_create(fromRate, toRate, channels, &error, &io, &quality, &runtime);
    if (error != nullptr)
        m_soxr = nullptr;
}

Resampler::~Resampler() {
    if (m_soxr != nullptr)
        soxr_delete(m_soxr);
}

bool Resampler::Process(const float* in, size_t n, std::vector<float>* out) {
    // Room for this block's share and the filter's delay; a flush is drained in as many rounds as it takes.
    const size_t room = static_cast<size_t>(static_cast<double>(n) * m_ratio) + 1024;
    for (;;) {
        const size_t had = out->size();
        out->resize(had + room * m_channels);
        size_t used = 0;
        size_t made = 0;
        const soxr_error_t error = soxr_process(m_soxr, in, n, &used, out->data() + had, room, &made);
        out->resize(had + made * m_channels);
        if (error != nullptr)
            return false;
        if (in != nullptr) {
            in += used * m_channels;
            n -= used;
            if (n == 0)
                return true;
        } else if (made < room) {
            return true;  // the flush is drained
        }
    }
}
