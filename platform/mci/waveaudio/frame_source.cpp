// Frame readers: PCM in place with pread, other kinds through libsndfile's seek and read.
#include "platform/mci/waveaudio/frame_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/mci/waveaudio/file_io.h"

namespace {
// Frames decoded at once by a save.
constexpr size_t kCopyFrames = 8192;

// Reads uncompressed frames straight from the content's file, starting at the data's offset.
class PcmSource final : public FrameSource {
public:
    explicit PcmSource(const Content& c) : m_fd(c.fd), m_offset(c.dataOffset), m_frame(c.format.blockAlign) {}
    size_t Read(uint64_t at, size_t n, uint8_t* out) override {
        // Frame at starts at m_offset + at * m_frame, so with 4-byte frames, frame 10 is 40 bytes
        // in. One pread is made: a trailing partial frame is dropped, and an error or the end of
        // the file gives 0.
        const ssize_t got = pread(m_fd, out, n * m_frame, static_cast<off_t>(m_offset + at * m_frame));
        return got > 0 ? static_cast<size_t>(got) / m_frame : 0;
    }

private:
    const int m_fd;
    const uint64_t m_offset;
    const size_t m_frame;
};

// A file of its own description (not a dup, which would share the offset libsndfile moves).
SNDFILE* OpenDecoder(int contentFd, SF_INFO* info) {
    // Reopening through /proc/self/fd gives a separate open file description, so libsndfile's
    // moves of the offset stay out of sight of m_fd's other readers.
    const int fd = open(("/proc/self/fd/" + std::to_string(contentFd)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // SF_TRUE makes libsndfile close fd along with the SNDFILE, so only a failed open leaves the
    // descriptor to be closed here.
    SNDFILE* sf = sf_open_fd(fd, SFM_READ, info, SF_TRUE);
    if (sf == nullptr)
        close(fd);
    return sf;
}

class DecodedSource final : public FrameSource {
public:
    DecodedSource(SNDFILE* sf, const SF_INFO& info, const Content& c)
        : m_sf(sf), m_seekable(info.seekable != 0), m_fd(c.fd), m_kind(c.format.kind), m_channels(c.format.channels) {}
    ~DecodedSource() override { sf_close(m_sf); }

    // m_next is the decoder's position, so reads made in order follow on without a seek.
    size_t Read(uint64_t at, size_t n, uint8_t* out) override {
        if (at != m_next && !MoveTo(at))
            return 0;
        const size_t got = Decode(n, out);
        m_next += got;
        return got;
    }

private:
    size_t Decode(size_t n, uint8_t* out) {
        sf_count_t got;
        if (m_kind == SampleKind::S24) {
            // Decoded to 32 bits, kept as the top three bytes of each: the 24 bits the file holds.
            m_wide.resize(n * m_channels);
            got = sf_readf_int(m_sf, m_wide.data(), static_cast<sf_count_t>(n));
            // A negative got, which signals an error, writes nothing.
            for (size_t i = 0; i < static_cast<size_t>(std::max<sf_count_t>(got, 0)) * m_channels; ++i) {
                const uint32_t v = static_cast<uint32_t>(m_wide[i]);
                // For example, 0x12345600 is stored as 0x56, 0x34, 0x12.
                out[3 * i] = static_cast<uint8_t>(v >> 8);
                out[3 * i + 1] = static_cast<uint8_t>(v >> 16);
                out[3 * i + 2] = static_cast<uint8_t>(v >> 24);
            }
        } else if (m_kind == SampleKind::S32) {
            got = sf_readf_int(m_sf, reinterpret_cast<int*>(out), static_cast<sf_count_t>(n));
        } else {
            // Every other kind is read as 16-bit shorts.
            got = sf_readf_short(m_sf, reinterpret_cast<short*>(out), static_cast<sf_count_t>(n));
        }
        return got > 0 ? static_cast<size_t>(got) : 0;
    }

    // A kind libsndfile cannot seek in (GSM 6.10) is decoded again from its start up to the frame.
    bool MoveTo(uint64_t at) {
        if (m_seekable) {
            // m_next is set before the seek, and Read then advances it by the frames it decodes.
            m_next = at;
            return sf_seek(m_sf, static_cast<sf_count_t>(at), SEEK_SET) == static_cast<sf_count_t>(at);
        }
        // Going back in a stream that cannot seek means opening a new decoder from frame 0; going
        // forward simply decodes on from the current position.
        if (at < m_next) {
            SF_INFO info{};
            SNDFILE* sf = OpenDecoder(m_fd, &info);
            if (sf == nullptr)
                return false;
            sf_close(m_sf);
            m_sf = sf;
            m_next = 0;
        }
        // 4 bytes per sample covers the widest of the three decode paths, and the frames are
        // decoded here only to be dropped.
        std::vector<uint8_t> skip(kCopyFrames * m_channels * 4);
        while (m_next < at) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(kCopyFrames, at - m_next));
            const size_t got = Decode(n, skip.data());
            m_next += got;
            // A short decode fails the move and leaves m_next where decoding stopped.
            if (got != n)
                return false;
        }
        return true;
    }

    SNDFILE* m_sf;
    const bool m_seekable;
    const int m_fd;
    const SampleKind m_kind;
    const size_t m_channels;
    uint64_t m_next = 0;
    std::vector<int> m_wide;
};
}  // namespace

std::unique_ptr<FrameSource> OpenFrameSource(const Content& content) {
    if (!content.decoded)
        return std::make_unique<PcmSource>(content);
    SF_INFO info{};
    SNDFILE* sf = OpenDecoder(content.fd, &info);
    if (sf == nullptr)
        return nullptr;
    // A decoded file whose channel count differs from the one the content recorded is refused.
    if (info.channels != content.format.channels) {  // the file changed under us
        sf_close(sf);
        return nullptr;
    }
    return std::make_unique<DecodedSource>(sf, info, content);
}

bool CopyFrames(const Content& content, int fd, bool* readFailed) {
    *readFailed = false;
    // Uncompressed content is a single byte copy of frames * blockAlign from its data offset, with
    // readFailed set by CopyBytes.
    if (!content.decoded)
        return CopyBytes(content.fd, content.dataOffset, fd, content.frames * content.format.blockAlign, readFailed);
    std::unique_ptr<FrameSource> source = OpenFrameSource(content);
    std::vector<uint8_t> buf(kCopyFrames * content.format.blockAlign);
    for (uint64_t at = 0; at < content.frames;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kCopyFrames, content.frames - at));
        // A source that failed to open counts as a read failure at the first block; empty content
        // never reads, so it succeeds.
        if (!source || source->Read(at, n, buf.data()) != n) {
            *readFailed = true;
            errno = EIO;
            return false;
        }
        // A failed write keeps WriteAll's errno and leaves readFailed false.
        if (!WriteAll(fd, buf.data(), n * content.format.blockAlign))
            return false;
        at += n;
    }
    return true;
}
