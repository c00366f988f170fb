#pragma once
// A band-limited sample-rate converter (libsoxr) for interleaved float frames, fed in blocks:
// for codecs that take only some rates (Opus, MP3), never by dropping or repeating samples.
#include <cstddef>
#include <vector>

struct soxr;

class Resampler {
public:
    Resampler(double fromRate, double toRate, unsigned channels);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    bool Ok() const { return m_soxr != nullptr; }
    // Converts n frames (nullptr, 0: the end, flushing what the filter still holds); the frames
    // that came out are appended to out. False when the converter failed.
    bool Process(const float* in, size_t n, std::vector<float>* out);

private:
    soxr* m_soxr = nullptr;
    unsigned m_channels;
    double m_ratio;
};
