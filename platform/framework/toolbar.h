#pragma once
// CToolBar: a toolbar control as a control bar of its parent: made from a toolbar resource,
// laid out along the top by RepositionBars, with labels kept in the control's string pool.
#include <map>
#include <memory>
#include <string>

#include "platform/framework/cwnd.h"

// Control-bar identifiers: RepositionBars lays out the children in this range.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;

// The bar's own styles, kept by the object; the control never sees them.
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALL = 0x0040FFFF;

constexpr UINT TBBS_CHECKBOX = TBSTYLE_CHECK;

class CToolBar : public CWnd {
public:
    ~CToolBar() override;

    // rcBorders is not used: the bar draws no borders of its own.
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, RECT rcBorders, UINT nID);
    // One button per resource entry, the i-th button showing image i of the resource's bitmap.
    BOOL LoadToolBar(UINT nIDResource);
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    void SetButtonStyle(int nIndex, UINT nStyle);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void GetItemRect(int nIndex, RECT* lpRect) const;

protected:
    // What the bar does not handle itself (notifications, commands) goes to its owner.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    // A tooltip shows the first piece of the command's string.
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);

    // Label text -> its index in the control's string pool, so each text is added once.
    std::unique_ptr<std::map<std::string, INT_PTR>> m_pStringMap;
    DWORD m_dwStyle = 0;

    DECLARE_MESSAGE_MAP()

private:
    // The control changes a button by taking it out and putting the new one in its place.
    void SetButton(int nIndex, const TBBUTTON& button);
    TBBUTTON GetButton(int nIndex) const;
};
