// The SDL2 sound path behind the stream seam.
#include "platform/mci/waveaudio/sdl_audio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {
// The longest buffer SDL may sleep on: bounds Stop and Close at any rate.
constexpr uint32_t kMaxBufferMs = 50;
constexpr uint32_t kMaxBufferFrames = 8192;

SDL_AudioFormat SdlFormatOf(StreamSample sample) {
    switch (sample) {
    case StreamSample::U8: return AUDIO_U8;
    case StreamSample::S16: return AUDIO_S16LSB;
    case StreamSample::S24: return AUDIO_S32LSB;  // SDL has no 24-bit samples: the top bytes of 32 are kept
    case StreamSample::S32: return AUDIO_S32LSB;
    case StreamSample::F32: return AUDIO_F32LSB;
    }
    return AUDIO_S16LSB;
}

class SdlStream final : public AudioStream {
public:
    SdlStream(Direction direction, const StreamFormat& format, StreamClient* client)
        : m_capture(direction == Direction::Capture), m_frameBytes(format.FrameBytes()), m_client(client),
          m_rate(format.rate), m_pack24(format.sample == StreamSample::S24) {}
    ~SdlStream() override { Close(); }

    MCIERROR Open(const StreamFormat& format) {
        if (!m_session.Acquire())
            return NoDevice();
        const uint16_t frames = BufferFramesFor(format.rate);
        if (frames == 0)
            return MCIERR_RATE_TOO_LOW;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(format.rate);
        want.format = SdlFormatOf(format.sample);
        want.channels = static_cast<Uint8>(format.channels);
        want.samples = frames;
        want.callback = &SdlStream::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        const char* device = m_capture && !format.device.empty() ? format.device.c_str() : nullptr;
        m_device = SDL_OpenAudioDevice(device, m_capture ? 1 : 0, &want, &have, 0);
        if (m_device == 0)
            return NoDevice();
        m_silence = have.silence;
        m_lead = std::chrono::milliseconds(1000 * frames / format.rate + 1);
        return 0;
    }

    MCIERROR Start() override {
        SDL_PauseAudioDevice(m_device, 0);
        return 0;
    }
    void Pause(bool paused) override {
        if (m_capture) {
            // SDL's own pause holds a capture where it is (the disk driver reads on from there after
            // the pause): the device runs on and the callback drops what comes between, cut at the
            // moment of the pause and of the resume.
            const int64_t now = NowNs();
            m_resumedAt.store(paused ? -1 : now);
            m_pausedAt.store(paused ? now : -1);
            m_paused.store(paused);
            return;
        }
        std::lock_guard<std::mutex> guard(m_closeMutex);
        if (m_device != 0)
            SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
    }
    void Finish() override { Close(); }  // SDL holds nothing we could still take in
    void Drain() override { m_draining.store(true, std::memory_order_relaxed); }
    void Close() override {
        std::lock_guard<std::mutex> guard(m_closeMutex);
        if (m_device != 0)
            SDL_CloseAudioDevice(m_device);  // returns once the callback can no longer run
        m_device = 0;
    }
    // SDL tells a lost device only by its event or its status: the status, asked at each turn of
    // the worker, needs no event loop.
    void Watch() override {
        std::lock_guard<std::mutex> guard(m_closeMutex);
        if (m_device != 0 && !m_lost && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED) {
            m_lost = true;
            m_client->Failed();
        }
    }
    uint64_t HeardFrames() override { return m_handed.load(std::memory_order_relaxed); }
    std::chrono::milliseconds Lead() const override { return m_lead; }

private:
    MCIERROR NoDevice() const { return m_capture ? MCIERR_NO_INPUT_DEVICE : MCIERR_NO_OUTPUT_DEVICE; }

