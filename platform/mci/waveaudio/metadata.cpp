// Text fields to a RIFF INFO list.
#include "platform/mci/waveaudio/metadata.h"

#include <cstring>

#include "platform/mci/waveaudio/little_endian.h"

namespace {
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

std::vector<uint8_t> InfoListOf(SNDFILE* sf) {
    std::vector<uint8_t> body;
    PutId(body, "INFO");
    for (const Field& f : kFields) {
        const char* text = sf_get_string(sf, f.str);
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
    if (body.size() == 4)
        return {};
    std::vector<uint8_t> list;
    PutId(list, "LIST");
    PutLe32(list, static_cast<uint32_t>(body.size()));
    list.insert(list.end(), body.begin(), body.end());
    return list;
}
