#pragma once
// The mix's floats as the take's samples: rounded, and held within full scale so nothing wraps.
#include <cstddef>
#include <cstdint>

#include "platform/mci/waveaudio/audio_stream.h"

// Writes count samples (not frames) of floats in -1..1 as sample into out.
void FloatsToSamples(const float* in, size_t count, StreamSample sample, uint8_t* out) noexcept;
