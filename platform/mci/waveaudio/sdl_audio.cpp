// The SDL2 sound path behind the stream seam.
#include "platform/mci/waveaudio/sdl_audio.h"

#include <atomic>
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
    case StreamSample::S32: return AUDIO_S32LSB;
    case StreamSample::F32: return AUDIO_F32LSB;
    }
    return AUDIO_S16LSB;
}

class SdlStream final : public AudioStream {
public:
    SdlStream(Direction direction, const StreamFormat& format, StreamClient* client)
        : m_capture(direction == Direction::Capture), m_frameBytes(format.FrameBytes()), m_client(client) {}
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
            s->m_client->Captured(stream, bytes - bytes % s->m_frameBytes);
            return;
        }
        const size_t n = s->m_client->Pull(stream, bytes);
        if (n < bytes)
            std::memset(stream + n, s->m_silence, bytes - n);  // silence does not move the position
        s->m_handed.fetch_add(n / s->m_frameBytes, std::memory_order_relaxed);
        if (n < bytes && s->m_draining.load(std::memory_order_relaxed))
            s->m_client->Drained();  // the last frame went out with the buffer before
    }

    const bool m_capture;
    const size_t m_frameBytes;
    StreamClient* const m_client;
    SdlAudioSession m_session;  // declared before the device: outlives it
    SDL_AudioDeviceID m_device = 0;
    uint8_t m_silence = 0;
    std::chrono::milliseconds m_lead{0};
    std::atomic<uint64_t> m_handed{0};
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
