/*
 * Ties window handles to CWnd objects and routes their messages into message maps. Attach and
 * SubclassWindow record a handle in the permanent map, and subclassing swaps in AfxWndProc, which
 * looks the object up and calls WindowProc. OnWndMsg searches the class's map and hands unhandled
 * commands to the application; the rest falls through to DefWindowProc and the procedure saved at
 * subclass time. FromHandle gives out temporary wrappers for handles no object owns. On
 * WM_DESTROY, or when the object dies first, the original procedure is restored before Detach
 * clears it.
 */
#include "platform/framework/cwnd.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/framework/controls.h"
#include "platform/framework/cwinapp.h"

namespace {

// Objects that claimed a handle through Attach; the map does not own them.
std::map<HWND, CWnd*>& Permanent() {
    static std::map<HWND, CWnd*> map;
    return map;
}

// Temporary objects for windows the program did not attach; dropped once their window goes.
std::map<HWND, std::unique_ptr<CWnd>>& Temporary() {
    static std::map<HWND, std::unique_ptr<CWnd>> map;
    return map;
}

// True for a control with a positive id, of the Button class, and of the plain or default
// push-button type, so check boxes and radio buttons are left out.
bool IsPushButton(HWND hWnd) {
    char className[16] = {};
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_STYLE));
    return ::GetDlgCtrlID(hWnd) > 0 &&
           (style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON && ::GetClassNameA(hWnd, className, sizeof className) &&
           std::string(className) == "Button";
}

}  // namespace

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::~CWnd() {
    // Only the object that owns the handle tears down; a temporary wrapper, or an object whose
    // handle another object took, leaves the window alone.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        // An object that dies before its window stops standing for it, and the window lives on.
        if (m_pfnSuper != nullptr)
            SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        // Detach clears m_pfnSuper, so the procedure is restored before it.
        Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    auto it = Permanent().find(hWnd);
    return it == Permanent().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (hWnd == nullptr)
        return nullptr;
    if (CWnd* p = FromHandlePermanent(hWnd))
        return p;
    auto& temporary = Temporary();
    // Every call drops wrappers whose window is gone, so a returned temporary pointer stays valid
    // only until a later call finds its window destroyed; callers must not keep it.
    std::erase_if(temporary, [](const auto& entry) { return !IsWindow(entry.first); });
    auto& slot = temporary[hWnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hWnd;
    }
    return slot.get();
}

// Refuses a null handle and a second handle for the same object.
BOOL CWnd::Attach(HWND hWnd) {
    if (hWnd == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_hWnd = hWnd;
    Permanent()[hWnd] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr)
        Permanent().erase(hWnd);
    m_hWnd = nullptr;
    // Forgets the saved procedure too, so callers restore it first.
    m_pfnSuper = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Attach comes before the procedure swap, so the first message through AfxWndProc already
    // finds the object.
    if (!IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    // The previous procedure is kept for DefWindowProc.
    m_pfnSuper = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    return pParent ? SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID))) : FALSE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID) {
    // Only child windows are made: a parent is required, and nID goes in as the child's id through
    // the menu argument.
    if (m_hWnd != nullptr || pParentWnd == nullptr)
        return FALSE;
    HWND hWnd = ::CreateWindowExA(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd->m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), AfxGetInstanceHandle(), nullptr);
    if (hWnd == nullptr)
        return FALSE;
    return SubclassWindow(hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowTextA(m_hWnd, text); }

int CWnd::GetWindowText(CString& text) const {
    int length = ::GetWindowTextLengthA(m_hWnd);
    // Room for the terminator; the text kept is the count actually copied.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    int n = ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
    text = CString(std::string(buffer.data(), static_cast<std::size_t>(n)));
    return n;
}

void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }

void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
    DWORD style = GetStyle();
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    // FALSE when there is no window or nothing changes, for example when removing WS_BORDER from a
    // window that lacks it. The third argument is ignored.
    if (m_hWnd == nullptr || newStyle == style)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(newStyle));
    return TRUE;
}

