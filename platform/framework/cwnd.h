#pragma once
// CWnd: a window of the program, its message dispatch through the maps, data exchange with
// its controls, and the small window operations the program calls.
#include "platform/framework/cmd_target.h"
#include "platform/framework/cstring.h"

class CDataExchange;
class CMenu;

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object that stands for a window: its own, or a temporary one for a window without.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);

    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Attaches and routes the window's messages through this object's map first.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    CWnd* GetDlgItem(int nID) const;
    CWnd* SetFocus();
    BOOL ShowWindow(int nCmdShow);
    void SetWindowText(LPCTSTR text);
    int GetWindowText(CString& text) const;
    void GetWindowRect(RECT* rect) const;
    BOOL SetMenu(CMenu* pMenu);
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    virtual BOOL DestroyWindow();

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Offers each child control to pTarget's command-state handlers.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message the window is handling now, given to its default handling.
    LRESULT Default();

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called once the window is gone and this object no longer stands for it.
    virtual void PostNcDestroy() {}

private:
    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    WNDPROC m_pfnSuper = nullptr;  // the window's own procedure, for default handling
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    CurrentMessage m_current{};
};

// The window procedure of every subclassed window.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds a control object to the dialog's control, the first time only.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Moves text between a member and a control, in the exchange's direction.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
