// The "waveaudio" device: one content (empty, an opened WAV file, or a recording), at most one
// running record or play, positions in frames shown as milliseconds.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "platform/mci/device.h"
#include "platform/mci/wave_in.h"
#include "platform/mci/waveaudio/background_save.h"
#include "platform/mci/waveaudio/save_kind.h"
#include "platform/mci/waveaudio/inputs.h"
#include "platform/mci/waveaudio/notify_gate.h"
#include "platform/mci/waveaudio/peak_reader.h"
#include "platform/mci/waveaudio/player.h"
#include "platform/mci/waveaudio/recorder.h"
#include "platform/mci/waveaudio/orphan_scan.h"
#include "platform/mci/waveaudio/take_folder.h"

namespace {
// The record's mix from the device's setting: apart needs two sides, so a mono take mixes.
CaptureMix CaptureMixOf(DWORD mix, const WaveFormat& format) {
    if (mix == MCI_WAVE_MIX_APART && format.channels >= 2)
        return CaptureMix::Apart;
    return mix == MCI_WAVE_MIX_OFF ? CaptureMix::Off : CaptureMix::Mixed;
}

class WaveAudioDevice final : public MciDevice {
public:
    // Ends what runs and lets go of the content; a take stays on disk for the next start.
    ~WaveAudioDevice() override {
        EndSave(true);
        EndCommand();
    }

    MCIERROR Open(MCIDEVICEID id, DWORD_PTR flags, const MCI_OPEN_PARMSA& parms) override {
        m_id = id;
        const char* element = (flags & MCI_OPEN_ELEMENT) ? parms.lpstrElementName : nullptr;
        if (element == nullptr || *element == '\0') {
            m_content = std::make_shared<Content>();
            m_content->format = PcmFormat(kDefaultFormat.channels, kDefaultFormat.rate, kDefaultFormat.bits);
            NoPeaks();
            return 0;
        }
        MCIERROR err = OpenWaveFile(element, &m_content);
        if (err == 0) {
            // Read behind the open's answer: the open stays a header's read.
            m_peaks = std::make_shared<PeakTable>(m_content->format);
            m_peakReader = PeakReader::Start(m_content, m_peaks);
            if (!m_peakReader)
                m_peaks->Close();
        }
        if (err != 0)
            MciSetErrorSubject(err, element);  // the user may have picked several: say which one
        // A take left by a crash is the current take again: saved or discarded like any take, and
        // no other instance offers it meanwhile.
        if (err == 0 && take_store::IsTake(m_content->fd, element) && take_store::Lock(m_content->fd))
            m_content->take = true;
        return err;
    }

