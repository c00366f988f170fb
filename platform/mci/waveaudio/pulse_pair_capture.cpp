// The input and the computer's sound on the sound server, mixed into one take.
#include "platform/mci/waveaudio/pulse_pair_capture.h"

#include "platform/mci/waveaudio/inputs.h"

namespace {
// The default output's monitor: what the computer plays, wherever the desktop sends it.
constexpr const char* kDefaultMonitor = "@DEFAULT_MONITOR@";
}  // namespace

PulsePairCapture::PulsePairCapture(const StreamFormat& format, StreamClient* client)
    : m_format(format), m_sides(format, client) {}

MCIERROR PulsePairCapture::Open(bool* serverAnswered) {
    *serverAnswered = true;
    if (!m_sides.Ok())
        return MCIERR_OUT_OF_MEMORY;
    // The output's monitor is a source like any other, found by the output it shows (PipeWire's
    // server knows no name for the default's); one that cannot be opened is no input.
    WaveInputList list;
    std::string monitor = kDefaultMonitor;
    if (ListServerInputs(kInputListLimit, &list) == ServerList::Answered && !list.outputMonitorKey.empty())
        monitor = list.outputMonitorKey;
    auto input = std::make_unique<PulseCapture>(MixSides::SourceFormat(m_format, m_format.device), m_sides.InputSide());
    *serverAnswered = input->Connect();
    if (!*serverAnswered)
        return MCIERR_NO_INPUT_DEVICE;
    if (MCIERROR err = input->OpenStream())
        return err;
    // Both streams on the input's loop: one thread wakes for the two, under one lock.
    auto computer = std::make_unique<PulseCapture>(MixSides::SourceFormat(m_format, monitor), m_sides.MonitorSide());
    computer->ConnectBeside(*input);
    if (MCIERROR err = computer->OpenStream())
        return err;  // the monitor's stream goes before the input's connection that carries it
    m_input = std::move(input);
    m_monitor = std::move(computer);
    return 0;
}

MCIERROR PulsePairCapture::Start() {
    // The monitor first: the input's first frames then find the computer's sound already coming.
    if (MCIERROR err = m_monitor->Start())
        return err;
    if (MCIERROR err = m_input->Start())
        return err;
    // Until both latencies are known the input waits in the mixer's delay line.
    double inputLatency = 0, monitorLatency = 0;
    if (m_input->Latency(&inputLatency) && m_monitor->Latency(&monitorLatency))
        m_sides.Align(inputLatency, monitorLatency);
    else
        m_sides.Align(0, 0);
    return 0;
}

void PulsePairCapture::Pause(bool paused) {
    if (m_monitor)
        m_monitor->Pause(paused);
    if (m_input)
        m_input->Pause(paused);
    if (!paused)
        m_sides.Resumed();
}

void PulsePairCapture::Finish() {
    if (!m_input || !m_monitor)
        return;
    // The computer's sound of the last moments first, then the input's, which mixes it in; what
    // waits in the delay line goes last.
    m_monitor->Finish();
    m_input->Finish();
    m_sides.Finish();
}

void PulsePairCapture::Close() {
    // The monitor's stream first: it lives on the input's connection.
    if (m_monitor)
        m_monitor->Close();
    if (m_input)
        m_input->Close();
}

void PulsePairCapture::Watch() {
    if (m_input)
        m_input->Watch();
    if (m_monitor)
        m_monitor->Watch();
}
