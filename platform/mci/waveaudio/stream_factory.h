#pragma once
// Which sound path a stream takes: the only place that knows both.
#include <memory>

#include "platform/mci/waveaudio/audio_stream.h"

// SDL_AUDIODRIVER names SDL's disk or dummy driver: tests that read or write raw files.
bool SdlDriverAsked();

// Opens a stream on the sound server where one answers, else on SDL; SDL alone when
// SDL_AUDIODRIVER names its disk or dummy driver. Errors are ours (no input, no output ...).
MCIERROR OpenAudioStream(AudioStream::Direction direction, const StreamFormat& format, StreamClient* client,
                         std::unique_ptr<AudioStream>* out);
