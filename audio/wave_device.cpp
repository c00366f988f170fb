#include "audio/wave_device.h"

#include <algorithm>

#include "platform/winapi/winapi.h"

CWaveDevice::CWaveDevice()
    : m_bRecording(FALSE), m_bPlaying(FALSE), m_bPaused(FALSE), m_bReady(FALSE), m_bRecordPaused(FALSE), m_bSaving(FALSE),
      m_wDeviceID(0),
      m_dwLastError(0) {}

CWaveDevice::~CWaveDevice() { Close(); }

MCIERROR CWaveDevice::Send(UINT msg, DWORD flags, void* params, Errors errors) {
    // An open is addressed to no device: it is what makes one (a device kept by a failed close
    // is not its target).
    MCIDEVICEID id = msg == MCI_OPEN ? 0 : m_wDeviceID;
    MCIERROR dwError = mciSendCommandA(id, msg, flags, reinterpret_cast<DWORD_PTR>(params));
    if (errors == Errors::Ignored)
        return dwError;
    m_dwLastError = dwError;
    if (dwError != 0 && errors == Errors::Shown)
        ShowError(dwError);
    return dwError;
}

int CWaveDevice::Open(LPCSTR lpszElementName) {
    Close();  // a failed close has shown its error; the new element opens anyway
    MCI_OPEN_PARMSA open;
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = lpszElementName;
    if (Send(MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &open, Errors::Shown) != 0)
        return 0;
    m_wDeviceID = open.wDeviceID;
    EndRunning();  // a new device runs nothing yet, whatever the old one did
    m_bReady = TRUE;
    SetTimeFormatMs();
    return 1;
}

int CWaveDevice::Close() {
    m_bReady = FALSE;
    m_strFoundName.clear();  // a question about another content's save is no answer for the next
    if (m_wDeviceID == 0)
        return 0;
    if (Send(MCI_CLOSE, 0, nullptr, Errors::Shown) != 0)
        return 0;
    m_wDeviceID = 0;
    // The closed device took its recording or playback with it: "Recording" or "Playing" would
    // now refuse Save and Record for nothing.
    EndRunning();
    return 1;
}

void CWaveDevice::EndRunning() {
    m_bSaving = FALSE;
    m_bRecording = FALSE;
    m_bPlaying = FALSE;
    m_bPaused = FALSE;
    m_bRecordPaused = FALSE;
}

int CWaveDevice::Record(HWND hWndNotify) {
    m_bReady = FALSE;
    MCI_RECORD_PARMS record;
    record.dwCallback = reinterpret_cast<DWORD_PTR>(hWndNotify);
    if (Send(MCI_RECORD, MCI_NOTIFY, &record, Errors::Shown) != 0)
        return 0;
    m_bRecording = TRUE;
    return 1;
}

// A stop that fails leaves nothing for the user to do: the flags say stopped either way.
int CWaveDevice::Stop() {
    MCI_GENERIC_PARMS generic;
    if (m_bRecording) {
        Send(MCI_STOP, MCI_WAIT, &generic, Errors::Ignored);
        m_bRecording = FALSE;
        m_bRecordPaused = FALSE;
        m_bReady = TRUE;
        Seek(0);
    }
    // A paused playback is stopped too, or the next Play would go on from the middle.
    if (m_bPlaying || m_bPaused) {
        Send(MCI_STOP, MCI_WAIT, &generic, Errors::Ignored);
        m_bPlaying = FALSE;
        m_bPaused = FALSE;
        Seek(0);
    }
    return 1;
}

int CWaveDevice::Play(HWND hWndNotify, DWORD dwFrom, DWORD dwTo) {
    if (!m_bReady)
        return 0;
    DWORD flags = MCI_NOTIFY;
    if (dwFrom != 0)
        flags |= MCI_FROM;
    if (dwTo != dwFrom)
        flags |= MCI_TO;
    MCI_PLAY_PARMS play;
    play.dwCallback = reinterpret_cast<DWORD_PTR>(hWndNotify);
    play.dwFrom = dwFrom;
    play.dwTo = dwTo;
    if (Send(MCI_PLAY, flags, &play, Errors::Shown) != 0)
        return 0;
    m_bPlaying = TRUE;
    // A play that goes on from a pause ends the pause, so the display says "Playing".
    m_bPaused = FALSE;
    return 1;
}

