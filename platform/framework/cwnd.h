#pragma once
// CWnd: a window of the program, its message dispatch through the maps, data exchange with
// its controls, and the small window operations the program calls.
#include "platform/framework/cmd_target.h"
#include "platform/framework/cstring.h"

class CDataExchange;
class CMenu;

struct CPoint : POINT {
    CPoint(int x = 0, int y = 0) : POINT{x, y} {}
};

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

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
    // Makes a child window of a control class in the parent's client area and stands for it.
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    CWnd* GetDlgItem(int nID) const;
    CWnd* SetFocus();
    BOOL ShowWindow(int nCmdShow);
    void SetWindowText(LPCTSTR text);
    int GetWindowText(CString& text) const;
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    DWORD GetStyle() const;
    // Removes, then adds, style bits; FALSE when nothing changed.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    void InvalidateRect(const RECT* lpRect, BOOL bErase = TRUE);
    // Lets each child bar with an identifier in the range take its place along the client
    // area's edges, in creation order. The left-over window, flags and rectangles are not used.
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = 0, RECT* lpRectParam = nullptr,
                        const RECT* lpRectClient = nullptr, BOOL bStretch = TRUE);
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
    // A WM_NOTIFY through the message map; TRUE when a handler took it.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A request the parent hands back to this control (the colour request); TRUE when taken.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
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

// What RepositionBars hands each bar: the room left, which the bar takes its part of.
struct AFX_SIZEPARENTPARAMS {
    RECT rect;
    BOOL bStretch = TRUE;
};
