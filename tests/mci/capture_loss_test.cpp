// The loss detector without a server: simulated timelines of a capture (the input's clock, what the
// server holds for us, our reads and the server's timing answers), against what each really lost.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/mci/waveaudio/capture_loss.h"

namespace {

constexpr uint32_t kLossRate = 48000;
constexpr uint64_t kPerMs = kLossRate / 1000;
constexpr uint64_t kFragment = 20 * kPerMs;  // the product's 20 ms fragments

double MsOf(uint64_t frames) { return static_cast<double>(frames) / kPerMs; }

// A stretch of the timeline, in ms from the take's start.
struct Span {
    uint64_t from = 0, to = 0;
    bool Covers(uint64_t ms) const { return ms >= from && ms < to; }
};

// Sound lost, where it was (in frames of the stream) and how much.
struct Loss {
    uint64_t at = 0, frames = 0;
};

// What happens during a timeline; ms from the take's start.
struct Script {
    CaptureTimes times;
    uint64_t seconds = 20;
    uint64_t stopMs = 0;  // when the take stops, if not at a whole second
    std::vector<Span> stopped;       // we do not read (a stopped process)
    std::vector<Span> paused;        // the take is paused: the stream is corked, nothing is captured
    std::vector<Span> graphStopped;  // the server's graph stops; what the input played comes after it at once
    std::vector<Span> held;          // the server keeps what it captures, then hands it on at the input's pace
    std::vector<Span> late;          // the server's graph runs this far behind (lateMs), then catches up
    uint64_t lateMs = 0;
    bool lateEbbs = false;           // and catches up slowly, over the span, rather than at its end
    std::vector<std::pair<uint64_t, uint64_t>> drops;  // at ms, frames the server drops while we read in time
    std::function<uint64_t(uint64_t)> lateness;       // how late (ms) we read a fragment that arrived at ms
    uint64_t catchUpPerMs = 0;    // how fast the server hands on what it held through a stop (0: at once)
    uint64_t startBurstMs = 0;    // what the server captured before the first read, handed over at once
    uint64_t renderedAheadMs = 0;  // a source that hands over this much at once, then plays nothing until the clock reaches it
    // A source whose sound comes this much early over these spans (a monitor whose sink renders
    // ahead for a moment), then waits for the clock: nothing is lost.
    std::vector<Span> early;
    uint64_t earlyMs = 0;
    uint64_t holdsMs = 750;       // the most the server holds for us
    uint64_t answerMs = 2;        // how long the server takes to answer the clock's question
    uint64_t transportMs = 1;     // and how long the answer travels (it says so)
    bool countsKnown = true;      // false: every answer's counts are corrupt
    double heldWandersMsPerS = 0;  // what the server says it holds drifts up by this much, held or not
    bool lastAnswered = true;      // false: the stop's own question is not answered in time
    // The server's graph writes this many frames a cycle and sends a fragment once it has gathered
    // one (PipeWire: 512 a cycle); what it is gathering is on its side when it answers. 0: it
    // writes and sends whole fragments.
    uint64_t quantum = 0;
    bool stallsOnly = false;  // the server drops nothing while we read (PulseAudio's monitor of a sink)
};

// What a timeline really lost, and what the detector told: each silence where the stream put it.
struct Outcome {
    std::vector<Loss> lost, told;
    uint64_t Total(const std::vector<Loss>& v) const {
        uint64_t n = 0;
        for (const Loss& l : v)
            n += l.frames;
        return n;
    }
    std::string Describe() const {
        std::string s = "lost:";
        for (const Loss& l : lost)
            s += " " + std::to_string(MsOf(l.frames)) + " ms at " + std::to_string(MsOf(l.at)) + " ms;";
        s += " told:";
        for (const Loss& l : told)
            s += " " + std::to_string(MsOf(l.frames)) + " ms at " + std::to_string(MsOf(l.at)) + " ms;";
        return s;
    }
};

bool AnyCovers(const std::vector<Span>& spans, uint64_t ms) {
    return std::any_of(spans.begin(), spans.end(), [ms](const Span& s) { return s.Covers(ms); });
}

// A server and a capture stream in 1 ms steps, feeding one detector as PulseCapture does.
class Simulation {
public:
    explicit Simulation(const Script& s) : m_s(s), m_loss(kLossRate, s.times) {
        if (s.stallsOnly)
            m_loss.StallsOnly();
    }

