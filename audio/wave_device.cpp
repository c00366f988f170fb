#include "audio/wave_device.h"

#include "platform/winapi/winapi.h"

namespace {
constexpr DWORD kNoLength = 0xFFFFFFFF;
}

CWaveDevice::CWaveDevice()
    : m_bRecording(FALSE), m_bPlaying(FALSE), m_bPaused(FALSE), m_bReady(FALSE), m_wDeviceID(0), m_dwLastError(0) {}

CWaveDevice::~CWaveDevice() { Close(); }

MCIERROR CWaveDevice::Send(UINT msg, DWORD flags, DWORD_PTR params) {
    m_dwLastError = mciSendCommandA(m_wDeviceID, msg, flags, params);
    return m_dwLastError;
}

int CWaveDevice::Open(LPCSTR lpszElementName) {
    Close();  // a failed close has shown its error; the new element opens anyway
    MCI_OPEN_PARMSA open;
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = lpszElementName;
    m_dwLastError = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
    if (m_dwLastError != 0) {
        ShowError(m_dwLastError);
        return 0;
    }
    m_wDeviceID = open.wDeviceID;
    EndRunning();  // a new device runs nothing yet, whatever the old one did
    m_bReady = TRUE;
    SetTimeFormatMs();
    return 1;
}

int CWaveDevice::Close() {
    m_bReady = FALSE;
    if (m_wDeviceID == 0)
        return 0;
    if (Send(MCI_CLOSE, 0, 0) != 0) {
        ShowError(m_dwLastError);
        return 0;
    }
    m_wDeviceID = 0;
    // The closed device took its recording or playback with it: "Recording" or "Playing" would
    // now refuse Save and Record for nothing.
    EndRunning();
    return 1;
}

void CWaveDevice::EndRunning() {
    m_bRecording = FALSE;
    m_bPlaying = FALSE;
    m_bPaused = FALSE;
}

int CWaveDevice::Record(HWND hWndNotify) {
    m_bReady = FALSE;
    MCI_RECORD_PARMS record;
    record.dwCallback = reinterpret_cast<DWORD_PTR>(hWndNotify);
    if (Send(MCI_RECORD, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&record)) != 0) {
        ShowError(m_dwLastError);
        return 0;
    }
    m_bRecording = TRUE;
    return 1;
}

int CWaveDevice::Stop() {
    MCI_GENERIC_PARMS generic;
    if (m_bRecording) {
        mciSendCommandA(m_wDeviceID, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&generic));
        m_bRecording = FALSE;
        m_bReady = TRUE;
        Seek(0);
    }
    // A paused playback is stopped too, or the next Play would go on from the middle.
    if (m_bPlaying || m_bPaused) {
        mciSendCommandA(m_wDeviceID, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&generic));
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
    if (Send(MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play)) != 0) {
        ShowError(m_dwLastError);
        return 0;
    }
    m_bPlaying = TRUE;
    // A play that goes on from a pause ends the pause, so the display says "Playing".
    m_bPaused = FALSE;
    return 1;
}

int CWaveDevice::Pause() {
    MCI_GENERIC_PARMS generic;
    if (m_bPlaying) {
        mciSendCommandA(m_wDeviceID, MCI_PAUSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&generic));
        m_bPlaying = FALSE;
        m_bPaused = TRUE;
    } else if (m_bPaused) {
        mciSendCommandA(m_wDeviceID, MCI_RESUME, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&generic));
        m_bPaused = FALSE;
        m_bPlaying = TRUE;
    }
    return 1;
}

int CWaveDevice::Save(LPCSTR lpszFileName) {
    if (m_wDeviceID == 0 || !m_bReady)
        return 1;
    MCI_SAVE_PARMSA save;
    save.lpfilename = lpszFileName;
    if (Send(MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&save)) != 0) {
        ShowError(m_dwLastError);
        return 0;
    }
    return 1;
}

void CWaveDevice::Seek(DWORD dwTo) {
    if (m_wDeviceID == 0)
        return;
    MCI_SEEK_PARMS seek;
    seek.dwTo = dwTo;
    mciSendCommandA(m_wDeviceID, MCI_SEEK, MCI_TO | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek));
}

