// The input and the computer's sound in one take: the delay line, the monitor's ring, the
// resampler steered by the drift estimate, and the mix.
#include "platform/mci/waveaudio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The most the input waits for the computer's sound, besides the resampler's look-ahead (a count of
// frames): what it holds back is what a crash would lose beyond a single input's half second.
constexpr double kMostDelay = 0.2;
// The most the two sources' reported latencies are taken to differ by.
constexpr double kMostLatencyApart = 0.25;
// Input that arrives this much faster than the time it covers is a stall's sound catching up.
constexpr double kCatchingUp = 0.05;
// How fast the least lateness may rise (seconds a second): above any two clocks' drift, and no
// faster, as between a generator's blocks it rises with nothing to hold it down.
constexpr double kLateRise = 0.002;
// Catching up that has not brought the lateness down by then is no catching up.
constexpr double kCatchingUpLongest = 1.0;
// Seconds the computer's sound takes to come in at a new place.
constexpr double kFadeIn = 0.005;
// After a new place, the readings of this long settle it (fragments arrive every 20 ms); it is
// moved once (faded in afresh) if they put it further off than this. Less is a few ms of a
// fragment's usual lateness, which the steering takes back without a break in the sound.
constexpr double kSettle = 1.0;
constexpr double kSettleLeast = 0.010;
}  // namespace

Mixer::Mixer(const MixerParams& params)
    : m_p(params), m_ch(static_cast<size_t>(std::max(params.channels, 1))),
      m_ringFrames(std::max<int64_t>(static_cast<int64_t>(params.monitorHold * params.rate), 4 * kBlock)),
      m_lineFrames(std::max<int64_t>(static_cast<int64_t>(params.inputHold * params.rate), 4 * kBlock)),
      m_clock([&] {
          MixClockParams c = params.clock;
          c.rate = params.rate;
          return c;
      }()),
      m_resampler(static_cast<int>(m_ch)),
      m_fadeFrames(std::max<size_t>(1, static_cast<size_t>(kFadeIn * params.rate))), m_faded(m_fadeFrames) {
    m_ring.assign(static_cast<size_t>(m_ringFrames) * m_ch, 0.0f);
    m_line.assign(static_cast<size_t>(m_lineFrames) * m_ch, 0.0f);
    m_gathered.assign((2 * kBlock + 64) * m_ch, 0.0f);
    m_resampled.assign((2 * kBlock + 64) * m_ch, 0.0f);
    m_inBlock.assign(kBlock * m_ch, 0.0f);
    m_outBlock.assign(kBlock * m_ch, 0.0f);
}

// ---- the two rings' copies: frames by index, wrapping at the ring's end

// count frames into ring from frame index at (null frames: silence).
void Mixer::RingCopy(float* ring, int64_t ringFrames, int64_t at, const float* frames, int64_t count) const noexcept {
    while (count > 0) {
        const int64_t pos = at % ringFrames;
        const int64_t n = std::min(count, ringFrames - pos);
        float* dst = ring + static_cast<size_t>(pos) * m_ch;
        const size_t bytes = static_cast<size_t>(n) * m_ch * sizeof(float);
        if (frames) {
            std::memcpy(dst, frames, bytes);
            frames += static_cast<size_t>(n) * m_ch;
        } else {
            std::memset(dst, 0, bytes);
        }
        at += n;
        count -= n;
    }
}

void Mixer::RingRead(const float* ring, int64_t ringFrames, int64_t at, float* dst, int64_t count) const noexcept {
    while (count > 0) {
        const int64_t pos = at % ringFrames;
        const int64_t n = std::min(count, ringFrames - pos);
        std::memcpy(dst, ring + static_cast<size_t>(pos) * m_ch, static_cast<size_t>(n) * m_ch * sizeof(float));
        dst += static_cast<size_t>(n) * m_ch;
        at += n;
        count -= n;
    }
}

// ---- the monitor's thread

