#pragma once
// Two sources in one take: the input, whose clock the take follows, and what the computer plays
// (the output's monitor), resampled to the input's clock by a drift estimate. The input's frames
// wait in a short delay line so the two line up by the latencies the server reports; a source that
// stops is silence in its place. Floats in, floats out; the monitor's side is fed from its own
// thread (a single-producer ring), everything else runs on the input's thread. No allocation or
// lock after creation.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mci/waveaudio/mix_clock.h"
#include "platform/mci/waveaudio/mix_resampler.h"

enum class MixMode {
    Mixed,  // the sum, each source at half (6 dB of headroom)
    Apart,  // the input's channels averaged on the left, the computer's on the right
};

struct MixerParams {
    uint32_t rate = 48000;
    int channels = 2;  // of the take, and of both sources as opened
    MixMode mode = MixMode::Mixed;
    // What the computer's sound is held ahead of its use: its fragments arrive in bursts of 20 ms
    // with some lateness, and the resampler looks a little ahead.
    double margin = 0.060;
    double monitorHold = 4.0;  // seconds the monitor's ring holds while the input stalls
    double inputHold = 1.0;    // seconds the input's delay line holds
    // Once the computer's sound is this far from its place, it is not drift but a jump.
    double jump = 0.100;
    // A jump ahead (the input catching up after a stall) is waited out this long before it is
    // taken as a new place.
    double jumpWait = 1.0;
    MixClockParams clock;
};

// Where the mixed frames go (the input's thread).
class MixOutput {
public:
    virtual ~MixOutput() = default;
    virtual void Mixed(const float* frames, size_t count) noexcept = 0;
    // The input lost this many frames here (told by its stream), more than the computer's sound
    // can fill: silence of the whole take.
    virtual void Gap(uint64_t frames) noexcept = 0;
};

class Mixer {
public:
    explicit Mixer(const MixerParams& params);
    bool Ok() const { return m_resampler.Ok(); }

    // The monitor's thread: frames that arrived at nowNs (any steady clock), and frames its
    // server dropped there (silence in their place).
    void Monitor(const float* frames, size_t count, int64_t nowNs) noexcept;
    void MonitorGap(uint64_t frames, int64_t nowNs) noexcept;
    // Any thread, once: the latencies the server reported for each stream (seconds). Until then
    // the input waits in its delay line; once it is full, the two are taken as equal.
    void Align(double inputLatency, double monitorLatency) noexcept;
    // The input's thread: frames that arrived at nowNs; mixed frames go to out.
    void Input(const float* frames, size_t count, int64_t nowNs, MixOutput* out) noexcept;
    // The input's frames its server dropped here: silence of the input in their place, with the
    // computer's sound going on through them (one longer than the monitor's ring holds is silence
    // of the whole take, given to out's Gap). No steering here: the frames after the hole are not
    // in yet, so the input would seem a fragment behind its arrival.
    void InputGap(uint64_t frames, MixOutput* out) noexcept;
    // Any thread: both sources were paused; what comes next is placed afresh (a pause is neither
    // a stall nor drift).
    void Resumed() noexcept {
        m_resumedAt.store(m_pushed.load(std::memory_order_acquire), std::memory_order_relaxed);
        m_resumed.store(true, std::memory_order_release);
    }
    // At the end, after the last Input: what the delay line holds goes out.
    void Flush(MixOutput* out) noexcept;

