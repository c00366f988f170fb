// Dropped sound told against the clock: a stall's own checks with the server's count, and a floor
// of the shortfall throughout the take, with what the server still holds set apart from the loss.
#include "platform/mci/waveaudio/capture_loss.h"

#include <algorithm>

namespace {
// After a stall the counts are compared on this many answers, and for this long at least: a
// server may skip what it could not hold only once it sends again (PipeWire, a few ms after a
// burst whose fragments are all checked at once), or hand over what it held first (PulseAudio).
// Then the stall is over: a base where the sound flows again, and the floor watches once more.
constexpr int kStallChecks = 4;
constexpr uint64_t kStallSettleUs = 250000;
// A difference below this is timing noise, not lost sound, right after a stall.
constexpr uint64_t kGapNoiseUs = 20000;
// A floor (the least shortfall of a span; a fragment that came late adds nothing to it) that rose
// by this much from one span to the next is sound the server dropped, while we read in time. Below
// the 2 ms that must be told; above the floor's own wander (the best read of a span is on time).
constexpr uint64_t kShortfallUs = 1500;
// A floor that came down by more than this from the span that saw a rise is ebbing (a server
// catching up); less is how the best read of a span wanders on a busy machine.
constexpr uint64_t kEbbUs = 5000;
// Reads kept to place a rise: a loss is told up to three spans after it (the product's 7.5 s),
// and reads come every 10 to 20 ms, fewer on a busy machine.
constexpr size_t kReadsKept = 1024;
}  // namespace

CaptureLoss::CaptureLoss(uint32_t rate, const CaptureTimes& times)
    : m_rate(rate), m_stallUs(static_cast<uint64_t>(times.stall.count())),
      m_floorSpanUs(static_cast<uint64_t>(times.floorSpan.count())),
      m_fragmentFrames(FramesIn(static_cast<uint64_t>(times.fragment.count()))), m_reads(kReadsKept) {}

void CaptureLoss::Started(uint64_t nowUs) {
    m_startKnown = true;
    m_startUs = nowUs;
    m_startReceived = m_received;
}

void CaptureLoss::ReadBegins(uint64_t nowUs) {
    if (m_haveBase && !m_stalled && nowUs - m_baseUs > m_stallUs) {
        m_stalled = true;  // the base stays where the sound last flowed
        m_stallAtUs = nowUs;
        m_stallFrames = m_received;
        m_checks = 0;
    }
}

CaptureLoss::Ask CaptureLoss::ReadEnds(uint64_t nowUs) {
    // While a stall is measured its own checks count what it dropped; the floor starts afresh
    // after them, so one loss is never told twice.
    if (m_stalled) {
        m_flowing = false;
        // One question at a time: what a server held arrives in a burst of reads.
        if (m_stallAsked)
            return Ask::Nothing;
        m_stallAsked = true;
        return Ask::Stall;
    }
    const Ask ask = Sample(nowUs);
    // Just read: the server holds next to nothing for us now, unless the sound is further behind
    // than the floor has it (a server that fell behind, a burst still on its way): a stall measured
    // from here counts that too, or what the server drops of it is never told.
    m_haveBase = true;
    m_baseUs = nowUs;
    m_baseFrames = m_received;
    m_gapSinceBase = 0;
    m_baseBehind = 0;
    if (m_flowing && m_lastFloor != kNoFloor) {
        const int64_t behind = Shortfall(nowUs) - m_lastFloor;
        if (behind >= static_cast<int64_t>(FramesIn(kGapNoiseUs)))
            m_baseBehind = static_cast<uint64_t>(behind);
    }
    return ask;
}

void CaptureLoss::StallAnswered(const std::optional<ServerHolds>& holds, uint64_t nowUs) {
    m_stallAsked = false;
    if (!m_stalled)
        return;
    if (holds)
        Compare(*holds, nowUs);
    // Checked for long enough: the next read is a new base (one stale base held for the rest of
    // the take would turn every late fragment into a loss, and ask the clock every fragment).
    if (++m_checks >= kStallChecks && nowUs - m_stallAtUs >= kStallSettleUs) {
        m_stalled = false;
        m_haveBase = false;
    }
}

