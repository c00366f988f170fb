#pragma once
// CWaveDevice: the program's one way to sound. It holds at most one open "waveaudio"
// device, sends it commands in a fixed order, keeps four state flags for the window, and
// shows every error it checks at once.
#include <string>

#include "platform/mci/mci.h"
#include "platform/mci/wave_in.h"

// GetLength's answer when there is no length to give: nothing open, or the query failed.
inline constexpr DWORD kNoLength = 0xFFFFFFFF;

class CWaveDevice {
public:
    CWaveDevice();
    virtual ~CWaveDevice();
    CWaveDevice(const CWaveDevice&) = delete;
    CWaveDevice& operator=(const CWaveDevice&) = delete;

    int Open(LPCSTR lpszElementName);  // "" opens a new, empty recording
    int Close();
    int Record(HWND hWndNotify);
    int Stop();
    int Play(HWND hWndNotify, DWORD dwFrom, DWORD dwTo);
    // Pauses or resumes a playback; during a recording, pauses or resumes the take (a failure is
    // shown and changes nothing).
    int Pause();
    // Without bReplace a file that holds the name is never replaced: the save fails with
    // m_dwLastError MCIERR_FILE_EXISTS (not shown), however late the name was taken. With
    // bReplace after such an answer for the same name, only the file that answer found (the one
    // the user was asked about) is replaced; another one there by then is MCIERR_FILE_EXISTS again.
    // With hWndNotify, a save the device encodes (a name of another kind than WAV) goes on in the
    // background once nothing refused it: 1 and m_bSaving; its end comes as MM_MCINOTIFY to the
    // window, which then calls EndSave. A playback ends as such a save starts.
    int Save(LPCSTR lpszFileName, BOOL bReplace = FALSE, HWND hWndNotify = nullptr);
    // The background save ended (its report came): 1 when saved, else 0 with m_dwLastError
    // (MCIERR_FILE_EXISTS and MCIERR_SAVE_CANCELLED are not shown, the rest are).
    int EndSave();
    // Stops a background save: nothing is written. 1 when it had saved the file all the same.
    int CancelSave();
    // How far a background save is, in percent.
    DWORD GetSaveProgress();
    void Seek(DWORD dwTo);
    // Moves the sound to dwTo (past the end: the end): a play goes on from there, a paused one
    // stays paused there, and a stopped one starts there at the next Play. A failure is shown;
    // a play it ended leaves the flags saying stopped.
    int MoveTo(DWORD dwTo);
    // The content's peaks in dwColumns columns (the take so far while recording): how many are
    // known from the left, the milliseconds they stand for, and the per mille read so far (1000 when
    // all). FALSE, and nothing known, when the device cannot tell. Shows no error.
    BOOL GetPeaks(DWORD dwColumns, MCI_WAVE_PEAK* lpPeaks, DWORD& dwKnown, DWORD& dwLength, DWORD& dwReady);
    DWORD GetPosition();
    DWORD GetLength();
    // wFormatTag WAVE_FORMAT_IEEE_FLOAT for float samples. A refusal is shown unless bShowError is FALSE
    // (it is kept in m_dwLastError either way).
    int SetFormat(WORD nChannels, DWORD nSamplesPerSec, WORD wBitsPerSample, WORD wFormatTag = WAVE_FORMAT_PCM,
                  BOOL bShowError = TRUE);
    int GetFormat(WORD& nChannels, DWORD& nSamplesPerSec, WORD& wBitsPerSample);
    // Whether the content's samples are floating point (bits then tells 32 or 64); FALSE when the
    // device cannot tell.
    BOOL GetFloat();
    int SetTimeFormatMs();
    // Milliseconds of sound the last recording lost because the disk fell behind; 0 when none
    // were lost or the device cannot tell.
    DWORD GetLostTime();
    // Why the last record or play failed (MCIERR_DISK_FULL, MCIERR_DEVICE_FAILED, ...); 0 when it
    // did not, or the device cannot tell.
    MCIERROR GetFailure();
    // The device's own words for an error, in the user's language.
    static std::string ErrorText(MCIERROR dwError);
    // Drops the content on the user's word: an unsaved take's file is deleted. Closing the device,
    // or destroying this object, only lets go of it: the take stays for the next start.
    void Discard();
    // The file that the device's content comes from (an opened file, a stopped recording's
    // take), "" when there is none or the device cannot tell. Shows no error.
    std::string GetFileName();
    // Milliseconds of sound the sound server dropped in the last recording because it was not
    // taken in time (kept as silence); 0 when none or the device cannot tell.
    DWORD GetMissedTime();
    // The input's recent peak while recording, 0..MCI_LEVEL_FULL_SCALE; 0 when unknown.
    DWORD GetLevel();
    // Whether the last (or running) recording clipped, and whether it stayed silent throughout;
    // FALSE when the device cannot tell.
    BOOL GetClipped();
    BOOL GetSilent();
    // The input the next recording comes from: a number of the last waveIn list, WAVE_MAPPER for
    // the default. FALSE (not shown) when the device refused the number: it keeps the default.
    BOOL SetInput(UINT nInput);
    // What the next recording takes in besides its input (an MCI_WAVE_MIX_ value); FALSE when refused.
    BOOL SetMix(DWORD dwMix);
    // 0 when a recording can take in what the computer plays, else the reason (MCI_WAVE_MIX_NO_...).
    DWORD GetMixable();
    // The input the device records from; WAVE_MAPPER for the default, or when it cannot tell.
    UINT GetInput();
    // Whether the last recording's chosen input was gone, so that it came from the default.
    BOOL GetInputGone();
    // The input the sound system moved the running or last recording to (the default input went);
    // "" when it was not moved or the device cannot tell. Shows no error.
    std::string GetMovedInput();
    void ShowError(MCIERROR dwError);

    BOOL m_bRecording;
    BOOL m_bPlaying;
    BOOL m_bPaused;
    BOOL m_bReady;
    // The recording is paused: m_bRecording stays set (the take is still the open recording),
    // and the playback flags keep their meaning.
    BOOL m_bRecordPaused;
    // A save runs in the background: the device takes no other command but Stop (which cancels it).
    BOOL m_bSaving;
    MCIDEVICEID m_wDeviceID;
    MCIERROR m_dwLastError;

private:
    // The file the last save found under the name m_strFoundName, when it answered that it exists.
    std::string m_strFoundName;
    MCI_FILE_IDENTITY m_found;
    // The running background save's record (the device writes into it as the save ends) and name.
    MCI_SAVE_PARMSA m_saveParms;
    std::string m_strSaveName;
    // What a save's answer leaves for the next question, and the error shown if any.
    int SaveAnswered(LPCSTR lpszFileName, MCIERROR dwError, const MCI_FILE_IDENTITY& found);
    // Nothing records, plays or is paused any more: the device that did is gone.
    void EndRunning();
    // What a command's result becomes: shown at once (and kept as the last error), kept only,
    // or not looked at, for the commands whose failure leaves the user nothing to do.
    enum class Errors { Shown, Stored, Ignored };
    // Every command goes through here, to the open device (an open to none), and returns its result.
    MCIERROR Send(UINT msg, DWORD flags, void* params, Errors errors);
    // A status item of the device's own; 0 when no device is open or the query fails.
    DWORD StatusOrZero(DWORD dwItem);
};
