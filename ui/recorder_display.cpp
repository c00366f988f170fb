// What the window shows of the device: the clock texts, the times and the slider's range, the
// status bar's text. The other areas call down to these; they call none of them.
#include "res/resource.h"
#include "ui/recorder_dlg.h"

CString CRecorderDlg::FormatClock(DWORD dwMilliseconds) {
    DWORD s = dwMilliseconds / 1000;
    CString strClock;
    strClock.Format("%02d:%02d:%02d", static_cast<int>((s / 3600) % 24), static_cast<int>((s / 60) % 60),
                    static_cast<int>(s % 60));
    return strClock;
}

void CRecorderDlg::ShowTimes() {
    SetDlgItemTextA(m_hWnd, IDC_POSITION, m_strPosition);
    SetDlgItemTextA(m_hWnd, IDC_LENGTH, m_strLength);
}

void CRecorderDlg::ShowLength(DWORD dwLength) {
    // A length the device could not tell is shown as nothing, not as 17:02:47.
    if (dwLength == kNoLength)
        dwLength = 0;
    m_sliderPos.SetRange(0, static_cast<int>(dwLength / 100), FALSE);
    m_sliderPos.SetPos(0);
    m_strPosition = ZERO_CLOCK;
    m_strLength = FormatClock(dwLength);
    ShowTimes();
}

void CRecorderDlg::ShowStatusText(LPCTSTR lpszText) {
    if (m_wndStatusBar.m_hWnd != nullptr)
        m_wndStatusBar.SendMessage(SB_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CRecorderDlg::ShowStatusString(UINT nID) {
    CString strText;
    strText.LoadString(nID);
    ShowStatusText(strText);
}
