// Recording through a lock-free ring into a take file in the state folder.
#include "platform/mci/waveaudio/recorder.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "platform/mci/waveaudio/notify_gate.h"
#include "platform/mci/waveaudio/file_io.h"
#include "platform/mci/waveaudio/write_cause.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/take_guard.h"
#include "platform/mci/waveaudio/take_folder.h"

namespace {
// What the sound server may hold while we do not read: the ring must take it in one burst, with
// room for what the ring holds until the writer's next turn. A share of the ring, at least this.
constexpr auto kRingSpare = std::chrono::milliseconds(3000);

std::mutex g_timesMutex;
RecorderTimes g_times;

// Silence in a take: zeros, or the middle value for unsigned 8-bit samples. Built at compile time,
// so the capture's callback may use it.
constexpr size_t kSilenceBytes = 4096;
constexpr std::array<uint8_t, kSilenceBytes> Filled(uint8_t value) {
    std::array<uint8_t, kSilenceBytes> a{};
    for (uint8_t& b : a)
        b = value;
    return a;
}
constexpr std::array<uint8_t, kSilenceBytes> kZeros = Filled(0);
constexpr std::array<uint8_t, kSilenceBytes> kMiddles = Filled(0x80);
const uint8_t* SilenceOf(uint16_t bits) { return bits == 8 ? kMiddles.data() : kZeros.data(); }
// The most of it one write takes: whole frames.
size_t SilenceChunk(size_t frameBytes) { return kSilenceBytes - kSilenceBytes % frameBytes; }

}  // namespace

Recorder::Recorder(const WaveFormat& format, size_t ringBytes) : m_format(format), m_ring(ringBytes) {}

void Recorder::SetTimes(const RecorderTimes& times) {
    std::lock_guard<std::mutex> lock(g_timesMutex);
    g_times = times;
}

RecorderTimes Recorder::Times() {
    std::lock_guard<std::mutex> lock(g_timesMutex);
    return g_times;
}

namespace {
size_t BytesOf(const WaveFormat& format, std::chrono::milliseconds span) {
    return static_cast<size_t>(uint64_t{format.avgBytes} * static_cast<uint64_t>(span.count()) / 1000);
}
}  // namespace

MCIERROR Recorder::Start(const WaveFormat& format, const Content* keep, uint64_t keepFrames,
                         std::unique_ptr<Recorder>* out, const std::string& input) {
    const RecorderTimes times = Times();
    const size_t ringBytes = std::max<size_t>(BytesOf(format, times.ring), 64 * 1024);
    std::unique_ptr<Recorder> r(new Recorder(format, ringBytes));
    r->m_times = times;
    take_guard::Arm();
    const std::vector<uint8_t> header = BuildWaveHeader(FmtBodyOf(format), 0, true, true);
    r->m_fd = take_store::Create(header, &r->m_path);
    if (r->m_fd < 0)
        return MCIERR_NO_TAKE_FOLDER;
    r->m_headerBytes = header.size();
    if (keep && keepFrames > 0) {
        r->m_keptFrames = keepFrames;
        r->m_writtenBytes = keepFrames * format.blockAlign;
        if (lseek(r->m_fd, static_cast<off_t>(r->m_headerBytes), SEEK_SET) < 0 ||
            !CopyBytes(keep->fd, keep->dataOffset, r->m_fd, r->m_writtenBytes))
            return r->Abandon(MCIERR_TEMP_FILE);
    }
    // The kept sound is durable in the new take before the old one may go.
    const uint64_t kept = r->m_writtenBytes.load();
    if (!r->UpdateHeader(kept) || (keepFrames > 0 && fdatasync(r->m_fd) != 0) ||
        lseek(r->m_fd, static_cast<off_t>(r->m_headerBytes + kept), SEEK_SET) < 0)
        return r->Abandon(MCIERR_TEMP_FILE);

    StreamFormat stream;
    stream.sample = CaptureSampleOf(format.kind);
    stream.channels = format.channels;
    stream.rate = format.rate;
    stream.capture = times.capture;
    stream.device = input;
    // The server may hold most of the ring for us; the spare is what the ring holds between the
    // writer's turns, and never less than a quarter of it.
    const size_t spare = std::max(BytesOf(format, kRingSpare), r->m_ring.Capacity() / 4);
    stream.holdBytes = r->m_ring.Capacity() > spare ? r->m_ring.Capacity() - spare : r->m_ring.Capacity() / 2;
    r->m_meter.SetFormat(format);
    r->m_wakeBytes = std::max<size_t>(format.blockAlign, BytesOf(format, times.writeEvery));
    Recorder* self = r.get();
    try {
        r->m_syncer = std::thread([self] { self->SyncLoop(); });
    } catch (const std::system_error&) {
        return r->Abandon(MCIERR_OUT_OF_MEMORY);
    }
    if (MCIERROR err = r->m_worker.Start(AudioStream::Direction::Capture, stream, self, [self] { self->WriterLoop(); }))
        return r->Abandon(err);
    r->m_guard = take_guard::Add([self] { self->EndCapture(true); });
    *out = std::move(r);
    return 0;
}