void Mixer::Publish(int64_t pushed, int64_t nowNs) noexcept {
    const uint32_t s = m_seq.load(std::memory_order_relaxed);
    m_seq.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    m_arrFrames.store(pushed, std::memory_order_relaxed);
    m_arrNs.store(nowNs, std::memory_order_relaxed);
    m_seq.store(s + 2, std::memory_order_release);
    m_arrived.store(true, std::memory_order_release);
}

void Mixer::Push(const float* frames, size_t count, int64_t nowNs) noexcept {
    const int64_t pushed = m_pushed.load(std::memory_order_relaxed);
    const int64_t head = m_headShared.load(std::memory_order_acquire);
    const int64_t room = std::max<int64_t>(0, m_ringFrames - (pushed - head));
    // A ring full (the input stalled longer than it holds) drops the newest: the place the
    // monitor then shows is behind its time, and the input's side puts it back.
    const int64_t take = std::min<int64_t>(static_cast<int64_t>(count), room);
    RingCopy(m_ring.data(), m_ringFrames, pushed, frames, take);
    m_pushed.store(pushed + take, std::memory_order_release);
    Publish(pushed + take, nowNs);
}

void Mixer::Monitor(const float* frames, size_t count, int64_t nowNs) noexcept { Push(frames, count, nowNs); }

void Mixer::MonitorGap(uint64_t frames, int64_t nowNs) noexcept {
    Push(nullptr, static_cast<size_t>(std::min<uint64_t>(frames, static_cast<uint64_t>(m_ringFrames))), nowNs);
}

bool Mixer::ReadArrival(Arrival* a) const noexcept {
    if (!m_arrived.load(std::memory_order_acquire))
        return false;
    for (int tries = 0; tries < 64; ++tries) {
        const uint32_t s1 = m_seq.load(std::memory_order_acquire);
        if (s1 & 1)
            continue;
        const int64_t f = m_arrFrames.load(std::memory_order_relaxed);
        const int64_t n = m_arrNs.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_seq.load(std::memory_order_relaxed) == s1) {
            *a = {f, n};
            return true;
        }
    }
    return false;  // the producer kept writing: this turn goes without a reading
}

// ---- any thread

void Mixer::Align(double inputLatency, double monitorLatency) noexcept {
    m_latDiff.store(inputLatency - monitorLatency, std::memory_order_relaxed);
    m_alignAsked.store(true, std::memory_order_release);
}

// ---- the input's thread

void Mixer::TakeAlignment() noexcept {
    m_aligned = true;
    // A latency reported this far beyond the other's is a source that hands over its sound in long
    // blocks (a generator rendering ahead), where it says nothing of when its frames were heard:
    // the input's count places them (a microphone's and a desktop's latencies differ by less).
    const double apart = std::clamp(m_latDiff.load(std::memory_order_relaxed), -kMostLatencyApart, kMostLatencyApart);
    m_latDiffFrames = apart * m_p.rate;
    // The input waits for as long as the computer's sound must be held ahead (the resampler looks
    // ahead too) and its own latency does not already give.
    const double want = m_p.margin * m_p.rate + MixResampler::kLag - m_latDiffFrames;
    const auto most = std::min<int64_t>(m_lineFrames / 2, static_cast<int64_t>(kMostDelay * m_p.rate + MixResampler::kLag));
    m_delay = std::clamp<int64_t>(static_cast<int64_t>(std::llround(want)), 0, most);
}

void Mixer::Input(const float* frames, size_t count, int64_t nowNs, MixOutput* out) noexcept {
    InputBegins();
    Take(frames, count, out);
    Steer(nowNs);
}

void Mixer::InputBegins() noexcept {
    if (m_resumed.exchange(false, std::memory_order_acq_rel)) {
        m_placed = false;
        m_placeAfter = m_resumedAt.load(std::memory_order_relaxed);
        m_inputStartNs = -1;
        m_lateNs = -1;
        m_catchingSinceNs = -1;
        m_jumpSinceNs = -1;
        m_steered = false;
    }
    if (!m_aligned && m_alignAsked.load(std::memory_order_acquire))
        TakeAlignment();
}

