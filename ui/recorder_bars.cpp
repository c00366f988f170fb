// The recorder window's two bars: the status bar along the bottom (with the input level in its
// part 1 while recording) and the labelled toolbar along the top.
#include <algorithm>
#include <cmath>

#include "platform/mci/mci.h"
#include "res/resource.h"
#include "res/toolbar_buttons.h"
#include "ui/recorder_dlg.h"

namespace {
constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | SBARS_SIZEGRIP | CCS_BOTTOM;
constexpr DWORD kToolBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
constexpr COLORREF kTransparent = RGB(255, 0, 255);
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
    m_wndToolBar.SetButtonStyle(ToolbarIndex(ID_RECORD), TBBS_CHECKBOX);
    m_wndToolBar.SetButtonStyle(ToolbarIndex(ID_PAUSE), TBBS_CHECKBOX);
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);

    HBITMAP hNormal = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_TOOLBAR_NORMAL));
    m_imlNormal.Create(kToolbarImageSize, kToolbarImageSize, ILC_COLORDDB | ILC_MASK, 16, 1);
    ImageList_AddMasked(m_imlNormal, hNormal, kTransparent);
    // The list the load made holds the resource's own images; it is ours to free now.
    ImageList_Destroy(reinterpret_cast<HIMAGELIST>(
        m_wndToolBar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imlNormal.m_hImageList))));

    HBITMAP hHot = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_TOOLBAR_HOT));
    m_imlHot.Create(kToolbarImageSize, kToolbarImageSize, ILC_COLORDDB | ILC_MASK, 16, 1);
    ImageList_AddMasked(m_imlHot, hHot, kTransparent);
    m_wndToolBar.SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imlHot.m_hImageList));

    DeleteObject(hHot);
    DeleteObject(hNormal);
}

// The input level: a bar of the recent peak on a -60..0 dBFS scale in the status bar's part 1,
// drawn by this window when the part asks (owner-drawn), only while recording.
namespace {
constexpr UINT kLevelTick = 100;  // ten updates a second: the meter follows speech
constexpr int kLevelPart = 1;
constexpr UINT kHoldTicks = 15;   // the hold mark stays a second and a half
constexpr double kFloorDb = -60.0;
constexpr int kClipMarkWidth = 6;
constexpr COLORREF kMeterBack = RGB(32, 32, 32);
constexpr COLORREF kMeterBar = RGB(0, 184, 72);
constexpr COLORREF kMeterHold = RGB(236, 236, 236);
constexpr COLORREF kClipLit = RGB(228, 0, 0);
constexpr COLORREF kClipUnlit = RGB(72, 72, 72);

double LevelDb(DWORD dwLevel) {
    return dwLevel == 0 ? -1000.0 : 20.0 * std::log10(static_cast<double>(dwLevel) / MCI_LEVEL_FULL_SCALE);
}

void Fill(HDC hDC, const RECT& rect, COLORREF color) {
    HBRUSH hBrush = CreateSolidBrush(color);
    FillRect(hDC, &rect, hBrush);
    DeleteObject(hBrush);
}
}  // namespace

void CRecorderDlg::StartLevel() {
    m_bLevelAsked = FALSE;
    m_bLevelWords = FALSE;
    m_dwLevel = 0;
    m_dwLevelHold = 0;
    m_nLevelHoldAge = 0;
    m_bLevelClipped = FALSE;
    ShowLevelTip(IDS_LEVEL_TIP);
    ResumeLevel();
}

// Which input the take listens to, for the eye (the tip) and for readers (the part's name).
void CRecorderDlg::ShowLevelTip(UINT nFormat) {
    CString strFormat;
    strFormat.LoadString(nFormat);
    CString strTip;
    strTip.Format(strFormat, static_cast<LPCTSTR>(m_strTakeInput));
    m_wndStatusBar.SendMessage(SB_SETTIPTEXTA, kLevelPart, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strTip)));
}

void CRecorderDlg::PauseLevel() {
    KillTimer(IDT_LEVEL);
    m_bLevelTicking = FALSE;
    m_bLevelAsked = FALSE;
    m_bLevelWords = FALSE;
    m_dwLevel = 0;
    m_dwLevelHold = 0;
    m_nLevelHoldAge = 0;
    ShowLevelTip(IDS_LEVEL_PAUSED);
    m_wndStatusBar.SendMessage(SB_SETTEXT, kLevelPart | SBT_OWNERDRAW, 0);
    CString strFormat;
    strFormat.LoadString(IDS_LEVEL_PAUSED);
    CString strValue;
    strValue.Format(strFormat, static_cast<LPCTSTR>(m_strTakeInput));
    m_wndStatusBar.SendMessage(SB_SETPARTVALUEA, kLevelPart, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strValue)));
}

void CRecorderDlg::ResumeLevel() {
    // Nobody sees a minimised or hidden window: it is not woken to draw; a paused take has nothing to show.
    if (m_bLevelTicking || !m_wave.m_bRecording || m_wave.m_bRecordPaused || IsIconic(m_hWnd) ||
        !IsWindowVisible(m_hWnd))
        return;
    SetTimer(IDT_LEVEL, kLevelTick, nullptr);  // the first reading comes with the first tick
    m_bLevelTicking = TRUE;
}