void CaptureLoss::FloorAnswered(const std::optional<ServerHolds>& holds) {
    m_floorAsked = false;
    if (m_gatherAsked) {
        m_gatherAsked = false;
        // Never more than a fragment: beyond it is sound held back (a server still behind).
        if (holds)
            m_gathering = std::max(m_gathering, std::min(holds->onServer, m_fragmentFrames));
        return;
    }
    if (m_flowing)
        Judge(m_suspectFloor, false, holds);
}

void CaptureLoss::Unanswered(Ask question) {
    if (question == Ask::Stall)
        m_stallAsked = false;
    else if (question == Ask::Floor)
        m_floorAsked = m_gatherAsked = false;
}

void CaptureLoss::Ending(const std::optional<ServerHolds>& holds, uint64_t nowUs) {
    if (holds && m_stalled)
        Compare(*holds, nowUs);
    CheckFloor(true, nowUs, holds);
}

void CaptureLoss::Paused() {
    m_haveBase = false;
    m_flowing = false;
    m_stalled = false;
}

uint64_t CaptureLoss::TakeGap() {
    const uint64_t frames = m_gapFrames;
    m_gapFrames = 0;
    return frames;
}

// The server's clock against what it sent: the frames it captured since the base that we
// neither received nor find held for us were dropped. They become silence where the server's
// held sound ended when we read again (PulseAudio keeps the oldest it can hold and drops the
// rest until there is room): what it holds now, less what it captured since that read.
void CaptureLoss::Compare(const ServerHolds& holds, uint64_t nowUs) {
    if (!m_haveBase)
        return;
    const uint64_t at = nowUs > holds.transportUs ? nowUs - holds.transportUs : nowUs;
    const uint64_t captured = (at > m_baseUs ? FramesIn(at - m_baseUs) : 0) + m_baseBehind;
    // What the source still holds was captured, not dropped: a source of long latency (the sine
    // generator's is 2 s) hands a block over in pieces, and the server may answer between them.
    const uint64_t accounted = m_received + holds.all + holds.inSource - m_baseFrames + m_gapSinceBase;
    if (captured <= accounted || captured - accounted < FramesIn(kGapNoiseUs))
        return;
    uint64_t lost = captured - accounted;
    // A source that rendered ahead sends nothing until the clock reaches what it sent: with
    // nothing piled up for us, that wait is not sound dropped (a stall of ours leaves the server
    // holding what it could keep).
    if (m_ahead > 0 && m_baseUs < m_aheadUntilUs && holds.all < m_fragmentFrames) {
        const uint64_t waited = std::min(lost, m_ahead);
        m_ahead -= waited;
        m_gapSinceBase += waited;
        lost -= waited;
        if (lost < FramesIn(kGapNoiseUs))
            return;
    }
    const uint64_t since = at > m_stallAtUs ? FramesIn(at - m_stallAtUs) : 0;
    const uint64_t heldEnd = m_received + holds.all;
    Dropped(lost, std::max(m_stallFrames, heldEnd > since ? heldEnd - since : 0));
    m_gapSinceBase += lost;
}

// Frames the server dropped: told, and kept as silence before received frame `at`.
void CaptureLoss::Dropped(uint64_t frames, uint64_t at) {
    m_gapAt = m_gapFrames > 0 ? std::min(m_gapAt, at) : at;
    m_gapFrames += frames;
    m_counted += frames;
}

// The shortfall now: frames the clock says were captured since the flow began that were neither
// received nor already counted as dropped. A fragment that came late adds its lateness.
int64_t CaptureLoss::Shortfall(uint64_t nowUs) const {
    const auto clock = static_cast<int64_t>(FramesIn(nowUs - m_flowUs));
    return clock - static_cast<int64_t>(m_received - m_flowFrames) - static_cast<int64_t>(m_counted - m_flowCounted);
}

