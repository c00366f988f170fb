#pragma once
// Sound a capture server dropped, told from what the stream received against the clock: after a
// stall (we were not reading), and throughout the take (a floor that rose while we read in time).
// It knows no server: the stream feeds it its reads, the clock's readings and the server's answers
// about what it still holds, and asks the stream to put a question to the server when it needs one.
// One per capture stream; touched from one thread at a time (the stream's loop, or under its lock).
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/mci/waveaudio/audio_stream.h"

// What the server's latest timing answer says it holds for us, in frames.
struct ServerHolds {
    uint64_t all = 0;          // written for us and not yet read by us
    uint64_t onServer = 0;     // of that, still on the server's side (not yet in our own buffer)
    uint64_t transportUs = 0;  // how long the answer was on its way
    uint64_t inSource = 0;     // captured by the source and not yet handed to the stream (its latency)
};

class CaptureLoss {
public:
    // Which question the stream is to put to the server's clock (one of each kind at a time).
    enum class Ask { Nothing, Stall, Floor };

    CaptureLoss(uint32_t rate, const CaptureTimes& times);

    // The stream began capturing (it was uncorked) at nowUs: sound its first reads bring beyond
    // that moment's worth was rendered ahead by its source.
    void Started(uint64_t nowUs);

    // A read, in three steps: when it began (before its fragments), each fragment's frames (holes
    // included), and when it ended, which says what to ask the server, if anything.
    void ReadBegins(uint64_t nowUs);
    void Received(uint64_t frames) { m_received += frames; }
    Ask ReadEnds(uint64_t nowUs);

    // The server answered a question (holds: nothing when its counts are not known).
    void StallAnswered(const std::optional<ServerHolds>& holds, uint64_t nowUs);
    void FloorAnswered(const std::optional<ServerHolds>& holds);
    // A question that will never be answered (it could not be sent, or the server failed it).
    void Unanswered(Ask question);

    // The take ends: the last frames captured before the stop are in, and holds is the server's
    // answer to a last question (nothing when none came). A loss one span saw is judged now, with
    // the server taken to hold nothing if it did not answer; a rise the last span shows all
    // through (unless the server held it) is judged on the answer alone.
    void Ending(const std::optional<ServerHolds>& holds, uint64_t nowUs);

    // A pause is neither a stall nor a loss: the counts start again when sound flows.
    void Paused();

    // A source whose server drops nothing of it while we read (PulseAudio's monitor of a sink):
    // only stalls are told. Its floor moves with the sink's timing, not with lost sound.
    void StallsOnly() { m_floorWatched = false; }

    // Silence due for dropped sound: how many frames, before which received frame. TakeGap hands
    // it over and forgets it.
    uint64_t GapFrames() const { return m_gapFrames; }
    uint64_t GapAt() const { return m_gapAt; }
    uint64_t TakeGap();

    uint64_t ReceivedFrames() const { return m_received; }
    uint64_t ToldFrames() const { return m_counted; }  // all dropped frames told so far
    bool Stalled() const { return m_stalled; }

private:
    uint64_t FramesIn(uint64_t us) const { return m_rate * us / 1000000; }
    void Compare(const ServerHolds& holds, uint64_t nowUs);
    void Dropped(uint64_t frames, uint64_t at);
    int64_t Shortfall(uint64_t nowUs) const;
    Ask Sample(uint64_t nowUs);
    Ask CheckFloor(bool last, uint64_t nowUs, const std::optional<ServerHolds>& holds);
    void Judge(int64_t floor, bool last, const std::optional<ServerHolds>& holds);
    // Where a loss the floor told happened, in received frames: after the newest read that was
    // still at the level before it. Nothing when no read kept shows it.
    std::optional<uint64_t> PlaceOfRise(uint64_t lost) const;

    static constexpr int64_t kNoFloor = INT64_MAX;
    const uint64_t m_rate;
    const uint64_t m_stallUs;
    const uint64_t m_floorSpanUs;
    const uint64_t m_fragmentFrames;
    bool m_floorWatched = true;

    uint64_t m_received = 0;  // frames the server sent (holes included)
    // Where the sound last flowed (the server held nothing for us then), and a stall being
    // measured: when it was noticed and the checks answered since.
    bool m_haveBase = false;
    uint64_t m_baseUs = 0;
    uint64_t m_baseFrames = 0;
    bool m_stalled = false;
    uint64_t m_stallAtUs = 0;
    uint64_t m_stallFrames = 0;  // received when the stall was noticed
    int m_checks = 0;
    bool m_stallAsked = false;    // a question for the stall is on its way
    uint64_t m_gapSinceBase = 0;  // silence already counted for the current stall
    uint64_t m_baseBehind = 0;    // sound still on its way at the base, beyond what the floor expects
    uint64_t m_gapAt = 0;         // in received frames: where the pending silence goes
    uint64_t m_gapFrames = 0;
    // Throughout the take: where the flow began, the dropped frames counted so far, and the least
    // shortfall of the running span and of the span before.
    bool m_flowing = false;
    uint64_t m_flowUs = 0;
    uint64_t m_flowFrames = 0;
    uint64_t m_counted = 0;
    uint64_t m_flowCounted = 0;
    uint64_t m_spanUs = 0;
    int64_t m_spanFloor = kNoFloor;
    int64_t m_lastFloor = kNoFloor;
    int64_t m_fallFloor = kNoFloor;  // a span's floor that fell below the last: early sound, unless the next shows it too
    bool m_floorAsked = false;  // a risen floor waits for the server's count of what it holds
    int64_t m_suspectFloor = 0;
    int64_t m_seenLoss = 0;  // a loss one span showed, told once the next shows it too
    int64_t m_seenFloor = 0;  // and that span's floor
    bool m_riseHeld = false;  // the floor's rise was sound the server held for us
    // The reads of the last spans, oldest overwritten first: received frames, and the shortfall
    // before any loss was counted (a loss raises every read after it), to find where a rise began.
    struct Read {
        uint64_t received;
        int64_t shortfall;
    };
    std::vector<Read> m_reads;
    size_t m_readsNext = 0;
    size_t m_readsHeld = 0;
    bool m_gatherAsked = false;  // the floor's question of a span where nothing rose
    uint64_t m_gathering = 0;    // the most the server held then: what it gathers before it sends
    // A source that rendered ahead as the take began (a generator that hands over its whole
    // latency at once, then waits for the clock): what it was ahead, and until when its silence is
    // that wait rather than sound dropped.
    bool m_startKnown = false;
    uint64_t m_startUs = 0;
    uint64_t m_startReceived = 0;
    uint64_t m_ahead = 0;
    uint64_t m_aheadUntilUs = 0;
};