    MCIERROR Command(UINT msg, DWORD_PTR flags, DWORD_PTR parms) override {
        // A save on the worker holds the content until it ends: only a question, a Stop (which
        // cancels it) or a Close may come meanwhile. One that ended by itself is reported; a Stop
        // or a Close after its end drops a report still on its way.
        // A reader that has read all is joined at the next command: the device keeps no thread
        // that has nothing left to do.
        if (m_peakReader && m_peakReader->Reap())
            m_peakReader.reset();
        const bool question = msg == MCI_STATUS || msg == MCI_INFO;
        if (m_save && m_save->Done() && !question)
            EndSave(msg == MCI_STOP || msg == MCI_CLOSE);
        if (m_save && !question) {
            if (msg != MCI_STOP && msg != MCI_CLOSE)
                return MCIERR_NONAPPLICABLE_FUNCTION;
            EndSave(true);
            if (msg == MCI_STOP)
                return 0;
        }
        switch (msg) {
        case MCI_CLOSE: EndCommand(); m_peakReader.reset(); m_content.reset(); return 0;
        case MCI_DELETE: return Discard(flags);
        case MCI_RECORD: return Record(flags, reinterpret_cast<const MCI_RECORD_PARMS*>(parms));
        case MCI_PLAY: return Play(flags, reinterpret_cast<const MCI_PLAY_PARMS*>(parms));
        case MCI_STOP: Stop(); return 0;
        case MCI_PAUSE: return PauseOrResume(true);
        case MCI_RESUME: return PauseOrResume(false);
        case MCI_SEEK: return Seek(flags, reinterpret_cast<const MCI_SEEK_PARMS*>(parms));
        case MCI_STATUS: return Status(flags, reinterpret_cast<MCI_STATUS_PARMS*>(parms));
        case MCI_SET: return Set(flags, reinterpret_cast<const MCI_WAVE_SET_PARMS*>(parms));
        case MCI_SAVE: return Save(flags, reinterpret_cast<MCI_SAVE_PARMSA*>(parms));
        case MCI_INFO: return Info(flags, reinterpret_cast<MCI_INFO_PARMSA*>(parms));
        case MCI_WAVE_PEAKS: return Peaks(reinterpret_cast<MCI_WAVE_PEAKS_PARMS*>(parms));
        default: return MCIERR_UNRECOGNIZED_COMMAND;
        }
    }

private:
    uint64_t Position() const {
        if (m_recorder)
            return m_recorder->Frames();
        return m_player ? m_player->Position() : m_position;
    }
    uint64_t Length() const { return m_recorder ? m_recorder->Frames() : m_content->frames; }
    // The running take's report, or the last one's.
    TakeReport Report() const { return m_recorder ? m_recorder->Report() : m_report; }
    // Why the last record or play failed: the running one's, or the last one's (a take's failure
    // found when its last writes were waited for included); 0 when it did not.
    MCIERROR Failure() const {
        if (m_recorder)
            return m_recorder->Report().failure;
        return m_player ? m_player->Failure() : m_failure;
    }

    // Ends the running command without a report (stopped, replaced by a newer one, or closed).
    void EndCommand() {
        notify_gate::Cancel(m_token);
        m_token = 0;
        m_paused = false;
        if (m_player) {
            m_player->Halt();
            m_position = m_player->Position();
            m_failure = m_player->Failure();
            m_player.reset();
        }
        if (m_recorder) {
            m_movedTo = m_recorder->MovedTo();
            FinishedTake finished = Recorder::Finish(std::move(m_recorder));
            m_content = std::move(finished.content);
            m_report = finished.report;
            m_peaks = std::move(finished.peaks);
            m_peaks->SetTotal(m_content->frames);
            m_failure = m_report.failure;
            m_position = m_content->frames;
        }
    }

    // The content's file is whole (a stopped recording's last writes done); a failure of those
    // writes is the answer of the command that found it, and the take keeps what reached it.
    MCIERROR Settled() {
        const MCIERROR err = m_content->Settle();
        if (err != 0) {
            m_report.failure = err;
            m_failure = err;
            m_position = std::min(m_position, m_content->frames);
        }
        return err;
    }

    uint64_t NewToken(DWORD_PTR flags, DWORD_PTR callback) {
        return (flags & MCI_NOTIFY) ? notify_gate::Register(reinterpret_cast<HWND>(callback), m_id) : 0;
    }

