// Streaming playback from the content file through a lock-free ring.
#include "platform/mci/waveaudio/player.h"

#include <cstring>

#include "platform/mci/waveaudio/notify_gate.h"

namespace {
// The stream's pull wakes the reader once the ring is this far empty; the nap's limit is a
// backstop only (and the turn at which a stream that calls back no loss is looked at).
constexpr size_t kRefillShare = 2;
constexpr auto kReaderNap = std::chrono::milliseconds(250);
// Frames read from the file at once.
constexpr size_t kReadFrames = 8192;

// The sample coding handed to the stream: 24-bit widens to 32, double narrows to float.
StreamSample StreamSampleOf(SampleKind kind) {
    switch (kind) {
    case SampleKind::U8: return StreamSample::U8;
    case SampleKind::S16: return StreamSample::S16;
    case SampleKind::S24: case SampleKind::S32: return StreamSample::S32;
    case SampleKind::F32: case SampleKind::F64: return StreamSample::F32;
    }
    return StreamSample::S16;
}

void Convert(SampleKind kind, const uint8_t* in, uint8_t* out, size_t samples) {
    if (kind == SampleKind::S24) {
        for (size_t i = 0; i < samples; ++i, in += 3, out += 4) {
            out[0] = 0;
            std::memcpy(out + 1, in, 3);
        }
    } else {  // F64: WAV data and this machine are both little-endian
        for (size_t i = 0; i < samples; ++i, in += 8, out += 4) {
            double d;
            std::memcpy(&d, in, 8);
            const float f = static_cast<float>(d);
            std::memcpy(out, &f, 4);
        }
    }
}
}  // namespace

Player::Player(std::shared_ptr<const Content> content, uint64_t from, uint64_t to, uint64_t token)
    : m_content(std::move(content)), m_from(from), m_to(to), m_token(token), m_next(from) {}

MCIERROR Player::Start(std::shared_ptr<const Content> content, uint64_t from, uint64_t to, uint64_t token,
                       std::unique_ptr<Player>* out) {
    const WaveFormat format = content->format;
    std::unique_ptr<Player> p(new Player(std::move(content), from, to, token));
    StreamFormat stream;
    stream.sample = StreamSampleOf(format.kind);
    stream.channels = format.channels;
    stream.rate = format.rate;
    p->m_inFrame = format.blockAlign;
    p->m_outFrame = stream.FrameBytes();
    const size_t outPerSecond = p->m_outFrame * format.rate;
    p->m_ring = std::make_unique<SpscRing>(std::max<size_t>({outPerSecond / 2, 65536}));
    p->m_in.resize(kReadFrames * p->m_inFrame);
    p->m_out.resize(kReadFrames * p->m_outFrame);
    p->m_source = OpenFrameSource(*p->m_content);
    if (!p->m_source || (!p->Fill() && p->m_next == from))  // a full ring before the stream asks: no silence at the start
        return MCIERR_FILE_READ;
    Player* self = p.get();
    if (MCIERROR err = p->m_worker.Start(AudioStream::Direction::Playback, stream, self, [self] { self->ReaderLoop(); }))
        return err;
    *out = std::move(p);
    return 0;
}

void Player::Halt() {
    m_worker.CloseStream();  // returns once the stream can no longer pull; the position stays
}

Player::~Player() { m_worker.Stop(); }

size_t Player::Pull(uint8_t* out, size_t bytes) noexcept {
    const size_t n = m_ring->Read(out, bytes - bytes % m_outFrame);
    if (m_ring->Readable() <= m_ring->Capacity() / kRefillShare && !m_woken.exchange(true, std::memory_order_relaxed))
        m_worker.Wake();
    return n;
}

void Player::Failed() noexcept {
    // Only atomics here (the stream's thread): the reader tells the window.
    m_failed.store(true);
    m_worker.Wake();
}

void Player::Drained() noexcept {
    // Once: a later word must not cut the last nap short, where the stream's lead sounds out.
    if (!m_drained.exchange(true))
        m_worker.Wake();
}

bool Player::Fill() {
    const SampleKind kind = m_content->format.kind;
    const bool convert = kind == SampleKind::S24 || kind == SampleKind::F64;
    for (;;) {
        const uint64_t room = m_ring->Writable() / m_outFrame;
        const size_t n = static_cast<size_t>(std::min<uint64_t>({room, m_to - m_next, kReadFrames}));
        if (n == 0)
            return true;
        const size_t got = m_source->Read(m_next, n, m_in.data());
        if (convert)
            Convert(kind, m_in.data(), m_out.data(), got * m_content->format.channels);
        m_ring->Write(convert ? m_out.data() : m_in.data(), got * m_outFrame);
        m_next += got;
        if (got < n) {
            m_readEnded = true;  // the file shrank, was cut short, or the disk failed under us
            return false;
        }
    }
}

void Player::ReaderLoop() {
    while (!m_worker.Stopping()) {
        const uint32_t bell = m_worker.Bell();  // a wake from here on cuts this turn's nap short
        m_woken.store(false, std::memory_order_relaxed);  // a pull from now on may wake us again
        // A lost stream.
        if (m_failed.load()) {
            m_failure.store(MCIERR_DEVICE_FAILED);
            notify_gate::Report(m_token, MCI_NOTIFY_FAILURE);
            return;
        }
        if (!m_readEnded)
            Fill();
        // All there is to play is read: the end, or where the file failed or was cut.
        const bool allRead = m_next == m_to || m_readEnded;
        const bool allGiven = allRead && m_ring->Readable() == 0;
        if (allGiven)
            m_worker.Stream()->Drain();
        if (allRead && Position() == m_next) {
            // Everything is in the stream's hands; let what it still holds sound before reporting the end.
            m_woken.store(true, std::memory_order_relaxed);  // only a failure cuts this nap short
            if (m_worker.Nap(m_worker.Stream()->Lead())) {
                // A file cut short or failed under us played up to there, and is told as a failure.
                if (m_failed.load())
                    m_failure.store(MCIERR_DEVICE_FAILED);
                else if (m_readEnded)
                    m_failure.store(MCIERR_FILE_READ);
                notify_gate::Report(m_token, m_failed.load() || m_readEnded ? MCI_NOTIFY_FAILURE : MCI_NOTIFY_SUCCESSFUL);
            }
            return;
        }
        // All given: the stream's Drained (or a failure) ends the nap, not the pulls.
        if (allGiven)
            m_woken.store(true, std::memory_order_relaxed);
        m_worker.Nap(kReaderNap, bell);
    }
}
