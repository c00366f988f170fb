#pragma once
// Where the server moved a capture stream: a stream on the default input goes on from another
// source when that one goes (unplugged, unloaded), and the window names the one it records now.
#include <mutex>
#include <pulse/pulseaudio.h>
#include <string>

class PulseMovedSource {
public:
    // With the loop's lock held: follows the stream's moves from now on.
    void Follow(pa_stream* stream);
    // Any thread: the description of the source the stream was last moved to; "" until it moved.
    std::string Name() const;

private:
    // The loop's thread: the new source is looked up, never waited for there.
    static void Moved(pa_stream* stream, void* self);
    static void Described(pa_context*, const pa_source_info* info, int eol, void* self);

    mutable std::mutex m_mutex;
    std::string m_source;  // the server's name for it
    std::string m_name;
};