    MCIERROR Record(DWORD_PTR flags, const MCI_RECORD_PARMS* parms) {
        if (flags & (MCI_FROM | MCI_TO))
            return MCIERR_UNSUPPORTED_FUNCTION;  // always from the position until stopped
        const DWORD_PTR callback = parms ? parms->dwCallback : 0;
        if (m_recorder) {
            // Sent again while recording: the recording goes on, the newer command owns it.
            notify_gate::Cancel(m_token);
            m_token = NewToken(flags, callback);
            m_recorder->SetReportToken(m_token);
            return 0;
        }
        if (!IsRecordable(m_content->format))
            return MCIERR_BAD_RECORD_FORMAT;
        // A decoded file's frames are not bytes a take can copy: a recording over it starts anew.
        if (m_content->decoded && m_position > 0)
            return MCIERR_UNSUPPORTED_FUNCTION;
        EndCommand();
        if (MCIERROR err = Settled())
            return err;
        // The one place the input is decided: a chosen input unplugged since it was listed gives
        // way to the default before the take exists, and the device says so.
        m_inputGone = m_input.unlisted || (!m_input.key.empty() && FindInput(m_input.key) == InputPresence::Gone);
        if (m_inputGone)
            m_input = {};
        m_movedTo.clear();
        // Frames before the position stay; the recording replaces everything after it.
        if (MCIERROR err = Recorder::Start(m_content->format, m_content.get(), m_position, &m_recorder, m_input.key,
                                           CaptureMixOf(m_mix, m_content->format), m_peaks.get()))
            return err;
        m_peakReader.reset();  // the old content's peaks are no longer asked for
        // The recording holds all that is kept. An old take goes only when all its sound is in the
        // new one; otherwise it is let go whole, and the next start offers it.
        if (m_content->take && m_position == m_content->frames)
            take_store::Remove(m_content->fd, m_content->path);
        auto empty = std::make_shared<Content>();
        empty->format = m_content->format;
        m_content = std::move(empty);
        m_failure = 0;
        m_token = NewToken(flags, callback);
        m_recorder->SetReportToken(m_token);
        return 0;
    }

    MCIERROR Play(DWORD_PTR flags, const MCI_PLAY_PARMS* parms) {
        if (m_recorder)
            return MCIERR_NONAPPLICABLE_FUNCTION;
        if (MCIERROR err = Settled())
            return err;
        if ((flags & (MCI_FROM | MCI_TO)) && parms == nullptr)
            return MCIERR_MISSING_PARAMETER;
        const uint64_t length = m_content->frames;
        if (length == 0)
            return MCIERR_NOTHING_TO_PLAY;
        const DWORD rate = m_content->format.rate;
        const uint64_t from = (flags & MCI_FROM) ? MsToFrames(parms->dwFrom, rate) : Position();
        const uint64_t to = (flags & MCI_TO) ? MsToFrames(parms->dwTo, rate) : length;
        if (from > length || to > length || to < from)
            return MCIERR_OUTOFRANGE;
        EndCommand();  // a running or paused play is replaced, unreported
        m_position = from;
        m_failure = 0;
        const uint64_t token = NewToken(flags, parms ? parms->dwCallback : 0);
        m_playCallback = (flags & MCI_NOTIFY) && parms ? parms->dwCallback : 0;
        if (MCIERROR err = Player::Start(m_content, from, to, token, &m_player)) {
            notify_gate::Cancel(token);
            return err;
        }
        m_token = token;
        return 0;
    }

    // A stopped command is not reported: the window's Stop already did what a report would (it
    // would run Stop twice). Ending the command cancels its token, so a report of a natural end
    // still in flight is dropped at the gate too.
    void Stop() { EndCommand(); }

    MCIERROR PauseOrResume(bool pause) {
        if (!m_player && !m_recorder) {
            // A paused play that was moved holds no output: it starts again here, for the same report.
            if (!pause && m_paused)
                return StartPlayer(m_position, m_content->frames);
            return 0;  // nothing running: nothing to hold
        }
        if (m_player)
            m_player->Pause(pause);
        else
            m_recorder->Pause(pause);
        m_paused = pause;
        return 0;
    }

    // The worker's save ends: its result is kept for the window; cancelled, it reports nothing.
    void EndSave(bool cancel) {
        if (!m_save)
            return;
        notify_gate::Cancel(cancel ? m_saveToken : 0);
        m_saveResult = cancel ? m_save->Cancel() : m_save->Result();
        m_save.reset();
        m_saveToken = 0;
    }

    DWORD Mode() const {
        if (m_save && !m_save->Done())
            return MCI_MODE_SAVE;
        if (!m_player && !m_recorder)
            return m_paused ? MCI_MODE_PAUSE : MCI_MODE_STOP;  // a paused play moved elsewhere
        if (m_paused)
            return MCI_MODE_PAUSE;
        return m_recorder ? MCI_MODE_RECORD : MCI_MODE_PLAY;
    }

