#pragma once
// CStaticLink: a static text control that behaves as a web link: underlined in the link
// colour, a hand pointer over it, and a click that opens its target through the shell.
#include "platform/framework/afx.h"

// What a link opens, in practice a web address.
class CLinkTarget : public CString {
public:
    using CString::CString;
    using CString::operator=;
    // The shell's result (above 32: started), or 0 for an empty target. With phProcess, the
    // started opener, where the shell hands one back, to learn its verdict from (closed by the caller).
    INT_PTR Launch(HANDLE* phProcess = nullptr) const;
};

class CStaticLink : public CStatic {
    DECLARE_DYNAMIC(CStaticLink)

public:
    // With bAutoDelete, the object deletes itself once its window is gone.
    explicit CStaticLink(LPCTSTR lpszTarget = nullptr, BOOL bAutoDelete = FALSE);
    ~CStaticLink() override;

    CLinkTarget m_strTarget;

protected:
    COLORREF m_crText;
    CFont m_fontUnderline;  // made at the first paint from the control's own font
    BOOL m_bAutoDelete;
    HANDLE m_hLaunch;  // the opener of the last click while its verdict is awaited, else nullptr
    UINT m_nLaunchTicks;  // timer ticks since that click

    static const COLORREF s_crUnvisited;
    static const COLORREF s_crVisited;
    // The hand pointer, tried once per process and kept.
    static HCURSOR s_hLinkCursor;
    static BOOL s_bCursorTried;

    void PostNcDestroy() override;
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    void ShowVisited();

    DECLARE_MESSAGE_MAP()
};