void Mixer::Take(const float* frames, size_t count, MixOutput* out) noexcept {
    size_t done = 0;
    while (done < count) {
        int64_t room = m_lineFrames - m_lineHeld;
        if (room == 0) {
            // The latencies never came: the line is full, the two are taken as equal.
            if (!m_aligned)
                TakeAlignment();
            Emit(static_cast<size_t>(std::max<int64_t>(m_lineHeld - m_delay, 1)), out);
            room = m_lineFrames - m_lineHeld;
        }
        const int64_t piece = std::min<int64_t>(room, static_cast<int64_t>(count - done));
        RingCopy(m_line.data(), m_lineFrames, m_lineRead + m_lineHeld, frames ? frames + done * m_ch : nullptr, piece);
        m_lineHeld += piece;
        m_inputFrames += piece;
        done += static_cast<size_t>(piece);
        if (m_aligned && m_lineHeld > m_delay)
            Emit(static_cast<size_t>(m_lineHeld - m_delay), out);
    }
}

void Mixer::InputGap(uint64_t frames, MixOutput* out) noexcept {
    // A hole the computer's sound can fill (its ring holds that long): the input is silent there
    // and the computer's sound goes on through it, at its place.
    if (frames <= static_cast<uint64_t>(m_ringFrames)) {
        InputBegins();
        Take(nullptr, static_cast<size_t>(frames), out);
        return;
    }
    if (!m_aligned)
        TakeAlignment();
    // Longer: what came before the gap goes out first; the computer's sound of the gap's time goes
    // unheard, the gap is silence of the whole take, and the line fills again behind it.
    Emit(static_cast<size_t>(m_lineHeld), out);
    out->Gap(frames);
    m_consumed += static_cast<int64_t>(frames);
    m_inputFrames += static_cast<int64_t>(frames);
}

void Mixer::Flush(MixOutput* out) noexcept {
    if (!m_aligned)
        TakeAlignment();
    Emit(static_cast<size_t>(m_lineHeld), out);
}

void Mixer::Emit(size_t count, MixOutput* out) noexcept {
    while (count > 0) {
        const size_t n = std::min(count, kBlock);
        RingRead(m_line.data(), m_lineFrames, m_lineRead, m_inBlock.data(), static_cast<int64_t>(n));
        m_lineRead = (m_lineRead + static_cast<int64_t>(n)) % m_lineFrames;
        m_lineHeld -= static_cast<int64_t>(n);
        MonitorBlock(n);
        FadeIn(n);
        Combine(m_inBlock.data(), m_resampled.data(), m_outBlock.data(), n);
        // The resampler's spare frames move to the front for the next block.
        std::memmove(m_resampled.data(), m_resampled.data() + n * m_ch, m_spare * m_ch * sizeof(float));
        out->Mixed(m_outBlock.data(), n);
        count -= n;
    }
}

// The computer's sound put at a new place comes in over a few milliseconds, not with a click.
void Mixer::FadeIn(size_t count) noexcept {
    for (size_t i = 0; i < count && m_faded < m_fadeFrames; ++i, ++m_faded) {
        const float gain = static_cast<float>(m_faded + 1) / static_cast<float>(m_fadeFrames + 1);
        for (size_t c = 0; c < m_ch; ++c)
            m_resampled[i * m_ch + c] *= gain;
    }
}

// Makes count frames of the computer's sound at the front of m_resampled (m_spare frames already
// there from the last block); leaves what it made beyond them counted in m_spare.
void Mixer::MonitorBlock(size_t count) noexcept {
    const double ratio = m_clock.Ratio();
    size_t have = m_spare;
    const size_t capacity = m_resampled.size() / m_ch;
    for (int turn = 0; have < count && turn < 8; ++turn) {
        const size_t want = count - have;
        const size_t offer = std::min<size_t>(m_gathered.size() / m_ch,
                                              static_cast<size_t>(std::ceil(static_cast<double>(want) / ratio)) + 1);
        Gather(m_gathered.data(), offer);
        size_t used = 0;
        have += m_resampler.Process(m_gathered.data(), offer, m_resampled.data() + have * m_ch, capacity - have,
                                    ratio, &used);
        m_consumed += static_cast<int64_t>(used);
        m_resamplerRan = true;
    }
    if (have < count) {  // the resampler refused: silence rather than stale sound
        std::memset(m_resampled.data() + have * m_ch, 0, (count - have) * m_ch * sizeof(float));
        have = count;
    }
    m_spare = have - count;
}