// A read while the sound flows: the span's floor takes its shortfall.
CaptureLoss::Ask CaptureLoss::Sample(uint64_t nowUs) {
    if (!m_flowing) {
        // The first read after the start: more than the time since then (by more than a fragment
        // the server may have gathered as it started) was rendered ahead of the clock.
        if (m_startKnown) {
            m_startKnown = false;
            const uint64_t got = m_received - m_startReceived;
            const uint64_t due = FramesIn(nowUs - m_startUs);
            m_ahead = got > due + m_fragmentFrames ? got - due : 0;
            m_aheadUntilUs = nowUs + m_ahead * 1000000 / m_rate + m_stallUs;
        }
        m_flowing = true;
        m_flowUs = nowUs;
        m_flowFrames = m_received;
        m_flowCounted = m_counted;
        m_spanUs = nowUs;
        m_spanFloor = kNoFloor;
        m_lastFloor = kNoFloor;
        m_fallFloor = kNoFloor;
        m_seenLoss = 0;
        m_riseHeld = false;
        m_readsHeld = 0;
        return Ask::Nothing;
    }
    if (!m_floorWatched)
        return Ask::Nothing;
    const int64_t shortfall = Shortfall(nowUs);
    m_spanFloor = std::min(m_spanFloor, shortfall);
    m_reads[m_readsNext] = {m_received, shortfall + static_cast<int64_t>(m_counted - m_flowCounted)};
    m_readsNext = (m_readsNext + 1) % m_reads.size();
    m_readsHeld = std::min(m_readsHeld + 1, m_reads.size());
    if (nowUs - m_spanUs >= m_floorSpanUs)
        return CheckFloor(false, nowUs, std::nullopt);
    return Ask::Nothing;
}

// At the end of a span (or of the take): a floor that rose is sound the server dropped; its silence
// goes where the server's sound ends now.
CaptureLoss::Ask CaptureLoss::CheckFloor(bool last, uint64_t nowUs, const std::optional<ServerHolds>& holds) {
    if (!m_flowing)
        return Ask::Nothing;
    // A loss one span saw is judged at the take's end whatever is left of the last span: no later
    // span will come, and what that span's reads show can only lower it (a floor is a least).
    if (last && m_seenLoss > 0) {
        const int64_t floor = m_spanFloor == kNoFloor ? m_seenFloor : m_spanFloor;
        // Without a fresh answer the server is taken to hold nothing: the sound up to the stop is in.
        Judge(floor, true, holds ? holds : std::optional<ServerHolds>(ServerHolds{}));
        return Ask::Nothing;
    }
    if (m_spanFloor == kNoFloor)
        return Ask::Nothing;
    if (last && nowUs - m_spanUs < m_floorSpanUs / 5)
        return Ask::Nothing;  // too little of a span to know its floor
    const int64_t floor = m_spanFloor;
    m_spanFloor = kNoFloor;
    m_spanUs = nowUs;
    const auto noise = static_cast<int64_t>(FramesIn(kShortfallUs));
    if (m_lastFloor == kNoFloor || floor - m_lastFloor < noise) {
        // Follows the clocks' slow drift. A floor that fell further is sound that came early (a
        // monitor whose sink rendered ahead for a moment): it is the new level only once the next
        // span shows it too, or the return from a moment's lead would be told as a loss.
        const bool fell = m_lastFloor != kNoFloor && m_lastFloor - floor >= noise;
        if (!fell)
            m_lastFloor = floor;
        else if (m_fallFloor != kNoFloor)
            m_lastFloor = std::max(floor, m_fallFloor);  // the level both spans held
        m_fallFloor = fell && m_fallFloor == kNoFloor ? floor : kNoFloor;
        m_seenLoss = 0;
        m_riseHeld = false;
        // Once a span, what the server holds while nothing rose: how much it gathers before it sends.
        // Not while this read is a fragment behind the floor: that is sound held back (a hiccup
        // that began within the span), which the gathering must not take in.
        if (last || m_floorAsked || Shortfall(nowUs) - floor >= static_cast<int64_t>(m_fragmentFrames))
            return Ask::Nothing;
        m_floorAsked = true;
        m_gatherAsked = true;
        return Ask::Floor;
    }
    // A floor that rose: sound dropped, or sound the server still holds for us (PulseAudio keeps
    // what piled up during a hiccup, and hands it on at the input's pace). Its count decides. At
    // the take's end no later span will confirm a rise: one the last span shows all through is
    // judged on the server's last count, unless the server held it before (still on its way).
    m_fallFloor = kNoFloor;
    if (last) {
        if (!m_riseHeld)
            Judge(floor, true, holds);
        return Ask::Nothing;
    }
    if (m_floorAsked)
        return Ask::Nothing;
    m_floorAsked = true;
    m_suspectFloor = floor;
    return Ask::Floor;
}

