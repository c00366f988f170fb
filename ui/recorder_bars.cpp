// The recorder window's two bars: the status bar along the bottom and the labelled
// toolbar along the top.
#include "res/resource.h"
#include "ui/recorder_dlg.h"

namespace {
constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | SBARS_SIZEGRIP | CCS_BOTTOM;
constexpr DWORD kToolBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
constexpr COLORREF kTransparent = RGB(255, 0, 255);
constexpr int kButtonImage = 24;
}  // namespace

void CRecorderDlg::CreateStatusBar() {
    RECT rect;
    GetWindowRect(&rect);
    rect.top = rect.bottom - 25;
    m_wndStatusBar.Create(kStatusBarStyle, rect, this, IDC_STATUSBAR);

    GetWindowRect(&rect);
    int nWidth = rect.right - rect.left;
    m_nStatusParts[0] = (nWidth / 4) * 3;
    m_nStatusParts[1] = -1;
    m_wndStatusBar.SendMessage(SB_SETPARTS, 2, reinterpret_cast<LPARAM>(m_nStatusParts));

    ShowStatusString(IDS_READY);
}

void CRecorderDlg::CreateToolBar() {
    m_bShowTextLabels = TRUE;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, RECT{}, AFX_IDW_TOOLBAR))
        return;
    if (!m_wndToolBar.LoadToolBarWithLabels(IDR_TOOLBAR))
        return;
    m_wndToolBar.ShowWindow(SW_SHOW);
    m_wndToolBar.SetButtonStyle(1, TBBS_CHECKBOX);
    m_wndToolBar.SetButtonStyle(4, TBBS_CHECKBOX);
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);

    HBITMAP hNormal = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_TOOLBAR_NORMAL));
    m_imlNormal.Create(kButtonImage, kButtonImage, ILC_COLORDDB | ILC_MASK, 16, 1);
    ImageList_AddMasked(m_imlNormal, hNormal, kTransparent);
    // The list the load made holds the resource's own images; it is ours to free now.
    ImageList_Destroy(reinterpret_cast<HIMAGELIST>(
        m_wndToolBar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imlNormal.m_hImageList))));

    HBITMAP hHot = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_TOOLBAR_HOT));
    m_imlHot.Create(kButtonImage, kButtonImage, ILC_COLORDDB | ILC_MASK, 16, 1);
    ImageList_AddMasked(m_imlHot, hHot, kTransparent);
    m_wndToolBar.SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imlHot.m_hImageList));

    DeleteObject(hHot);
    DeleteObject(hNormal);
}
