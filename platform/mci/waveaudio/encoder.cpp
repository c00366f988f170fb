// libsndfile's encoders over our own file calls, so that a refused write keeps its errno.
#include "platform/mci/waveaudio/encoder.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <ctime>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/mci/device.h"
#include "platform/mci/waveaudio/file_io.h"
#include "platform/mci/waveaudio/frame_source.h"
#include "platform/mci/waveaudio/metadata.h"
#include "platform/mci/waveaudio/resampler.h"
#include "platform/mci/waveaudio/write_cause.h"

namespace {

constexpr size_t kEncodeFrames = 4096;  // a block libsndfile's Vorbis encoder takes on its stack

// The temporary as libsndfile sees it: positioned writes that remember why they failed.
struct EncodeSink {
    int fd;
    sf_count_t at = 0;
    int failed = 0;  // the first refused write's errno
};

// The file's size from fstat, or -1 when fstat fails, which SinkSeek then turns into a failed
// SEEK_END.
sf_count_t SinkLength(void* user) {
    struct stat st{};
    return fstat(static_cast<EncodeSink*>(user)->fd, &st) == 0 ? st.st_size : -1;
}

// Moves only the sink's own position, never the descriptor's, since every read and write is
// positioned with it. SEEK_SET counts from 0, SEEK_CUR from at and SEEK_END from the length: for a
// 100-byte file, SEEK_END with -10 gives 90. A negative result is refused with -1 and leaves at as
// it was.
sf_count_t SinkSeek(sf_count_t offset, int whence, void* user) {
    auto* sink = static_cast<EncodeSink*>(user);
    const sf_count_t base = whence == SEEK_CUR ? sink->at : whence == SEEK_END ? SinkLength(user) : 0;
    if (base < 0 || base + offset < 0)
        return -1;
    sink->at = base + offset;
    return sink->at;
}

// An error and the file's end both answer 0 bytes, which libsndfile takes as a short read.
sf_count_t SinkRead(void* ptr, sf_count_t count, void* user) {
    auto* sink = static_cast<EncodeSink*>(user);
    const ssize_t got = pread(sink->fd, ptr, static_cast<size_t>(count), sink->at);
    if (got <= 0)
        return 0;
    sink->at += got;
    return got;
}

// Once a write has failed, every later one answers 0 too, so failed keeps the first errno and
// libsndfile sees its writes fail until it gives up.
sf_count_t SinkWrite(const void* ptr, sf_count_t count, void* user) {
    auto* sink = static_cast<EncodeSink*>(user);
    if (sink->failed != 0)
        return 0;
    if (!WriteAllAt(sink->fd, ptr, static_cast<size_t>(count), static_cast<uint64_t>(sink->at))) {
        // A failure that left errno at 0 still counts, as EIO, so failed is nonzero exactly when a
        // write was refused.
        sink->failed = errno != 0 ? errno : EIO;
        return 0;
    }
    sink->at += count;
    return count;
}

sf_count_t SinkTell(void* user) { return static_cast<EncodeSink*>(user)->at; }

// Gives the libsndfile container and codec for a kind. FLAC keeps 8 or 16 bits for U8 and S16
// content and takes 24 bits for every other sample kind. Wave has no format here and yields 0.
int FormatOf(SaveKind kind, SampleKind sample) {
    switch (kind) {
    case SaveKind::Flac:
        return SF_FORMAT_FLAC |
               (sample == SampleKind::U8 ? SF_FORMAT_PCM_S8 : sample == SampleKind::S16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24);
    case SaveKind::Vorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SaveKind::Opus: return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case SaveKind::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    case SaveKind::Wave: break;
    }
    return 0;
}

// One sample of the content's layout as a 32-bit integer, full scale at the top.
int32_t WideSample(const uint8_t* p, SampleKind kind) {
    switch (kind) {
    // U8 is offset binary, so flipping the top bit makes it signed: 0x80 becomes 0 and 0xFF
    // becomes 0x7F000000.
    case SampleKind::U8: return static_cast<int32_t>(static_cast<uint32_t>(p[0] ^ 0x80u) << 24);
    case SampleKind::S16: return static_cast<int32_t>(static_cast<uint32_t>(p[0] | p[1] << 8) << 16);
    // The three little-endian bytes go to the top of the word, and the low byte stays 0.
    case SampleKind::S24: return static_cast<int32_t>(static_cast<uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24));
    case SampleKind::S32: return static_cast<int32_t>(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | uint32_t{p[3]} << 24);
    case SampleKind::F32: case SampleKind::F64: {
        double v;
        if (kind == SampleKind::F32) {
            float f;
            std::copy(p, p + 4, reinterpret_cast<uint8_t*>(&f));
            v = f;
        } else {
            std::copy(p, p + 8, reinterpret_cast<uint8_t*>(&v));
        }
        // NaN becomes silence, and the rest is clamped to -1..1 and scaled by 2^31. +1.0 then
        // rounds to 2147483648, one past INT32_MAX, which the second clamp brings back.
        v = std::isnan(v) ? 0.0 : std::clamp(v, -1.0, 1.0) * 2147483648.0;
        return static_cast<int32_t>(std::clamp(std::lrint(v), long{INT32_MIN}, long{INT32_MAX}));
    }
    }
    return 0;
}