    MCIERROR Seek(DWORD_PTR flags, const MCI_SEEK_PARMS* parms) {
        if (!(flags & MCI_TO) || parms == nullptr)
            return MCIERR_MISSING_PARAMETER;
        if (m_recorder)
            return MCIERR_NONAPPLICABLE_FUNCTION;
        uint64_t to = MsToFrames(parms->dwTo, m_content->format.rate);
        if (flags & MCI_WAVE_SEEK_KEEP_PLAYING) {
            to = std::min(to, m_content->frames);
            if (m_player || m_paused)
                return MovePlay(to);
        }
        if (to > m_content->frames)
            return MCIERR_OUTOFRANGE;
        if (m_player)
            Stop();  // seeking ends a play the way MCI_STOP does, unreported
        m_position = to;
        return 0;
    }

    // The play goes on from frame to, under the same report; a paused one stays paused there and
    // starts again at its resume (a paused output would play a moment of the old place).
    MCIERROR MovePlay(uint64_t to) {
        if (m_player) {
            m_player->Halt();
            m_failure = m_player->Failure();
            m_player.reset();
        }
        m_position = to;
        if (m_paused)
            return 0;
        return StartPlayer(to, m_content->frames);
    }

    // Starts the player for the running command's window, under a new report: one the old player
    // may have sent as it was halted is dropped at the gate. A failure ends the command.
    MCIERROR StartPlayer(uint64_t from, uint64_t to) {
        notify_gate::Cancel(m_token);
        m_token = m_playCallback != 0 ? notify_gate::Register(reinterpret_cast<HWND>(m_playCallback), m_id) : 0;
        if (MCIERROR err = Settled()) {
            EndCommand();
            return err;
        }
        m_position = from;
        m_failure = 0;
        if (MCIERROR err = Player::Start(m_content, from, to, m_token, &m_player)) {
            EndCommand();
            return err;
        }
        m_paused = false;
        return 0;
    }

    // The window's drawing: the content's (or the take's so far) peaks in columns.
    MCIERROR Peaks(MCI_WAVE_PEAKS_PARMS* parms) {
        // The benchmark's window without the drawing: the device answers as one that keeps no peaks.
        static const bool noPeaks = std::getenv("MIRAVELL_BENCH_NO_PEAKS") != nullptr;
        if (noPeaks)
            return MCIERR_UNRECOGNIZED_COMMAND;
        if (parms == nullptr || (parms->dwColumns > 0 && parms->lpPeaks == nullptr))
            return MCIERR_MISSING_PARAMETER;
        const uint64_t length = Length();
        parms->dwLength = FramesToMs(length, m_content->format.rate);
        if (m_recorder) {
            parms->dwFilled = static_cast<DWORD>(m_recorder->Peaks()->Fold(length, parms->dwColumns, parms->lpPeaks));
            parms->dwReady = 1000;  // nothing to read: the take so far is known as it is written
            return 0;
        }
        // The progress first: all read by then means all folded, whatever the reader does meanwhile.
        // All is told once the reader's thread is gone too, so that nothing of it outlives the drawing.
        parms->dwReady = m_peakReader ? std::min<DWORD>(999, m_peaks->Progress()) : m_peaks->Progress();
        parms->dwFilled = static_cast<DWORD>(m_peaks->Fold(length, parms->dwColumns, parms->lpPeaks));
        return 0;
    }

    // Empty content: nothing to draw, and nothing more to come.
    void NoPeaks() {
        m_peakReader.reset();
        m_peaks = std::make_shared<PeakTable>(m_content->format);
        m_peaks->Close();
    }

