#pragma once
// The RIFF layout of a WAV file: headers we write, and the chunks we look up in files we open.
#include <cstdint>
#include <vector>

// Header for a data chunk of dataBytes after it. Past 4 GiB the file becomes RF64 (with a ds64
// chunk). With reserveDs64 a JUNK chunk holds the ds64 place, so the header keeps its size while a
// recording grows past 4 GiB and can be rewritten in place. With takeMark the header carries the
// take mark chunk after fmt: a take is told by it, never by its name alone.
// Extra chunks (whole, each padded to even size) go after fmt, before the data.
std::vector<uint8_t> BuildWaveHeader(const std::vector<uint8_t>& fmtBody, uint64_t dataBytes, bool reserveDs64,
                                     bool takeMark = false, const std::vector<uint8_t>& extra = {});

struct WaveChunks {
    std::vector<uint8_t> fmtBody;
    uint64_t dataOffset = 0;
    uint64_t dataBytes = 0;
    bool takeMark = false;  // the file carries the mark that only Miravell's takes have
    // What the file carries besides the sound and a save keeps: its LIST (INFO text, cue labels),
    // bext (broadcast description) and cue chunks, whole and in file order, before or after the data.
    std::vector<uint8_t> extra;
};
// Walks the chunk headers (never the data) of a RIFF/RF64 WAVE file; false when fmt or data is missing.
// Chunks past the data are looked at as far as the file holds whole ones.
bool FindWaveChunks(int fd, WaveChunks* out);
