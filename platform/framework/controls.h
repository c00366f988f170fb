/*
 * Wraps combo box, slider, status bar and menu handles in small classes. The window ones send
 * messages through CWnd::SendMessage to their m_hWnd, so each needs that handle attached first, by
 * DDX_Control, SubclassDlgItem or Create. CMenu only holds a menu handle that it neither creates
 * nor destroys.
 */
#pragma once
// The framework's control classes: thin objects that speak to their control in messages.
#include "platform/framework/cwnd.h"

class CStatic : public CWnd {
    // Only gives the class its runtime record, so that IsKindOf can recognise it.
    DECLARE_DYNAMIC(CStatic)
};

class CComboBox : public CWnd {
public:
    int AddString(LPCTSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    int DeleteString(int index) { return static_cast<int>(SendMessage(CB_DELETESTRING, static_cast<WPARAM>(index))); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    // The search starts after the item at start; -1 searches the whole list.
    int FindStringExact(int start, LPCTSTR text) const {
        return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    void GetLBText(int index, CString& text) const;
};

class CSliderCtrl : public CWnd {
public:
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    // TRUE redraws the slider at the new position.
    void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    // Minimum and maximum go separately so that ranges past 65535 steps survive.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE) {
        SendMessage(TBM_SETRANGEMIN, FALSE, nMin);
        // Only the second message carries bRedraw, so the control redraws at most once, after both
        // ends are set.
        SendMessage(TBM_SETRANGEMAX, bRedraw, nMax);
    }
};

// The status bar control; with CCS_BOTTOM it places itself, whatever the rectangle says.
class CStatusBarCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        // No extended style and no window title; CreateEx fails without a parent.
        return CreateEx(0, "msctls_statusbar32", nullptr, dwStyle, rect, pParentWnd, nID);
    }
};

class CMenu {
public:
    HMENU m_hMenu = nullptr;
    BOOL Attach(HMENU hMenu) {
        // Refuses a null handle and a second handle; the caller must Detach the old one first.
        if (hMenu == nullptr || m_hMenu != nullptr)
            return FALSE;
        m_hMenu = hMenu;
        return TRUE;
    }
    // Gives the handle back and leaves the object empty; nothing is destroyed.
    HMENU Detach() {
        HMENU hMenu = m_hMenu;
        m_hMenu = nullptr;
        return hMenu;
    }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
    UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr) {
        return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL SetItemTip(UINT nID, LPCTSTR lpszTip) { return ::SetMenuItemTipA(m_hMenu, nID, lpszTip);
    }
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
        return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
    }
    UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
};
