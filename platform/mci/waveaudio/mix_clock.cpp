// The drift estimate and the resampler's ratio.
#include "platform/mci/waveaudio/mix_clock.h"

#include <algorithm>
#include <cmath>

// The first error is taken as it comes; later ones move the average by 1 - exp(-s/smoothing) of
// the gap, about 63% when s equals smoothing.
double MixClock::Update(double errorFrames, double seconds) {
    const double error = errorFrames / m_p.rate;
    if (!m_haveError) {
        m_error = error;
        m_haveError = true;
    } else if (seconds > 0) {
        m_error += (error - m_error) * (1.0 - std::exp(-seconds / m_p.smoothing));
    }
    const double limit = m_p.maxCorrection;
    // The integral is clamped to the correction's limit, so it cannot build up beyond what it can
    // steer.
    m_integral = std::clamp(m_integral + m_p.ki * m_error * std::max(seconds, 0.0), -limit, limit);
    m_correction = std::clamp(m_p.kp * m_error + m_integral, -limit, limit);
    return Ratio();
}