    // One millisecond of the timeline; false once it is over (the take then stopped).
    bool Step() {
        const uint64_t ms = m_ms++;
        if (ms >= (m_s.stopMs > 0 ? m_s.stopMs : m_s.seconds * 1000)) {
            Stop();
            return false;
        }
        const bool paused = AnyCovers(m_s.paused, ms);
        if (paused != m_paused) {
            m_paused = paused;
            m_loss.Paused();
        }
        if (ms == 0) {
            m_input += (m_s.startBurstMs + m_s.renderedAheadMs) * kPerMs;
            m_loss.Started(Now(0));
        }
        const bool waits = std::any_of(m_s.early.begin(), m_s.early.end(),
                                       [&](const Span& e) { return ms >= e.to && ms < e.to + m_s.earlyMs; });
        for (const Span& e : m_s.early)
            if (ms == e.from)
                m_input += m_s.earlyMs * kPerMs;
        // The input plays on; a corked stream captures none of it.
        if (!paused && ms >= m_s.renderedAheadMs && !waits)
            m_input += kPerMs;
        // The server takes what the input played in fragments, unless its graph stopped.
        if (!AnyCovers(m_s.graphStopped, ms))
            Capture(ms);
        Answer(ms);
        Send(ms);
        Read(ms);
        return true;
    }

    const Outcome& Run() {
        while (Step()) {
        }
        return m_out;
    }

    CaptureLoss& Detector() { return m_loss; }
    int Asked(CaptureLoss::Ask question) const { return question == CaptureLoss::Ask::Stall ? m_stallAsked : m_floorAsked; }
    // The most questions of one kind on their way at once.
    int MostOutstanding() const { return m_mostOutstanding; }

private:
    uint64_t Now(uint64_t ms) const { return 1000000 + ms * 1000; }  // the clock of an arbitrary origin

    void Capture(uint64_t ms) {
        for (const auto& [at, frames] : m_s.drops)
            if (at == ms)
                m_skip += frames;
        uint64_t behind = 0;
        for (const Span& s : m_s.late)
            if (s.Covers(ms))
                behind = m_s.lateMs * kPerMs * (m_s.lateEbbs ? s.to - ms : 1) / (m_s.lateEbbs ? s.to - s.from : 1);
        const uint64_t block = m_s.quantum > 0 ? m_s.quantum : kFragment;
        while (m_input >= block + behind) {
            m_input -= block;
            // A block the server drops: the next frames of the input never reach the stream.
            const uint64_t skipped = std::min(m_skip, block);
            m_skip -= skipped;
            Lose(skipped);
            // Over what it holds for us the server keeps the oldest and drops the rest.
            const uint64_t n = block - skipped;
            if (m_onServer + m_local + n > m_s.holdsMs * kPerMs) {
                Lose(n);
                continue;
            }
            m_written += n;
            m_onServer += n;
        }
    }

    void Lose(uint64_t frames) {
        if (frames == 0)
            return;
        if (!m_out.lost.empty() && m_out.lost.back().at == m_written)
            m_out.lost.back().frames += frames;
        else
            m_out.lost.push_back({m_written, frames});
    }

