// The computer's sound resampled to the input's clock: a windowed sinc, its phases interpolated.
#include "platform/mci/waveaudio/mix_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kPi = 3.14159265358979323846;
// The window's shape: 7 puts its side lobes near -70 dB and leaves the band flat to 0.42 of the
// rate (20 kHz at 48 kHz); more would steal that band from the 32 taps.
constexpr double kBeta = 7.0;
// Frames the line takes in before it moves what it holds back to its start.
constexpr size_t kLineRoom = 4096;

double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= x / (2.0 * k);
        sum += term * term;
    }
    return sum;
}

// The filter's value at t frames from the point it makes (the ratio stays near 1: no band to cut).
double Kernel(double t) {
    const double half = MixResampler::kTaps / 2.0;
    const double x = t / half;
    if (std::fabs(x) >= 1)
        return 0;
    const double window = BesselI0(kBeta * std::sqrt(1 - x * x)) / BesselI0(kBeta);
    return (t == 0 ? 1.0 : std::sin(kPi * t) / (kPi * t)) * window;
}

// Eight running sums, so the compiler can keep them in vector registers without reordering one sum.
float Dot(const float* a, const float* b) {
    float s[8] = {};
    for (int k = 0; k < MixResampler::kTaps; k += 8)
        for (int l = 0; l < 8; ++l)
            s[l] += a[k + l] * b[k + l];
    return ((s[0] + s[4]) + (s[1] + s[5])) + ((s[2] + s[6]) + (s[3] + s[7]));
}
}  // namespace

MixResampler::MixResampler(int channels)
    : m_channels(static_cast<size_t>(std::max(channels, 0))), m_table(kPhases + 1), m_slope(kPhases),
      m_line(m_channels), m_lineSize(kLineRoom + kTaps) {
    // Tap k of phase p weighs input frame index - kTaps/2 + 1 + k for a point p/kPhases past index.
    for (int p = 0; p <= kPhases; ++p)
        for (int k = 0; k < kTaps; ++k)
            m_table[p][k] = static_cast<float>(Kernel(k - kTaps / 2 + 1 - static_cast<double>(p) / kPhases));
    for (int p = 0; p < kPhases; ++p)
        for (int k = 0; k < kTaps; ++k)
            m_slope[p][k] = m_table[p + 1][k] - m_table[p][k];
    for (auto& line : m_line)
        line.assign(m_lineSize, 0.0f);
    Restart();
}

void MixResampler::Restart() {
    // Silence before the first frame: the line holds a filter's width of it.
    for (auto& line : m_line)
        std::fill(line.begin(), line.begin() + kTaps, 0.0f);
    m_lineStart = -kTaps;
    m_lineFrames = kTaps;
    m_index = 0;
    m_fraction = 0;
}

void MixResampler::Make(int64_t index, double fraction, float* out) {
    const double at = fraction * kPhases;
    const int phase = std::min(static_cast<int>(at), kPhases - 1);
    const auto between = static_cast<float>(at - phase);
    const float* table = m_table[phase].data();
    const float* slope = m_slope[phase].data();
    const size_t first = static_cast<size_t>(index - kTaps / 2 + 1 - m_lineStart);
    alignas(32) float taps[kTaps];
    for (int k = 0; k < kTaps; ++k)
        taps[k] = table[k] + between * slope[k];
    for (size_t c = 0; c < m_channels; ++c)
        out[c] = Dot(taps, m_line[c].data() + first);
}

size_t MixResampler::Process(const float* in, size_t inFrames, float* out, size_t outFrames, double ratio,
                             size_t* used) {
    const double target = 1.0 / ratio;
    const double glide = outFrames > 0 ? (target - m_step) / static_cast<double>(outFrames) : 0.0;
    double step = m_step;
    size_t taken = 0, made = 0;
    while (made < outFrames) {
        // The frames the filter reaches for this point: up to kTaps/2 past it.
        const int64_t need = m_index + kTaps / 2 + 1 - (m_lineStart + static_cast<int64_t>(m_lineFrames));
        if (need > 0) {
            const size_t n = std::min(static_cast<size_t>(need), inFrames - taken);
            if (m_lineFrames + n > m_lineSize) {
                // Keep the last filter's width at the line's start.
                const size_t drop = m_lineFrames - kTaps;
                for (auto& line : m_line)
                    std::memmove(line.data(), line.data() + drop, kTaps * sizeof(float));
                m_lineStart += static_cast<int64_t>(drop);
                m_lineFrames = kTaps;
            }
            for (size_t c = 0; c < m_channels; ++c) {
                float* dst = m_line[c].data() + m_lineFrames;
                const float* src = in + taken * m_channels + c;
                for (size_t i = 0; i < n; ++i)
                    dst[i] = src[i * m_channels];
            }
            m_lineFrames += n;
            taken += n;
            if (static_cast<int64_t>(n) < need)
                break;  // the rest comes with the next call
        }
        Make(m_index, m_fraction, out + made * m_channels);
        ++made;
        step += glide;
        m_fraction += step;
        if (m_fraction >= 1.0) {  // a truncation, not floor(): the fraction is never negative
            const auto whole = static_cast<int64_t>(m_fraction);
            m_index += whole;
            m_fraction -= static_cast<double>(whole);
        }
    }
    // What the glide did not reach (the input ran out) is taken up by the next call.
    m_step = step;
    *used = taken;
    return made;
}