    MCIERROR Status(DWORD_PTR flags, MCI_STATUS_PARMS* parms) {
        if (!(flags & MCI_STATUS_ITEM) || parms == nullptr)
            return MCIERR_MISSING_PARAMETER;
        const WaveFormat& f = m_content->format;
        switch (parms->dwItem) {
        case MCI_STATUS_POSITION: parms->dwReturn = FramesToMs(Position(), f.rate); return 0;
        case MCI_STATUS_LENGTH: parms->dwReturn = FramesToMs(Length(), f.rate); return 0;
        case MCI_STATUS_MODE: parms->dwReturn = Mode(); return 0;
        case MCI_WAVE_STATUS_FORMATTAG: parms->dwReturn = IsFloat(f.kind) ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM; return 0;
        case MCI_WAVE_STATUS_CHANNELS: parms->dwReturn = f.channels; return 0;
        case MCI_WAVE_STATUS_SAMPLESPERSEC: parms->dwReturn = f.rate; return 0;
        case MCI_WAVE_STATUS_BITSPERSAMPLE: parms->dwReturn = f.bits; return 0;
        case MCI_WAVE_STATUS_FAILURE: parms->dwReturn = Failure(); return 0;
        case MCI_WAVE_STATUS_LOSTTIME: parms->dwReturn = FramesToMs(Report().droppedFrames, f.rate); return 0;
        case MCI_WAVE_STATUS_MISSEDTIME: parms->dwReturn = FramesToMs(Report().missedFrames, f.rate); return 0;
        case MCI_WAVE_STATUS_LEVEL: parms->dwReturn = m_recorder ? m_recorder->Level() : 0; return 0;
        case MCI_WAVE_STATUS_TAKEPEAK: parms->dwReturn = Report().peak; return 0;
        case MCI_WAVE_STATUS_SILENT: parms->dwReturn = Report().peak < MCI_LEVEL_SILENT_BELOW ? 1 : 0; return 0;
        case MCI_WAVE_STATUS_CLIPPED: parms->dwReturn = Report().clipped ? 1 : 0; return 0;
        case MCI_WAVE_INPUT: parms->dwReturn = m_input.unlisted ? WAVE_MAPPER : m_input.number; return 0;
        case MCI_WAVE_STATUS_INPUTGONE: parms->dwReturn = m_inputGone ? 1 : 0; return 0;
        case MCI_WAVE_STATUS_SAVEPROGRESS: parms->dwReturn = m_save ? m_save->Permille() : 0; return 0;
        case MCI_WAVE_STATUS_SAVERESULT:
            // Read once the save ended, the result is the answer: a report still on its way is
            // taken back, so a save that ended before its caller looked is not told twice.
            if (m_save && m_save->Done())
                EndSave(true);
            parms->dwReturn = m_save ? 0 : m_saveResult;
            return 0;
        case MCI_WAVE_SET_MIX: parms->dwReturn = m_mix; return 0;
        case MCI_WAVE_STATUS_MIXABLE: parms->dwReturn = FindComputerSound(); return 0;
        default: return MCIERR_BAD_STATUS_ITEM;
        }
    }