void CRecorderDlg::StopLevel() {
    KillTimer(IDT_LEVEL);
    m_bLevelTicking = FALSE;
    m_bLevelAsked = FALSE;
    m_bLevelWords = FALSE;
    m_wndStatusBar.SendMessage(SB_SETTEXT, kLevelPart, reinterpret_cast<LPARAM>(""));
    m_wndStatusBar.SendMessage(SB_SETPARTVALUEA, kLevelPart, reinterpret_cast<LPARAM>(""));
}

void CRecorderDlg::ShowLevel() {
    if (!m_wave.m_bRecording || m_wave.m_bRecordPaused || IsIconic(m_hWnd) || !IsWindowVisible(m_hWnd)) {
        KillTimer(IDT_LEVEL);  // the next recording tick starts it again once the window is seen
        m_bLevelTicking = FALSE;
        return;
    }
    m_dwLevel = m_wave.GetLevel();
    if (m_wave.GetClipped())
        m_bLevelClipped = TRUE;  // lit for the rest of the take
    if (m_dwLevel >= m_dwLevelHold || ++m_nLevelHoldAge > kHoldTicks) {
        m_dwLevelHold = m_dwLevel;
        m_nLevelHoldAge = 0;
    }
    // The part is painted again only when a mark moves by a pixel: a steady level costs no drawing.
    const LevelMarks marks = LevelLayout(m_rcLevelPart);
    if (!m_bLevelAsked || m_rcLevelPart.right <= m_rcLevelPart.left || !(marks == m_levelAsked)) {
        m_wndStatusBar.SendMessage(SB_SETTEXT, kLevelPart | SBT_OWNERDRAW, static_cast<LPARAM>(m_dwLevel));
        m_levelAsked = marks;
        m_bLevelAsked = TRUE;
    }
    LevelWords words;
    words.bBelowFloor = LevelDb(m_dwLevel) < kFloorDb;
    words.dbShown = words.bBelowFloor ? 0 : std::nearbyint(LevelDb(m_dwLevel));  // as "%.0f" rounds
    words.bClipped = m_bLevelClipped;
    words.strInput = m_strTakeInput;
    if (m_bLevelWords && words == m_levelWords)
        return;
    CString strValue;
    if (words.bBelowFloor)
        strValue = CString(MAKEINTRESOURCE(IDS_LEVEL_FLOOR));
    else
        strValue.Format(CString(MAKEINTRESOURCE(IDS_LEVEL_DB)), LevelDb(m_dwLevel));
    if (m_bLevelClipped)
        strValue += CString(MAKEINTRESOURCE(IDS_LEVEL_CLIPPED));
    CString strFormat;
    strFormat.LoadString(IDS_LEVEL_VALUE);
    CString strLevel = strValue;
    strValue.Format(strFormat, static_cast<LPCTSTR>(strLevel), static_cast<LPCTSTR>(m_strTakeInput));
    m_wndStatusBar.SendMessage(SB_SETPARTVALUEA, kLevelPart, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strValue)));
    m_levelWords = words;
    m_bLevelWords = TRUE;
}

CRecorderDlg::LevelMarks CRecorderDlg::LevelLayout(const RECT& rcPart) const {
    LevelMarks d;
    d.rcPart = rcPart;
    const int left = rcPart.left;
    const int nWidth = std::max<int>(0, rcPart.right - kClipMarkWidth - 2 - left);
    auto xOf = [&](DWORD dwLevel) {
        const double fraction = std::clamp((LevelDb(dwLevel) - kFloorDb) / -kFloorDb, 0.0, 1.0);
        return left + static_cast<int>(std::lround(fraction * nWidth));
    };
    d.xBar = xOf(m_dwLevel);
    d.xHold = xOf(m_dwLevelHold);
    d.bClipped = m_bLevelClipped;
    return d;
}

void CRecorderDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (nIDCtl != IDC_STATUSBAR || lpDrawItemStruct == nullptr || lpDrawItemStruct->itemID != kLevelPart)
        return;
    HDC hDC = lpDrawItemStruct->hDC;
    const RECT& rc = lpDrawItemStruct->rcItem;
    m_rcLevelPart = rc;
    const LevelMarks d = LevelLayout(rc);
    Fill(hDC, rc, kMeterBack);
    RECT scale = rc;
    scale.right -= kClipMarkWidth + 2;
    RECT bar = scale;
    bar.right = d.xBar;
    if (bar.right > bar.left)
        Fill(hDC, bar, kMeterBar);
    if (d.xHold > scale.left) {
        RECT hold{std::max<int>(scale.left, d.xHold - 2), scale.top, d.xHold, scale.bottom};
        Fill(hDC, hold, kMeterHold);
    }
    RECT clip{rc.right - kClipMarkWidth, rc.top, rc.right, rc.bottom};
    Fill(hDC, clip, d.bClipped ? kClipLit : kClipUnlit);
}

void CRecorderDlg::Uncheck(UINT nID) {
    if (m_wndToolBar.SendMessage(TB_ISBUTTONCHECKED, nID) == 1)
        m_wndToolBar.SendMessage(TB_CHECKBUTTON, nID, FALSE);
}

void CRecorderDlg::StopTransport() {
    KillTimer(IDT_PROGRESS);
    StopLevel();
    Uncheck(ID_RECORD);
    Uncheck(ID_PAUSE);
}