MCIERROR Recorder::Abandon(MCIERROR err) {
    m_worker.Stop();
    StopSyncer();
    take_store::Remove(m_fd, m_path);
    close(m_fd);
    m_fd = -1;
    return err;
}

Recorder::~Recorder() {
    take_guard::Remove(m_guard);
    m_worker.Stop();
    StopSyncer();
    if (m_fd >= 0 && !m_finished.load())
        close(m_fd);  // after Finish the content owns the file
}

void Recorder::Captured(const uint8_t* data, size_t bytes) noexcept {
    const size_t frameBytes = m_format.blockAlign;
    const size_t offered = bytes / frameBytes;
    m_meter.Deliver(data, offered);
    const size_t fits = std::min(offered, m_ring.Writable() / frameBytes);
    m_ring.Write(data, fits * frameBytes);
    m_ringIn += fits * frameBytes;
    m_captured.fetch_add(fits, std::memory_order_relaxed);
    if (fits < offered)
        m_dropped.fetch_add(offered - fits, std::memory_order_relaxed);
    WakeWriterIfDue();
}

// A writer's turn is due once the ring holds a turn's worth; one wake until it takes it.
void Recorder::WakeWriterIfDue() noexcept {
    if (m_ring.Capacity() - m_ring.Writable() >= m_wakeBytes && !m_woken.exchange(true, std::memory_order_relaxed))
        m_worker.Wake();
}

TakeReport Recorder::Report() const {
    TakeReport report;
    report.droppedFrames = m_dropped.load(std::memory_order_relaxed);
    report.missedFrames = m_missed.load(std::memory_order_relaxed);
    report.failure = m_failure.load();
    report.peak = m_meter.TakePeak();
    report.clipped = m_meter.Clipped();
    return report;
}

void Recorder::Gap(uint64_t frames) noexcept {
    const size_t head = m_gapHead.load(std::memory_order_relaxed);
    if (head - m_gapTail.load(std::memory_order_acquire) >= kGapMarks) {
        SilenceInRing(frames);  // every mark waits for the writer
        return;
    }
    m_missed.fetch_add(frames, std::memory_order_relaxed);
    m_gaps[head % kGapMarks] = GapMark{m_ringIn, frames};
    m_gapHead.store(head + 1, std::memory_order_release);
    m_captured.fetch_add(frames, std::memory_order_relaxed);
}

// The gap's silence as sound in the ring, in its place; what does not fit is dropped as any sound
// the ring cannot take (the writer is that far behind).
void Recorder::SilenceInRing(uint64_t frames) noexcept {
    const size_t frameBytes = m_format.blockAlign;
    const uint64_t fits = std::min<uint64_t>(frames, m_ring.Writable() / frameBytes);
    const uint8_t* silence = SilenceOf(m_format.bits);
    for (uint64_t left = fits * frameBytes; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, SilenceChunk(frameBytes)));
        m_ring.Write(silence, n);
        left -= n;
    }
    m_ringIn += fits * frameBytes;
    m_missed.fetch_add(fits, std::memory_order_relaxed);
    m_captured.fetch_add(fits, std::memory_order_relaxed);
    if (fits < frames)
        m_dropped.fetch_add(frames - fits, std::memory_order_relaxed);
    WakeWriterIfDue();
}

