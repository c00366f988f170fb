// The source a moved capture stream records from, by the name the desktop shows for it.
#include "platform/mci/waveaudio/pulse_moved.h"

#include "platform/mci/wave_in.h"

void PulseMovedSource::Follow(pa_stream* stream) { pa_stream_set_moved_callback(stream, &PulseMovedSource::Moved, this); }

std::string PulseMovedSource::Name() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_name;
}

void PulseMovedSource::Moved(pa_stream* stream, void* self) {
    auto* p = static_cast<PulseMovedSource*>(self);
    const char* source = pa_stream_get_device_name(stream);
    if (source == nullptr)
        return;
    {
        // Its own name until the description comes: never the source that went.
        std::lock_guard<std::mutex> guard(p->m_mutex);
        p->m_source = source;
        p->m_name = source;
    }
    // Closing the context cancels a lookup still on its way.
    pa_operation* op = pa_context_get_source_info_by_name(pa_stream_get_context(stream), source, &PulseMovedSource::Described, p);
    if (op)
        pa_operation_unref(op);
}

void PulseMovedSource::Described(pa_context*, const pa_source_info* info, int eol, void* self) {
    // A description that cannot be shown leaves the source's own name.
    if (eol != 0 || info == nullptr || info->description == nullptr || !MciShowableName(info->description))
        return;
    auto* p = static_cast<PulseMovedSource*>(self);
    std::lock_guard<std::mutex> guard(p->m_mutex);
    if (info->name != nullptr && p->m_source == info->name)  // not the answer about a source left since
        p->m_name = info->description;
}
