#pragma once
// Encodes a content's frames into a save's temporary file as FLAC, Ogg Vorbis, Ogg Opus or MP3,
// through libsndfile: in blocks (long single writes overflow libsndfile's Vorbis encoder), floats
// for the lossy kinds (16-bit writes make libsndfile 1.2's stereo MP3 half noise), resampled
// with a real filter for a codec that does not take the content's rate.
#include <string>

#include "platform/mci/waveaudio/save_kind.h"
#include "platform/mci/waveaudio/save_progress.h"
#include "platform/mci/waveaudio/wave_file.h"

// The settings: FLAC at level 5 (flac's own default); Vorbis at quality 0.5; Opus at 64 kbit/s a
// channel; MP3 at LAME's VBR quality 2 (about 190 kbit/s for stereo music).
constexpr double kFlacLevel = 5.0 / 8.0;        // libsndfile maps 0..1 onto FLAC's levels 0..8
constexpr double kVorbisCompression = 0.5;      // quality 1 - 0.5
constexpr double kOpusCompression = 0.768;      // 6 + (1 - c) * 250 kbit/s a channel: 64
constexpr double kMp3Compression = 0.2;         // LAME's -V 2

// The rate a kind is written at for content at rate: its own where the codec takes it, else the
// nearest rate above it the codec takes (the highest for more).
int EncodedRate(SaveKind kind, int rate);

// Writes the content into fd (an empty, writable file) in kind, with tags: the title, the date of
// the take and Miravell as the encoder, and the text fields the content carries. 0, or the cause:
// a refused write by its errno's error, MCIERR_FILE_READ for a content that could not be read,
// MCIERR_SAVE_CANCELLED when progress->cancel was set, MCIERR_ENCODER_FAILED (with libsndfile's
// words as its detail) when the codec refused.
MCIERROR EncodeInto(const Content& content, int fd, SaveKind kind, const std::string& title, SaveProgress* progress);
