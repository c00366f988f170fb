#pragma once
// A take's file while it is recorded: made and named in the take folder, the sound kept from
// before written first, then appended to by the recorder's writer (silence for a loss found
// seconds late goes back to its place), its header kept up to what was written, synced by the
// recorder's syncer, and finished after the last write. Every write and
// sync is checked: false, with errno set, is the disk's refusal; what was written stays.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mci/waveaudio/peak_table.h"
#include "platform/mci/waveaudio/wave_file.h"

class TakeFile {
public:
    // A new take beginning with the first keepFrames frames of keep (same format; null or 0 for a
    // fresh recording), those frames durable before the old take may go. 0, or why it could not
    // start: MCIERR_NO_TAKE_FOLDER (its text names the folders and why), MCIERR_FILE_READ when the
    // kept sound could not be read, or the cause of the refused write (CauseOf).
    static MCIERROR Create(const WaveFormat& format, const Content* keep, uint64_t keepFrames,
                           std::unique_ptr<TakeFile>* out);
    // Closes the file unless the content took it; never deletes the take.
    ~TakeFile();
    TakeFile(const TakeFile&) = delete;
    TakeFile& operator=(const TakeFile&) = delete;

    // The writer: sound, or silence of so many frames, at the end of the file.
    bool Append(const uint8_t* data, size_t bytes);
    bool AppendSilence(uint64_t frames);
    // The writer: silence of frames put back frames before the end, the sound after it moved on by
    // as much; *read gets the last readFrames frames as they were before (readFrames >= back), for
    // the peaks. A kill part way repeats some of the moved sound and loses none: the file grows
    // first, then the sound is moved from its end backwards, the silence last.
    bool InsertSilence(uint64_t frames, uint64_t back, uint64_t readFrames, std::vector<uint8_t>* read);
    // Bytes of sound in the file, kept sound included: the writer's, read by any thread.
    uint64_t WrittenBytes() const { return m_written.load(); }

    // The syncer, first thing: the new take's header and its name are durable, so a power cut from
    // here on leaves a take the next start finds.
    bool SyncName();
    // The header states what was handed to the kernel before it; one sync then covers both.
    bool MakeDurable();
    // After a refusal: the header brought up to what was written, synced if the disk lets it.
    void KeepAsItIs();

    // Undoes a take that could not start: it holds nothing of the user's yet.
    void Abandon();
    // The file goes on as content: its descriptor, name and where its sound starts.
    int HandOver();
    const std::string& Path() const { return m_path; }
    const WaveFormat& Format() const { return m_format; }
    uint64_t DataOffset() const { return m_headerBytes; }

private:
    explicit TakeFile(const WaveFormat& format);
    bool WriteHeader(uint64_t bytes);

    WaveFormat m_format;
    int m_fd = -1;
    bool m_handedOver = false;
    std::string m_path;
    uint64_t m_headerBytes = 0;
    std::atomic<uint64_t> m_written{0};
    std::vector<uint8_t> m_silence;  // a run of silence in the format, for the gaps
};

// The writer: silence of frames put back frames before the end of the take (never into the
// keptFrames kept from before it), the sound after it moved on, and the peaks drawn again from
// there. False, errno set, when the disk refused.
bool InsertGap(TakeFile* file, PeakTable* peaks, uint64_t keptFrames, uint64_t frames, uint64_t back);