void Recorder::WriteGaps(uint64_t at, bool all) {
    const uint8_t* silence = SilenceOf(m_format.bits);
    for (size_t tail = m_gapTail.load(std::memory_order_relaxed); tail != m_gapHead.load(std::memory_order_acquire);
         ++tail) {
        const GapMark mark = m_gaps[tail % kGapMarks];
        if (!all && mark.at > at)
            break;
        for (uint64_t left = mark.frames * m_format.blockAlign; left > 0 && !m_writeFailed.load();) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(left, SilenceChunk(m_format.blockAlign)));
            const size_t written = WriteUpTo(m_fd, silence, n);
            m_writtenBytes += written;
            left -= written;
            if (written < n)
                WriteFailed(errno);
        }
        m_gapTail.store(tail + 1, std::memory_order_release);
    }
}

void Recorder::Failed() noexcept {
    // The take so far stays; the window hears of the loss from the writer, and stops as for any other end.
    SetFailure(MCIERR_DEVICE_FAILED);
    m_streamFailed.store(true);
    m_worker.Wake();
}

bool Recorder::SetFailure(MCIERROR cause) {
    MCIERROR none = 0;
    return m_failure.compare_exchange_strong(none, cause);
}

void Recorder::WriteFailed(int err) {
    m_writeFailed.store(true);
    const MCIERROR cause = CauseOf(err).error;
    if (!SetFailure(cause))
        return;
    if (m_finished.load())
        m_failureAfterFinish = cause;  // the command is over: the next use of the take tells
    else
        ReportFailure();
}

void Recorder::ReportFailure() {
    if (const uint64_t token = m_token.load(); token != 0)
        notify_gate::Report(token, MCI_NOTIFY_FAILURE);
}

void Recorder::SetReportToken(uint64_t token) {
    m_token.store(token);
    if (m_failure.load() != 0 && !m_finished.load())
        ReportFailure();
}

bool Recorder::UpdateHeader(uint64_t writtenBytes) {
    const uint64_t whole = writtenBytes - writtenBytes % m_format.blockAlign;
    const std::vector<uint8_t> header = BuildWaveHeader(FmtBodyOf(m_format), whole, true, true);
    return WriteAllAt(m_fd, header.data(), header.size(), 0);
}

bool Recorder::MakeDurable() {
    // The header states only what was handed to the kernel before it; one sync then covers both.
    if (!UpdateHeader(m_writtenBytes.load()) || fdatasync(m_fd) != 0) {
        WriteFailed(errno);
        return false;
    }
    return true;
}

// Drains up to budget bytes of the ring into the file, each gap's silence before the sound after
// it; after a failed write the rest is dropped.
void Recorder::Drain(size_t budget) {
    while (budget > 0) {
        WriteGaps(m_ringOut, false);
        size_t n = 0;
        const uint8_t* p = m_ring.Peek(&n);
        n = std::min(n, budget);
        const size_t tail = m_gapTail.load(std::memory_order_relaxed);
        if (tail != m_gapHead.load(std::memory_order_acquire))
            n = static_cast<size_t>(std::min<uint64_t>(n, m_gaps[tail % kGapMarks].at - m_ringOut));
        budget -= n;
        m_ringOut += n;
        if (!m_writeFailed.load()) {
            const size_t written = WriteUpTo(m_fd, p, n);
            m_writtenBytes.fetch_add(written);
            if (written < n)
                WriteFailed(errno);  // keep what was written, tell the window why
        }
        m_ring.Consume(n);
    }
}

