// The "playback" figure: lag to the first frame and position error, beside a minimal SDL2 player.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include <SDL.h>
#include <sndfile.h>

namespace {

// The reference player: the smallest SDL2 streaming player, its position what the callback has
// taken less the one buffer still in flight.
struct ReferencePlayer {
    static constexpr int kBufferFrames = 4096;  // 1024 drops out on an idle null sink
    const std::vector<short>* frames = nullptr;
    std::atomic<uint64_t> taken{0};
    bool up = false;
    SDL_AudioDeviceID device = 0;

    static void Fill(void* self, Uint8* stream, int len) {
        auto* p = static_cast<ReferencePlayer*>(self);
        const uint64_t total = p->frames->size() / 2;
        const uint64_t at = p->taken.load();
        const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(len) / 4, total - std::min(at, total));
        std::memcpy(stream, p->frames->data() + at * 2, n * 4);
        std::memset(stream + n * 4, 0, static_cast<size_t>(len) - n * 4);
        p->taken.store(at + n);
    }
    bool Start() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGINT and SIGTERM stay the benchmark's
        up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!up)
            return false;
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16LSB;
        want.channels = 2;
        want.samples = kBufferFrames;
        want.callback = &ReferencePlayer::Fill;
        want.userdata = this;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0)
            return false;
        SDL_PauseAudioDevice(device, 0);
        return true;
    }
    DWORD PositionMs() const {
        const uint64_t t = taken.load();
        return static_cast<DWORD>((t > kBufferFrames ? t - kBufferFrames : 0) * 1000 / 44100);
    }
    ~ReferencePlayer() {
        if (device)
            SDL_CloseAudioDevice(device);
        if (up)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

// Polls a playing position for 1.8 s: when it first moved (the lag), and how far it strayed from the
// clock started then.
template <class Position>
void FollowPosition(Clock::time_point start, Position position, double* lag, double* error) {
    double first = -1, worst = 0;
    while (Seconds(Clock::now() - start) < 1.8) {
        const DWORD p = position();
        const double now = Seconds(Clock::now() - start) * 1000;
        if (p > 0 && first < 0)
            first = now;
        if (first >= 0)
            worst = std::max(worst, std::fabs(p - (now - first)));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    *lag = first < 0 ? 1800 : first;
    *error = worst;
}

}  // namespace

// Playback: how long until the first frame is heard, and how far the position strays from the clock.
void PlaybackLag(const std::string& dir) {
    if (!ServerAnswers())
        return;
    unsetenv("SDL_AUDIODRIVER");
    const std::string wav = dir + "/lag.wav";
    std::vector<short> frames(44100 * 2 * 2);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = static_cast<short>(8000 * std::sin(i * 0.03));
    {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* sf = sf_open(wav.c_str(), SFM_WRITE, &info);
        sf_writef_short(sf, frames.data(), 44100 * 2);
        sf_close(sf);
    }
    for (bool busy : {false, true}) {
        // Busy here: another client that asks for a low latency, as a desktop's sounds do.
        const pid_t keep = busy ? StartKeepalive("20") : -1;
        std::vector<double> lags, errors, refLags, refErrors;
        for (int i = 0; i < 5; ++i) {
            double lag = 0, error = 0;
            const MCIDEVICEID id = OpenWave(wav);
            MCI_PLAY_PARMS play;
            const auto start = Clock::now();
            mciSendCommandA(id, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play));
            FollowPosition(start, [id] { return Status(id, MCI_STATUS_POSITION); }, &lag, &error);
            StopRecording(id);
            mciSendCommandA(id, MCI_CLOSE, 0, 0);
            lags.push_back(lag);
            errors.push_back(error);

            ReferencePlayer reference;
            reference.frames = &frames;
            const auto refStart = Clock::now();
            if (reference.Start()) {
                FollowPosition(refStart, [&reference] { return reference.PositionMs(); }, &lag, &error);
                refLags.push_back(lag);
                refErrors.push_back(error);
            }
        }
        EndChild(keep, SIGTERM);
        const std::string sink = busy ? "busy sink" : "idle sink";
        LineMs("playback lag to the first frame, " + sink + " (median of 5)", Median(lags), 150,
               refLags.empty() ? -1 : Median(refLags), "SDL2 player");
        LineMs("position off the clock, worst, " + sink + " (median of 5)", Median(errors), 30,
               refErrors.empty() ? -1 : Median(refErrors), "SDL2 player");
    }
}