    MCIERROR Set(DWORD_PTR flags, const MCI_WAVE_SET_PARMS* parms) {
        constexpr DWORD_PTR kWaveFlags = MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC |
                                         MCI_WAVE_SET_AVGBYTESPERSEC | MCI_WAVE_SET_BLOCKALIGN |
                                         MCI_WAVE_SET_BITSPERSAMPLE;
        if (parms == nullptr || !(flags & (MCI_SET_TIME_FORMAT | MCI_WAVE_INPUT | MCI_WAVE_SET_MIX | kWaveFlags)))
            return MCIERR_MISSING_PARAMETER;
        if ((flags & MCI_SET_TIME_FORMAT) && parms->dwTimeFormat != MCI_FORMAT_MILLISECONDS)
            return MCIERR_BAD_TIME_FORMAT;
        if (flags & MCI_WAVE_SET_MIX) {
            // As the input: a running recording goes on as it began; the next one mixes.
            if (parms->dwAudio > MCI_WAVE_MIX_APART)
                return MCIERR_OUTOFRANGE;
            m_mix = parms->dwAudio;
        }
        if (flags & MCI_WAVE_INPUT) {
            // Taken by its key now: the numbers may change with the next list. A running take
            // goes on from its own input; the next one uses this.
            Input chosen;
            if (parms->wInput == WAVE_INPUT_UNLISTED) {
                chosen.unlisted = true;
            } else if (parms->wInput != WAVE_MAPPER) {
                if (!MciWaveInputKey(parms->wInput, &chosen.key))
                    return MCIERR_OUTOFRANGE;
                chosen.number = parms->wInput;
            }
            m_input = std::move(chosen);
        }
        if (!(flags & kWaveFlags))
            return 0;
        if (m_recorder || m_player)
            return MCIERR_NONAPPLICABLE_FUNCTION;
        WaveFormat f = m_content->format;
        f.tag = (flags & MCI_WAVE_SET_FORMATTAG) ? parms->wFormatTag : f.tag;
        f.channels = (flags & MCI_WAVE_SET_CHANNELS) ? parms->nChannels : f.channels;
        f.rate = (flags & MCI_WAVE_SET_SAMPLESPERSEC) ? parms->nSamplesPerSec : f.rate;
        f.bits = (flags & MCI_WAVE_SET_BITSPERSAMPLE) ? parms->wBitsPerSample : f.bits;
        WaveFormat wanted = PcmFormat(f.channels, f.rate, f.bits, f.tag);
        // Sizes that are given must agree with the rest; the ones left out follow from it.
        if ((flags & MCI_WAVE_SET_BLOCKALIGN) && parms->nBlockAlign != wanted.blockAlign)
            return MCIERR_BAD_RECORD_FORMAT;
        if ((flags & MCI_WAVE_SET_AVGBYTESPERSEC) && parms->nAvgBytesPerSec != wanted.avgBytes)
            return MCIERR_BAD_RECORD_FORMAT;
        if (!IsRecordable(wanted))
            return MCIERR_BAD_RECORD_FORMAT;
        if (m_content->frames > 0 && !wanted.SameSound(m_content->format))
            return MCIERR_FORMAT_IN_USE;
        if (m_content->frames == 0)
            m_content->format = wanted;
        return 0;
    }

    MCIERROR Save(DWORD_PTR flags, MCI_SAVE_PARMSA* parms) {
        if (!(flags & MCI_SAVE_FILE) || parms == nullptr || parms->lpfilename == nullptr || !*parms->lpfilename)
            return MCIERR_MISSING_PARAMETER;
        if (m_recorder)
            return MCIERR_NONAPPLICABLE_FUNCTION;
        if (MCIERROR err = Settled())
            return err;
        const bool replace = (flags & MCI_SAVE_REPLACE) != 0;
        const MCI_FILE_IDENTITY asked = parms->existing;
        m_saveResult = 0;
        // A notified save of an encoded kind runs on a worker once nothing refuses it; a WAV save
        // (a copy the disk does at its own speed) ends here, answered as a waited one.
        if ((flags & MCI_NOTIFY) && SaveKindOf(parms->lpfilename) != SaveKind::Wave) {
            SavePlan plan;
            if (MCIERROR err = PrepareSave(parms->lpfilename, replace,
                                           replace && (flags & MCI_SAVE_EXISTING) ? &asked : nullptr, &parms->existing, &plan))
                return err;
            EndCommand();  // a playback ends, unreported: the window takes any report as its Stop
            m_saveToken = NewToken(flags, parms->dwCallback);
            m_save = std::make_unique<BackgroundSave>(m_content, std::move(plan), parms, m_saveToken);
            return 0;
        }
        MCIERROR err = SaveWaveFile(*m_content, parms->lpfilename, replace,
                                    replace && (flags & MCI_SAVE_EXISTING) ? &asked : nullptr, &parms->existing);
        // A saved take is kept by the user now: its file leaves the take folder (the open file
        // still serves play and the next save), so a crash later offers nothing twice. Only a save
        // whose bytes and name are on disk gets here. Saved onto its own name, the name holds the
        // saved file now, which stays.
        if (err == 0 && m_content->take) {
            take_store::Remove(m_content->fd, m_content->path);
            m_content->take = false;
        }
        return err;
    }

