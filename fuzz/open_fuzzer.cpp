// libFuzzer target over the wave device's open path: any bytes as a WAV file are opened, measured,
// played a little to SDL's disk driver, saved and reopened. A file that opens must play or fail
// cleanly, save, and reopen with the same format and length; anything else traps.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

#include <SDL.h>

#include "platform/mci/mci.h"

namespace {

std::string g_dir;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "open_fuzzer: %s\n", what);
        std::abort();
    }
}

MCIERROR Open(const std::string& path, MCIDEVICEID* id) {
    MCI_OPEN_PARMSA parms{};
    parms.lpstrDeviceType = "waveaudio";
    parms.lpstrElementName = path.c_str();
    const MCIERROR err = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT,
                                         reinterpret_cast<DWORD_PTR>(&parms));
    *id = err == 0 ? parms.wDeviceID : 0;
    return err;
}

DWORD Status(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS p{};
    p.dwItem = item;
    Check(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&p)) == 0, "status failed");
    return static_cast<DWORD>(p.dwReturn);
}

struct Shape {
    DWORD channels, rate, bits, length;
    bool operator==(const Shape&) const = default;
};

Shape ShapeOf(MCIDEVICEID id) {
    return {Status(id, MCI_WAVE_STATUS_CHANNELS), Status(id, MCI_WAVE_STATUS_SAMPLESPERSEC),
            Status(id, MCI_WAVE_STATUS_BITSPERSAMPLE), Status(id, MCI_STATUS_LENGTH)};
}

// Plays up to 20 ms from the start, waits a little for it, and stops.
void PlayABit(MCIDEVICEID id, DWORD length) {
    MCI_PLAY_PARMS p{};
    p.dwFrom = 0;
    p.dwTo = length < 20 ? length : 20;
    const MCIERROR err = mciSendCommandA(id, MCI_PLAY, MCI_TO, reinterpret_cast<DWORD_PTR>(&p));
    // An empty sound, or one too short to reach a millisecond, has nothing to play; an output
    // may refuse a rate too low for it (SDL's does), with its own text.
    // A decoded file whose sound breaks at once has nothing to play either.
    const bool answered = err == 0 || err == MCIERR_NOTHING_TO_PLAY || err == MCIERR_NO_OUTPUT_DEVICE ||
                          err == MCIERR_RATE_TOO_LOW || err == MCIERR_FILE_READ || p.dwTo == 0;
    if (!answered)
        std::fprintf(stderr, "open_fuzzer: play to %lu ms of %lu answered %lu\n", static_cast<unsigned long>(p.dwTo),
                     static_cast<unsigned long>(length), static_cast<unsigned long>(err));
    Check(answered, "play of an opened file failed");
    if (err == 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        while (Status(id, MCI_STATUS_POSITION) < p.dwTo && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    MCI_GENERIC_PARMS g{};
    Check(mciSendCommandA(id, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&g)) == 0, "stop failed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A RAM disk where there is one: every save flushes its file, and the disk need not see them.
    char dir[] = "/dev/shm/miravell-fuzz-XXXXXX";
    char fallback[] = "/tmp/miravell-fuzz-XXXXXX";
    const char* made = mkdtemp(dir);
    if (made == nullptr)
        made = mkdtemp(fallback);
    Check(made != nullptr, "no scratch folder");
    g_dir = made;
    // SDL names its disk driver on every open; the fuzzer's own output matters more.
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    setenv("SDL_DISKAUDIOFILE", (g_dir + "/playback.raw").c_str(), 1);
    setenv("TMPDIR", g_dir.c_str(), 1);
    // The scratch folder goes with the process.
    std::atexit([] { std::system(("rm -rf '" + g_dir + "'").c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = g_dir + "/in.wav";
    const std::string out = g_dir + "/out.wav";
    FILE* f = std::fopen(in.c_str(), "wb");
    Check(f != nullptr && std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0, "cannot write the input");

    MCIDEVICEID id = 0;
    const MCIERROR err = Open(in, &id);
    if (err != 0) {
        char text[256] = "";
        Check(mciGetErrorStringA(err, text, sizeof text), "an open error without a text");
        return 0;
    }
    const Shape shape = ShapeOf(id);
    Check(shape.channels >= 1 && shape.rate >= 1 && shape.bits % 8 == 0 && shape.bits > 0, "odd format accepted");
    // Playing costs a stream's open and close: play one input in eight, chosen by its bytes so
    // that a finding replays the same way. Any rate: Stop returns at once at every rate the device
    // opens (it refuses rates too low to play).
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    if (hash % 8 == 0)
        PlayABit(id, shape.length);

    MCI_SAVE_PARMSA save{};
    save.lpfilename = out.c_str();
    const MCIERROR saved = mciSendCommandA(id, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&save));
    // A decoded file whose sound breaks after its header is refused with a read error, and leaves nothing.
    Check(saved == 0 || saved == MCIERR_FILE_READ, "an opened file could not be saved");
    Check(mciSendCommandA(id, MCI_CLOSE, 0, 0) == 0, "close failed");
    if (saved != 0) {
        Check(access(out.c_str(), F_OK) != 0, "a failed save left a file");
        return 0;
    }

    MCIDEVICEID again = 0;
    Check(Open(out, &again) == 0, "a saved file does not reopen");
    Check(ShapeOf(again) == shape, "the saved file has another format or length");
    Check(mciSendCommandA(again, MCI_CLOSE, 0, 0) == 0, "close failed");
    unlink(out.c_str());
    return 0;
}