DWORD CWaveDevice::GetPosition() {
    if (m_wDeviceID == 0)
        return 0;
    MCI_STATUS_PARMS status;
    status.dwItem = MCI_STATUS_POSITION;
    mciSendCommandA(m_wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
    return static_cast<DWORD>(status.dwReturn);
}

DWORD CWaveDevice::GetLength() {
    if (m_wDeviceID == 0)
        return kNoLength;
    MCI_STATUS_PARMS status;
    status.dwItem = MCI_STATUS_LENGTH;
    if (Send(MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) != 0) {
        ShowError(m_dwLastError);
        return kNoLength;
    }
    return static_cast<DWORD>(status.dwReturn);
}

int CWaveDevice::SetFormat(WORD nChannels, DWORD nSamplesPerSec, WORD wBitsPerSample) {
    if (m_wDeviceID == 0)
        return 0;
    MCI_WAVE_SET_PARMS set;
    set.wFormatTag = WAVE_FORMAT_PCM;
    set.nChannels = nChannels;
    set.nSamplesPerSec = nSamplesPerSec;
    set.wBitsPerSample = wBitsPerSample;
    set.nBlockAlign = static_cast<WORD>(nChannels * (wBitsPerSample / 8));
    set.nAvgBytesPerSec = static_cast<DWORD>(nChannels) * (wBitsPerSample / 8) * nSamplesPerSec;
    DWORD flags = MCI_WAIT | MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC |
                  MCI_WAVE_SET_AVGBYTESPERSEC | MCI_WAVE_SET_BLOCKALIGN | MCI_WAVE_SET_BITSPERSAMPLE;
    if (Send(MCI_SET, flags, reinterpret_cast<DWORD_PTR>(&set)) != 0) {
        ShowError(m_dwLastError);
        return 0;
    }
    return 1;
}

int CWaveDevice::GetFormat(WORD& nChannels, DWORD& nSamplesPerSec, WORD& wBitsPerSample) {
    if (m_wDeviceID == 0)
        return 0;
    MCI_STATUS_PARMS status;
    status.dwItem = MCI_WAVE_STATUS_CHANNELS;
    if (Send(MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) != 0)
        return 0;
    nChannels = static_cast<WORD>(status.dwReturn);
    status.dwItem = MCI_WAVE_STATUS_SAMPLESPERSEC;
    if (Send(MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) != 0)
        return 0;
    nSamplesPerSec = static_cast<DWORD>(status.dwReturn);
    status.dwItem = MCI_WAVE_STATUS_BITSPERSAMPLE;
    if (Send(MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) != 0)
        return 0;
    wBitsPerSample = static_cast<WORD>(status.dwReturn);
    return 1;
}

DWORD CWaveDevice::GetLostTime() { return StatusOrZero(MCI_WAVE_STATUS_LOSTTIME); }

DWORD CWaveDevice::GetMissedTime() { return StatusOrZero(MCI_WAVE_STATUS_MISSEDTIME); }

DWORD CWaveDevice::GetLevel() { return StatusOrZero(MCI_WAVE_STATUS_LEVEL); }

BOOL CWaveDevice::GetClipped() { return StatusOrZero(MCI_WAVE_STATUS_CLIPPED) != 0; }

BOOL CWaveDevice::GetSilent() { return StatusOrZero(MCI_WAVE_STATUS_SILENT) != 0; }

DWORD CWaveDevice::StatusOrZero(DWORD dwItem) {
    if (m_wDeviceID == 0)
        return 0;
    MCI_STATUS_PARMS status;
    status.dwItem = dwItem;
    return Send(MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) == 0
               ? static_cast<DWORD>(status.dwReturn)
               : 0;
}

MCIERROR CWaveDevice::GetFailure() {
    if (m_wDeviceID == 0)
        return 0;
    MCI_STATUS_PARMS status;
    status.dwItem = MCI_WAVE_STATUS_FAILURE;
    return Send(MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) == 0
               ? static_cast<MCIERROR>(status.dwReturn)
               : 0;
}

void CWaveDevice::Discard() {
    if (m_wDeviceID == 0)
        return;
    MCI_GENERIC_PARMS generic;
    Send(MCI_DELETE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&generic));
}

std::string CWaveDevice::GetFileName() {
    if (m_wDeviceID == 0)
        return {};
    char szFile[4096] = "";  // a path of the longest length Linux allows, with its terminator
    MCI_INFO_PARMSA info;
    info.lpstrReturn = szFile;
    info.dwRetSize = sizeof szFile;
    if (Send(MCI_INFO, MCI_INFO_FILE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&info)) != 0)
        return {};
    return szFile;
}

int CWaveDevice::SetTimeFormatMs() {
    if (m_wDeviceID == 0)
        return -1;
    MCI_SET_PARMS set;
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    if (Send(MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&set)) != 0) {
        ShowError(m_dwLastError);
        return 0;
    }
    return 1;
}

void CWaveDevice::ShowError(MCIERROR dwError) {
    char text[256];
    mciGetErrorStringA(dwError, text, sizeof text);
    MessageBoxA(nullptr, text, nullptr, MB_ICONWARNING);
}