int CWaveDevice::Pause() {
    MCI_GENERIC_PARMS generic;
    if (m_bRecording) {
        // A pause the device refused must not pass for one: the take would go on behind "Paused".
        if (Send(m_bRecordPaused ? MCI_RESUME : MCI_PAUSE, MCI_WAIT, &generic, Errors::Shown) != 0)
            return 0;
        m_bRecordPaused = !m_bRecordPaused;
    } else if (m_bPlaying) {
        Send(MCI_PAUSE, MCI_WAIT, &generic, Errors::Ignored);
        m_bPlaying = FALSE;
        m_bPaused = TRUE;
    } else if (m_bPaused) {
        Send(MCI_RESUME, MCI_WAIT, &generic, Errors::Ignored);
        m_bPaused = FALSE;
        m_bPlaying = TRUE;
    }
    return 1;
}

// Nothing open or nothing ready answers 1 with no file written: the window refuses those cases
// itself, with its own words, before it asks.
int CWaveDevice::Save(LPCSTR lpszFileName, BOOL bReplace, HWND hWndNotify) {
    if (m_wDeviceID == 0 || !m_bReady)
        return 1;
    if (m_bSaving)
        return 0;
    MCI_SAVE_PARMSA& save = m_saveParms;
    save = MCI_SAVE_PARMSA{};
    m_strSaveName = lpszFileName;
    save.lpfilename = m_strSaveName.c_str();
    save.dwCallback = reinterpret_cast<DWORD_PTR>(hWndNotify);
    DWORD dwFlags = MCI_SAVE_FILE | (hWndNotify ? MCI_NOTIFY : MCI_WAIT) | (bReplace ? MCI_SAVE_REPLACE : 0);
    // A Yes is about the file the question named, not whatever holds the name by now.
    if (bReplace && !m_strFoundName.empty() && m_strFoundName == lpszFileName) {
        dwFlags |= MCI_SAVE_EXISTING;
        save.existing = m_found;
    }
    MCIERROR dwError = Send(MCI_SAVE, dwFlags, &save, Errors::Stored);
    if (dwError == 0 && hWndNotify != nullptr) {
        if (StatusOrZero(MCI_STATUS_MODE) == MCI_MODE_SAVE) {
            m_bSaving = TRUE;
            m_bPlaying = FALSE;  // the device ended the playback for the save
            m_bPaused = FALSE;
            return 1;
        }
        // Ended already (a WAV copy, or a short encode): its result is the answer, and its report
        // is taken back.
        dwError = static_cast<MCIERROR>(StatusOrZero(MCI_WAVE_STATUS_SAVERESULT));
    }
    return SaveAnswered(lpszFileName, dwError, save.existing);
}

int CWaveDevice::SaveAnswered(LPCSTR lpszFileName, MCIERROR dwError, const MCI_FILE_IDENTITY& found) {
    m_dwLastError = dwError;
    m_strFoundName = dwError == MCIERR_FILE_EXISTS ? lpszFileName : "";
    m_found = found;
    // A taken name is a question for the window to ask, and a stopped save the user's own doing.
    if (dwError != 0 && dwError != MCIERR_FILE_EXISTS && dwError != MCIERR_SAVE_CANCELLED)
        ShowError(dwError);
    return dwError == 0 ? 1 : 0;
}

int CWaveDevice::EndSave() {
    if (!m_bSaving)
        return 0;
    m_bSaving = FALSE;
    const MCIERROR dwError = static_cast<MCIERROR>(StatusOrZero(MCI_WAVE_STATUS_SAVERESULT));
    return SaveAnswered(m_strSaveName.c_str(), dwError, m_saveParms.existing);
}

int CWaveDevice::CancelSave() {
    if (!m_bSaving)
        return 0;
    MCI_GENERIC_PARMS generic;
    Send(MCI_STOP, MCI_WAIT, &generic, Errors::Ignored);
    return EndSave();
}

DWORD CWaveDevice::GetSaveProgress() { return m_bSaving ? StatusOrZero(MCI_WAVE_STATUS_SAVEPROGRESS) / 10 : 0; }

void CWaveDevice::Seek(DWORD dwTo) {
    if (m_wDeviceID == 0)
        return;
    MCI_SEEK_PARMS seek;
    seek.dwTo = dwTo;
    Send(MCI_SEEK, MCI_TO | MCI_WAIT, &seek, Errors::Ignored);
}

int CWaveDevice::MoveTo(DWORD dwTo) {
    if (m_wDeviceID == 0)
        return 0;
    MCI_SEEK_PARMS seek;
    seek.dwTo = dwTo;
    if (Send(MCI_SEEK, MCI_TO | MCI_WAIT | MCI_WAVE_SEEK_KEEP_PLAYING, &seek, Errors::Shown) == 0)
        return 1;
    // The play could not go on from there: the device ended it.
    if (m_bPlaying || m_bPaused) {
        m_bPlaying = FALSE;
        m_bPaused = FALSE;
    }
    return 0;
}