// With fresh timing: what the server holds for us is not lost; the rest of the rise is, once a
// second span shows it as large (a burst that is late but on its way shows in one span only, or
// less in each span as the server catches up).
void CaptureLoss::Judge(int64_t floor, bool last, const std::optional<ServerHolds>& holds) {
    if (!holds)
        return;  // unknown: nothing is told rather than a loss that may not be one
    const auto noise = static_cast<int64_t>(FramesIn(kShortfallUs));
    // What a server says it holds while nothing rose is the fragment it is gathering (PipeWire writes
    // 10.7 ms a cycle and sends 20 ms at once), not sound held back: only more than that is held.
    const uint64_t heldBack = holds->onServer > m_gathering ? holds->onServer - m_gathering : 0;
    const int64_t lost = floor - m_lastFloor - static_cast<int64_t>(heldBack);
    if (lost < noise) {
        m_seenLoss = 0;  // held, not lost: the floor comes down as it arrives
        m_riseHeld = true;
        return;
    }
    m_riseHeld = false;
    // The floor itself, not the loss: what a server says it holds wanders by a few ms (PipeWire's
    // count of it grows by 2.6 ms a second after a stop while the floor stands still). A floor
    // that came down by more than a busy machine's reads wander is sound on its way: the next span
    // judges what is left of it. The take's end judges what is left at once.
    const bool ebbing = m_seenLoss > 0 && floor < m_seenFloor - static_cast<int64_t>(FramesIn(kEbbUs));
    if (!last && (m_seenLoss == 0 || ebbing)) {
        m_seenLoss = lost;
        m_seenFloor = floor;
        return;
    }
    const int64_t told = m_seenLoss > 0 ? std::min(m_seenLoss, lost) : lost;
    // Its silence goes where the sound was dropped, seconds back; where the server's sound ends
    // now if no read kept shows where.
    Dropped(static_cast<uint64_t>(told), PlaceOfRise(static_cast<uint64_t>(told)).value_or(m_received + holds->all));
    // What this span shows beyond the loss told is a loss of its own (a stop after a blip of a
    // late read), seen once now: it stays a rise above the floor before it, never taken into it.
    m_seenLoss = !last && lost - told >= noise ? lost - told : 0;
    m_seenFloor = floor - told;
    m_lastFloor = floor - lost;
}

std::optional<uint64_t> CaptureLoss::PlaceOfRise(uint64_t lost) const {
    // Every read after the loss is short by it; the newest read short by less than half of it came
    // before (a late read before it may be short by more, never a read after it by less).
    const int64_t before = m_lastFloor + static_cast<int64_t>(m_counted - m_flowCounted) + static_cast<int64_t>(lost / 2);
    for (size_t i = 0; i < m_readsHeld; ++i) {
        const Read& r = m_reads[(m_readsNext + m_reads.size() - 1 - i) % m_reads.size()];
        if (r.shortfall < before)
            return r.received;
    }
    return std::nullopt;
}
