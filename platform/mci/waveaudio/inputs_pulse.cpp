// The sound server's sources, read on a short-lived connection of our own with a deadline: a
// server that stalls costs the menu that much, never more.
#include <map>
#include <utility>
#include <vector>
#include <pulse/pulseaudio.h>

#include "platform/mci/waveaudio/inputs.h"

namespace {
struct Query {
    int pending = 0;
    std::string defaultSource;
    std::string defaultSink;
    struct Sink {
        std::string name, description;
    };
    std::map<uint32_t, Sink> sinks;  // by index
    struct Source {
        std::string name, description;
        uint32_t monitorOf = PA_INVALID_INDEX;
    };
    std::vector<Source> sources;
};

void ServerInfo(pa_context*, const pa_server_info* info, void* self) {
    auto* q = static_cast<Query*>(self);
    if (info && info->default_source_name)
        q->defaultSource = info->default_source_name;
    if (info && info->default_sink_name)
        q->defaultSink = info->default_sink_name;
    --q->pending;
}

void SinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) {
    auto* q = static_cast<Query*>(self);
    if (eol != 0) {
        --q->pending;
        return;
    }
    if (info)
        q->sinks[info->index] = {info->name ? info->name : "", info->description ? info->description : ""};
}

void SourceInfo(pa_context*, const pa_source_info* info, int eol, void* self) {
    auto* q = static_cast<Query*>(self);
    if (eol != 0) {
        --q->pending;
        return;
    }
    if (info && info->name)
        q->sources.push_back({info->name, info->description ? info->description : "", info->monitor_of_sink});
}

void Ask(pa_context* c, Query* q) {
    for (pa_operation* op : {pa_context_get_server_info(c, &ServerInfo, q), pa_context_get_sink_info_list(c, &SinkInfo, q),
                             pa_context_get_source_info_list(c, &SourceInfo, q)}) {
        if (op) {
            ++q->pending;
            pa_operation_unref(op);
        }
    }
}

// Inputs first, then monitors, each by the name the desktop shows: a monitor by its output's. Two
// of one kind that the desktop names alike (two "Null Output"s) add their own names in brackets,
// which stay the same from one list to the next.
void Fill(const Query& q, WaveInputList* out) {
    std::vector<std::string> own;  // the server's name for each entry: the source's, or its output's
    for (bool monitors : {false, true}) {
        for (const Query::Source& s : q.sources) {
            const bool monitor = s.monitorOf != PA_INVALID_INDEX;
            if (monitor != monitors)
                continue;
            auto sink = q.sinks.find(s.monitorOf);
            const bool known = monitor && sink != q.sinks.end();
            out->inputs.push_back({known ? sink->second.description : s.description, monitor, s.name});
            if (known && sink->second.name == q.defaultSink) {
                out->outputMonitor = true;
                out->outputMonitorKey = s.name;
            }
            own.push_back(known ? sink->second.name : s.name);
        }
    }
    std::map<std::pair<std::string, bool>, int> seen;
    for (const WaveInput& i : out->inputs)
        ++seen[{i.name, i.monitor}];
    for (size_t n = 0; n < out->inputs.size(); ++n) {
        WaveInput& i = out->inputs[n];
        if (seen[{i.name, i.monitor}] > 1)
            i.name += " (" + own[n] + ")";
        if (i.key == q.defaultSource) {
            out->defaultName = i.name;
            out->defaultMonitor = i.monitor;
        }
    }
}
}  // namespace

ServerList ListServerInputs(std::chrono::milliseconds limit, WaveInputList* out) {
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr)
        return ServerList::NoServer;
    pa_context* c = pa_context_new(pa_mainloop_get_api(loop), "Miravell");
    Query q;
    bool asked = false;
    ServerList result = ServerList::Slow;
    if (c == nullptr || pa_context_connect(c, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        result = ServerList::NoServer;
    } else {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(c);
            if (!PA_CONTEXT_IS_GOOD(state)) {
                result = asked ? ServerList::Slow : ServerList::NoServer;  // a server lost midway lists nothing sure
                break;
            }
            if (state == PA_CONTEXT_READY && !asked) {
                Ask(c, &q);
                asked = true;
            }
            if (asked && q.pending == 0) {
                result = ServerList::Answered;
                break;
            }
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            if (pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0)
                break;
        }
    }
    if (result != ServerList::NoServer)
        Fill(q, out);
    if (c) {
        pa_context_disconnect(c);
        pa_context_unref(c);
    }
    pa_mainloop_free(loop);
    return result;
}
