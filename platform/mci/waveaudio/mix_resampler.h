#pragma once
// A band-limited resampler whose ratio may change at every call (libsoxr's variable-rate mode), for
// the computer's sound that follows the input's clock. Float frames, interleaved; no allocation
// after creation.
#include <cstddef>

struct soxr;

class MixResampler {
public:
    // Input frames it holds before the frame it is making: its output lags what it was given by
    // this much (its look-ahead, and the filter's own half-frame delays).
    static constexpr double kLag = 241.6;

    // channels: frames' width; false from Ok() when libsoxr refused.
    explicit MixResampler(int channels);
    ~MixResampler();
    MixResampler(const MixResampler&) = delete;
    MixResampler& operator=(const MixResampler&) = delete;
    bool Ok() const { return m_soxr != nullptr; }

    // Makes up to outFrames frames from inFrames at ratio (output over input, near 1); the ratio
    // glides from the last call's to this one across the call, so a change makes no step.
    // *used: input frames taken (the rest is offered again next time); returns frames made.
    // Lets go of what it holds: the next frame it is given is the next it makes (after its lag).
    void Restart();

    size_t Process(const float* in, size_t inFrames, float* out, size_t outFrames, double ratio, size_t* used);

private:
    soxr* m_soxr = nullptr;
    size_t m_channels;
    double m_ratio = 1.0;
};