    // The server sends what it holds over the socket; a reader that is stopped fills the socket.
    void Send(uint64_t ms) {
        if (AnyCovers(m_s.held, ms)) {
            m_backlog = m_onServer;  // what piled up stays ahead of what comes next
            return;
        }
        const uint64_t keep = std::min(m_backlog, m_onServer);
        uint64_t n = m_onServer - keep;
        if (m_s.quantum > 0)
            n -= n % kFragment;  // what it is still gathering stays
        if (AnyCovers(m_s.stopped, ms))
            n = std::min(n, 4 * kFragment > m_local ? 4 * kFragment - m_local : 0);
        else if (m_s.catchUpPerMs > 0 && n > kFragment)
            n = std::min(n, m_s.catchUpPerMs);
        // An answer on its way is ahead of what the server sends after it (one socket).
        for (const Question& q : m_questions) {
            if (q.snapshotMs < ms) {
                const uint64_t sent = m_written - m_onServer;
                n = std::min(n, q.writtenThen > sent ? q.writtenThen - sent : 0);
            }
        }
        if (n > 0 && m_local == 0)
            m_readAt = ms + (m_s.lateness ? m_s.lateness(ms) : 0);
        m_onServer -= n;
        m_local += n;
    }

    void Read(uint64_t ms) {
        if (m_local == 0 || ms < m_readAt || AnyCovers(m_s.stopped, ms))
            return;
        m_loss.ReadBegins(Now(ms));
        while (m_local > 0) {
            const uint64_t n = std::min(m_local, kFragment);
            m_local -= n;
            Take(n);
        }
        Ask(m_loss.ReadEnds(Now(ms)), ms);
    }

    // As the stream takes a fragment: the pending silence goes in at its frame, in this fragment
    // or one taken before (the take puts it back there).
    void Take(uint64_t n) {
        const uint64_t first = m_loss.ReceivedFrames();
        m_loss.Received(n);
        if (m_loss.GapFrames() > 0 && m_loss.GapAt() <= first + n) {
            const uint64_t at = m_loss.GapAt();
            m_out.told.push_back({at, m_loss.TakeGap()});
        }
    }

    void Ask(CaptureLoss::Ask question, uint64_t ms) {
        if (question == CaptureLoss::Ask::Nothing)
            return;
        ++(question == CaptureLoss::Ask::Stall ? m_stallAsked : m_floorAsked);
        m_questions.push_back({question, ms + m_s.answerMs, ms + m_s.answerMs + m_s.transportMs, 0});
        const auto same = std::count_if(m_questions.begin(), m_questions.end(),
                                        [question](const Question& q) { return q.question == question; });
        m_mostOutstanding = std::max(m_mostOutstanding, static_cast<int>(same));
    }

    // The server looks at its counts when it answers; the answer arrives a transport later, and
    // what we read meanwhile is already taken off it (libpulse keeps the read index itself).
    void Answer(uint64_t ms) {
        for (Question& q : m_questions)
            if (q.snapshotMs == ms)
                q.writtenThen = m_written;
        while (!m_questions.empty() && m_questions.front().arrivesMs <= ms) {
            const Question q = m_questions.front();
            m_questions.pop_front();
            const auto holds = Holds(q.writtenThen);
            if (q.question == CaptureLoss::Ask::Stall)
                m_loss.StallAnswered(holds, Now(ms));
            else
                m_loss.FloorAnswered(holds);
        }
    }

    std::optional<ServerHolds> Holds(uint64_t written) const {
        if (!m_s.countsKnown)
            return std::nullopt;
        ServerHolds h;
        const uint64_t read = m_loss.ReceivedFrames();
        h.all = written > read ? written - read : 0;
        h.onServer = h.all > m_local ? h.all - m_local : 0;
        h.onServer += static_cast<uint64_t>(m_s.heldWandersMsPerS * kPerMs * m_ms / 1000);
        h.transportUs = m_s.transportMs * 1000;
        h.inSource = m_input;  // played, and not yet taken by the server
        return h;
    }

    // Stop: what was captured up to now arrives and is read; the server answers one last question.
    void Stop() {
        const uint64_t ms = m_ms;
        m_backlog = 0;
        Capture(ms);
        m_local += m_onServer;
        m_onServer = 0;
        m_readAt = 0;
        Read(ms);
        m_loss.Ending(m_s.lastAnswered ? Holds(m_written) : std::nullopt, Now(ms + m_s.answerMs + m_s.transportMs));
        if (m_loss.GapFrames() > 0)
            m_out.told.push_back({std::min(m_loss.GapAt(), m_loss.ReceivedFrames()), m_loss.TakeGap()});
    }