    static void Callback(void* self, Uint8* stream, int len) noexcept {
        auto* s = static_cast<SdlStream*>(self);
        const size_t bytes = static_cast<size_t>(len);
        if (s->m_capture) {
            size_t frames = bytes / s->m_frameBytes;
            if (s->m_pack24) {
                // In place: each 24-bit sample lands at or before the 32-bit one it comes from.
                const size_t samples = bytes / 4;
                for (size_t i = 0; i < samples; ++i)
                    std::memmove(stream + 3 * i, stream + 4 * i + 1, 3);
                frames = samples * 3 / s->m_frameBytes;
            }
            s->Capture(stream, frames);
            return;
        }
        const size_t n = s->m_client->Pull(stream, bytes);
        if (n < bytes)
            std::memset(stream + n, s->m_silence, bytes - n);  // silence does not move the position
        s->m_handed.fetch_add(n / s->m_frameBytes, std::memory_order_relaxed);
        if (n < bytes && s->m_draining.load(std::memory_order_relaxed))
            s->m_client->Drained();  // the last frame went out with the buffer before
    }

    static int64_t NowNs() noexcept {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // Of a buffer that ends now, the frames that came in since `at`.
    size_t FramesSince(int64_t at, size_t frames) const noexcept {
        const int64_t ns = std::clamp<int64_t>(NowNs() - at, 0, 1000000000);  // a buffer is far shorter
        return static_cast<size_t>(std::min<uint64_t>(frames, static_cast<uint64_t>(ns) * m_rate / 1000000000));
    }
    // A buffer the driver captured up to now: the part before a pause, and the part after a resume.
    void Capture(const uint8_t* data, size_t frames) noexcept {
        if (m_paused.load()) {
            const int64_t at = m_pausedAt.exchange(-1);
            if (at >= 0) {
                if (const size_t before = frames - FramesSince(at, frames))
                    m_client->Captured(data, before * m_frameBytes);
            }
            return;
        }
        const int64_t at = m_resumedAt.exchange(-1);
        const size_t skip = at >= 0 ? frames - FramesSince(at, frames) : 0;
        if (frames > skip)
            m_client->Captured(data + skip * m_frameBytes, (frames - skip) * m_frameBytes);
    }

    const bool m_capture;
    const size_t m_frameBytes;
    StreamClient* const m_client;
    const uint32_t m_rate;
    const bool m_pack24;  // capture of 24-bit samples, delivered by SDL as 32
    SdlAudioSession m_session;  // declared before the device: outlives it
    SDL_AudioDeviceID m_device = 0;
    uint8_t m_silence = 0;
    std::chrono::milliseconds m_lead{0};
    std::atomic<uint64_t> m_handed{0};
    // Capture: paused, and when the pause or the resume came (steady ns; -1 once a buffer took it).
    std::atomic<bool> m_paused{false};
    std::atomic<int64_t> m_pausedAt{-1};
    std::atomic<int64_t> m_resumedAt{-1};
    std::atomic<bool> m_draining{false};  // the client has given its last frame
    std::mutex m_closeMutex;  // Pause and Watch never meet a device that Close is taking away
    bool m_lost = false;      // Failed was called (under m_closeMutex)
};
}  // namespace

SdlAudioSession::~SdlAudioSession() {
    if (m_up)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioSession::Acquire() {
    if (!m_up) {
        // SDL would otherwise take over SIGINT and SIGTERM, and nobody here polls its quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        m_up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    return m_up;
}

uint16_t BufferFramesFor(uint32_t rate) {
    const uint32_t most = rate * kMaxBufferMs / 1000;
    if (most == 0)
        return 0;
    uint32_t frames = 1;
    while (frames * 2 <= most && frames * 2 <= kMaxBufferFrames)
        frames *= 2;
    return static_cast<uint16_t>(frames);
}

MCIERROR OpenSdlStream(AudioStream::Direction direction, const StreamFormat& format, StreamClient* client,
                       std::unique_ptr<AudioStream>* out) {
    auto s = std::make_unique<SdlStream>(direction, format, client);
    if (MCIERROR err = s->Open(format))
        return err;
    *out = std::move(s);
    return 0;
}
