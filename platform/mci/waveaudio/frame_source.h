#pragma once
// Reading a content's frames, from any frame on, in the layout its format states: a WAV's PCM is
// read in place; any other kind (mu-law, ADPCM, FLAC, Vorbis, Opus, MP3 ...) is decoded by
// libsndfile as it is read, never ahead. Each reader has its own handle: a play and a save may
// read the same content at once.
#include <cstdint>
#include <memory>

#include "platform/mci/waveaudio/wave_file.h"

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Frames [at, at + n) into out (blockAlign bytes each); how many it read: fewer when the file
    // failed or ended early (a file cut short), and those it read are whole.
    virtual size_t Read(uint64_t at, size_t n, uint8_t* out) = 0;
};

// A reader of the content; nullptr when its file cannot be read again.
std::unique_ptr<FrameSource> OpenFrameSource(const Content& content);

// Writes the content's frames, in its format's layout, to fd at its offset; false with errno set
// on failure, and *readFailed true when the content's file failed rather than the target.
bool CopyFrames(const Content& content, int fd, bool* readFailed);
