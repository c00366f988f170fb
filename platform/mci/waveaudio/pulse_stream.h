#pragma once
// The desktop's sound server (PulseAudio, or PipeWire through pipewire-pulse) behind the stream seam.
#include <memory>

#include "platform/mci/waveaudio/audio_stream.h"

// Opens a stream on the sound server. *serverAnswered is false when no server could be reached
// at all (the caller then falls back to SDL); otherwise the result is final, also for a server that
// is there but did not answer in time.
MCIERROR OpenPulseStream(AudioStream::Direction direction, const StreamFormat& format, StreamClient* client,
                         std::unique_ptr<AudioStream>* out, bool* serverAnswered);
