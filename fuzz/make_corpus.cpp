// Writes the fuzzer's seed corpus into a folder: every sample coding libsndfile writes in WAV,
// extensible and RF64 containers, hand-made headers the device must refuse or handle (odd bit
// depths, wrong block aligns, chunks out of order, pad bytes), and truncations of a good file.
// Usage: make_fuzz_corpus FOLDER
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/tone_file.h"

namespace {

std::string g_dir;
using Bytes = std::vector<uint8_t>;

void Save(const std::string& name, const Bytes& b) {
    if (FILE* f = std::fopen((g_dir + "/" + name).c_str(), "wb")) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
}

Bytes Load(const std::string& name) {
    Bytes b;
    if (FILE* f = std::fopen((g_dir + "/" + name).c_str(), "rb")) {
        uint8_t buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            b.insert(b.end(), buf, buf + n);
        std::fclose(f);
    }
    return b;
}

// A short tone through the tests' writer; false when libsndfile cannot write that coding.
bool Tone(const std::string& name, int format, int channels, int rate, int frames) {
    return WriteToneFile(g_dir + "/" + name, format, channels, rate, static_cast<uint64_t>(frames),
                         [](uint64_t i, int c) { return 0.5 * std::sin(0.05 * (c + 1) * static_cast<double>(i)); });
}

void Tag(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }
void Put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

struct Fmt {
    unsigned tag = 1, channels = 1;
    uint32_t rate = 8000;
    unsigned blockAlign = 1, bits = 8;
};

Bytes FmtChunk(const Fmt& f) {
    Bytes b;
    Tag(b, "fmt ");
    Put32(b, 16);
    Put16(b, f.tag);
    Put16(b, f.channels);
    Put32(b, f.rate);
    Put32(b, f.rate * f.blockAlign);
    Put16(b, f.blockAlign);
    Put16(b, f.bits);
    return b;
}

Bytes Chunk(const char* id, const Bytes& body) {
    Bytes b;
    Tag(b, id);
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1)
        b.push_back(0);
    return b;
}