void CWnd::InvalidateRect(const RECT* lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT, UINT, RECT*, const RECT*, BOOL bStretch) {
    // Every child whose id lies in nIDFirst..nIDLast gets WM_SIZEPARENT with a pointer to one
    // shared layout, which starts as the client rectangle. The other arguments are ignored.
    AFX_SIZEPARENTPARAMS layout;
    GetClientRect(&layout.rect);
    layout.bStretch = bStretch;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (id >= nIDFirst && id <= nIDLast)
            ::SendMessageA(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
}

BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    // Returns FALSE only when there is no window; the exchange itself reports nothing back.
    if (m_hWnd == nullptr)
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    // Each child gets a command-state query for its id, routed to pTarget, whose handler decides
    // the control's state.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CCmdUI state;
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
        state.m_hWnd = child;
        bool handled = pTarget && pTarget->OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state);
        // Only push buttons without a rule are disabled, and only when asked to.
        if (!handled && bDisableIfNoHndler && IsPushButton(child))
            ::EnableWindow(child, FALSE);
    }
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Saved and restored so that a message sent while another is being handled leaves Default
    // replaying the right one.
    CurrentMessage saved = m_current;
    m_current = {message, wParam, lParam};
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    m_current = saved;
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Notifications go only through OnNotify.
    if (message == WM_NOTIFY)
        return OnNotify(wParam, lParam, pResult);
    // The control a colour request is about answers it first.
    if (message == WM_CTLCOLORSTATIC) {
        // lParam is the static control's handle; only an object attached to it can answer.
        CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
        if (child != nullptr && child->OnChildNotify(message, wParam, lParam, pResult))
            return TRUE;
    }
    UINT code = 0;
    UINT id = 0;
    if (message == WM_COMMAND) {
        // A command packs the notification code in the high word and the id in the low word. Other
        // messages search with 0 for both, which FindEntry ignores for them.
        code = HIWORD(wParam);
        id = LOWORD(wParam);
    }
    if (const AFX_MSGMAP_ENTRY* e = FindEntry(message, code, id)) {
        *pResult = 0;
        // The result starts at 0 and the handler may set it.
        return e->pfn(this, wParam, lParam, pResult) ? TRUE : FALSE;
    }
    // Commands the window does not handle go on to the application's map.
    if (message == WM_COMMAND && AfxGetApp() != nullptr && AfxGetApp()->OnCmdMsg(id, code, nullptr)) {
        *pResult = 0;
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr)
        return FALSE;
    // Matches the header's code and sender id, not wParam.
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    if (e == nullptr)
        return FALSE;
    *pResult = 0;
    return e->pfn(this, wParam, lParam, pResult) ? TRUE : FALSE;
}

// Runs the control's own reflected colour handler if its map has one; the message argument is
// ignored, and code and id play no part for this message.
BOOL CWnd::OnChildNotify(UINT, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The colour request is the one message a parent reflects.
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
    if (e == nullptr)
        return FALSE;
    *pResult = 0;
    return e->pfn(this, wParam, lParam, pResult) ? TRUE : FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The procedure replaced at subclass time gets unhandled messages, so the control keeps its
    // own behaviour.
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Only meaningful inside WindowProc, which sets the current message.
LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

// These base handlers do what the window would do without the object.
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    // Handles without an object get the system default.
    if (wnd == nullptr)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // Checked again after the handler, which may itself have detached the object or let another
    // take the handle.
    if (message == WM_DESTROY && CWnd::FromHandlePermanent(hWnd) == wnd) {
        // The window is going: the object stops standing for it.
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wnd->m_pfnSuper));
        wnd->Detach();
        // Called last, after the object no longer stands for the window.
        wnd->PostNcDestroy();
    }
    return result;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Subclasses only on the first exchange; later ones find the handle already set.
    if (rControl.m_hWnd == nullptr)
        rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND control = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    // A missing control is skipped in both directions.
    if (control == nullptr)
        return;
    // Reading goes through a temporary wrapper when no object owns the control.
    if (pDX->m_bSaveAndValidate)
        CWnd::FromHandle(control)->GetWindowText(value);
    else
        ::SetWindowTextA(control, value);
}
