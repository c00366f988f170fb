// The input and the computer's sound on the sound server, mixed into one take.
#include "platform/mci/waveaudio/pulse_pair_capture.h"

#include <chrono>

#include "platform/mci/waveaudio/inputs.h"
#include "platform/mci/waveaudio/mix_samples.h"

namespace {
// The default output's monitor: what the computer plays, wherever the desktop sends it.
constexpr const char* kDefaultMonitor = "@DEFAULT_MONITOR@";

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MixerParams MixerParamsOf(const StreamFormat& format) {
    MixerParams p;
    p.rate = format.rate;
    p.channels = format.channels;
    p.mode = format.mix == CaptureMix::Apart ? MixMode::Apart : MixMode::Mixed;
    return p;
}

// Each source in floats at the take's rate and width; the server converts and remaps.
StreamFormat SideFormat(const StreamFormat& take, const std::string& device) {
    StreamFormat side = take;
    side.sample = StreamSample::F32;
    side.mix = CaptureMix::Off;
    side.device = device;
    side.holdBytes = take.holdBytes / take.FrameBytes() * side.FrameBytes();
    return side;
}
}  // namespace

PulsePairCapture::PulsePairCapture(const StreamFormat& format, StreamClient* client)
    : m_format(format), m_client(client), m_mixer(MixerParamsOf(format)) {}

MCIERROR PulsePairCapture::Open(bool* serverAnswered) {
    *serverAnswered = true;
    if (!m_mixer.Ok())
        return MCIERR_OUT_OF_MEMORY;
    // The output's monitor is a source like any other, found by the output it shows (PipeWire's
    // server knows no name for the default's); one that cannot be opened is no input.
    WaveInputList list;
    std::string monitor = kDefaultMonitor;
    if (ListServerInputs(kInputListLimit, &list) == ServerList::Answered && !list.outputMonitorKey.empty())
        monitor = list.outputMonitorKey;
    auto input = std::make_unique<PulseCapture>(SideFormat(m_format, m_format.device), &m_inputSide);
    *serverAnswered = input->Connect();
    if (!*serverAnswered)
        return MCIERR_NO_INPUT_DEVICE;
    if (MCIERROR err = input->OpenStream())
        return err;
    // Both streams on the input's loop: one thread wakes for the two, under one lock.
    auto computer = std::make_unique<PulseCapture>(SideFormat(m_format, monitor), &m_monitorSide);
    computer->ConnectBeside(*input);
    if (MCIERROR err = computer->OpenStream())
        return err;  // the monitor's stream goes before the input's connection that carries it
    m_input = std::move(input);
    m_monitor = std::move(computer);
    m_bytes.resize(512 * m_format.FrameBytes());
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
        m_mixer.Align(inputLatency, monitorLatency);
    else
        m_mixer.Align(0, 0);
    return 0;
}

void PulsePairCapture::Pause(bool paused) {
    if (m_monitor)
        m_monitor->Pause(paused);
    if (m_input)
        m_input->Pause(paused);
    if (!paused)
        m_mixer.Resumed();
}

void PulsePairCapture::Finish() {
    if (!m_input || !m_monitor)
        return;
    // The computer's sound of the last moments first, then the input's, which mixes it in; what
    // waits in the delay line goes last.
    m_monitor->Finish();
    m_input->Finish();
    m_mixer.Flush(this);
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

void PulsePairCapture::Side::Captured(const uint8_t* data, size_t bytes) noexcept {
    const auto* frames = reinterpret_cast<const float*>(data);
    const size_t count = bytes / (sizeof(float) * static_cast<size_t>(m_pair->m_format.channels));
    if (m_input)
        m_pair->m_mixer.Input(frames, count, SteadyNs(), m_pair);
    else
        m_pair->m_mixer.Monitor(frames, count, SteadyNs());
}

void PulsePairCapture::Side::Gap(uint64_t frames) noexcept {
    if (m_input)
        m_pair->m_mixer.InputGap(frames, SteadyNs(), m_pair);
    else
        m_pair->m_mixer.MonitorGap(frames, SteadyNs());
}

// Either source lost (a microphone unplugged, the output gone) ends the take; what came before stays.
void PulsePairCapture::SideFailed() noexcept {
    if (!m_failed.exchange(true))
        m_client->Failed();
}

void PulsePairCapture::Mixed(const float* frames, size_t count) noexcept {
    const size_t frameBytes = m_format.FrameBytes();
    const size_t channels = static_cast<size_t>(m_format.channels);
    while (count > 0) {
        const size_t n = std::min(count, m_bytes.size() / frameBytes);
        FloatsToSamples(frames, n * channels, m_format.sample, m_bytes.data());
        m_client->Captured(m_bytes.data(), n * frameBytes);
        frames += n * channels;
        count -= n;
    }
}

void PulsePairCapture::Gap(uint64_t frames) noexcept { m_client->Gap(frames); }