    // The user's word that the content goes: a take's file is deleted; anything else is only
    // let go. What runs ends unreported.
    MCIERROR Discard(DWORD_PTR flags) {
        if (flags & (MCI_FROM | MCI_TO))
            return MCIERR_UNSUPPORTED_FUNCTION;  // the whole content or nothing
        EndCommand();
        m_content->Settle();  // the user discards it: how its finishing went no longer matters
        if (m_content->take)
            take_store::Remove(m_content->fd, m_content->path);
        auto empty = std::make_shared<Content>();
        empty->format = m_content->format;
        m_content = std::move(empty);
        NoPeaks();
        m_position = 0;
        m_report = {};  // the discarded take tells nothing any more
        m_failure = 0;
        return 0;
    }

    // MCI_INFO_FILE: the file that holds the content: the opened file or a stopped recording's
    // take; "" for a new recording, so that the window can tell a save onto the open file from one
    // over another. MCI_WAVE_INFO_INPUT: the input the recording was moved to, "" when it was not.
    MCIERROR Info(DWORD_PTR flags, MCI_INFO_PARMSA* parms) {
        const DWORD_PTR items = flags & (MCI_INFO_FILE | MCI_WAVE_INFO_INPUT);
        if (items == 0 || items == (MCI_INFO_FILE | MCI_WAVE_INFO_INPUT))
            return items == 0 ? MCIERR_MISSING_PARAMETER : MCIERR_FLAGS_NOT_COMPATIBLE;
        if (parms == nullptr || parms->lpstrReturn == nullptr || parms->dwRetSize == 0)
            return MCIERR_MISSING_PARAMETER;
        std::string answer;
        if (items == MCI_WAVE_INFO_INPUT)
            answer = m_recorder ? m_recorder->MovedTo() : m_movedTo;
        else if (!m_recorder)
            answer = m_content->path;
        if (answer.size() >= parms->dwRetSize)
            return MCIERR_PARAM_OVERFLOW;
        answer.copy(parms->lpstrReturn, answer.size());
        parms->lpstrReturn[answer.size()] = '\0';
        return 0;
    }

    MCIDEVICEID m_id = 0;
    std::shared_ptr<Content> m_content;
    uint64_t m_position = 0;  // frames, while nothing runs
    TakeReport m_report;  // the last take's, until a newer one or a discard
    MCIERROR m_failure = 0;  // the last record's or play's, once it ended
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<Player> m_player;
    std::shared_ptr<PeakTable> m_peaks;  // the content's, complete or being read
    std::unique_ptr<PeakReader> m_peakReader;  // reads an opened file's peaks; ends before the content goes
    bool m_paused = false;  // the running record or play is paused
    uint64_t m_token = 0;  // the running command's pending report, 0 for none
    DWORD_PTR m_playCallback = 0;  // the window the running play reports to, 0 for none
    // The input records come from: its number in the list it was chosen from, and its key.
    struct Input {
        UINT number = WAVE_MAPPER;
        std::string key;
        bool unlisted = false;  // chosen from an earlier list that no longer holds it: gone
    };
    Input m_input;
    DWORD m_mix = MCI_WAVE_MIX_OFF;  // what the next record takes in besides its input
    bool m_inputGone = false;  // the last record's chosen input was gone: it records from the default
    std::string m_movedTo;  // the input the last recording was moved to, once it stopped
    std::unique_ptr<BackgroundSave> m_save;  // a notified save still on its worker
    uint64_t m_saveToken = 0;
    MCIERROR m_saveResult = 0;  // the last save's, once it ended
};

}  // namespace

std::unique_ptr<MciDevice> MciMakeWaveAudioDevice() { return std::make_unique<WaveAudioDevice>(); }
