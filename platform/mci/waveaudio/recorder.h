#pragma once
// Capture: the sound stream's callback fills a ring with the sound and the gaps in it, a writer
// thread hands the ring to the take file within a quarter second (so a killed process loses at
// most half a second), and a syncer thread makes the file durable every two seconds (what a power
// cut may lose). A take that fails stops itself and tells why.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/mci/waveaudio/audio_stream.h"
#include "platform/mci/waveaudio/capture_ring.h"
#include "platform/mci/waveaudio/level_meter.h"
#include "platform/mci/waveaudio/peak_table.h"
#include "platform/mci/waveaudio/stream_worker.h"
#include "platform/mci/waveaudio/take_failure.h"
#include "platform/mci/waveaudio/take_file.h"
#include "platform/mci/waveaudio/wave_file.h"

// The recorder's times; the product's values are the defaults, tests may shorten them.
struct RecorderTimes {
    // Sound the ring holds: how long the disk may stall before sound is dropped.
    std::chrono::milliseconds ring{10000};
    // Captured sound reaches the kernel at least this often: what a crash or kill may lose, with
    // the stream's fragment on top.
    std::chrono::milliseconds writeEvery{250};
    // Data and header are made durable this often: what a power cut may lose.
    std::chrono::milliseconds syncEvery{2000};
    // The capture's fragment, stall and floor span on a sound server.
    CaptureTimes capture;
};

// What a take tells of itself: read live while it records, returned once when it is finished.
struct TakeReport {
    // Frames dropped because the ring was full (the disk fell behind).
    uint64_t droppedFrames = 0;
    // Frames the sound server dropped because they were not read in time, kept as silence.
    uint64_t missedFrames = 0;
    // Why the take ended by itself: the cause of a failed write or sync (CauseOf),
    // MCIERR_DEVICE_FAILED for a lost stream; 0 while nothing went wrong.
    MCIERROR failure = 0;
    // The whole take's peak, 0..LevelMeter::kFullScale, and whether any sample reached full scale.
    uint32_t peak = 0;
    bool clipped = false;
};

// A finished take: its file as content (still being finished by the recorder that goes with it)
// and what the take tells.
struct FinishedTake {
    std::shared_ptr<Content> content;
    TakeReport report;
    std::shared_ptr<PeakTable> peaks;  // completed by the writer as it finishes
};

class Recorder final : public StreamClient, public ContentWriter {
public:
    // Starts recording in format into a new take that begins with the first keepFrames frames of
    // keep (same format; null or 0 frames for a fresh recording).
    // input: the key of the input to record from ("" for the default). keepPeaks: the kept
    // sound's peaks, the start of the new take's.
    static MCIERROR Start(const WaveFormat& format, const Content* keep, uint64_t keepFrames,
                          std::unique_ptr<Recorder>* out, const std::string& input = std::string(),
                          CaptureMix mix = CaptureMix::Off, const PeakTable* keepPeaks = nullptr);
    // Releases what is left (threads, the file); never deletes the take: only the user's word does.
    ~Recorder() override;

