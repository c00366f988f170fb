// The transport: Record, Stop, Play, Pause, the device's end notification, the progress
// timer and the position slider.
#include <algorithm>

#include "platform/mci/mci.h"
#include "res/format_lists.h"
#include "res/resource.h"
#include "ui/recorder_dlg.h"

namespace {
constexpr UINT kRecordingTick = 1000;  // the recorded time grows by the second
constexpr UINT kPlayingTick = 100;     // one slider step
}  // namespace

void CRecorderDlg::ApplyFormat() {
    // With no selection: mono and 16 bits, as any entry but the first; the rate a new window starts with.
    DWORD nChannels = ChosenValue(m_cbChannels, IDC_CHANNELS, 1);
    DWORD nSamplesPerSec = ChosenValue(m_cbSampleRate, IDC_SAMPLERATE, FormatDefault(IDC_SAMPLERATE).dwValue);
    DWORD dwBits = ChosenValue(m_cbBits, IDC_BITS, 16);
    auto Set = [this](DWORD dwChannels, DWORD dwRate, DWORD dwBitsAndKind, BOOL bShowError) {
        WORD wTag = (dwBitsAndKind & FORMAT_FLOAT) ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
        return m_wave.SetFormat(static_cast<WORD>(dwChannels), dwRate, static_cast<WORD>(dwBitsAndKind & ~FORMAT_FLOAT), wTag,
                                bShowError);
    };
    if (Set(nChannels, nSamplesPerSec, dwBits, FALSE) || m_wave.m_dwLastError != MCIERR_BAD_RECORD_FORMAT)
        return;
    // An opened file's own format that the input cannot give: the nearest one it gives, said first.
    DWORD dwFallBits = (dwBits & FORMAT_FLOAT) ? (32 | FORMAT_FLOAT) : 16;
    DWORD nFallRate = nSamplesPerSec;
    if (!Set(nChannels, nFallRate, dwFallBits, FALSE)) {
        nFallRate = FormatDefault(IDC_SAMPLERATE).dwValue;
        if (!Set(nChannels, nFallRate, dwFallBits, FALSE))
            return;
    }
    CString strText;
    strText.Format(CString(MAKEINTRESOURCE(IDS_RECORD_AS)), static_cast<LPCTSTR>(EntryText(IDC_SAMPLERATE, nSamplesPerSec)),
                   static_cast<LPCTSTR>(EntryText(IDC_BITS, dwBits)), static_cast<LPCTSTR>(EntryText(IDC_CHANNELS, nChannels)),
                   static_cast<LPCTSTR>(EntryText(IDC_SAMPLERATE, nFallRate)), static_cast<LPCTSTR>(EntryText(IDC_BITS, dwFallBits)),
                   static_cast<LPCTSTR>(EntryText(IDC_CHANNELS, nChannels)));
    MessageBoxA(nullptr, strText, "Miravell", MB_ICONINFORMATION);
}

LRESULT CRecorderDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A command handler may need to know whether a toolbar click (which already flipped its check
    // button) or the menu sent it.
    HWND hSaved = m_hCommandSender;
    if (message == WM_COMMAND)
        m_hCommandSender = reinterpret_cast<HWND>(lParam);
    LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    m_hCommandSender = hSaved;
    return result;
}

void CRecorderDlg::OnRecord() {
    if (m_wave.m_bSaving) {  // the device holds the sound for the save: Stop cancels it first
        Uncheck(ID_RECORD);
        return;
    }
    if (m_wave.m_bRecording) {
        // A second Record must not restart the take, nor change the button: a click flipped it
        // before its command came, so it is flipped back; the menu left it alone.
        if (m_wndToolBar.m_hWnd != nullptr && m_hCommandSender == m_wndToolBar.m_hWnd)
            m_wndToolBar.SendMessage(TB_CHECKBUTTON, ID_RECORD, m_wndToolBar.SendMessage(TB_ISBUTTONCHECKED, ID_RECORD) == 0);
        return;
    }
    if (!AskToDiscard(CString(MAKEINTRESOURCE(IDS_ASK_RECORD)))) {
        Uncheck(ID_RECORD);
        return;
    }
    m_wave.Open("");
    ApplyFormat();
    ApplyInput();
    // Whatever was held is gone with the open; what is held now is the new take, if it started.
    m_bUnsavedTake = m_wave.Record(m_hWnd);
    if (m_bUnsavedTake) {
        m_strPosition = ZERO_CLOCK;
        m_strLength = ZERO_CLOCK;
        ShowTimes();
        ShowPeaks();  // the old drawing goes; the take's fills the track as it grows
        SetTimer(IDT_PROGRESS, kRecordingTick, nullptr);
        NoteTakeInput();
        StartLevel();
    }
    UpdateDialogControls(this, FALSE);
}

