#include "ui/static_link.h"

IMPLEMENT_DYNAMIC(CStaticLink, CStatic)

BEGIN_MESSAGE_MAP(CStaticLink, CStatic)
    ON_WM_NCHITTEST()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
// The opener's verdict is awaited without holding up the window: looked at on a timer.
constexpr UINT_PTR kLaunchTimer = 1;
constexpr UINT kLaunchPollMs = 100;
// An opener that still runs after this long has handed the page to a browser that stays.
constexpr UINT kLaunchVerdictTicks = 3000 / kLaunchPollMs;
}  // namespace

const COLORREF CStaticLink::s_crUnvisited = RGB(0, 0, 255);
const COLORREF CStaticLink::s_crVisited = RGB(128, 0, 128);
HCURSOR CStaticLink::s_hLinkCursor = nullptr;
BOOL CStaticLink::s_bCursorTried = FALSE;

INT_PTR CLinkTarget::Launch(HANDLE* phProcess) const {
    if (IsEmpty())
        return 0;
    if (phProcess == nullptr)
        return ShellExecuteA(nullptr, "open", *this, nullptr, nullptr, SW_SHOWNORMAL);
    SHELLEXECUTEINFOA sei;
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.lpVerb = "open";
    sei.lpFile = *this;
    sei.nShow = SW_SHOWNORMAL;
    ShellExecuteExA(&sei);
    *phProcess = sei.hProcess;
    return sei.hInstApp;
}

CStaticLink::CStaticLink(LPCTSTR lpszTarget, BOOL bAutoDelete)
    : m_strTarget(lpszTarget), m_crText(s_crUnvisited), m_bAutoDelete(bAutoDelete), m_hLaunch(nullptr),
      m_nLaunchTicks(0) {}

CStaticLink::~CStaticLink() {
    // A window closed while its opener runs closes at once; the opener is reaped when it ends.
    if (m_hLaunch != nullptr)
        CloseHandle(m_hLaunch);
    m_fontUnderline.DeleteObject();
}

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
    // The last click's opener has not said yet: a second one would open a second page.
    if (m_hLaunch != nullptr)
        return;
    if (m_strTarget.IsEmpty()) {
        GetWindowText(m_strTarget);
        if (m_strTarget.IsEmpty())
            return;
    }
    HANDLE hProcess = nullptr;
    if (static_cast<UINT_PTR>(m_strTarget.Launch(&hProcess)) <= 32) {
        MessageBeep(MB_OK);
        return;
    }
    if (hProcess == nullptr) {
        ShowVisited();
        return;
    }
    m_hLaunch = hProcess;
    m_nLaunchTicks = 0;
    SetTimer(kLaunchTimer, kLaunchPollMs, nullptr);
}

void CStaticLink::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kLaunchTimer || m_hLaunch == nullptr)
        return;
    DWORD dwExit = STILL_ACTIVE;
    GetExitCodeProcess(m_hLaunch, &dwExit);
    if (dwExit == STILL_ACTIVE && ++m_nLaunchTicks < kLaunchVerdictTicks)
        return;
    KillTimer(kLaunchTimer);
    CloseHandle(m_hLaunch);
    m_hLaunch = nullptr;
    if (dwExit == STILL_ACTIVE || dwExit == 0)
        ShowVisited();
    else
        MessageBeep(MB_OK);
}

void CStaticLink::ShowVisited() {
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