// Floats pass through unclamped, with only NaN becoming 0. Integer kinds go through WideSample and
// are divided by 2^31, so the 16-bit value 0x4000 gives 0.5.
float FloatSample(const uint8_t* p, SampleKind kind) {
    if (kind == SampleKind::F32) {
        float f;
        std::copy(p, p + 4, reinterpret_cast<uint8_t*>(&f));
        return std::isnan(f) ? 0.0f : f;
    }
    if (kind == SampleKind::F64) {
        double d;
        std::copy(p, p + 8, reinterpret_cast<uint8_t*>(&d));
        return std::isnan(d) ? 0.0f : static_cast<float>(d);
    }
    return static_cast<float>(WideSample(p, kind) / 2147483648.0);
}

// The day the sound was made: its file's last change (a take's last write), as ISO dates read.
std::string DateOf(const Content& content) {
    struct stat st{};
    // Without an open file, or when fstat fails, the present time stands in.
    const time_t when = content.fd >= 0 && fstat(content.fd, &st) == 0 ? st.st_mtime : std::time(nullptr);
    struct tm local{};
    char text[32] = "";
    if (localtime_r(&when, &local) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// libsndfile refused: its own words follow the error's sentence.
MCIERROR EncoderRefused(SNDFILE* sf) {
    // A null sf asks libsndfile for its error outside any open file, as after a failed
    // sf_open_virtual.
    MciSetErrorDetail(MCIERR_ENCODER_FAILED, sf_strerror(sf));
    return MCIERR_ENCODER_FAILED;
}

constexpr int kOpusRates[] = {8000, 12000, 16000, 24000, 48000};
constexpr int kMp3Rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

template <size_t N>
int RateIn(const int (&rates)[N], int rate) {
    for (int r : rates)
        if (r >= rate)
            return r;
    return rates[N - 1];
}

}  // namespace

int EncodedRate(SaveKind kind, int rate) {
    if (kind == SaveKind::Opus)
        return RateIn(kOpusRates, rate);
    if (kind == SaveKind::Mp3)
        return RateIn(kMp3Rates, rate);
    return rate;
}

MCIERROR EncodeInto(const Content& content, int fd, SaveKind kind, const std::string& title, SaveProgress* progress) {
    const WaveFormat& f = content.format;
    const int channels = f.channels;
    // Keeps the content's rate for FLAC and Vorbis and otherwise takes the nearest rate the codec
    // accepts; a differing rate brings in the resampler below.
    const int rate = EncodedRate(kind, static_cast<int>(f.rate));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = FormatOf(kind, f.kind);
    EncodeSink sink{fd};
    SF_VIRTUAL_IO io{SinkLength, SinkSeek, SinkRead, SinkWrite, SinkTell};
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    // A write refused while libsndfile wrote the header is reported by its errno; otherwise
    // libsndfile's words explain the refusal.
    if (sf == nullptr)
        return sink.failed ? CauseOf(sink.failed).error : EncoderRefused(nullptr);
    // Closes the encoder on every early return below; the normal path clears it and closes by hand
    // so that the result can be checked.
    struct Closer {
        SNDFILE* sf;
        ~Closer() {
            if (sf != nullptr)
                sf_close(sf);
        }
    } closer{sf};

    double level = kind == SaveKind::Flac ? kFlacLevel : kind == SaveKind::Vorbis ? kVorbisCompression
                 : kind == SaveKind::Opus ? kOpusCompression : kMp3Compression;
    // MP3 is switched to variable bitrate before the compression level is given, so the level sets
    // LAME's VBR quality.
    if (kind == SaveKind::Mp3) {
        int mode = SF_BITRATE_MODE_VARIABLE;
        sf_command(sf, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    }
    sf_command(sf, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);

    // The content's own fields first: a converted file keeps its title and date where it had them.
    std::vector<std::pair<int, std::string>> texts = TextsOfChunks(content.extraChunks);
    // Answers whether the content already brought a field with that id.
    auto has = [&](int id) { return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.first == id; }); };
    if (!has(SF_STR_TITLE) && !title.empty())
        texts.emplace_back(SF_STR_TITLE, title);
    if (!has(SF_STR_DATE))
        texts.emplace_back(SF_STR_DATE, DateOf(content));
    // Any software field the content carried is replaced, so the file names exactly one encoder.
    std::erase_if(texts, [](const auto& t) { return t.first == SF_STR_SOFTWARE; });
    texts.emplace_back(SF_STR_SOFTWARE, "Miravell");
    for (const auto& [id, text] : texts)
        sf_set_string(sf, id, text.c_str());  // a kind without a place for one field drops it

    // Empty content opens no source; the loop then never runs, and the file holds only the header
    // and tags.
    std::unique_ptr<FrameSource> source = content.frames > 0 ? OpenFrameSource(content) : nullptr;
    if (content.frames > 0 && !source)
        return MCIERR_FILE_READ;
    const bool lossless = kind == SaveKind::Flac;
    std::unique_ptr<Resampler> resampler;
    if (rate != static_cast<int>(f.rate)) {
        resampler = std::make_unique<Resampler>(f.rate, rate, static_cast<unsigned>(channels));
        if (!resampler->Ok())
            return EncoderRefused(nullptr);
    }
    // The buffers are kept across blocks, so the loop allocates only when a block first needs more
    // room; raw holds up to kEncodeFrames frames.
    std::vector<uint8_t> raw(kEncodeFrames * f.blockAlign);
    std::vector<int32_t> wide;
    std::vector<float> floats;
    std::vector<float> resampled;
    // The stride of one sample within a frame, used to step through raw sample by sample.
    const size_t bytes = static_cast<size_t>(BytesPerSample(f.kind));
    auto write = [&](const float* data, size_t n) {
        // libsndfile's encoders take a bounded block at a time: a resampled block is cut again.
        for (size_t at = 0; at < n;) {
            // Upsampling makes a block longer than kEncodeFrames: 4096 frames taken from 44100 to
            // 48000 give about 4458, which are written as 4096 and then about 362.
            const size_t m = std::min(kEncodeFrames, n - at);
            if (sf_writef_float(sf, data + at * channels, static_cast<sf_count_t>(m)) != static_cast<sf_count_t>(m))
                return false;
            at += m;
        }
        return true;
    };
    for (uint64_t at = 0; at < content.frames;) {
        if (progress != nullptr && progress->cancel.load())
            return MCIERR_SAVE_CANCELLED;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kEncodeFrames, content.frames - at));
        if (source->Read(at, n, raw.data()) != n)
            return MCIERR_FILE_READ;
        const size_t samples = n * static_cast<size_t>(channels);
        bool ok;
        // On a little-endian machine, 16-bit bytes already lie in memory as shorts, so the block
        // is handed over exactly as read.
        if (lossless && f.kind == SampleKind::S16 && std::endian::native == std::endian::little) {
            // 16-bit samples as they are: no widening for libsndfile to narrow again.
            ok = sf_writef_short(sf, reinterpret_cast<const short*>(raw.data()), static_cast<sf_count_t>(n)) ==
                 static_cast<sf_count_t>(n);
        } else if (lossless) {
            // The other lossless kinds go as full-scale 32-bit ints, which libsndfile narrows to
            // the FLAC width that FormatOf chose.
            wide.resize(samples);
            for (size_t i = 0; i < samples; ++i)
                wide[i] = WideSample(raw.data() + i * bytes, f.kind);
            ok = sf_writef_int(sf, wide.data(), static_cast<sf_count_t>(n)) == static_cast<sf_count_t>(n);
        } else {
            // The lossy kinds take floats in the range -1..1.
            floats.resize(samples);
            for (size_t i = 0; i < samples; ++i)
                floats[i] = FloatSample(raw.data() + i * bytes, f.kind);
            if (resampler) {
                // Cleared for each block so that resampled holds only this block's output; its
                // size divided by channels is the number of frames to encode.
                resampled.clear();
                ok = resampler->Process(floats.data(), n, &resampled) &&
                     write(resampled.data(), resampled.size() / static_cast<size_t>(channels));
            } else {
                ok = write(floats.data(), n);
            }
        }
        if (!ok)
            return sink.failed ? CauseOf(sink.failed).error : EncoderRefused(sf);
        at += n;
        if (progress != nullptr)
            progress->permille.store(static_cast<uint32_t>(at * 1000 / content.frames));
    }
    if (resampler) {
        resampled.clear();
        // One empty call comes after the last block, and whatever it returns is encoded as the
        // final frames.
        if (!resampler->Process(nullptr, 0, &resampled) || !write(resampled.data(), resampled.size() / static_cast<size_t>(channels)))
            return sink.failed ? CauseOf(sink.failed).error : EncoderRefused(sf);
    }
    // The encoder's last pages and its header are written as it closes.
    closer.sf = nullptr;
    const int closed = sf_close(sf);
    // A write refused during the close is reported ahead of sf_close's own result.
    if (sink.failed != 0)
        return CauseOf(sink.failed).error;
    if (closed != 0) {
        // sf_error_number turns the close's code into libsndfile's words.
        MciSetErrorDetail(MCIERR_ENCODER_FAILED, sf_error_number(closed));
        return MCIERR_ENCODER_FAILED;
    }
    return 0;
}
