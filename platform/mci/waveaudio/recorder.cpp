// Recording through a lock-free ring into a take file in the state folder.
#include "platform/mci/waveaudio/recorder.h"

#include <algorithm>
#include <cerrno>
#include <pthread.h>
#include <chrono>
#include <system_error>

#include "platform/mci/waveaudio/take_guard.h"
#include "platform/mci/waveaudio/write_cause.h"

namespace {
// What the sound server may hold while we do not read: the ring must take it in one burst, with
// room for what the ring holds until the writer's next turn. A share of the ring, at least this.
constexpr auto kRingSpare = std::chrono::milliseconds(3000);

std::mutex g_timesMutex;
RecorderTimes g_times;

size_t BytesOf(const WaveFormat& format, std::chrono::milliseconds span) {
    return static_cast<size_t>(uint64_t{format.avgBytes} * static_cast<uint64_t>(span.count()) / 1000);
}
}  // namespace

Recorder::Recorder(const WaveFormat& format, size_t ringBytes, const RecorderTimes& times)
    : m_format(format), m_times(times), m_ring(ringBytes, format.blockAlign), m_peaks(std::make_shared<PeakTable>(format)) {}

void Recorder::SetTimes(const RecorderTimes& times) {
    std::lock_guard<std::mutex> lock(g_timesMutex);
    g_times = times;
}

RecorderTimes Recorder::Times() {
    std::lock_guard<std::mutex> lock(g_timesMutex);
    return g_times;
}

MCIERROR Recorder::Start(const WaveFormat& format, const Content* keep, uint64_t keepFrames,
                         std::unique_ptr<Recorder>* out, const std::string& input, CaptureMix mix, const PeakTable* keepPeaks) {
    const RecorderTimes times = Times();
    const size_t ringBytes = std::max<size_t>(BytesOf(format, times.ring), 64 * 1024);
    std::unique_ptr<Recorder> r(new Recorder(format, ringBytes, times));
    take_guard::Arm();
    if (MCIERROR err = TakeFile::Create(format, keep, keepFrames, &r->m_file))
        return err;
    r->m_keptFrames = keep ? keepFrames : 0;
    if (keepPeaks != nullptr && r->m_keptFrames > 0)
        r->m_peaks->Keep(*keepPeaks, r->m_keptFrames);

    StreamFormat stream;
    stream.sample = CaptureSampleOf(format.kind);
    stream.channels = format.channels;
    stream.rate = format.rate;
    stream.capture = times.capture;
    stream.device = input;
    stream.mix = mix;
    // The server may hold most of the ring for us; the spare is what the ring holds between the
    // writer's turns, and never less than a quarter of it.
    const size_t capacity = r->m_ring.Capacity();
    const size_t spare = std::max(BytesOf(format, kRingSpare), capacity / 4);
    stream.holdBytes = capacity > spare ? capacity - spare : capacity / 2;
    r->m_meter.SetFormat(format);
    r->m_wakeBytes = std::max<size_t>(format.blockAlign, BytesOf(format, times.writeEvery));
    Recorder* self = r.get();
    MCIERROR err = 0;
    try {
        r->m_syncer = std::thread([self] {
            pthread_setname_np(pthread_self(), "miravell-sync");  // told apart from the sound system's threads
            self->SyncLoop();
        });
    } catch (const std::system_error&) {
        err = MCIERR_OUT_OF_MEMORY;
    }
    if (err == 0)
        err = r->m_worker.Start(AudioStream::Direction::Capture, stream, self, [self] { self->WriterLoop(); });
    if (err != 0) {
        // The new take holds nothing of the user's yet.
        r->m_worker.Stop();
        r->StopSyncer();
        r->m_file->Abandon();
        return err;
    }
    r->m_guard = take_guard::Add([self] { self->EndCapture(true); });
    *out = std::move(r);
    return 0;
}

Recorder::~Recorder() {
    take_guard::Remove(m_guard);
    m_worker.Stop();
    StopSyncer();
}

void Recorder::Captured(const uint8_t* data, size_t bytes) noexcept {
    const size_t frameBytes = m_format.blockAlign;
    const size_t offered = bytes / frameBytes;
    m_meter.Deliver(data, offered);
    const size_t fits = m_ring.PutSound(data, offered * frameBytes) / frameBytes;
    m_captured.fetch_add(fits, std::memory_order_relaxed);
    if (fits < offered)
        m_dropped.fetch_add(offered - fits, std::memory_order_relaxed);
    WakeWriterIfDue();
}

