#pragma once
// CRecorderDlg: the recorder window. One class over several files: the window and its
// resources (recorder_window.cpp), the transport (recorder_transport.cpp), the file
// commands (recorder_files.cpp), the takes offered back after a crash (recorder_takes.cpp), the
// toolbar and status bar (recorder_bars.cpp), the input chosen under Settings > Input
// (recorder_inputs.cpp), the About box (about_dlg.cpp) and the launches
// outside the program (recorder_shell.cpp).
#include <cmath>

#include "audio/wave_device.h"
#include "platform/framework/afx.h"
#include "ui/label_toolbar.h"
#include "ui/static_link.h"

// Posted to the window once it shows: offers the takes a crash left behind.
constexpr UINT WM_OFFER_TAKES = WM_APP + 1;
// The progress timer: it follows the device, by the second while recording, by the slider step
// while playing or paused.
constexpr UINT_PTR IDT_PROGRESS = 1;
// The input level's own timer: it runs only while the level is seen.
constexpr UINT_PTR IDT_LEVEL = 2;
// A background save's timer: "Saving... 42%" while the device encodes.
constexpr UINT_PTR IDT_SAVING = 3;
// The drawing's own timer: it runs only while an opened file's sound is still being read.
constexpr UINT_PTR IDT_PEAKS = 4;

class CRecorderDlg : public CDialog {
public:
    explicit CRecorderDlg(CWnd* pParent = nullptr);
    ~CRecorderDlg() override;

