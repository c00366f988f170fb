// Text fields to a RIFF INFO list.
#include "platform/mci/waveaudio/metadata.h"

#include <cstring>

#include "platform/mci/waveaudio/little_endian.h"

namespace {
// str is libsndfile's SF_STR_ id, id the four-character INFO id written for it.
struct Field {
    int str;
    const char* id;
};
// libsndfile's fields and the INFO ids WAV readers know them by.
constexpr Field kFields[] = {
    {SF_STR_TITLE, "INAM"},   {SF_STR_ARTIST, "IART"}, {SF_STR_ALBUM, "IPRD"},    {SF_STR_COMMENT, "ICMT"},
    {SF_STR_DATE, "ICRD"},    {SF_STR_COPYRIGHT, "ICOP"}, {SF_STR_SOFTWARE, "ISFT"}, {SF_STR_GENRE, "IGNR"},
    {SF_STR_TRACKNUMBER, "ITRK"},
};
// A tag longer than this is not a line of text worth a WAV reader's INFO.
constexpr size_t kMaxText = 64 * 1024;

void PutId(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }
}  // namespace

// Example: a title "Take" alone gives n = 4, size 5, and a 14-byte subchunk: id, size, four
// letters, the zero and one pad byte.
std::vector<uint8_t> InfoListOf(SNDFILE* sf) {
    std::vector<uint8_t> body;
    PutId(body, "INFO");
    for (const Field& f : kFields) {
        const char* text = sf_get_string(sf, f.str);
        // A tag longer than kMaxText is cut to that length rather than skipped.
        const size_t n = text ? strnlen(text, kMaxText) : 0;
        if (n == 0)
            continue;
        // Each text ends with a zero byte, padded to an even size.
        const uint32_t size = static_cast<uint32_t>(n + 1);
        PutId(body, f.id);
        PutLe32(body, size);
        body.insert(body.end(), text, text + n);
        body.push_back(0);
        if (size & 1)
            body.push_back(0);
    }
    // Only the "INFO" id was written: no field had text, so no chunk at all.
    if (body.size() == 4)
        return {};
    std::vector<uint8_t> list;
    PutId(list, "LIST");
    // The size counts "INFO" and the subchunks but not the LIST header; every subchunk is padded
    // to even, so the list needs no pad.
    PutLe32(list, static_cast<uint32_t>(body.size()));
    list.insert(list.end(), body.begin(), body.end());
    return list;
}

// Walks the chunks in order; a chunk whose size runs past the end stops the walk, keeping what was
// found before it.
std::vector<std::pair<int, std::string>> TextsOfChunks(const std::vector<uint8_t>& chunks) {
    std::vector<std::pair<int, std::string>> texts;
    const uint8_t* p = chunks.data();
    const uint8_t* end = p + chunks.size();
    while (end - p >= 8) {
        const uint32_t size = Le32(p + 4);
        const uint8_t* body = p + 8;
        if (size > static_cast<size_t>(end - body))
            break;
        if (std::memcmp(p, "LIST", 4) == 0 && size >= 4 && std::memcmp(body, "INFO", 4) == 0) {
            for (const uint8_t* q = body + 4; body + size - q >= 8;) {
                const uint32_t n = Le32(q + 4);
                if (n > static_cast<size_t>(body + size - (q + 8)))
                    break;
                for (const Field& f : kFields)
                    if (std::memcmp(q, f.id, 4) == 0) {
                        const char* text = reinterpret_cast<const char*>(q + 8);
                        // The text ends at its first zero or at the subchunk's end, so a subchunk
                        // without a zero is still read only within itself.
                        const std::string value(text, strnlen(text, n));
                        if (!value.empty())
                            texts.emplace_back(f.str, value);
                    }
                // Subchunks are padded to even sizes; an odd n skips one more byte.
                q += 8 + n + (n & 1);
            }
        }
        p = body + size + (size & 1);
        // An odd-sized last chunk's pad may step past the end: nothing more can follow.
        if (p > end)
            break;
    }
    return texts;
}
