/*
 * CToolBar drives the toolbar control by sending it messages. CreateEx must come first, as
 * LoadToolBar fails without a window; LoadToolBar then sets the sizes, adds the resource bitmap
 * and one button per entry. Button edits read a button, change it and put it back at the same
 * index. Labels go through m_pStringMap so each text enters the control's string pool once.
 * RepositionBars reaches OnSizeParent to stack the bar at the top, and tooltip requests are
 * answered from the command's string resource.
 */
#include "platform/framework/toolbar.h"

#include <cstring>
#include <vector>

#include "platform/framework/cwinapp.h"
#include "platform/winapi/resources.h"

namespace {
constexpr LONG kButtonMargin = 7;  // a button is its image and this much around it
}  // namespace

BEGIN_MESSAGE_MAP(CToolBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_NOTIFY_EX_RANGE(TTN_GETDISPINFOA, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

CToolBar::~CToolBar() = default;

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, RECT, UINT nID) {
    // Only the bar's own style bits are kept; the rest, with the control flags below, go to the
    // control.
    m_dwStyle = dwStyle & CBRS_ALL;
    // The parent does not place the control: RepositionBars does.
    DWORD style = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    // The bar's tooltip style is carried over into the control's own tooltip style.
    if (m_dwStyle & CBRS_TOOLTIPS)
        style |= TBSTYLE_TOOLTIPS;
    // The empty rectangle is fine: OnSizeParent gives the bar its real place.
    return CWnd::CreateEx(0, "ToolbarWindow32", nullptr, style, RECT{}, pParentWnd, nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    const ToolbarTemplate* t = FindToolbar(AfxGetResourceHandle(), nIDResource);
    if (m_hWnd == nullptr || t == nullptr || t->version != 1)
        return FALSE;
    std::vector<TBBUTTON> buttons;
    int nImage = 0;
    for (UINT id : t->buttons) {
        TBBUTTON button;
        button.idCommand = static_cast<int>(id);
        // Identifier 0 becomes a separator that uses no image, so nImage counts only buttons:
        // entries 10, 0, 11 give images 0 and 1.
        if (id == 0) {
            button.fsStyle = TBSTYLE_SEP;
        } else {
            button.fsStyle = TBSTYLE_BUTTON;
            button.fsState = TBSTATE_ENABLED;
            button.iBitmap = nImage++;
        }
        buttons.push_back(button);
    }
    // Example: 16 by 15 images give 23 by 22 buttons.
    SetSizes(SIZE{t->width + kButtonMargin, t->height + kButtonMargin}, SIZE{t->width, t->height});
    TBADDBITMAP bitmap{AfxGetResourceHandle(), nIDResource};
    // The bitmap goes in before the buttons, which refer to its images by index; a failure here
    // returns FALSE with no buttons added.
    if (SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(nImage), reinterpret_cast<LPARAM>(&bitmap)) == -1)
        return FALSE;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    return static_cast<BOOL>(SendMessage(TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())));
}

TBBUTTON CToolBar::GetButton(int nIndex) const {
    TBBUTTON button;
    SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
    return button;
}

void CToolBar::SetButton(int nIndex, const TBBUTTON& button) {
    SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex));
    SendMessage(TB_INSERTBUTTONA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
    // The index must name an existing button of the control.
    if (lpszText == nullptr || nIndex < 0 || nIndex >= SendMessage(TB_BUTTONCOUNT))
        return FALSE;
    if (!m_pStringMap)
        m_pStringMap = std::make_unique<std::map<std::string, INT_PTR>>();
    // A label used before reuses its pool index instead of adding the text again.
    auto it = m_pStringMap->find(lpszText);
    if (it == m_pStringMap->end()) {
        std::string pool(lpszText);
        pool.push_back('\0');  // the pool list ends with an empty string
        INT_PTR nString = SendMessage(TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(pool.c_str()));
        if (nString == -1)
            return FALSE;
        it = m_pStringMap->emplace(lpszText, nString).first;
    }
    TBBUTTON button = GetButton(nIndex);
    button.iString = it->second;
    SetButton(nIndex, button);
    return TRUE;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    TBBUTTON button = GetButton(nIndex);
    // The low byte of nStyle is the control style; from the high word only the checked bit is
    // taken, other state bits stay as they were.
    button.fsStyle = LOBYTE(nStyle);
    button.fsState = static_cast<BYTE>((button.fsState & ~TBSTATE_CHECKED) | (HIWORD(nStyle) & TBSTATE_CHECKED));
    SetButton(nIndex, button);
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    // Each size is packed with the width in the low word and the height in the high word.
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(static_cast<WORD>(sizeImage.cx), static_cast<WORD>(sizeImage.cy)));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(static_cast<WORD>(sizeButton.cx), static_cast<WORD>(sizeButton.cy)));
}

void CToolBar::GetItemRect(int nIndex, RECT* lpRect) const {
    SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only these two messages are passed on; the parent's result goes back to the sender.
    if (message == WM_NOTIFY || message == WM_COMMAND) {
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        return ::SendMessageA(::GetParent(m_hWnd), message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CToolBar::OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    SIZE size;
    SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    RECT& room = layout->rect;
    // Stretching takes the whole remaining width; otherwise the control's own widest size.
    LONG width = layout->bStretch ? room.right - room.left : size.cx;
    // The bar takes the top of what is left.
    ::MoveWindow(m_hWnd, room.left, room.top, width, size.cy, TRUE);
    // Moving the top down hands the rest to the next bar: room from 0 and a 28-high bar leave room
    // from 28.
    room.top += size.cy;
    return 0;
}

BOOL CToolBar::OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult) {
    CString strCommand;
    // Without a string the request is reported as not taken.
    if (!strCommand.LoadString(nID))
        return FALSE;
    // Example: "Open a file\nOpen" gives "Open a file"; with no newline find gives npos and the
    // whole string is kept.
    std::string strTip = strCommand.str().substr(0, strCommand.str().find('\n'));
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    // Longer text is cut to leave room for the terminator.
    std::size_t n = std::min(strTip.size(), sizeof info->szText - 1);
    std::memcpy(info->szText, strTip.data(), n);
    info->szText[n] = '\0';
    *pResult = 0;
    return TRUE;
}