BOOL CWaveDevice::GetPeaks(DWORD dwColumns, MCI_WAVE_PEAK* lpPeaks, DWORD& dwKnown, DWORD& dwLength, DWORD& dwReady) {
    dwKnown = 0;
    dwLength = 0;
    dwReady = 0;
    if (m_wDeviceID == 0)
        return FALSE;
    MCI_WAVE_PEAKS_PARMS peaks;
    peaks.dwColumns = dwColumns;
    peaks.lpPeaks = lpPeaks;
    if (Send(MCI_WAVE_PEAKS, MCI_WAIT, &peaks, Errors::Ignored) != 0)
        return FALSE;
    dwKnown = std::min(peaks.dwFilled, dwColumns);
    dwLength = peaks.dwLength;
    dwReady = peaks.dwReady;
    return TRUE;
}

// The timer asks many times a second: a failed query is not worth a box each time.
DWORD CWaveDevice::GetPosition() {
    if (m_wDeviceID == 0)
        return 0;
    MCI_STATUS_PARMS status;
    status.dwItem = MCI_STATUS_POSITION;
    Send(MCI_STATUS, MCI_STATUS_ITEM, &status, Errors::Ignored);
    return static_cast<DWORD>(status.dwReturn);
}

DWORD CWaveDevice::GetLength() {
    if (m_wDeviceID == 0)
        return kNoLength;
    MCI_STATUS_PARMS status;
    status.dwItem = MCI_STATUS_LENGTH;
    if (Send(MCI_STATUS, MCI_STATUS_ITEM, &status, Errors::Shown) != 0)
        return kNoLength;
    return static_cast<DWORD>(status.dwReturn);
}

int CWaveDevice::SetFormat(WORD nChannels, DWORD nSamplesPerSec, WORD wBitsPerSample, WORD wFormatTag, BOOL bShowError) {
    if (m_wDeviceID == 0)
        return 0;
    MCI_WAVE_SET_PARMS set;
    set.wFormatTag = wFormatTag;
    set.nChannels = nChannels;
    set.nSamplesPerSec = nSamplesPerSec;
    set.wBitsPerSample = wBitsPerSample;
    set.nBlockAlign = static_cast<WORD>(nChannels * (wBitsPerSample / 8));
    set.nAvgBytesPerSec = static_cast<DWORD>(nChannels) * (wBitsPerSample / 8) * nSamplesPerSec;
    DWORD flags = MCI_WAIT | MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC |
                  MCI_WAVE_SET_AVGBYTESPERSEC | MCI_WAVE_SET_BLOCKALIGN | MCI_WAVE_SET_BITSPERSAMPLE;
    return Send(MCI_SET, flags, &set, bShowError ? Errors::Shown : Errors::Stored) == 0 ? 1 : 0;
}

BOOL CWaveDevice::GetFloat() { return StatusOrZero(MCI_WAVE_STATUS_FORMATTAG) == WAVE_FORMAT_IEEE_FLOAT; }

int CWaveDevice::GetFormat(WORD& nChannels, DWORD& nSamplesPerSec, WORD& wBitsPerSample) {
    if (m_wDeviceID == 0)
        return 0;
    MCI_STATUS_PARMS status;
    status.dwItem = MCI_WAVE_STATUS_CHANNELS;
    if (Send(MCI_STATUS, MCI_STATUS_ITEM, &status, Errors::Stored) != 0)
        return 0;
    nChannels = static_cast<WORD>(status.dwReturn);
    status.dwItem = MCI_WAVE_STATUS_SAMPLESPERSEC;
    if (Send(MCI_STATUS, MCI_STATUS_ITEM, &status, Errors::Stored) != 0)
        return 0;
    nSamplesPerSec = static_cast<DWORD>(status.dwReturn);
    status.dwItem = MCI_WAVE_STATUS_BITSPERSAMPLE;
    if (Send(MCI_STATUS, MCI_STATUS_ITEM, &status, Errors::Stored) != 0)
        return 0;
    wBitsPerSample = static_cast<WORD>(status.dwReturn);
    return 1;
}

DWORD CWaveDevice::GetLostTime() { return StatusOrZero(MCI_WAVE_STATUS_LOSTTIME); }

DWORD CWaveDevice::GetMissedTime() { return StatusOrZero(MCI_WAVE_STATUS_MISSEDTIME); }

DWORD CWaveDevice::GetLevel() { return StatusOrZero(MCI_WAVE_STATUS_LEVEL); }

BOOL CWaveDevice::GetClipped() { return StatusOrZero(MCI_WAVE_STATUS_CLIPPED) != 0; }

