#pragma once
// A sound file of a tone through libsndfile: the one writer of the device's tests and of the
// fuzzer's seed corpus. Header only, so that the corpus maker builds without the test support.
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Writes frames of value(frame, channel), in [-1, 1], in a libsndfile format (major | subformat).
// False when libsndfile cannot write that coding or that file; *error then says why.
template <typename Value>
bool WriteToneFile(const std::string& path, int format, int channels, int rate, uint64_t frames, Value value,
                   std::string* error = nullptr) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    if (sf == nullptr) {
        if (error != nullptr)
            *error = sf_strerror(nullptr);
        return false;
    }
    // In blocks: a frame at a time is slow for the minutes-long tones some tests write.
    constexpr uint64_t kBlock = 4096;
    std::vector<double> block(static_cast<size_t>(kBlock) * static_cast<size_t>(channels));
    bool written = true;
    for (uint64_t at = 0; at < frames && written; at += kBlock) {
        const uint64_t n = std::min(kBlock, frames - at);
        for (uint64_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                block[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] = value(at + i, c);
        written = sf_writef_double(sf, block.data(), static_cast<sf_count_t>(n)) == static_cast<sf_count_t>(n);
    }
    if (!written && error != nullptr)
        *error = sf_strerror(sf);
    sf_close(sf);
    return written;
}