    // A count of milliseconds as "hh:mm:ss", the hours wrapping at a day.
    static CString FormatClock(DWORD dwMilliseconds);
    void ShowStatusText(LPCTSTR lpszText);
    // The folder that the default file name and the file dialog start in, ending in '/'.
    static CString DefaultFolder();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter never ends the window: a stray Enter in the file-name box would lose a recording.
    void OnOK() override {}
    // Esc and the close box ask before an unsaved take is dropped.
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void CreateStatusBar();
    void CreateToolBar();
    void ApplyFormat();
    afx_msg void OnRecord();
    afx_msg void OnStop();
    afx_msg void OnPlay();
    afx_msg void OnPause();
    afx_msg LRESULT OnMciNotify(WPARAM wFlags, LPARAM lDevId);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnReleasedCaptureSlider(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    afx_msg void OnAbout();
    afx_msg void OnExit();
    afx_msg void OnHelpContents();
    afx_msg void OnAudioProperties();
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnInput(UINT nID);
    afx_msg void OnMix();
    afx_msg void OnApart();
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnBrowse();
    afx_msg void OnSave();
    void ShowFormat();
    // The format lists: a list's entry that an opened file added (its own value, where the list has
    // none) goes when another file is opened or the user chooses another entry.
    afx_msg void OnFormatChosen();
    void DropAddedEntries(BOOL bKeepSelected);
    CString EntryText(WORD nList, DWORD dwValue);
    DWORD ChosenValue(CComboBox& list, WORD nList, DWORD dwNone);
    // The added entries' values, by list: sample rate, bits (with FORMAT_FLOAT), channels.
    DWORD m_dwAdded[3] = {0, 0, 0};
    afx_msg LRESULT OnOfferTakes(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

    CImageList m_imlHot;
    CImageList m_imlNormal;
    CLabelToolBar m_wndToolBar;
    BOOL m_bShowTextLabels;
    CStatusBarCtrl m_wndStatusBar;
    int m_nStatusParts[2];
    CComboBox m_cbSampleRate;
    CComboBox m_cbBits;
    CComboBox m_cbChannels;
    CSliderCtrl m_sliderPos;
    CString m_strFileName;
    CString m_strPosition;
    CString m_strLength;
    HICON m_hIcon;
    CStaticLink m_linkHome;
    CWaveDevice m_wave;
    // A take that was recorded (or is being recorded) and not saved since: never dropped unasked.
    BOOL m_bUnsavedTake;
    // The control that sent the command being handled; nullptr for the menu or none.
    HWND m_hCommandSender = nullptr;
    // The input level in the status bar's part 1 while recording: the recent peak, the hold mark
    // (with its age in level ticks) and the clip mark, as last read from the device.
    DWORD m_dwLevel;
    DWORD m_dwLevelHold;
    UINT m_nLevelHoldAge;
    BOOL m_bLevelClipped;
    BOOL m_bLevelTicking;
    // Where the meter's marks fall in part 1 (the bar's end, the hold mark, the clip mark), in its
    // pixels. The part is asked to paint again only when they move: a paint always draws the level
    // as read last, so what the screen shows is never older than the last change.
    struct LevelMarks {
        RECT rcPart{};
        int xBar = 0;
        int xHold = 0;
        BOOL bClipped = FALSE;
        bool operator==(const LevelMarks& o) const {
            return rcPart.left == o.rcPart.left && rcPart.top == o.rcPart.top && rcPart.right == o.rcPart.right &&
                   rcPart.bottom == o.rcPart.bottom && xBar == o.xBar && xHold == o.xHold && bClipped == o.bClipped;
        }
    };
    RECT m_rcLevelPart{};  // part 1's rectangle as its last paint gave it; empty before any
    LevelMarks m_levelAsked;  // the marks the last paint request was for
    BOOL m_bLevelAsked = FALSE;  // cleared whenever the part is set anew
    // What the part's value words were last made of (the whole dB shown, the clip, the input):
    // they are formatted again only when one changes, not ten times a second.
    struct LevelWords {
        double dbShown = 0;  // as rounded for the text; -0 apart from 0, as the text has it
        BOOL bBelowFloor = FALSE;
        BOOL bClipped = FALSE;
        CString strInput;
        bool operator==(const LevelWords& o) const {
            return dbShown == o.dbShown && std::signbit(dbShown) == std::signbit(o.dbShown) &&
                   bBelowFloor == o.bBelowFloor && bClipped == o.bClipped && strInput == o.strInput;
        }
    };
    LevelWords m_levelWords;
    BOOL m_bLevelWords = FALSE;  // cleared whenever the part is set anew
    // The input chosen for this run (nothing keeps it): its number in the device's last list
    // (WAVE_MAPPER for the default, WAVE_INPUT_UNLISTED once a list no longer holds it) and its
    // label there, by which it is found again in the next list.
    UINT m_nInput;
    CString m_strInput;
    // What the next take holds besides its input (an MCI_WAVE_MIX_ value): for this run only.
    DWORD m_dwMix = MCI_WAVE_MIX_OFF;
    // The input the running or last take comes from, and its name as the window tells it.
    UINT m_nTakeInput;
    CString m_strTakeInput;

private:
    // Shows the position and the length, leaving the file-name box as the user left it.
    void ShowTimes();
    // Shows a content's length from its start: the slider over it at 0, the position at zero,
    // and its sound drawn in the slider.
    void ShowLength(DWORD dwLength);
    // The content's sound (the take so far while recording) drawn in the slider's track, as far as
    // the device knows it; while a file is still being read, the drawing's timer asks again.
    void ShowPeaks();
    // The slider's value to screen readers: a place as a time of the length.
    void ShowSliderWords(DWORD dwPosition);
    // Clears a check button of the toolbar, if it is checked.
    void Uncheck(UINT nID);
    // What ends with whatever runs, however it ends: the ticks, the level meter, the pushed-in buttons.
    void StopTransport();
    void ShowStatusString(UINT nID);
    // The level meter: started with a recording, its ticks run only while the window is seen.
    void StartLevel();
    // A paused take: the meter empty, its tip saying that nothing is recorded, and no ticks.
    void PauseLevel();
    void ShowLevelTip(UINT nFormat);
    void ResumeLevel();
    void StopLevel();
    void ShowLevel();
    // Where the meter's marks fall in part 1's rectangle for the level as read last.
    LevelMarks LevelLayout(const RECT& rcPart) const;
    // At Stop: what the device could tell of sound missing from the take, and of a silent take.
    void ReportTake();
    // The device's list read afresh; the chosen input found again in it by its label, or given up
    // for the default. Returns how many inputs the list holds.
    UINT ReadInputs();
    // An input's label as the menu shows it (a monitor as what an output plays; a stand-in for a
    // name that cannot be shown); WAVE_MAPPER gives the default input's label, or "" if it has no name.
    CString InputLabel(UINT nInput);
    // Before Record: the chosen input, sent to the newly opened device.
    void ApplyInput();
    void AppendMixItems(CMenu* pPopupMenu);
    // After Record: which input the take comes from, and a word if the chosen one was gone.
    void NoteTakeInput();
    // While recording and at Stop: the input the sound system moved the take to (the default went)
    // names the take from now on. TRUE when the name changed.
    BOOL FollowMovedInput();
    // TRUE when nothing unsaved would be lost, or the user agrees to lose it.
    BOOL AskToDiscard(LPCTSTR lpszQuestion);
    // Asked when the device found the name taken: TRUE when the user agrees to replace that file.
    BOOL AskToReplace(LPCTSTR lpszFileName);
    // Saves under the file-name box's name, asking before it replaces a file; a save the device
    // runs in the background is finished by SaveEnded.
    void SaveAndTell(LPCTSTR lpszFileName, BOOL bReplace);
    void TellSaved(BOOL bSaved);
    // The background save's report came; StopSave is the user's Stop or Esc during it.
    void SaveEnded();
    void StopSave();
    void ShowSaveProgress();
    CString m_strStatusBeforeSave;  // what the status line said before "Saving...", said again after
    CString m_strSavingTo;  // the name the running or last save writes
    DWORD m_dwSavePercent = 0;  // the figure the status line shows while saving
    // Shows what the device opened: its format in the lists, its length, the slider at 0.
    void ShowOpenedContent();
};
