#include "ui/static_link.h"

IMPLEMENT_DYNAMIC(CStaticLink, CStatic)

BEGIN_MESSAGE_MAP(CStaticLink, CStatic)
    ON_WM_NCHITTEST()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

const COLORREF CStaticLink::s_crUnvisited = RGB(0, 0, 255);
const COLORREF CStaticLink::s_crVisited = RGB(128, 0, 128);
HCURSOR CStaticLink::s_hLinkCursor = nullptr;
BOOL CStaticLink::s_bCursorTried = FALSE;

INT_PTR CLinkTarget::Launch() const {
    if (IsEmpty())
        return 0;
    return ShellExecuteA(nullptr, "open", *this, nullptr, nullptr, SW_SHOWNORMAL);
}

CStaticLink::CStaticLink(LPCTSTR lpszTarget, BOOL bAutoDelete)
    : m_strTarget(lpszTarget), m_crText(s_crUnvisited), m_bAutoDelete(bAutoDelete) {}

CStaticLink::~CStaticLink() { m_fontUnderline.DeleteObject(); }

void CStaticLink::PostNcDestroy() {
    if (m_bAutoDelete)
        delete this;
}

// Without SS_NOTIFY a static lets the mouse through; the link wants its clicks and pointer.
LRESULT CStaticLink::OnNcHitTest(CPoint) { return HTCLIENT; }

HBRUSH CStaticLink::CtlColor(CDC* pDC, UINT) {
    // Only text statics are links; an icon or a frame is coloured as any other static.
    if (LOBYTE(GetStyle()) > SS_RIGHT)
        return nullptr;
    if (m_fontUnderline.GetSafeHandle() == nullptr) {
        LOGFONT lf{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)), sizeof lf, &lf);
        lf.lfUnderline = TRUE;
        m_fontUnderline.CreateFontIndirect(&lf);
    }
    pDC->SelectObject(&m_fontUnderline);
    pDC->SetTextColor(m_crText);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CStaticLink::OnLButtonDown(UINT, CPoint) {
    if (m_strTarget.IsEmpty()) {
        GetWindowText(m_strTarget);
        if (m_strTarget.IsEmpty())
            return;
    }
    if (static_cast<UINT_PTR>(m_strTarget.Launch()) <= 32) {
        MessageBeep(MB_OK);
        return;
    }
    m_crText = s_crVisited;
    InvalidateRect(nullptr, TRUE);
}

BOOL CStaticLink::OnSetCursor(CWnd*, UINT, UINT) {
    if (s_hLinkCursor == nullptr && !s_bCursorTried) {
        // The platform's own hand pointer; without one the pointer stays as it is.
        s_hLinkCursor = LoadCursorA(nullptr, IDC_HAND);
        s_bCursorTried = TRUE;
    }
    if (s_hLinkCursor == nullptr)
        return FALSE;
    SetCursor(s_hLinkCursor);
    return TRUE;
}