// The monitor's frames from m_consumed on: silence where none came (before its place, or after
// the newest while it stalls); frames behind m_consumed are let go.
void Mixer::Gather(float* dst, size_t count) noexcept {
    const int64_t pushed = m_pushed.load(std::memory_order_acquire);
    if (m_head < m_consumed) {
        m_head = std::min(m_consumed, pushed);
        m_headShared.store(m_head, std::memory_order_release);
    }
    // Silence before the oldest kept and after the newest; the ring's frames between.
    const auto n = static_cast<int64_t>(count);
    const int64_t from = std::clamp<int64_t>(m_head - m_consumed, 0, n);
    const int64_t to = std::clamp<int64_t>(pushed - m_consumed, from, n);
    std::memset(dst, 0, static_cast<size_t>(from) * m_ch * sizeof(float));
    RingRead(m_ring.data(), m_ringFrames, m_consumed + from, dst + static_cast<size_t>(from) * m_ch, to - from);
    std::memset(dst + static_cast<size_t>(to) * m_ch, 0, static_cast<size_t>(n - to) * m_ch * sizeof(float));
}

void Mixer::Combine(const float* in, const float* mon, float* dst, size_t count) noexcept {
    if (m_p.mode == MixMode::Apart && m_ch >= 2) {
        for (size_t f = 0; f < count; ++f) {
            float a = 0, b = 0;
            for (size_t c = 0; c < m_ch; ++c) {
                a += in[f * m_ch + c];
                b += mon[f * m_ch + c];
            }
            float* d = dst + f * m_ch;
            std::fill(d, d + m_ch, 0.0f);
            d[0] = a / static_cast<float>(m_ch);
            d[1] = b / static_cast<float>(m_ch);
        }
        return;
    }
    // The sum with 6 dB of headroom: each source at half, so two at full scale reach full scale
    // and nothing is cut or wraps, whatever either plays.
    for (size_t i = 0; i < count * m_ch; ++i)
        dst[i] = 0.5f * (in[i] + mon[i]);
}

// The resampler starts afresh with the monitor's frame `at` (its next), the sound fading in.
void Mixer::PlaceAt(double at) noexcept {
    // What the resampler holds of the old place is let go with it: the new place is its next frame.
    m_resampler.Restart();
    m_resamplerRan = false;
    m_spare = 0;
    m_consumed = static_cast<int64_t>(std::llround(at));
    m_faded = 0;
    m_clock.Restart();
    m_steered = false;
}

double Mixer::Place(const Arrival& a, int64_t nowNs) const {
    return static_cast<double>(a.frames) + static_cast<double>(nowNs - a.ns) * 1e-9 * m_p.rate;
}

bool Mixer::CatchingUp(int64_t nowNs) noexcept {
    if (m_inputStartNs < 0) {
        m_inputStartNs = nowNs;
        m_inputFrames = 0;
    }
    // How late the newest input is against its own clock; the least of it (let rise as slowly as
    // two clocks drift) is how late it comes when nothing stalls.
    const double late = static_cast<double>(nowNs - m_inputStartNs) * 1e-9 - static_cast<double>(m_inputFrames) / m_p.rate;
    const double since = m_lateNs < 0 ? 0.0 : static_cast<double>(nowNs - m_lateNs) * 1e-9;
    m_leastLate = m_lateNs < 0 ? late : std::min(late, m_leastLate + since * kLateRise);
    m_lateNs = nowNs;
    if (late <= m_leastLate + kCatchingUp) {
        m_catchingSinceNs = -1;
        return false;
    }
    // A stall's sound comes in a burst that brings the lateness down within moments. Lateness that
    // stays up is the input's pace from now on (a source that rendered ahead as it started and then
    // waited for the clock, one that was suspended): it becomes the least, or the steering would
    // wait for as long as the two clocks take to drift that far.
    if (m_catchingSinceNs < 0) {
        m_catchingSinceNs = nowNs;
        m_catchingLate = late;
    } else if (static_cast<double>(nowNs - m_catchingSinceNs) * 1e-9 > kCatchingUpLongest &&
               late > m_catchingLate - kCatchingUp) {
        m_leastLate = late;
        m_catchingSinceNs = -1;
        return false;
    }
    return true;
}

