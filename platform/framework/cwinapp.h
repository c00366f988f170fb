#pragma once
// CWinApp: the one application object, its start, its profile and the program's entry.
#include "platform/framework/cwnd.h"

constexpr UINT ID_HELP = 0xE146;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // Returning FALSE ends the program at once, without running the message loop.
    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // The message loop, for an application whose InitInstance returned TRUE.
    virtual int Run();

    BOOL Enable3dControls() { return TRUE; }

    afx_msg void OnHelp() {}

    CWnd* m_pMainWnd = nullptr;
    CString m_strAppName;  // the executable's name unless one was given
    CString m_strExeName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxGetInstanceHandle();
void AfxEnableControlContainer();
// The program's entry: sets up the desktop, runs the application object and returns its exit code.
int AfxWinMain(HINSTANCE hInstance, int argc, char** argv);