void Recorder::Gap(uint64_t frames) noexcept { GapBefore(frames, 0); }

void Recorder::GapBefore(uint64_t frames, uint64_t back) noexcept {
    if (m_ring.PutGap(frames, back)) {
        m_missed.fetch_add(frames, std::memory_order_relaxed);
        m_captured.fetch_add(frames, std::memory_order_relaxed);
    } else {
        m_dropped.fetch_add(frames, std::memory_order_relaxed);  // as any sound the full ring cannot take
    }
    WakeWriterIfDue();
}

// A writer's turn is due once the ring holds a turn's worth; one wake until it takes it. Paused,
// what still comes in (captured before the pause) is due at once: the writer sleeps otherwise.
void Recorder::WakeWriterIfDue() noexcept {
    const bool due = m_paused.load(std::memory_order_relaxed) || m_ring.Held() >= m_wakeBytes;
    if (due && !m_woken.exchange(true, std::memory_order_relaxed))
        m_worker.Wake();
}

void Recorder::Pause(bool paused) {
    if (m_paused.exchange(paused) == paused)
        return;
    m_worker.Stream()->Pause(paused);
    {
        // Under the syncer's lock, so that its wait cannot miss the change.
        std::lock_guard<std::mutex> lock(m_syncMutex);
    }
    m_syncBell.notify_all();
    m_worker.Wake();
}

TakeReport Recorder::Report() const {
    TakeReport report;
    report.droppedFrames = m_dropped.load(std::memory_order_relaxed);
    report.missedFrames = m_missed.load(std::memory_order_relaxed);
    report.failure = m_failure.Cause();
    report.peak = m_meter.TakePeak();
    report.clipped = m_meter.Clipped();
    return report;
}

void Recorder::Failed() noexcept {
    m_failure.Set(TakeFailure::Source::Stream, MCIERR_DEVICE_FAILED);
    m_worker.Wake();
}

void Recorder::Refused(int err) {
    m_failure.Set(TakeFailure::Source::Disk, CauseOf(err).error);
    m_worker.Wake();  // the syncer's refusal ends the take at once, not at the writer's next turn
}

bool Recorder::Drain(size_t budget) {
    const uint64_t end = m_ring.Taken() + budget;
    CaptureRing::Piece piece;
    while (m_ring.Taken() < end && m_ring.Next(&piece)) {
        if (piece.gapFrames > 0) {
            if (piece.gapBack > 0) {
                if (!InsertGap(m_file.get(), m_peaks.get(), m_keptFrames, piece.gapFrames, piece.gapBack))
                    return false;
                continue;
            }
            if (!m_file->AppendSilence(piece.gapFrames))
                return false;
            m_peaks->AddSilence(piece.gapFrames);
            continue;
        }
        const size_t n = static_cast<size_t>(std::min<uint64_t>(piece.bytes, end - m_ring.Taken()));
        const bool written = m_file->Append(piece.sound, n);
        const int err = errno;
        if (written)
            m_peaks->Add(piece.sound, n);  // before the ring takes the bytes back
        m_ring.Took(n);
        if (!written) {
            errno = err;
            return false;
        }
    }
    return true;
}

size_t Recorder::WriteTurn(bool stopping) {
    m_woken.store(false, std::memory_order_relaxed);  // what arrives from now on may wake us again
    // Drain what is there now, not what keeps arriving, so the stop gets a turn.
    const size_t budget = s_holdWriters.load() && !stopping ? 0 : m_ring.Held();
    if (!Drain(budget))
        Refused(errno);  // what was written stays; the take ends with the cause
    return budget;
}

void Recorder::WriterLoop() {
    for (;;) {
        const bool stopping = m_worker.Stopping();
        const auto turn = std::chrono::steady_clock::now();
        if (m_failure.Cause() != 0) {
            StopItself();
            break;
        }
        const size_t taken = WriteTurn(stopping);
        if (stopping)
            break;
        if (m_paused.load() && m_failure.Cause() == 0) {
            SettlePaused();
            continue;
        }
        m_pauseSynced = ~uint64_t{0};
        if (taken > m_ring.Capacity() / 4 || m_failure.Cause() != 0)
            continue;  // capture runs ahead (a fast driver): no nap, or the ring overflows
        // The next turn a quarter second after this one began, whatever the write took.
        const auto elapsed = std::chrono::steady_clock::now() - turn;
        if (elapsed < m_times.writeEvery)
            m_worker.Nap(std::chrono::duration_cast<std::chrono::milliseconds>(m_times.writeEvery - elapsed));
    }
    FinishFile();
    m_failure.Ended();
}