    // Frames in the recording so far (kept frames included); once the disk refused, what it holds.
    uint64_t Frames() const {
        if (m_failure.DiskRefused())
            return m_file->WrittenBytes() / m_format.blockAlign;
        return m_keptFrames + m_captured.load(std::memory_order_relaxed);
    }
    TakeReport Report() const;
    // The take's peaks so far, kept by the writer as it writes.
    std::shared_ptr<const PeakTable> Peaks() const { return m_peaks; }
    // The input's level, 0..LevelMeter::kFullScale; 0 while paused.
    uint32_t Level() const { return m_paused.load(std::memory_order_relaxed) ? 0 : m_meter.Level(); }
    // The input the sound system moved the take to (its default input went); "" when it did not.
    std::string MovedTo() const {
        AudioStream* stream = m_worker.Stream();
        return stream ? stream->MovedTo() : std::string();
    }
    // Paused, the stream delivers nothing and the take stands still; what was recorded goes to the
    // kernel and the disk at once, then neither the writer nor the syncer wakes until resumed.
    void Pause(bool paused);
    // Where a failure of the writer (a full disk) or of the stream is reported; may change while recording.
    // A failure that came before this token (the take's first sync as Record returns, or one whose
    // report went to the command this one replaced) is reported to it.
    void SetReportToken(uint64_t token) { m_failure.ReportTo(token); }
    // Stops capture at once and hands the file over as content; the recorder goes with it, writing
    // what is left, the final header and its sync until the content is settled.
    static FinishedTake Finish(std::unique_ptr<Recorder> recorder);
    // Test seam: holds every writer back (a disk that stalls), so the ring fills and overflows.
    static void HoldWriters(bool hold) { s_holdWriters.store(hold); }
    // Test seam: the times of recordings started from now on.
    static void SetTimes(const RecorderTimes& times);
    static RecorderTimes Times();

private:
    Recorder(const WaveFormat& format, size_t ringBytes, const RecorderTimes& times);
    void Captured(const uint8_t* data, size_t bytes) noexcept override;
    // A gap goes into the ring as a mark at its place; the writer writes its silence.
    void Gap(uint64_t frames) noexcept override;
    // A gap found later: its mark says how far back; the writer puts the silence there in the file.
    void GapBefore(uint64_t frames, uint64_t back) noexcept override;
    void Missed(uint64_t frames) noexcept override { m_missed.fetch_add(frames, std::memory_order_relaxed); }
    void WakeWriterIfDue() noexcept;
    // The stream broke: only atomics here (the callback's thread); the writer ends the take.
    void Failed() noexcept override;
    // A write or sync the disk refused, errno err: the take ends with its cause.
    void Refused(int err);
    void WriterLoop();
    // One turn of the writer: the ring's sound and gaps as they come; the ring's bytes it took.
    size_t WriteTurn(bool stopping);
    // Writes up to budget bytes of the ring; false when the disk refused.
    bool Drain(size_t budget);
    // A failed take stops itself: the capture ends, a lost stream's sound still in the ring is written.
    void StopItself();
    // The file's last header and sync, after the last turn.
    void FinishFile();
    // The writer while paused: what arrived is durable, then it sleeps until woken.
    void SettlePaused();
    // The file's header and data durable, one caller at a time (the syncer, or the pause's writer).
    bool MakeDurable();
    void SyncLoop();
    void StopSyncer();
    MCIERROR Wait(uint64_t* frames) override;
    // The stream takes in what the server still holds and ends; the writer then writes the rest
    // and the final header. Waited for when the process is told to end (the file then stays for
    // the next start); at Stop the content waits for it later.
    void EndCapture(bool wait);

    WaveFormat m_format;
    RecorderTimes m_times;
    std::unique_ptr<TakeFile> m_file;
    CaptureRing m_ring;
    uint64_t m_keptFrames = 0;
    std::atomic<uint64_t> m_captured{0};
    std::atomic<uint64_t> m_dropped{0};
    std::atomic<uint64_t> m_missed{0};
    LevelMeter m_meter;
    std::shared_ptr<PeakTable> m_peaks;  // the writer adds what it writes
    std::atomic<bool> m_paused{false};
    std::mutex m_durableMutex;  // one header and sync at a time: the syncer's, or the pause's
    uint64_t m_pauseSynced = ~uint64_t{0};  // writer only: bytes made durable in this pause
    TakeFailure m_failure;
    // The syncer sleeps on this until its time or the end.
    std::mutex m_syncMutex;
    std::condition_variable m_syncBell;
    bool m_syncEnd = false;
    std::thread m_syncer;
    std::mutex m_endMutex;  // one end of capture at a time: Stop, the guard at a signal, or a failure
    size_t m_wakeBytes = 0;  // the callback wakes the writer once the ring holds this much
    std::atomic<bool> m_woken{false};  // set by the callback's wake, cleared by the writer
    uint64_t m_guard = 0;  // the finish registered against a signal that ends the process
    static inline std::atomic<bool> s_holdWriters{false};
    StreamWorker m_worker;  // the stream and the writer; last, so it ends before what they use
};
