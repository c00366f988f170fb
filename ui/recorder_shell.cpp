// The window's commands that reach outside the recorder: Exit, the product page, the
// desktop's sound settings, and the F1 request, which does nothing.
#include "res/resource.h"
#include "ui/recorder_dlg.h"

void CRecorderDlg::OnExit() {
    if (m_wave.m_bSaving)
        StopSave();  // the take stays unsaved: the question below is asked about it
    if (!AskToDiscard(CString(MAKEINTRESOURCE(IDS_ASK_CLOSE))))
        return;
    KillTimer(IDT_PROGRESS);
    DestroyWindow();
}

void CRecorderDlg::OnCancel() {
    // Esc during a save stops the save, not the program.
    if (m_wave.m_bSaving) {
        StopSave();
        return;
    }
    if (AskToDiscard(CString(MAKEINTRESOURCE(IDS_ASK_CLOSE))))
        CDialog::OnCancel();
}

void CRecorderDlg::OnHelpContents() {
    ShellExecuteA(nullptr, "open", PRODUCT_URL, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void CRecorderDlg::OnAudioProperties() {
    // The first sound settings panel this desktop has; with none, nothing happens.
    struct Panel {
        const char* program;
        const char* parameters;
    };
    static const Panel panels[] = {
        {"pavucontrol", nullptr},
        {"gnome-control-center", "sound"},
        {"systemsettings", "kcm_pulseaudio"},
    };
    for (const Panel& panel : panels) {
        char szPath[4096];
        DWORD n = SearchPathA(nullptr, panel.program, nullptr, sizeof szPath, szPath, nullptr);
        if (n > 0 && n < sizeof szPath) {
            ShellExecuteA(nullptr, "open", szPath, panel.parameters, nullptr, SW_SHOWNORMAL);
            return;
        }
    }
}

BOOL CRecorderDlg::OnHelpInfo(HELPINFO*) { return FALSE; }