void Recorder::StopItself() {
    m_worker.CloseStream();  // bounded; the stream can no longer call us
    if (!m_failure.DiskRefused())
        WriteTurn(true);  // a lost stream: the sound before the loss is the user's
}

void Recorder::FinishFile() {
    m_peaks->Close();
    StopSyncer();
    if (m_failure.DiskRefused())
        m_file->KeepAsItIs();  // the take already failed with its cause
    else if (!MakeDurable())
        Refused(errno);
}

bool Recorder::MakeDurable() {
    std::lock_guard<std::mutex> lock(m_durableMutex);
    return m_file->MakeDurable();
}

void Recorder::SettlePaused() {
    const uint64_t written = m_file->WrittenBytes();
    if (written != m_pauseSynced && !s_holdWriters.load()) {
        if (MakeDurable())
            m_pauseSynced = written;
        else
            Refused(errno);
    }
    // Woken by what still comes in, the resume, the end, a failure or a lost stream; the limit
    // only bounds the wait, a day being more than any pause.
    const uint32_t since = m_worker.Bell();  // a wake from here on ends the nap: none is missed
    if ((m_ring.Held() > 0 && !s_holdWriters.load()) || !m_paused.load() || m_failure.Cause() != 0)
        return;
    m_worker.Nap(std::chrono::hours(24), since);
}

void Recorder::SyncLoop() {
    // First the new take's header and its name, off the command's way.
    if (!m_file->SyncName())
        Refused(errno);
    uint64_t synced = m_file->WrittenBytes();
    std::unique_lock<std::mutex> lock(m_syncMutex);
    auto due = std::chrono::steady_clock::now() + m_times.syncEvery;
    while (!m_syncEnd) {
        // A pause needs no syncs of its own: the writer made it durable as it began.
        if (m_paused.load()) {
            m_syncBell.wait_for(lock, std::chrono::hours(24), [this] { return m_syncEnd || !m_paused.load(); });
            due = std::chrono::steady_clock::now() + m_times.syncEvery;
        }
        m_syncBell.wait_until(lock, due, [this] { return m_syncEnd || m_paused.load(); });
        if (m_syncEnd)
            break;
        if (m_paused.load())
            continue;
        // Due a period after the last was due, not after it ended: a slow disk's syncs do not
        // stretch what a power cut may lose. One more than a period late starts the count anew.
        const auto now = std::chrono::steady_clock::now();
        due = due + m_times.syncEvery > now ? due + m_times.syncEvery : now + m_times.syncEvery;
        lock.unlock();
        const uint64_t written = m_file->WrittenBytes();
        // Nothing new, nothing to sync; a failed take is finished by its writer.
        if (written != synced && m_failure.Cause() == 0) {
            if (MakeDurable())
                synced = written;
            else
                Refused(errno);
        }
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
    // The command is over: a failure not told by now is told by the next use of the take (Wait).
    r->m_failure.Close();
    // The stream ends now; the writer finishes the file on its own, and the guard still finishes
    // it should the process be told to end meanwhile.
    r->EndCapture(false);
    auto content = std::make_shared<Content>();
    content->format = r->m_format;
    content->fd = r->m_file->HandOver();
    content->path = r->m_file->Path();
    content->take = true;
    content->dataOffset = r->m_file->DataOffset();
    // All that reached the ring will be written, unless the disk refuses it (Wait tells).
    content->frames = r->Frames();
    const TakeReport report = r->Report();
    std::shared_ptr<PeakTable> peaks = r->m_peaks;
    content->writer = std::move(recorder);
    return {std::move(content), report, std::move(peaks)};
}

MCIERROR Recorder::Wait(uint64_t* frames) {
    take_guard::Remove(m_guard);
    m_worker.Stop();
    *frames = m_file->WrittenBytes() / m_format.blockAlign;
    return m_failure.Untold();
}
