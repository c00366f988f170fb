#pragma once
// The device's content is a WAV file on disk: a file the user opened, or a take (a recording in
// the take folder). Opening reads headers only; saving copies the data under a fresh header.
#include <memory>
#include <string>

#include "platform/mci/waveaudio/save_progress.h"
#include "platform/mci/waveaudio/save_temp.h"
#include "platform/mci/waveaudio/wave_format.h"

// What may still be writing a content's file after the command that made it returned: a
// recording's last writes and its final sync run on after Stop, so that Stop never waits on a disk.
class ContentWriter {
public:
    virtual ~ContentWriter() = default;
    // Waits until the file is whole and durable; the frames it holds, and the cause if the
    // finishing failed (0 when it did not).
    virtual MCIERROR Wait(uint64_t* frames) = 0;
};

struct Content {
    WaveFormat format;
    int fd = -1;                // -1: empty content, nothing on disk
    std::string path;
    bool take = false;          // a take, locked by us; its file is deleted only when discarded or saved
    uint64_t dataOffset = 0;
    uint64_t frames = 0;
    // Not PCM in place: libsndfile decodes the file as it is read (format says what it decodes to).
    bool decoded = false;
    // Chunks besides the sound that a WAV save writes back (LIST, bext, cue), whole.
    std::vector<uint8_t> extraChunks;
    // Still writing the file (a stopped recording's last writes), until Settle.
    std::unique_ptr<ContentWriter> writer;

    // Waits for the writer, if any; anything that reads, copies, removes or hands on the file
    // settles it first. The cause, once, if the finishing failed.
    MCIERROR Settle();

    Content() = default;
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;
    ~Content();  // settles and closes the file, never deletes it
};

// Opens a sound file as content: a WAV's PCM in place, any other kind libsndfile reads decoded as
// it plays. A clear error (and nothing left open) for anything else.
MCIERROR OpenWaveFile(const std::string& path, std::shared_ptr<Content>* out);
// Writes the whole content to the file a name (or the link it is) names: an unnamed temporary file
// beside it (a named one, locked, where the file system has none), synced, then put in place,
// and the folder synced, so that a crash keeps the new name too. A node that is not a regular file,
// a file the user may not write or replace, are refused before anything is written. An existing
// file is replaced, keeping its owner and mode, only with replace; without, the save takes the
// name only if it is still free when the file is put in place, else MCIERR_FILE_EXISTS. The
// content may be the target itself: it reads from its own open file. A replace takes the place of
// the file only (the user was asked about; without it, the file this save found) and of no other:
// another file under the name by then gives MCIERR_FILE_EXISTS. Whenever the answer is
// MCIERR_FILE_EXISTS, found describes the file under the name, for the next question.
// The name's extension chooses the kind (SaveKindOf): WAV as it always was, or an encoded kind.
// With progress, the save tells how far it is and ends, writing nothing, when asked to.
MCIERROR SaveWaveFile(const Content& content, const std::string& name, bool replace,
                      const MCI_FILE_IDENTITY* only = nullptr, MCI_FILE_IDENTITY* found = nullptr,
                      SaveProgress* progress = nullptr);

// A save in two steps, for one that runs on a worker: what a save refuses before it writes
// anything (and the question about a taken name) is answered at once by PrepareSave; FinishSave
// writes, syncs and names the file. SaveWaveFile is the two in a row.
struct SavePlan {
    std::string name;    // as typed: its extension chooses the kind
    std::string target;  // the file a link leads to
    std::string dir;
    bool replace = false;
    bool exists = false;
    struct stat st {};
    save_temp::FileId replaces;
};
MCIERROR PrepareSave(const std::string& name, bool replace, const MCI_FILE_IDENTITY* only, MCI_FILE_IDENTITY* found,
                     SavePlan* plan);
MCIERROR FinishSave(const Content& content, const SavePlan& plan, MCI_FILE_IDENTITY* found, SaveProgress* progress);