    struct Question {
        CaptureLoss::Ask question;
        uint64_t snapshotMs, arrivesMs, writtenThen;
    };

    const Script m_s;
    CaptureLoss m_loss;
    uint64_t m_ms = 0;
    bool m_paused = false;
    uint64_t m_input = 0;     // played by the input, not yet taken by the server
    uint64_t m_skip = 0;      // frames of it the server is to drop
    uint64_t m_written = 0;   // written into our stream by the server
    uint64_t m_onServer = 0;  // of that, still on the server's side
    uint64_t m_backlog = 0;   // what a hiccup piled up, kept on the server's side from then on
    uint64_t m_local = 0;     // arrived on our side, not yet read
    uint64_t m_readAt = 0;
    std::deque<Question> m_questions;
    Outcome m_out;
    int m_stallAsked = 0, m_floorAsked = 0, m_mostOutstanding = 0;
};

// Times as the server cases use them: a stall check slower than a short stop, a shorter span.
CaptureTimes QuickChecks() {
    CaptureTimes t;
    t.stall = std::chrono::milliseconds(1500);
    t.floorSpan = std::chrono::milliseconds(1000);
    return t;
}

// A busy machine: most fragments read at once, some up to 300 ms late, in a fixed pattern.
uint64_t Busy(uint64_t ms) {
    const uint64_t k = (ms * 2654435761u) >> 7;
    return k % 7 == 0 ? 40 + k % 260 : k % 4;
}

// A crowded machine: no read is on time; each second the best of them is late by its own 0 to 2
// ms, and some are very late, as Busy.
uint64_t Crowded(uint64_t ms) {
    const uint64_t second = ((ms / 1000 + 1) * 2246822519u) >> 9;
    return second % 3 + Busy(ms);
}

// The floor tells a loss once a second span shows it, seconds later; its silence goes back to where
// the reads began to fall short by it: within the read that brought the first frames after it
// (a fragment of 20 ms, or a server's cycle).
constexpr double kAtItsPlace = 25;
// A small loss on a busy machine: a read late by more than half the loss looks short by it already,
// and the silence goes before the newest read that was not (360 ms early seen for 2 ms).
constexpr double kAtItsPlaceWhenBusy = 500;
// A stop the stall's check is too slow for and the floor alone sees: its silence goes after the
// last read before the stop, ahead of the sound the server held through it (its hold, 1 s here).
constexpr double kBeforeWhatTheServerHeld = 3 * 1000 + 20;

struct Timeline {
    const char* name;
    Script script;
    double lostMs;       // what the timeline really loses (the simulation is checked against it)
    double toldMs;       // what the detector must tell of it
    double toldNearMs;   // how near the told total must come to that
    double placeNearMs;  // how near each loss's silence must be to the loss's own place
};

void PrintTo(const Timeline& t, std::ostream* os) { *os << t.name; }

std::vector<Timeline> Timelines() {
    std::vector<Timeline> v;
    {
        Script s;
        s.lateness = [](uint64_t ms) { return ms % 3; };
        v.push_back({"Steady", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.startBurstMs = 400;  // a null sink's first burst
        v.push_back({"StartWithABurst", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.renderedAheadMs = 2000;  // a generator that hands over its whole latency as it starts
        s.holdsMs = 2500;
        v.push_back({"SourceRenderedAhead", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.quantum = 2000 * kPerMs;  // a source that hands over its sound in 2 s blocks
        s.holdsMs = 2500;
        s.stopMs = 5160;  // the take stops inside a block: the source still holds it
        v.push_back({"StopWhileTheSourceHoldsItsBlock", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.startBurstMs = 2000;  // a sink's monitor that stays its latency ahead
        s.holdsMs = 2500;
        s.stopped = {{8000, 12000}};  // and a stall of ours: the server keeps 2.5 s of it
        v.push_back({"AheadAllAlongThenAStall", s, 1500, 1500, 25, 25});
    }
    {
        Script s;
        s.drops = {{700, 512}};  // a block lost as the take starts, inside the first span
        v.push_back({"BlockLostAtTheStart", s, 10.7, 10.7, 0.5, kAtItsPlace});
    }
    {
        Script s;
        s.seconds = 30;
        // A sink's monitor on PulseAudio: now and then its sound comes 9 ms early for a moment.
        s.early = {{4000, 4300}, {9000, 9250}, {16100, 16500}, {21000, 21900}};
        s.earlyMs = 9;
        v.push_back({"SoundEarlyForAMoment", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.early = {{6000, 6400}};
        s.earlyMs = 9;
        s.drops = {{9000, 512}};  // and a block lost in the span after: measured from the level before
        v.push_back({"LossAfterSoundCameEarly", s, 10.7, 10.7, 0.5, kAtItsPlace});
    }
    {
        Script s;
        s.early = {{6000, 60000}};  // 9 ms early from 6 s on: the new level, once two spans show it
        s.earlyMs = 9;
        s.drops = {{14000, 512}};
        v.push_back({"LossOnceTheSoundComesEarlier", s, 10.7, 10.7, 0.5, kAtItsPlace});
    }
    {
        Script s;
        s.seconds = 30;
        // PulseAudio's monitor of a sink: its sound early as the take starts, then on time; early for
        // a moment; early for good. Nothing is lost, and the floor is not watched.
        s.early = {{0, 450}, {8000, 8300}, {14000, 60000}};
        s.earlyMs = 9;
        s.stallsOnly = true;
        v.push_back({"MonitorOnPulseAudio", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.stopped = {{5000, 7000}};  // a stall of ours is still told there
        s.stallsOnly = true;
        v.push_back({"MonitorOnPulseAudioStalls", s, 1260, 1260, 25, 25});
    }
    {
        Script s;
        s.stopped = {{5000, 7000}};  // longer than the server holds: 1.25 s dropped
        v.push_back({"Stall", s, 1260, 1260, 25, 25});
    }
    {
        Script s;
        s.stopped = {{5000, 7000}};
        s.answerMs = 150;  // a busy server: every answer late, while it still hands on what it held
        s.transportMs = 5;
        s.catchUpPerMs = 2 * kPerMs;
        v.push_back({"StallWithLateAnswers", s, 1260, 1260, 25, 25});
    }
    {
        Script s;
        s.times = QuickChecks();
        s.seconds = 16;
        // A stop the stall's check tells, then one too short for it but longer than the server holds.
        s.stopped = {{3000, 5000}, {9000, 10200}};
        v.push_back({"StallThenAStopOnlyTheFloorSees", s, 1260 + 460, 1260 + 460, 25, kBeforeWhatTheServerHeld});
    }
    {
        Script s;
        s.drops = {{5300, 512}, {11100, 96}, {15700, 256}};  // 10.7, 2 and 5.3 ms while reading in time
        v.push_back({"SlowFloor", s, 10.7 + 2 + 5.3, 10.7 + 2 + 5.3, 0.5, kAtItsPlace});
    }
    {
        Script s;
        // A graph cycle's 512 frames dropped, twice; the server answers with a fragment half
        // gathered on its side, which is no sound held back.
        s.quantum = 512;
        s.drops = {{5300, 512}, {11100, 512}};
        v.push_back({"SlowFloorOnAServerThatGathersFragments", s, 21.3, 21.3, 1.5, kAtItsPlace});
    }
    {
        Script s;
        s.drops = {{5300, 512}, {11100, 96}};
        s.lateness = Busy;
        v.push_back({"SlowFloorOnABusyMachine", s, 10.7 + 2, 10.7 + 2, 0.5, kAtItsPlaceWhenBusy});
    }
    {
        Script s;
        // The last read before the stop came while the sound was 240 ms behind (a server that fell
        // behind, our own thread starved with a burst still on its way): it comes during the stop,
        // where what the server cannot hold of it is dropped too.
        s.late = {{4700, 5000}};
        s.lateMs = 240;
        s.stopped = {{5000, 7000}};
        v.push_back({"StallWhileTheSoundIsBehind", s, 1500, 1500, 25, 25});
    }
    {
        Script s;
        s.late = {{4700, 5000}};
        s.lateMs = 240;
        s.stopped = {{5000, 6000}};
        s.holdsMs = 2000;  // the server holds all of it, and what was behind: nothing is lost
        v.push_back({"StallWhileTheSoundIsBehindLosesNothing", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.stopped = {{5000, 7000}};
        s.transportMs = 60;  // a slow link: the server's count is 60 ms old when it arrives
        v.push_back({"StallOverASlowLink", s, 1260, 1260, 25, 25});
    }
    {
        Script s;
        s.late = {{4000, 7600}};  // a whole span of sound late but on its way, not on the server yet
        s.lateMs = 40;
        v.push_back({"ServerRunsLateForASpan", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.late = {{4000, 14000}};  // late, then catching up over four spans: each shows less of it
        s.lateMs = 40;
        s.lateEbbs = true;
        v.push_back({"ServerCatchesUpSlowly", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.times.stall = std::chrono::hours(1);  // the floor alone sees it, as after a stop it does on PipeWire
        s.drops = {{5300, 2000 * kPerMs}};
        s.heldWandersMsPerS = 2.6;  // as PipeWire's count did after a stop, while its floor stood still
        v.push_back({"LossWhileTheServersCountWanders", s, 2000, 2000, 40, kAtItsPlace});
    }
    {
        Script s;
        s.lateness = Busy;
        v.push_back({"BusyMachine", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.lateness = Crowded;
        v.push_back({"CrowdedMachine", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.times = QuickChecks();
        s.times.stall = std::chrono::hours(1);  // the floor alone, as the server case with the stall's check off
        // Stopped just after a span ended, so the span the stop ends in holds no read before it;
        // on a crowded machine a span's best read may also rise by a blip as the stop ends.
        s.stopped = {{1042, 3542}};
        s.stopMs = 6442;
        s.lateness = Crowded;
        s.answerMs = 40;
        v.push_back({"StopOnlyTheFloorSeesOnACrowdedMachine", s, 1760, 1760, 25, kBeforeWhatTheServerHeld});
    }
    {
        Script s;
        s.graphStopped = {{4000, 4060}, {9000, 9200}};  // its silence comes after, at once
        v.push_back({"ServerPlaysSilence", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.held = {{6000, 6300}};  // PulseAudio keeps what piled up, and stays that far behind
        v.push_back({"ServerHoldsAfterAHiccup", s, 0, 0, 0, 0});
    }
    {
        Script s;
        // A short hold that begins inside a span whose floor has not risen yet: what the server
        // holds when that span ends is sound held back, not the fragment it gathers.
        s.held = {{6000, 6030}};
        v.push_back({"ServerHoldsAfterAShortHiccup", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.drops = {{5300, 512}};
        s.countsKnown = false;  // nothing known: nothing told rather than a guess
        v.push_back({"UnknownCountsTellNothing", s, 10.7, 0, 0, 0});
    }
    {
        Script s;
        s.paused = {{4000, 9000}};  // a pause is neither a stall nor a loss
        v.push_back({"PauseAndResume", s, 0, 0, 0, 0});
    }
    {
        Script s;
        s.seconds = 12;
        s.drops = {{6000, 512}};  // seen by one span only: the stop confirms it
        v.push_back({"LossSeenBeforeTheStop", s, 10.7, 10.7, 0.5, kAtItsPlace});
    }
    {
        Script s;
        s.seconds = 12;
        s.drops = {{6000, 512}};
        s.lastAnswered = false;  // seen by one span; the stop's own question comes back too late
        v.push_back({"LossSeenBeforeAStopLeftUnanswered", s, 10.7, 10.7, 0.5, kAtItsPlace});
    }
    {
        Script s;
        s.seconds = 12;
        s.drops = {{9000, 512}};  // the last whole span shows it, no span is left to ask: the stop tells it
        v.push_back({"LossShownByTheLastSpan", s, 10.7, 10.7, 0.5, kAtItsPlace});
    }
    return v;
}

class CaptureLossTimeline : public testing::TestWithParam<Timeline> {};

TEST_P(CaptureLossTimeline, TellsWhatWasLostWhereItWasAndNothingElse) {
    const Timeline& t = GetParam();
    Simulation sim(t.script);
    const Outcome& out = sim.Run();
    ASSERT_NEAR(MsOf(out.Total(out.lost)), t.lostMs, 10) << "the timeline itself: " << out.Describe();
    const double toldMs = MsOf(out.Total(out.told));
    EXPECT_NEAR(toldMs, t.toldMs == t.lostMs ? MsOf(out.Total(out.lost)) : t.toldMs, t.toldNearMs) << out.Describe();
    if (t.toldMs == 0)
        return;
    // Each loss of 2 ms or more has its silence at its place.
    for (const Loss& l : out.lost) {
        if (l.frames < 2 * kPerMs)
            continue;
        const bool placed = std::any_of(out.told.begin(), out.told.end(), [&](const Loss& told) {
            return std::abs(MsOf(told.at) - MsOf(l.at)) <= t.placeNearMs;
        });
        EXPECT_TRUE(placed) << MsOf(l.frames) << " ms lost at " << MsOf(l.at) << " ms; " << out.Describe();
    }
}

INSTANTIATE_TEST_SUITE_P(Timelines, CaptureLossTimeline, testing::ValuesIn(Timelines()),
                         [](const testing::TestParamInfo<Timeline>& i) { return std::string(i.param.name); });

// A stall asks the server's clock for its moment, one question at a time, then goes back to the
// floor, which asks once a span at most: a question every fragment would wake the loop 50 times a
// second for the rest of the take.
TEST(CaptureLoss, AStallAsksTheClockForItsMomentOnly) {
    Script s;
    s.stopped = {{3000, 5000}};
    s.seconds = 30;
    s.answerMs = 30;
    Simulation sim(s);
    bool sawStall = false;
    for (uint64_t ms = 0; sim.Step(); ++ms) {
        if (ms == 4990) {
            EXPECT_FALSE(sim.Detector().Stalled()) << "no read yet, no stall yet";
        }
        sawStall = sawStall || sim.Detector().Stalled();
        if (ms == 6000) {
            EXPECT_FALSE(sim.Detector().Stalled()) << "checked for long enough: the floor watches again";
        }
    }
    EXPECT_TRUE(sawStall);
    EXPECT_GE(sim.Asked(CaptureLoss::Ask::Stall), 4) << "the stall is checked on several answers";
    EXPECT_LE(sim.Asked(CaptureLoss::Ask::Stall), 12);
    EXPECT_LE(sim.MostOutstanding(), 1) << "one question of a kind at a time";
    EXPECT_LE(sim.Asked(CaptureLoss::Ask::Floor), 30000 / 2500 + 1);
}

// One detector per stream: two fed at once, one stalled, the other steady, do not mix.
TEST(CaptureLoss, TwoStreamsKeepTheirOwnCounts) {
    Script stalled;
    stalled.stopped = {{5000, 7000}};
    Script steady;
    steady.drops = {{5300, 512}};
    Simulation a(stalled), b(steady);
    bool more = true;
    while (more) {
        more = a.Step();
        more = b.Step() && more;
    }
    Simulation aloneA(stalled), aloneB(steady);
    const Outcome& ra = aloneA.Run();
    const Outcome& rb = aloneB.Run();
    EXPECT_EQ(a.Detector().ToldFrames(), ra.Total(ra.told));
    EXPECT_EQ(b.Detector().ToldFrames(), rb.Total(rb.told));
    EXPECT_NE(a.Detector().ToldFrames(), b.Detector().ToldFrames());
}

}  // namespace
