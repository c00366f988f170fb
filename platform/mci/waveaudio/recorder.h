#pragma once
// Capture: the sound stream's callback fills a ring, a writer thread hands the ring to the take file
// within a quarter second (so a killed process loses at most half a second), and a syncer thread
// makes data and header durable every two seconds (what a power cut may lose).
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/mci/waveaudio/audio_stream.h"
#include "platform/mci/waveaudio/level_meter.h"
#include "platform/mci/waveaudio/ring.h"
#include "platform/mci/waveaudio/stream_worker.h"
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
};

class Recorder final : public StreamClient, public ContentWriter {
public:
    // Starts recording in format into a new take that begins with the first keepFrames frames of
    // keep (same format; null or 0 frames for a fresh recording).
    // input: the key of the input to record from ("" for the default).
    static MCIERROR Start(const WaveFormat& format, const Content* keep, uint64_t keepFrames,
                          std::unique_ptr<Recorder>* out, const std::string& input = std::string());
    // Releases what is left (threads, the file); never deletes the take: only the user's word does.
    ~Recorder() override;

    // Frames in the recording so far (kept frames included).
    uint64_t Frames() const { return m_keptFrames + m_captured.load(std::memory_order_relaxed); }
    TakeReport Report() const;
    // The input's level, 0..LevelMeter::kFullScale; 0 while paused.
    uint32_t Level() const { return m_paused.load(std::memory_order_relaxed) ? 0 : m_meter.Level(); }
    // Paused, the stream delivers nothing and the take stands still; what was recorded goes to the
    // kernel and the disk at once, then neither the writer nor the syncer wakes until resumed.
    void Pause(bool paused);
    // Where a failure of the writer (a full disk) or of the stream is reported; may change while recording.
    // A failure that came before this token (the take's first sync as Record returns, or one whose
    // report went to the command this one replaced) is reported to it.
    void SetReportToken(uint64_t token);
    // Stops capture at once and hands the file over as content; the recorder goes with it, writing
    // what is left, the final header and its sync until the content is settled.
    static FinishedTake Finish(std::unique_ptr<Recorder> recorder);
    // Test seam: holds every writer back (a disk that stalls), so the ring fills and overflows.
    static void HoldWriters(bool hold) { s_holdWriters.store(hold); }
    // Test seam: the times of recordings started from now on.
    static void SetTimes(const RecorderTimes& times);
    static RecorderTimes Times();

private:
    Recorder(const WaveFormat& format, size_t ringBytes);
    void Captured(const uint8_t* data, size_t bytes) noexcept override;
    void Gap(uint64_t frames) noexcept override;
    // A gap's silence written into the ring as sound, when every mark waits for the writer.
    void SilenceInRing(uint64_t frames) noexcept;
    void WakeWriterIfDue() noexcept;
    // Writer side: the silence of every gap that is due at ring position `at` (all, when stopping).
    void WriteGaps(uint64_t at, bool all);
    // The stream broke: only atomics here (the callback's thread); the writer tells the window.
    void Failed() noexcept override;
    // A write or a sync failed with errno err: the take ends with its cause, what was written stays.
    void WriteFailed(int err);
    // Sets the failure if none is set yet; true when this one is the take's cause.
    bool SetFailure(MCIERROR cause);
    // Posts the failure report to the token there is (none yet: SetReportToken posts it).
    void ReportFailure();
    void WriterLoop();
    // One turn of the writer: the ring's sound and the gaps that are due; the bytes it took.
    size_t WriteTurn(bool stopping);
    // The file's last header and sync, after the last turn.
    void FinishFile();
    void Drain(size_t budget);
    void SyncLoop();
    void StopSyncer();
    // Header and data durable; false (the take ended with its cause) when either failed.
    bool MakeDurable();
    // The writer while paused: what arrived is durable, then it sleeps until woken.
    void SettlePaused();
    MCIERROR Wait(uint64_t* frames) override;
    // Undoes a start that failed: the new take holds nothing of the user's yet.
    MCIERROR Abandon(MCIERROR err);
    // The stream takes in what the server still holds and ends; the writer then writes the rest
    // and the final header. Waited for when the process is told to end (the file then stays for
    // the next start); at Stop the content waits for it later.
    void EndCapture(bool wait);
    bool UpdateHeader(uint64_t writtenBytes);

    WaveFormat m_format;
    SpscRing m_ring;
    std::string m_path;
    int m_fd = -1;
    uint64_t m_headerBytes = 0;
    uint64_t m_keptFrames = 0;
    RecorderTimes m_times;
    std::atomic<uint64_t> m_writtenBytes{0};  // written by the writer thread, read by the syncer
    std::atomic<uint64_t> m_captured{0};
    std::atomic<uint64_t> m_dropped{0};
    std::atomic<uint64_t> m_missed{0};
    LevelMeter m_meter;
    std::atomic<bool> m_paused{false};
    std::mutex m_durableMutex;  // one header and sync at a time: the syncer's, or the pause's
    uint64_t m_pauseSynced = ~uint64_t{0};  // writer only: bytes made durable in this pause
    // Gaps the server left, by the ring position they come before: the callback adds, the writer
    // takes. Their silence is written by the writer, so a long gap needs no room in the ring.
    struct GapMark {
        uint64_t at = 0;  // bytes ever written to the ring before the gap
        uint64_t frames = 0;
    };
    static constexpr size_t kGapMarks = 64;
    std::array<GapMark, kGapMarks> m_gaps{};
    std::atomic<size_t> m_gapHead{0};  // marks ever added
    std::atomic<size_t> m_gapTail{0};  // marks ever written
    uint64_t m_ringIn = 0;   // capture callback only: bytes ever written to the ring
    uint64_t m_ringOut = 0;  // writer only: bytes ever taken from the ring
    std::atomic<uint64_t> m_token{0};
    std::atomic<bool> m_streamFailed{false};  // set by the stream's failure callback
    std::atomic<bool> m_streamReported{false};  // the writer told the window of it
    std::atomic<MCIERROR> m_failure{0};
    std::atomic<bool> m_writeFailed{false};  // no more writes: what was written stays as it is
    std::atomic<bool> m_finished{false};     // Finish ran: a failure from now on is told by Wait
    MCIERROR m_failureAfterFinish = 0;       // read after the writer is joined
    // The syncer sleeps on this until its time or the end.
    std::mutex m_syncMutex;
    std::condition_variable m_syncBell;
    bool m_syncEnd = false;
    std::thread m_syncer;
    std::mutex m_endMutex;  // one end of capture at a time: Stop, or the guard at a signal
    size_t m_wakeBytes = 0;  // the callback wakes the writer once the ring holds this much
    std::atomic<bool> m_woken{false};  // set by the callback's wake, cleared by the writer
    uint64_t m_guard = 0;  // the finish registered against a signal that ends the process
    static inline std::atomic<bool> s_holdWriters{false};
    StreamWorker m_worker;  // the stream and the writer; last, so it ends before what they use
};
