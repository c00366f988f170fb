#include "app/recorder_app.h"

#include "ui/recorder_dlg.h"

BEGIN_MESSAGE_MAP(CRecorderApp, CWinApp)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CRecorderApp theApp;

CRecorderApp::CRecorderApp() : CWinApp(nullptr) {}

BOOL CRecorderApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControls();
    {
        CRecorderDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        // The window object goes here: its wave device closes whatever it has open.
    }
    m_pMainWnd = nullptr;
    return FALSE;
}