    // The input's thread: the ratio the resampler runs at, the drift estimate, and how often the
    // computer's sound was put at a new place (a source that came back after it stopped).
    double Ratio() const { return m_clock.Ratio(); }
    double Drift() const { return m_clock.Drift(); }
    uint64_t Replaced() const { return m_replaced; }

private:
    // The monitor's newest frame and when it came, read together (a sequence lock).
    struct Arrival {
        int64_t frames = 0;
        int64_t ns = 0;
    };
    void RingCopy(float* ring, int64_t ringFrames, int64_t at, const float* frames, int64_t count) const noexcept;
    void RingRead(const float* ring, int64_t ringFrames, int64_t at, float* dst, int64_t count) const noexcept;
    void Publish(int64_t pushed, int64_t nowNs) noexcept;
    bool ReadArrival(Arrival* a) const noexcept;
    void Push(const float* frames, size_t count, int64_t nowNs) noexcept;  // null frames: silence
    // The input's side.
    void TakeAlignment() noexcept;
    void InputBegins() noexcept;
    void Take(const float* frames, size_t count, MixOutput* out) noexcept;  // null frames: silence
    void Emit(size_t count, MixOutput* out) noexcept;
    void MonitorBlock(size_t count) noexcept;
    void FadeIn(size_t count) noexcept;
    void Gather(float* dst, size_t count) noexcept;
    void Combine(const float* in, const float* mon, float* dst, size_t count) noexcept;
    void Steer(int64_t nowNs) noexcept;
    bool CatchingUp(int64_t nowNs) noexcept;
    double Place(const Arrival& a, int64_t nowNs) const;
    void PlaceAt(double at) noexcept;

    MixerParams m_p;
    size_t m_ch;
    // The monitor's ring, by frame index: the producer writes at m_pushed, the consumer reads from m_head.
    std::vector<float> m_ring;
    int64_t m_ringFrames;
    std::atomic<int64_t> m_pushed{0};
    std::atomic<int64_t> m_headShared{0};  // the consumer's m_head, for the producer's room
    std::atomic<uint32_t> m_seq{0};
    std::atomic<int64_t> m_arrFrames{0};
    std::atomic<int64_t> m_arrNs{0};
    std::atomic<bool> m_arrived{false};
    // The alignment, once known.
    std::atomic<bool> m_alignAsked{false};
    std::atomic<double> m_latDiff{0};  // seconds the input's latency exceeds the monitor's
    std::atomic<bool> m_resumed{false};
    // The monitor's frames pushed when the sources were resumed: its newest arrival until more
    // come is from before the pause, and tells nothing of its place now.
    std::atomic<int64_t> m_resumedAt{0};
    int64_t m_placeAfter = 0;
    // The input's thread from here on.
    bool m_aligned = false;
    double m_latDiffFrames = 0;
    int64_t m_delay = 0;  // frames the input waits in its line
    std::vector<float> m_line;  // the input's delay line, a ring
    int64_t m_lineFrames;
    int64_t m_lineRead = 0, m_lineHeld = 0;
    int64_t m_head = 0;      // the monitor's oldest frame kept
    int64_t m_consumed = 0;  // the monitor's next frame for the resampler (may run past m_pushed: silence)
    bool m_placed = false;   // the monitor has a place against the input
    int64_t m_jumpSinceNs = -1;
    int64_t m_lastSteerNs = 0;
    bool m_steered = false;
    bool m_resamplerRan = false;
    // The input's lateness against its own clock, to tell a stall's catching up.
    int64_t m_inputStartNs = -1, m_inputFrames = 0, m_lateNs = -1;
    double m_leastLate = 0;
    int64_t m_catchingSinceNs = -1;  // catching up since, from this lateness
    double m_catchingLate = 0;
    uint64_t m_replaced = 0;
    // The errors read since the last new place, while they settle it.
    int64_t m_settleEndNs = -1;
    std::array<double, 128> m_settleErrors{};
    size_t m_settleCount = 0;
    MixClock m_clock;
    MixResampler m_resampler;
    // Scratch, sized once.
    static constexpr size_t kBlock = 512;
    std::vector<float> m_gathered, m_resampled, m_inBlock, m_outBlock;
    size_t m_spare = 0;  // resampled frames made beyond a block, at the start of m_resampled
    size_t m_fadeFrames;  // the computer's sound coming in at a new place: how long, and how far
    size_t m_faded;
};