Bytes Riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    Tag(body, "WAVE");
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    Tag(b, "RIFF");
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes Data(size_t n) {
    Bytes d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = static_cast<uint8_t>(128 + 60 * std::sin(0.1 * static_cast<double>(i)));
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    g_dir = argv[1];

    // Every coding in every container libsndfile offers for WAV, in mono, stereo and six channels.
    const struct { const char* name; int sub; } codings[] = {
        {"u8", SF_FORMAT_PCM_U8},     {"s16", SF_FORMAT_PCM_16},     {"s24", SF_FORMAT_PCM_24},
        {"s32", SF_FORMAT_PCM_32},    {"float", SF_FORMAT_FLOAT},     {"double", SF_FORMAT_DOUBLE},
        {"ulaw", SF_FORMAT_ULAW},     {"alaw", SF_FORMAT_ALAW},       {"ima", SF_FORMAT_IMA_ADPCM},
        {"msadpcm", SF_FORMAT_MS_ADPCM}, {"gsm", SF_FORMAT_GSM610},
    };
    const struct { const char* name; int major; } containers[] = {
        {"wav", SF_FORMAT_WAV}, {"wavex", SF_FORMAT_WAVEX}, {"rf64", SF_FORMAT_RF64}};
    for (const auto& k : containers)
        for (const auto& c : codings)
            for (int channels : {1, 2, 6}) {
                const std::string name = std::string(k.name) + "-" + c.name + "-" + std::to_string(channels) + "ch.wav";
                Tone(name, k.major | c.sub, channels, channels == 6 ? 48000 : 8000, 97);
            }
    Tone("s16-44100-long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410);
    // The kinds that are told by their contents and decoded as they play (named .wav all the same).
    const struct { const char* name; int format; int rate; } decoded[] = {
        {"flac-s16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100}, {"flac-s24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000},
        {"flac-s8", SF_FORMAT_FLAC | SF_FORMAT_PCM_S8, 8000},   {"vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100},
        {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000},         {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050},
    };
    for (const auto& d : decoded)
        for (int channels : {1, 2, 6})
            Tone(std::string(d.name) + "-" + std::to_string(channels) + "ch.wav", d.format, channels, d.rate, 2000);
    // Each cut short in its header and in its body.
    for (const auto& d : decoded) {
        const Bytes whole = Load(std::string(d.name) + "-2ch.wav");
        for (size_t cut : {size_t{40}, whole.size() / 2})
            if (cut < whole.size())
                Save(std::string(d.name) + "-cut-" + std::to_string(cut) + ".wav", Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
    }

    // Truncations of a good file: inside the RIFF header, the fmt chunk, the data header, the data.
    const Bytes good = Load("wav-s16-2ch.wav");
    for (size_t cut : {size_t{0}, size_t{4}, size_t{11}, size_t{12}, size_t{20}, size_t{35}, size_t{36},
                       size_t{43}, size_t{44}, size_t{45}, good.size() / 2, good.size() - 1})
        if (cut < good.size())
            Save("truncated-" + std::to_string(cut) + ".wav", Bytes(good.begin(), good.begin() + static_cast<long>(cut)));

    // Hand-made headers.
    const Bytes data = Data(101);
    Save("pcm-8bit-odd-data.wav", Riff({FmtChunk({}), Chunk("data", data)}));
    Save("pcm-4bit.wav", Riff({FmtChunk({1, 1, 8000, 1, 4}), Chunk("data", data)}));
    Save("pcm-1bit.wav", Riff({FmtChunk({1, 2, 8000, 2, 1}), Chunk("data", data)}));
    Save("pcm-12bit.wav", Riff({FmtChunk({1, 1, 8000, 2, 12}), Chunk("data", Data(100))}));
    Save("pcm-20bit.wav", Riff({FmtChunk({1, 1, 8000, 3, 20}), Chunk("data", Data(99))}));
    Save("pcm-16bit-align3.wav", Riff({FmtChunk({1, 1, 8000, 3, 16}), Chunk("data", Data(99))}));
    Save("pcm-16bit-align8.wav", Riff({FmtChunk({1, 2, 8000, 8, 16}), Chunk("data", Data(96))}));
    Save("list-before-data.wav", Riff({FmtChunk({}), Chunk("LIST", Data(13)), Chunk("data", data)}));
    // What a save keeps besides the sound: text, broadcast and cue chunks, before and after the data,
    // well-formed and cut off by the file's end.
    Bytes info{'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 6, 0, 0, 0, 'T', 'i', 't', 'l', 'e', 0};
    Save("kept-chunks.wav", Riff({FmtChunk({}), Chunk("bext", Data(602)), Chunk("data", data), Chunk("LIST", info),
                                  Chunk("cue ", Data(28))}));
    Bytes cutChunk = Riff({FmtChunk({}), Chunk("data", data), Chunk("LIST", info)});
    cutChunk.resize(cutChunk.size() - 5);
    Save("kept-chunk-cut-off.wav", cutChunk);
    Save("ulaw-with-list.wav", Riff({FmtChunk({7, 1, 8000, 1, 8}), Chunk("LIST", info), Chunk("data", data)}));
    Save("data-before-fmt.wav", Riff({Chunk("data", data), FmtChunk({})}));
    Save("empty-data.wav", Riff({FmtChunk({1, 2, 44100, 4, 16}), Chunk("data", {})}));
    Bytes longer = Riff({FmtChunk({}), Chunk("data", data)});
    longer[40] = 0xFF;  // the data chunk claims more than the file holds
    longer[41] = 0xFF;
    Save("data-longer-than-file.wav", longer);
    Bytes bigFmt = Riff({FmtChunk({}), Chunk("data", data)});
    bigFmt[16] = 0xF0;  // an fmt chunk far larger than the file
    bigFmt[17] = 0xFF;
    Save("fmt-too-big.wav", bigFmt);
    // RF64 whose ds64 chunk claims a gigabyte of data over a hundred bytes.
    Bytes rf64;
    Tag(rf64, "RF64");
    Put32(rf64, 0xFFFFFFFF);
    Tag(rf64, "WAVE");
    Tag(rf64, "ds64");
    Put32(rf64, 28);
    for (uint32_t half : {1000000000u, 0u, 1000000000u, 0u, 500000000u, 0u, 0u})  // RIFF, data, frames, table
        Put32(rf64, half);
    const Bytes fmt16 = FmtChunk({1, 1, 8000, 2, 16});
    rf64.insert(rf64.end(), fmt16.begin(), fmt16.end());
    Tag(rf64, "data");
    Put32(rf64, 0xFFFFFFFF);
    rf64.insert(rf64.end(), data.begin(), data.end() - 1);
    Save("rf64-data-longer-than-file.wav", rf64);
    Save("rate-zero.wav", Riff({FmtChunk({1, 1, 0, 1, 8}), Chunk("data", data)}));
    Save("rate-huge.wav", Riff({FmtChunk({1, 1, 4000000, 1, 8}), Chunk("data", data)}));
    Save("channels-64.wav", Riff({FmtChunk({1, 64, 8000, 64, 8}), Chunk("data", Data(128))}));
    Save("float-tag-16bit.wav", Riff({FmtChunk({3, 1, 8000, 2, 16}), Chunk("data", Data(100))}));
    return 0;
}