void Recorder::WriterLoop() {
    for (;;) {
        const bool stopping = m_worker.Stopping();
        const auto turn = std::chrono::steady_clock::now();
        // A lost stream is told from here: its callback may not post.
        if (m_streamFailed.load() && !m_streamReported.exchange(true) && !m_finished.load())
            ReportFailure();
        const size_t taken = WriteTurn(stopping);
        if (stopping)
            break;
        if (taken > m_ring.Capacity() / 4)
            continue;  // capture runs ahead (a fast driver): no nap, or the ring overflows
        // The next turn a quarter second after this one began, whatever the write took.
        const auto elapsed = std::chrono::steady_clock::now() - turn;
        if (elapsed < m_times.writeEvery)
            m_worker.Nap(std::chrono::duration_cast<std::chrono::milliseconds>(m_times.writeEvery - elapsed));
    }
    FinishFile();
}

size_t Recorder::WriteTurn(bool stopping) {
    m_woken.store(false, std::memory_order_relaxed);  // what arrives from now on may wake us again
    // Drain what is there now, not what keeps arriving, so the stop gets a turn.
    const size_t budget = s_holdWriters.load() && !stopping ? 0 : m_ring.Readable();
    Drain(budget);
    if (stopping || !s_holdWriters.load())
        WriteGaps(m_ringOut, stopping);
    return budget;
}

void Recorder::FinishFile() {
    StopSyncer();
    if (!m_writeFailed.load())
        MakeDurable();
    else if (UpdateHeader(m_writtenBytes.load()))
        (void)fdatasync(m_fd);  // the take already failed with its cause: what is there, as it is
}

void Recorder::SyncLoop() {
    // First the new take's header and its name, off the command's way: a power cut from here on
    // leaves a take the next start finds.
    const std::string folder = m_path.substr(0, m_path.rfind('/'));
    if (fdatasync(m_fd) != 0 || !SyncFolder(folder))
        WriteFailed(errno);
    uint64_t synced = m_writtenBytes.load();
    std::unique_lock<std::mutex> lock(m_syncMutex);
    while (!m_syncEnd) {
        m_syncBell.wait_for(lock, m_times.syncEvery, [this] { return m_syncEnd; });
        if (m_syncEnd)
            break;
        lock.unlock();
        const uint64_t written = m_writtenBytes.load();
        // Nothing new (a pause), nothing to sync; after a failure the file stays as it is.
        if (written != synced && !m_writeFailed.load() && MakeDurable())
            synced = written;
        lock.lock();
    }
}

void Recorder::StopSyncer() {
    {
        std::lock_guard<std::mutex> lock(m_syncMutex);
        m_syncEnd = true;
    }
    m_syncBell.notify_all();
    if (m_syncer.joinable())
        m_syncer.join();
}

void Recorder::EndCapture(bool wait) {
    std::lock_guard<std::mutex> lock(m_endMutex);
    if (m_worker.Stream())
        m_worker.Stream()->Finish();  // takes in what the server captured before the stop
    if (wait)
        m_worker.Stop();
    else
        m_worker.AskToStop();
}

FinishedTake Recorder::Finish(std::unique_ptr<Recorder> recorder) {
    Recorder* r = recorder.get();
    // The stream ends now; the writer finishes the file on its own, and the guard still finishes
    // it should the process be told to end meanwhile. A failure from here on is told by Wait.
    r->m_finished.store(true);
    r->EndCapture(false);
    auto content = std::make_shared<Content>();
    content->format = r->m_format;
    content->fd = r->m_fd;
    content->path = r->m_path;
    content->take = true;
    content->dataOffset = r->m_headerBytes;
    // All that reached the ring will be written, unless the disk refuses it (Wait tells).
    content->frames = r->m_writeFailed.load() ? r->m_writtenBytes.load() / r->m_format.blockAlign : r->Frames();
    const TakeReport report = r->Report();
    content->writer = std::move(recorder);
    return {std::move(content), report};
}

MCIERROR Recorder::Wait(uint64_t* frames) {
    take_guard::Remove(m_guard);
    m_worker.Stop();
    *frames = m_writtenBytes.load() / m_format.blockAlign;
    // A failure before Finish was told when it happened; one while finishing is told now.
    return m_failureAfterFinish;
}