BOOL CWaveDevice::GetSilent() { return StatusOrZero(MCI_WAVE_STATUS_SILENT) != 0; }

BOOL CWaveDevice::SetMix(DWORD dwMix) {
    if (m_wDeviceID == 0)
        return FALSE;
    MCI_WAVE_SET_PARMS set;
    set.dwAudio = dwMix;
    return Send(MCI_SET, MCI_WAVE_SET_MIX | MCI_WAIT, &set, Errors::Stored) == 0;
}

DWORD CWaveDevice::GetMixable() {
    if (m_wDeviceID != 0)
        return StatusOrZero(MCI_WAVE_STATUS_MIXABLE);
    // No device yet (nothing recorded or opened): a new one is asked and let go, unseen.
    MCI_OPEN_PARMSA open;
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = "";
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open)) != 0)
        return MCI_WAVE_MIX_NO_SERVER;
    MCI_STATUS_PARMS status;
    status.dwItem = MCI_WAVE_STATUS_MIXABLE;
    const MCIERROR err = mciSendCommandA(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
    mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0);
    return err == 0 ? static_cast<DWORD>(status.dwReturn) : MCI_WAVE_MIX_NO_SERVER;
}

BOOL CWaveDevice::SetInput(UINT nInput) {
    if (m_wDeviceID == 0)
        return FALSE;
    MCI_WAVE_SET_PARMS set;
    set.wInput = nInput;
    return Send(MCI_SET, MCI_WAVE_INPUT | MCI_WAIT, &set, Errors::Stored) == 0;
}

UINT CWaveDevice::GetInput() {
    if (m_wDeviceID == 0)
        return WAVE_MAPPER;
    MCI_STATUS_PARMS status;
    status.dwItem = MCI_WAVE_INPUT;
    return Send(MCI_STATUS, MCI_STATUS_ITEM, &status, Errors::Stored) == 0 ? static_cast<UINT>(status.dwReturn) : WAVE_MAPPER;
}

BOOL CWaveDevice::GetInputGone() { return StatusOrZero(MCI_WAVE_STATUS_INPUTGONE) != 0; }

MCIERROR CWaveDevice::GetFailure() { return static_cast<MCIERROR>(StatusOrZero(MCI_WAVE_STATUS_FAILURE)); }

DWORD CWaveDevice::StatusOrZero(DWORD dwItem) {
    if (m_wDeviceID == 0)
        return 0;
    MCI_STATUS_PARMS status;
    status.dwItem = dwItem;
    return Send(MCI_STATUS, MCI_STATUS_ITEM, &status, Errors::Stored) == 0 ? static_cast<DWORD>(status.dwReturn) : 0;
}

void CWaveDevice::Discard() {
    if (m_wDeviceID == 0)
        return;
    MCI_GENERIC_PARMS generic;
    Send(MCI_DELETE, MCI_WAIT, &generic, Errors::Stored);
}

std::string CWaveDevice::GetMovedInput() {
    if (m_wDeviceID == 0)
        return {};
    char szInput[MAXPNAMELEN] = "";
    MCI_INFO_PARMSA info;
    info.lpstrReturn = szInput;
    info.dwRetSize = sizeof szInput;
    if (Send(MCI_INFO, MCI_WAVE_INFO_INPUT | MCI_WAIT, &info, Errors::Ignored) != 0)
        return {};
    return szInput;
}

std::string CWaveDevice::GetFileName() {
    if (m_wDeviceID == 0)
        return {};
    char szFile[4096] = "";  // a path of the longest length Linux allows, with its terminator
    MCI_INFO_PARMSA info;
    info.lpstrReturn = szFile;
    info.dwRetSize = sizeof szFile;
    if (Send(MCI_INFO, MCI_INFO_FILE | MCI_WAIT, &info, Errors::Stored) != 0)
        return {};
    return szFile;
}

// -1, not 0, with nothing open: "nothing to set" is told apart from a set that failed.
int CWaveDevice::SetTimeFormatMs() {
    if (m_wDeviceID == 0)
        return -1;
    MCI_SET_PARMS set;
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    return Send(MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &set, Errors::Shown) == 0 ? 1 : 0;
}

std::string CWaveDevice::ErrorText(MCIERROR dwError) {
    char text[1024];  // room for a device's detail: two folders and why each refused
    mciGetErrorStringA(dwError, text, sizeof text);
    return text;
}

void CWaveDevice::ShowError(MCIERROR dwError) { MessageBoxA(nullptr, ErrorText(dwError).c_str(), nullptr, MB_ICONWARNING); }