void Mixer::Steer(int64_t nowNs) noexcept {
    Arrival a;
    const bool catchingUp = CatchingUp(nowNs);
    if (!m_aligned || !ReadArrival(&a) || (!m_placed && a.frames <= m_placeAfter))
        return;
    // The input catching up after a stall: its errors say nothing of the drift, and would throw
    // the estimate off.
    if (catchingUp)
        return;  // the time since the last steering counts at the next, as one long step
    // Where the frame the take is at should be on the monitor, against where the resampler is. The
    // input's newest frame is put at the time its count says, at the least lateness its frames
    // came with, not at its arrival: a fragment's lateness is then no error, and a source that
    // hands over its sound in long blocks (a generator, 2 s at once) is not taken as jumping.
    const auto newestNs = static_cast<int64_t>(
        static_cast<double>(m_inputStartNs) + (static_cast<double>(m_inputFrames) / m_p.rate + m_leastLate) * 1e9);
    const double should = Place(a, newestNs) - m_latDiffFrames - static_cast<double>(m_lineHeld);
    // The resampler's lag builds up as it first runs: the frames it then takes without making any.
    const double lag = m_resamplerRan ? MixResampler::kLag : 0.0;
    const double is = static_cast<double>(m_consumed) - lag - static_cast<double>(m_spare) / m_clock.Ratio();
    const double error = should - is;
    const double jump = m_p.jump * m_p.rate;
    const bool behind = error < -jump;
    bool replace = !m_placed || behind;
    if (error > jump) {
        if (m_jumpSinceNs < 0)
            m_jumpSinceNs = nowNs;
        replace = replace || static_cast<double>(nowNs - m_jumpSinceNs) * 1e-9 > m_p.jumpWait;
        if (!replace)
            return;  // the input catching up after a stall: wait and see
    }
    m_jumpSinceNs = -1;
    if (replace) {
        // The computer's sound starts again at its place: silence until then, or what lies
        // before it let go.
        if (m_placed)
            ++m_replaced;
        m_placed = true;
        PlaceAt(should);
        // One reading may be a late fragment of either source (a slow thread as the take begins):
        // the place is settled by what the readings of the next moments show.
        m_settleEndNs = nowNs + static_cast<int64_t>(kSettle * 1e9);
        m_settleCount = 0;
        return;
    }
    if (m_settleEndNs >= 0) {
        if (m_settleCount < m_settleErrors.size())
            m_settleErrors[m_settleCount++] = error;
        if (nowNs < m_settleEndNs)
            return;
        m_settleEndNs = -1;
        // The middle reading: as many fragments came late from the input as from the computer.
        const auto mid = m_settleErrors.begin() + static_cast<long>(m_settleCount / 2);
        std::nth_element(m_settleErrors.begin(), mid, m_settleErrors.begin() + static_cast<long>(m_settleCount));
        // The steering starts from the middle reading, not from this one, which may be a late
        // fragment's: taken as it came, one 17 ms late moved the computer's pitch by 0.5 %.
        double settled = *mid;
        if (std::fabs(settled) > kSettleLeast * m_p.rate) {
            PlaceAt(is + settled);
            settled = 0;
        }
        m_clock.Update(settled, 0);
        m_lastSteerNs = nowNs;
        m_steered = true;
        return;
    }
    const double seconds = m_steered ? static_cast<double>(nowNs - m_lastSteerNs) * 1e-9 : 0.0;
    m_clock.Update(error, seconds);
    m_lastSteerNs = nowNs;
    m_steered = true;
}
