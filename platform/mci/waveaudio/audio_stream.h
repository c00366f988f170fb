#pragma once
// The seam between the recorder and player and the sound system: a stream opened for a format
// that captures into, or plays from, its client. Two implementations sit behind it: the desktop's
// sound server through libpulse, and SDL2 (plain ALSA, and its disk and dummy drivers for tests).
// Which one runs is chosen once, when the stream is opened; nothing above knows which it is.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/mci/mci.h"

// How samples are coded on the stream (the player widens 24-bit to 32 and narrows doubles).
enum class StreamSample { U8, S16, S24, S32, F32 };

enum class SampleKind;
// What capture asks the sound path for to record samples of a kind (the recordable kinds).
StreamSample CaptureSampleOf(SampleKind kind);

// Capture's times on a sound server; the product's values are the defaults, tests may shorten them.
struct CaptureTimes {
    // Fragments of 20 ms: the server keeps up with them on a loaded machine (with a quarter
    // second, PipeWire dropped blocks of sound under load), five to a level block. Asked once, at
    // the connection, and never changed: a smaller request would shrink the quantum of everyone
    // recording the same input.
    std::chrono::microseconds fragment{20000};
    // No capture for this long means we were not reading (a stopped process, a busy machine): the
    // server may have dropped sound meanwhile, so its count is asked for.
    std::chrono::microseconds stall{750000};
    // Throughout the take, the sound received is held against the clock at every fragment; the
    // least shortfall of a span this long is its floor, and a floor that rose from one span to the
    // next is sound the server dropped while we read in time.
    std::chrono::microseconds floorSpan{2500000};
};

// Capture of one source, or of the input and what the computer plays in one take.
enum class CaptureMix {
    Off,
    Mixed,  // the two summed
    Apart,  // the input on the left, the computer on the right
};

struct StreamFormat {
    StreamSample sample = StreamSample::S16;
    int channels = 2;
    uint32_t rate = 44100;
    // Capture: the most the sound system may hold for us while we are not reading (0: its own
    // choice). What it held arrives in one burst when reading resumes, so the client must take that much at once.
    size_t holdBytes = 0;
    CaptureTimes capture;
    // Capture: the input by the key its path lists it with (a source's name, an SDL device's); "" for the default.
    std::string device;
    CaptureMix mix = CaptureMix::Off;
    size_t FrameBytes() const;
};

// What a stream calls, always on its own thread: never blocks, allocates or locks.
class StreamClient {
public:
    virtual ~StreamClient() = default;
    // Capture: frames that arrived (whole frames).
    virtual void Captured(const uint8_t*, size_t) noexcept {}
    // Capture: the sound system dropped this many frames here because they were not read in time
    // (the process was stopped or the machine too busy); the client keeps their time.
    virtual void Gap(uint64_t) noexcept {}
    // Capture: such a gap found later, back frames before the newest frame delivered. A client that
    // keeps what it was given puts the silence there; one that cannot go back keeps it here.
    virtual void GapBefore(uint64_t frames, uint64_t /*back*/) noexcept { Gap(frames); }
    // Capture of two sources: the sound system dropped this many frames of the second source, kept
    // as silence in its place; the take's time goes on (told, nothing added to the take).
    virtual void Missed(uint64_t) noexcept {}
    // Playback: fills up to bytes and returns how many it gave (whole frames; 0 when it has none).
    virtual size_t Pull(uint8_t*, size_t) noexcept { return 0; }
    // Playback, after Drain: everything the client gave has sounded (HeardFrames has reached it).
    virtual void Drained() noexcept {}
    // The stream broke (server gone, device removed); called at most once.
    virtual void Failed() noexcept = 0;
};

class AudioStream {
public:
    enum class Direction { Capture, Playback };
    virtual ~AudioStream() = default;  // closes (see Close)
    // Sound starts to flow; capture keeps everything from here on.
    virtual MCIERROR Start() = 0;
    virtual void Pause(bool paused) = 0;
    // Capture: takes in what the sound system captured before this call and still holds (a bounded
    // wait), then delivers nothing more. Playback: the same as Close.
    virtual void Finish() = 0;
    // Playback: the client has given its last frame; HeardFrames reaches it once that has sounded,
    // and the client's Drained is called then.
    virtual void Drain() {}
    // Ends the sound at once (bounded); afterwards the client is never called again.
    virtual void Close() = 0;
    // Playback: frames the listener has heard since Start, never decreasing; any thread.
    virtual uint64_t HeardFrames() = 0;
    // How far HeardFrames may run ahead of what the listener hears.
    virtual std::chrono::milliseconds Lead() const = 0;
    // Called by the stream's worker thread at every turn (at least every quarter second): a path
    // that calls back no loss of its own looks for one here, and calls Failed.
    virtual void Watch() {}
    // Capture on the default input: the name of the input the sound system moved the stream to
    // when the one it recorded from went; "" until it moved (a chosen input is never moved). Any thread.
    virtual std::string MovedTo() { return std::string(); }
    // Capture: the latency the sound system reports for the stream (from the sound's arrival at
    // the input to its delivery to us), seconds; false where it reports none. A bounded wait.
    virtual bool Latency(double*) { return false; }
};