void CRecorderDlg::OnStop() {
    if (m_wave.m_bSaving) {
        StopSave();
        return;
    }
    StopTransport();
    BOOL bWasRecording = m_wave.m_bRecording;
    m_wave.Stop();
    ShowStatusString(IDS_RECORDED);
    if (bWasRecording) {
        ShowLength(m_wave.GetLength());
        FollowMovedInput();  // a move since the last tick
        // Only the Stop that ended a recording reports on it: a report that still arrives (a
        // failure after the stop) runs OnStop again with nothing recording any more.
        ReportTake();
    }
    UpdateDialogControls(this, FALSE);
}

void CRecorderDlg::ReportTake() {
    // Sound missing from the take must never pass unnoticed, and its cause decides what helps:
    // a busy machine or a stopped program, or a disk too slow.
    CString strText;
    if (DWORD dwMissed = m_wave.GetMissedTime())
        strText.Format(CString(MAKEINTRESOURCE(IDS_MISSED)), static_cast<unsigned long>(dwMissed));
    if (DWORD dwLost = m_wave.GetLostTime()) {
        CString strLost;
        strLost.Format(CString(MAKEINTRESOURCE(IDS_LOST)), static_cast<unsigned long>(dwLost));
        if (!strText.IsEmpty())
            strText += "\n";
        strText += strLost;
    }
    if (!strText.IsEmpty())
        MessageBoxA(nullptr, strText, "Miravell", MB_ICONWARNING);
    // A wrong or muted input is found out now, not after the take has been saved and sent.
    if (m_wave.GetSilent()) {
        CString strFormat;
        strFormat.LoadString(IDS_SILENT);
        CString strText;
        strText.Format(strFormat, static_cast<LPCTSTR>(m_strTakeInput));
        MessageBoxA(nullptr, strText, "Miravell", MB_ICONINFORMATION);
    }
}

void CRecorderDlg::OnPlay() {
    if (m_wave.m_bSaving)
        return;
    // A recording refuses Play: its buttons keep saying what it does.
    if (!m_wave.m_bRecording) {
        Uncheck(ID_RECORD);
        Uncheck(ID_PAUSE);
    }
    if (m_wave.Play(m_hWnd, 0, 0))
        SetTimer(IDT_PROGRESS, kPlayingTick, nullptr);
    UpdateDialogControls(this, FALSE);
}

void CRecorderDlg::OnPause() {
    if (m_wave.m_bSaving) {
        Uncheck(ID_PAUSE);
        return;
    }
    if (m_wave.m_bRecording) {
        // The take pauses or goes on: Record stays down, Pause shows which (a refused pause
        // leaves it as it was, a click having flipped it already), and so do the status and meter.
        m_wave.Pause();
        m_wndToolBar.SendMessage(TB_CHECKBUTTON, ID_PAUSE, m_wave.m_bRecordPaused);
        if (m_wave.m_bRecordPaused) {
            ShowStatusString(IDS_PAUSED);
            PauseLevel();
        } else {
            ShowStatusString(IDS_RECORDING);
            ShowLevelTip(IDS_LEVEL_TIP);
            ResumeLevel();
        }
        UpdateDialogControls(this, FALSE);
        return;
    }
    Uncheck(ID_RECORD);
    m_wave.Pause();
    ShowStatusString(IDS_PAUSED);
    UpdateDialogControls(this, FALSE);
}

