// WAV headers: canonical 44 bytes for PCM, RF64 past 4 GiB; and a chunk walker for opened files.
#include "platform/mci/waveaudio/riff.h"

#include <cstring>
#include <unistd.h>

#include "platform/mci/waveaudio/little_endian.h"

namespace {
// The 32-bit size fields say "see ds64" with this value.
constexpr uint32_t kSizeInDs64 = 0xFFFFFFFF;
// A ds64 body: RIFF size, data size, sample count (8 bytes each) and an empty table length.
constexpr uint32_t kDs64Body = 28;
// An fmt chunk larger than this is not a sound format we know.
constexpr uint32_t kMaxFmtBody = 1024;
// Chunks a save keeps, and the most of them it keeps (a bigger one is not text or markers).
constexpr const char* kKeptIds[] = {"LIST", "bext", "cue "};
constexpr uint32_t kMaxKeptChunk = 4u << 20;
constexpr uint64_t kMaxKept = 16u << 20;
// A broadcast description's fixed fields, and one cue point.
constexpr uint32_t kBextFixed = 602;
constexpr uint32_t kCuePoint = 24;
// Chunk headers looked at past the data: a file of countless empty chunks opens as fast.
constexpr int kMaxChunksAfterData = 256;
// The take mark: a private chunk that other readers skip; its body says whose it is.
constexpr char kMarkId[] = "mrvl";
constexpr char kMarkBody[] = "miravell-take-v1";
constexpr uint32_t kMarkBodySize = sizeof kMarkBody - 1;

void Tag(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }

bool ReadAt(int fd, void* buf, size_t n, uint64_t at) {
    return pread(fd, buf, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
}
// A kept chunk must read back in the saved file as it did here, or that file would not open:
// a list's entries within it, a cue table within its chunk, a broadcast description whole.
bool WellFormed(const uint8_t* chunk, uint32_t size) {
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "bext", 4) == 0)
        return size >= kBextFixed;
    if (std::memcmp(chunk, "cue ", 4) == 0)
        return size >= 4 && 4 + uint64_t{Le32(body)} * kCuePoint <= size;
    if (size < 4)
        return false;
    for (uint64_t at = 4; at < size;) {
        if (at + 8 > size)
            return false;
        const uint32_t n = Le32(body + at + 4);
        if (at + 8 + n > size)
            return false;
        at += 8 + uint64_t{n} + (n & 1);
    }
    return true;
}

// Adds a chunk a save keeps, whole, to kept; one cut off by the file's end, or too big, is left out.
void KeepChunk(int fd, uint64_t at, const uint8_t* head, uint32_t size, std::vector<uint8_t>* kept) {
    bool wanted = false;
    for (const char* id : kKeptIds)
        wanted = wanted || std::memcmp(head, id, 4) == 0;
    if (!wanted || size > kMaxKeptChunk || kept->size() + 8 + size + 1 > kMaxKept)
        return;
    const size_t start = kept->size();
    kept->insert(kept->end(), head, head + 8);
    kept->resize(start + 8 + size + (size & 1), 0);
    if (!ReadAt(fd, kept->data() + start + 8, size, at + 8) || !WellFormed(kept->data() + start, size))
        kept->resize(start);
}
}  // namespace

std::vector<uint8_t> BuildWaveHeader(const std::vector<uint8_t>& fmtBody, uint64_t dataBytes, bool reserveDs64,
                                     bool takeMark, const std::vector<uint8_t>& extra) {
    const uint64_t fmtChunk = 8 + fmtBody.size() + (fmtBody.size() & 1);
    const uint64_t markChunk = takeMark ? 8 + kMarkBodySize : 0;
    const uint64_t pad = dataBytes & 1;
    uint64_t riffSize = 4 + fmtChunk + markChunk + extra.size() + 8 + dataBytes + pad;
    const bool rf64 = riffSize + (reserveDs64 ? 8 + kDs64Body : 0) > kSizeInDs64 - 8;
    if (rf64 || reserveDs64)
        riffSize += 8 + kDs64Body;

    std::vector<uint8_t> h;
    Tag(h, rf64 ? "RF64" : "RIFF");
    PutLe32(h, rf64 ? kSizeInDs64 : static_cast<uint32_t>(riffSize));
    Tag(h, "WAVE");
    if (rf64 || reserveDs64) {
        Tag(h, rf64 ? "ds64" : "JUNK");
        PutLe32(h, kDs64Body);
        const uint32_t blockAlign = fmtBody.size() >= 14 ? Le16(&fmtBody[12]) : 0;
        PutLe64(h, rf64 ? riffSize : 0);
        PutLe64(h, rf64 ? dataBytes : 0);
        PutLe64(h, rf64 && blockAlign ? dataBytes / blockAlign : 0);
        PutLe32(h, 0);
    }
    Tag(h, "fmt ");
    PutLe32(h, static_cast<uint32_t>(fmtBody.size()));
    h.insert(h.end(), fmtBody.begin(), fmtBody.end());
    if (fmtBody.size() & 1)
        h.push_back(0);
    if (takeMark) {
        Tag(h, kMarkId);
        PutLe32(h, kMarkBodySize);
        h.insert(h.end(), kMarkBody, kMarkBody + kMarkBodySize);
    }
    h.insert(h.end(), extra.begin(), extra.end());
    Tag(h, "data");
    PutLe32(h, rf64 ? kSizeInDs64 : static_cast<uint32_t>(dataBytes));
    return h;
}

bool FindWaveChunks(int fd, WaveChunks* out) {
    uint8_t head[12];
    if (!ReadAt(fd, head, sizeof head, 0) || std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    const bool rf64 = std::memcmp(head, "RF64", 4) == 0;
    if (!rf64 && std::memcmp(head, "RIFF", 4) != 0)
        return false;
    uint64_t ds64Data = 0;
    bool haveFmt = false;
    bool haveData = false;
    int afterData = 0;
    for (uint64_t at = 12;; ) {
        uint8_t chunk[8];
        // Past fmt and data the walk ends where the file does (or at a cut-off chunk).
        if (!ReadAt(fd, chunk, sizeof chunk, at))
            return haveFmt && haveData;
        const uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "ds64", 4) == 0 && size >= 16) {
            uint8_t body[16];
            if (!ReadAt(fd, body, sizeof body, at + 8))
                return false;
            ds64Data = Le64(body + 8);
        } else if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFmt) {
            if (size < 16 || size > kMaxFmtBody)
                return false;
            out->fmtBody.resize(size);
            if (!ReadAt(fd, out->fmtBody.data(), size, at + 8))
                return false;
            haveFmt = true;
        } else if (std::memcmp(chunk, kMarkId, 4) == 0 && size == kMarkBodySize) {
            char body[kMarkBodySize];
            out->takeMark = ReadAt(fd, body, sizeof body, at + 8) && std::memcmp(body, kMarkBody, sizeof body) == 0;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            out->dataOffset = at + 8;
            out->dataBytes = rf64 && size == kSizeInDs64 ? ds64Data : size;
            haveData = true;
            at = out->dataOffset + out->dataBytes + (out->dataBytes & 1);
            continue;
        } else {
            KeepChunk(fd, at, chunk, size, &out->extra);
        }
        if (haveFmt && haveData && ++afterData > kMaxChunksAfterData)
            return true;
        at += 8 + uint64_t{size} + (size & 1);
    }
}
