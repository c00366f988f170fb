#pragma once
// A band-limited resampler for ratios near 1 that may change at every call: the computer's sound
// following the input's clock, a few parts in a thousand at most. A Kaiser-windowed sinc of kTaps
// taps, its coefficients interpolated between tabled phases. Why not a library's variable-rate
// converter: built for any ratio, it cost as much as a whole single-input take, where this costs a
// fraction of it with its error below -75 dB up to 20 kHz at 48 kHz. Float frames, interleaved; no
// allocation after creation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class MixResampler {
public:
    static constexpr int kTaps = 32;
    static constexpr int kPhases = 256;
    // Input frames it has taken beyond the point it makes next, on average: half its taps, less
    // the half frame the point falls within on average.
    static constexpr double kLag = kTaps / 2 - 0.5;

    explicit MixResampler(int channels);
    MixResampler(const MixResampler&) = delete;
    MixResampler& operator=(const MixResampler&) = delete;
    bool Ok() const { return m_channels > 0; }

    // Lets go of what it holds: the next frame it is given is the next it makes (after its lag),
    // with silence before it.
    void Restart();

    // Makes up to outFrames frames from inFrames at ratio (output over input, near 1); the ratio
    // glides from the last call's to this one across the call, so a change makes no step.
    // *used: input frames taken (the rest is offered again next time); returns frames made.
    size_t Process(const float* in, size_t inFrames, float* out, size_t outFrames, double ratio, size_t* used);

private:
    // The filter at each tabled phase (fraction of a frame), and each phase's step to the next.
    using Taps = std::array<float, kTaps>;
    void Make(int64_t index, double fraction, float* out);

    size_t m_channels;
    std::vector<Taps> m_table, m_slope;
    // What it holds of the input, a line per channel: frames from m_lineStart on, m_lineFrames of them.
    std::vector<std::vector<float>> m_line;
    size_t m_lineSize;
    int64_t m_lineStart = 0;
    size_t m_lineFrames = 0;
    // The input frame the next output stands on, and how far past it.
    int64_t m_index = 0;
    double m_fraction = 0;
    double m_step = 1.0;  // input frames an output frame moves, at the last call's ratio
};