LRESULT CRecorderDlg::OnMciNotify(WPARAM wFlags, LPARAM) {
    if (m_wave.m_bSaving) {  // the one command that runs during a save is the save
        SaveEnded();
        return 0;
    }
    // The command that ended: its failure is the one the device tells now.
    BOOL bRecorded = m_wave.m_bRecording;
    OnStop();
    // A recording or a play cut short (a full disk, a lost device) must not pass for one that ended
    // well, and the box names the cause the device knows.
    if (wFlags == MCI_NOTIFY_FAILURE) {
        CString strText(MAKEINTRESOURCE(IDS_FAILED));
        MCIERROR dwCause = m_wave.GetFailure();
        if (!bRecorded) {
            // A play: the file that could not be read is named; a lost output is the box's own words.
            if (dwCause != 0 && dwCause != MCIERR_DEVICE_FAILED)
                strText = CString(CWaveDevice::ErrorText(dwCause).c_str()) + "\n" + strText;
        } else if (dwCause != 0 && dwCause != MCIERR_DEVICE_FAILED) {
            // A write that failed: the device's words for its cause, then what became of the take.
            CString strKept = FormatClock(m_wave.GetLength());
            strText.Format(CString(MAKEINTRESOURCE(IDS_WRITE_FAILED_AT)), CWaveDevice::ErrorText(dwCause).c_str(),
                           static_cast<const char*>(strKept));
        } else if (dwCause == MCIERR_DEVICE_FAILED && m_nTakeInput != WAVE_MAPPER) {
            // The chosen input went (unplugged): named, and the next take comes from the default.
            CString strFormat;
            strFormat.LoadString(IDS_INPUT_LOST);
            CString strKept = FormatClock(m_wave.GetLength());
            strText.Format(strFormat, static_cast<LPCTSTR>(m_strTakeInput), static_cast<LPCTSTR>(strKept));
            if (m_nInput == m_nTakeInput) {
                m_nInput = WAVE_MAPPER;
                m_strInput.Empty();
            }
        }
        MessageBoxA(nullptr, strText, CString(MAKEINTRESOURCE(IDS_ERROR_CAPTION)), MB_ICONERROR);
    }
    return 0;
}

void CRecorderDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == IDT_LEVEL)
        ShowLevel();
    if (nIDEvent == IDT_SAVING)
        ShowSaveProgress();
    if (nIDEvent == IDT_PEAKS)
        ShowPeaks();
    if (nIDEvent == IDT_PROGRESS) {
        DWORD dwPosition = m_wave.GetPosition();
        UINT nStatus;
        if (m_wave.m_bRecording) {
            m_strLength = FormatClock(dwPosition);  // a paused take's stands still
            if (!m_wave.m_bRecordPaused)
                ShowPeaks();  // the take so far, fitted to the track: once a tick
            nStatus = m_wave.m_bRecordPaused ? IDS_PAUSED : IDS_RECORDING;
            ResumeLevel();  // the window may be seen again after it was minimised or hidden
            if (FollowMovedInput()) {
                if (m_wave.m_bRecordPaused)
                    PauseLevel();  // its words name the input too
                else
                    ShowLevelTip(IDS_LEVEL_TIP);
            }
        } else {
            m_sliderPos.SetPos(static_cast<int>(dwPosition / 100 + 1));
            m_strPosition = FormatClock(dwPosition);
            nStatus = m_wave.m_bPaused ? IDS_PAUSED : IDS_PLAYING;
        }
        ShowStatusString(nStatus);
        ShowTimes();
    }
    Default();
}

void CRecorderDlg::OnReleasedCaptureSlider(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const DWORD dwLength = m_wave.GetLength();
    if (m_wave.m_bRecording || dwLength == kNoLength) {
        // Nothing to move (a take being recorded, nothing open): the thumb goes back where the device is.
        DWORD dwPosition = std::min(m_wave.GetPosition(), dwLength == kNoLength ? 0 : dwLength);
        m_sliderPos.SetPos(static_cast<int>(dwPosition / 100));
        m_strPosition = FormatClock(dwPosition);
        ShowTimes();
        return;
    }
    // Letting go of the thumb moves the sound there: a play goes on from there, a pause stays
    // there, and a stopped content plays from there next.
    const DWORD dwTo = std::min(static_cast<DWORD>(std::max(m_sliderPos.GetPos(), 0)) * 100, dwLength);
    const BOOL bWasPlaying = m_wave.m_bPlaying || m_wave.m_bPaused;
    if (!m_wave.MoveTo(dwTo) && bWasPlaying) {
        OnStop();  // the device ended the play it could not move
        return;
    }
    m_strPosition = FormatClock(dwTo);
    ShowTimes();
}
