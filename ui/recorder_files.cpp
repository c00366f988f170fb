// The file commands: "..." opens a WAV file and shows its format and length, Save writes the
// device's content under the name in the file-name box. Neither drops a take unasked.
#include "audio/takes.h"
#include "platform/winapi/shell_folders.h"
#include "res/format_lists.h"
#include "res/resource.h"
#include "ui/recorder_dlg.h"

namespace {
constexpr const char* kCaption = "Miravell";
constexpr UINT kSavingTick = 200;  // the percentage moves by the fifth of a second
}  // namespace

BOOL CRecorderDlg::AskToDiscard(LPCTSTR lpszQuestion) {
    if (!m_bUnsavedTake)
        return TRUE;
    CString strText = CString(MAKEINTRESOURCE(IDS_NOT_SAVED)) + lpszQuestion;
    // Owned by the window, so that a second Esc or Record cannot stack a second question.
    if (MessageBoxA(m_hWnd, strText, kCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return FALSE;
    // The user's word is the only thing that deletes a take.
    m_wave.Discard();
    m_bUnsavedTake = FALSE;
    return TRUE;
}

void CRecorderDlg::OnBrowse() {
    if (m_wave.m_bSaving)
        return;
    CFileDialog dlgFile(FALSE, nullptr, nullptr, OFN_HIDEREADONLY, CString(MAKEINTRESOURCE(IDS_WAVE_FILTER)), this);
    CString strFolder = DefaultFolder();
    dlgFile.m_ofn.lpstrInitialDir = strFolder;
    if (dlgFile.DoModal() != IDOK)
        return;
    CString strPath = dlgFile.GetPathName();

    // A new name is where the next Save goes; there is nothing to open yet.
    if (GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES) {
        m_strFileName = strPath;
        UpdateData(FALSE);
        UpdateDialogControls(this, FALSE);
        return;
    }
    // The unsaved take that is open already: discarding it first would delete the very file the
    // user meant to open.
    std::string strOpen = m_bUnsavedTake ? m_wave.GetFileName() : std::string();
    if (!strOpen.empty() && IsSameFileA(strOpen.c_str(), strPath)) {
        m_strFileName = strPath;
        UpdateData(FALSE);
        UpdateDialogControls(this, FALSE);
        return;
    }
    if (!AskToDiscard(CString(MAKEINTRESOURCE(IDS_ASK_OPEN))))
        return;

    m_strFileName = strPath;
    UpdateData(FALSE);
    BOOL bWasRunning = m_wave.m_bRecording || m_wave.m_bPlaying || m_wave.m_bPaused;
    BOOL bOpened = m_wave.Open(strPath);
    // The open ended what ran: the ticks, the meter, the pushed-in buttons and "Recording..." end with it.
    if (bWasRunning) {
        StopTransport();
        ShowStatusString(IDS_STOPPED);
    }
    // The open closed what the device held, whether or not the file opened; a take left by a
    // crash that the user picked by hand is still unsaved sound.
    m_bUnsavedTake = bOpened && CTakes::IsTake(strPath);
    if (bOpened)
        ShowOpenedContent();
    UpdateDialogControls(this, FALSE);
}

void CRecorderDlg::ShowOpenedContent() {
    ShowFormat();
    ShowLength(m_wave.GetLength());
}

void CRecorderDlg::OnSave() {
    if (m_wave.m_bSaving)
        return;
    UpdateData(TRUE);
    if (m_strFileName.GetLength() == 0) {
        char szHome[MAX_PATH] = "";
        SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, szHome);
        CString strText;
        strText.Format(CString(MAKEINTRESOURCE(IDS_ENTER_NAME)), szHome);
        MessageBoxA(nullptr, strText, CString(MAKEINTRESOURCE(IDS_ENTER_NAME_CAPTION)), MB_ICONINFORMATION);
        GetDlgItem(IDC_FILENAME)->SetFocus();
        return;
    }
    // Claiming a save that did not happen would lose the take the moment the window closes.
    if (m_wave.m_bRecording) {
        MessageBoxA(nullptr, CString(MAKEINTRESOURCE(IDS_STOP_BEFORE_SAVE)), CString(MAKEINTRESOURCE(IDS_NOTHING_SAVED)),
                    MB_ICONINFORMATION);
        return;
    }
    if (m_wave.m_wDeviceID == 0 || !m_wave.m_bReady) {
        MessageBoxA(nullptr, CString(MAKEINTRESOURCE(IDS_NOTHING_TO_SAVE)), CString(MAKEINTRESOURCE(IDS_NOTHING_SAVED)),
                    MB_ICONINFORMATION);
        return;
    }
    // The open file saved back onto itself loses nothing, whatever name or link reaches it.
    std::string strOpen = m_wave.GetFileName();
    BOOL bOwnFile = !strOpen.empty() && IsSameFileA(strOpen.c_str(), m_strFileName);
    SaveAndTell(m_strFileName, bOwnFile);
}

void CRecorderDlg::SaveAndTell(LPCTSTR lpszFileName, BOOL bReplace) {
    CString strName(lpszFileName);
    m_strSavingTo = strName;  // the box may be edited while the save runs
    BOOL bSaved = m_wave.Save(m_strSavingTo, bReplace, m_hWnd);
    // The device replaces nothing unasked: a name found taken, even by another program a moment
    // ago, is asked about now, and the take stays until the answer.
    // A Yes replaces only the file it was about: one put there meanwhile is asked about again.
    while (!bSaved && m_wave.m_dwLastError == MCIERR_FILE_EXISTS) {
        if (!AskToReplace(m_strSavingTo))
            return;
        bSaved = m_wave.Save(m_strSavingTo, TRUE, m_hWnd);
    }
    if (m_wave.m_bSaving) {
        // An encode goes on in the background: the window follows it, and Stop or Esc ends it.
        StopTransport();  // a playback ended with the save's start
        m_strStatusBeforeSave.Empty();
        if (m_wndStatusBar.m_hWnd != nullptr) {
            char szText[512] = "";
            m_wndStatusBar.SendMessage(SB_GETTEXT, 0, reinterpret_cast<LPARAM>(szText));
            m_strStatusBeforeSave = szText;
        }
        m_dwSavePercent = kNoLength;
        ShowSaveProgress();
        SetTimer(IDT_SAVING, kSavingTick, nullptr);
        UpdateDialogControls(this, FALSE);
        return;
    }
    TellSaved(bSaved);
}

void CRecorderDlg::ShowSaveProgress() {
    // A status line is spoken by screen readers each time it changes: only a new figure changes it.
    DWORD dwPercent = m_wave.GetSaveProgress();
    if (dwPercent == m_dwSavePercent)
        return;
    m_dwSavePercent = dwPercent;
    CString strText;
    strText.Format(CString(MAKEINTRESOURCE(IDS_SAVING)), static_cast<unsigned>(dwPercent));
    ShowStatusText(strText);
}

void CRecorderDlg::SaveEnded() {
    KillTimer(IDT_SAVING);
    ShowStatusText(m_strStatusBeforeSave);
    BOOL bSaved = m_wave.EndSave();
    UpdateDialogControls(this, FALSE);
    // Taken while it encoded: the question now, and a Yes saves again.
    if (!bSaved && m_wave.m_dwLastError == MCIERR_FILE_EXISTS) {
        if (AskToReplace(m_strSavingTo))
            SaveAndTell(m_strSavingTo, TRUE);
        return;
    }
    TellSaved(bSaved);
}

void CRecorderDlg::StopSave() {
    KillTimer(IDT_SAVING);
    BOOL bSaved = m_wave.CancelSave();
    ShowStatusText(m_strStatusBeforeSave);
    UpdateDialogControls(this, FALSE);
    // A Stop that came as the file was being named: it is saved all the same, and said so.
    TellSaved(bSaved);
}

void CRecorderDlg::TellSaved(BOOL bSaved) {
    if (bSaved) {
        m_bUnsavedTake = FALSE;
        CString strText;
        strText.Format(CString(MAKEINTRESOURCE(IDS_SAVED)), static_cast<LPCTSTR>(m_strSavingTo));
        MessageBoxA(nullptr, strText, CString(MAKEINTRESOURCE(IDS_SAVED_CAPTION)), MB_ICONINFORMATION);
    } else if (m_wave.m_dwLastError == MCIERR_SAVE_CANCELLED) {
        ShowStatusString(IDS_SAVE_STOPPED);  // the user's own doing: no box, the take stays
    } else {
        MessageBoxA(nullptr, CString(MAKEINTRESOURCE(IDS_SAVE_ERROR)), CString(MAKEINTRESOURCE(IDS_ERROR_CAPTION)), MB_ICONERROR);
    }
}

BOOL CRecorderDlg::AskToReplace(LPCTSTR lpszFileName) {
    char szFull[4096];
    DWORD nFull = GetFullPathNameA(lpszFileName, sizeof szFull, szFull, nullptr);
    CString strText;
    strText.Format(CString(MAKEINTRESOURCE(IDS_REPLACE)), nFull > 0 && nFull < sizeof szFull ? szFull : lpszFileName);
    return MessageBoxA(m_hWnd, strText, kCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

namespace {
// The lists in the order of m_dwAdded.
constexpr WORD kLists[] = {IDC_SAMPLERATE, IDC_BITS, IDC_CHANNELS};
}  // namespace

// The list's own entry for a value, or the text of the entry an opened file adds for it.
CString CRecorderDlg::EntryText(WORD nList, DWORD dwValue) {
    CComboBox& list = nList == IDC_SAMPLERATE ? m_cbSampleRate : nList == IDC_BITS ? m_cbBits : m_cbChannels;
    CString strText;
    int nIndex = FormatIndex(nList, dwValue);
    if (nIndex >= 0) {
        list.GetLBText(nIndex, strText);
        return strText;
    }
    if (nList == IDC_SAMPLERATE)
        strText.Format(CString(MAKEINTRESOURCE(IDS_RATE_ENTRY)), static_cast<unsigned long>(dwValue));
    else if (nList == IDC_BITS)
        strText.Format(CString(MAKEINTRESOURCE((dwValue & FORMAT_FLOAT) ? IDS_FLOAT_ENTRY : IDS_BITS_ENTRY)),
                       static_cast<unsigned>(dwValue & ~FORMAT_FLOAT));
    else
        strText.Format(CString(MAKEINTRESOURCE(IDS_CHANNELS_ENTRY)), static_cast<unsigned>(dwValue));
    return strText;
}

DWORD CRecorderDlg::ChosenValue(CComboBox& list, WORD nList, DWORD dwNone) {
    int nIndex = list.GetCurSel();
    for (int i = 0; i < 3; ++i)
        if (kLists[i] == nList && nIndex == FormatCount(nList) && list.GetCount() > FormatCount(nList))
            return m_dwAdded[i];
    return FormatValue(nList, nIndex, dwNone);
}

void CRecorderDlg::DropAddedEntries(BOOL bKeepSelected) {
    for (int i = 0; i < 3; ++i) {
        CComboBox& list = kLists[i] == IDC_SAMPLERATE ? m_cbSampleRate : kLists[i] == IDC_BITS ? m_cbBits : m_cbChannels;
        int nAdded = FormatCount(kLists[i]);
        if (list.GetCount() > nAdded && !(bKeepSelected && list.GetCurSel() == nAdded))
            list.DeleteString(nAdded);
    }
}

void CRecorderDlg::OnFormatChosen() { DropAddedEntries(TRUE); }

void CRecorderDlg::ShowFormat() {
    // The last file's own values go with it, whatever this one has.
    DropAddedEntries(FALSE);
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    WORD wBitsPerSample = 0;
    // A format the device could not tell leaves the lists as they are.
    if (!m_wave.GetFormat(nChannels, nSamplesPerSec, wBitsPerSample))
        return;
    DWORD dwBits = wBitsPerSample | (m_wave.GetFloat() ? FORMAT_FLOAT : 0);
    struct Entry {
        CComboBox& list;
        WORD nList;
        DWORD dwValue;
        DWORD& dwAdded;
    };
    // A value the list has no entry for is shown as an entry of its own at the end, selected.
    for (const Entry& e : {Entry{m_cbSampleRate, IDC_SAMPLERATE, nSamplesPerSec, m_dwAdded[0]},
                           Entry{m_cbBits, IDC_BITS, dwBits, m_dwAdded[1]},
                           Entry{m_cbChannels, IDC_CHANNELS, nChannels, m_dwAdded[2]}}) {
        int nIndex = FormatIndex(e.nList, e.dwValue);
        if (nIndex < 0) {
            nIndex = e.list.AddString(EntryText(e.nList, e.dwValue));
            e.dwAdded = e.dwValue;
        }
        e.list.SetCurSel(nIndex);
    }
}
