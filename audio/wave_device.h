#pragma once
// CWaveDevice: the program's one way to sound. It holds at most one open "waveaudio"
// device, sends it commands in a fixed order, keeps four state flags for the window, and
// shows every error it checks at once.
#include "platform/mci/mci.h"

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
    int Pause();
    int Save(LPCSTR lpszFileName);
    void Seek(DWORD dwTo);
    DWORD GetPosition();
    DWORD GetLength();
    int SetFormat(WORD nChannels, DWORD nSamplesPerSec, WORD wBitsPerSample);
    int GetFormat(WORD& nChannels, DWORD& nSamplesPerSec, WORD& wBitsPerSample);
    int SetTimeFormatMs();
    // Milliseconds of sound the last recording lost because the disk fell behind; 0 when none
    // were lost or the device cannot tell.
    DWORD GetLostTime();
    // Milliseconds of sound the sound server dropped in the last recording because it was not
    // taken in time (kept as silence); 0 when none or the device cannot tell.
    DWORD GetMissedTime();
    // The input's recent peak while recording, 0..MCI_LEVEL_FULL_SCALE; 0 when unknown.
    DWORD GetLevel();
    // Whether the last (or running) recording clipped, and whether it stayed silent throughout;
    // FALSE when the device cannot tell.
    BOOL GetClipped();
    BOOL GetSilent();
    void ShowError(MCIERROR dwError);

    BOOL m_bRecording;
    BOOL m_bPlaying;
    BOOL m_bPaused;
    BOOL m_bReady;
    MCIDEVICEID m_wDeviceID;
    MCIERROR m_dwLastError;

private:
    // Sends one command and keeps its result as the last error.
    MCIERROR Send(UINT msg, DWORD flags, DWORD_PTR params);
    // A status item of the device's own; 0 when no device is open or the query fails.
    DWORD StatusOrZero(DWORD dwItem);
};
