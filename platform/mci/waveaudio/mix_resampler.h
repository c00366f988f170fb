#pragma once
// A band-limited resampler whose ratio may change at every call (libsamplerate), for the computer's
// sound that follows the input's clock. Float frames, interleaved; no allocation after creation.
#include <cstddef>

class MixResampler {
public:
    // channels: frames' width; false from Ok() when libsamplerate refused.
    explicit MixResampler(int channels);
    ~MixResampler();
    MixResampler(const MixResampler&) = delete;
    MixResampler& operator=(const MixResampler&) = delete;
    bool Ok() const { return m_state != nullptr; }

    // Makes up to outFrames frames from inFrames at ratio (output over input, near 1); the ratio
    // glides from the last call's to this one across the call, so a change makes no step.
    // *used: input frames taken (the rest is offered again next time); returns frames made.
    size_t Process(const float* in, size_t inFrames, float* out, size_t outFrames, double ratio, size_t* used);

private:
    void* m_state = nullptr;
    int m_channels;
};
