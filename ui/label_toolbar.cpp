// The labelled toolbar: labels from the command strings, one size for every button.
#include "ui/label_toolbar.h"

#include <string>

#include "res/toolbar_buttons.h"

namespace {

// The last non-empty piece of a string split at line feeds; empty when there is none.
std::string LastPiece(const std::string& text) {
    std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos)
        return {};
    std::size_t start = text.rfind('\n', end);
    start = start == std::string::npos ? 0 : start + 1;
    return text.substr(start, end + 1 - start);
}

}  // namespace

CLabelToolBar::~CLabelToolBar() = default;

BOOL CLabelToolBar::LoadToolBarWithLabels(UINT nIDResource) {
    BOOL bLoaded = LoadToolBar(nIDResource);
    if (!bLoaded)
        return FALSE;
    ModifyStyle(0, TBSTYLE_FLAT);
    // Labels set before belong to an earlier load: register them afresh.
    m_pStringMap.reset();

    int nCount = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    for (int i = nCount - 1; i >= 0; --i) {
        TBBUTTON button{};
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        if ((button.fsStyle & TBSTYLE_SEP) || button.idCommand == 0)
            continue;
        CString strCommand;
        if (!strCommand.LoadString(static_cast<UINT>(button.idCommand)) || strCommand.IsEmpty())
            continue;
        std::string strLabel = LastPiece(strCommand.str());
        if (!strLabel.empty())
            SetButtonText(i, strLabel.c_str());
    }

    LONG cxMax = 0;
    LONG cyMax = 0;
    for (int i = nCount - 1; i >= 0; --i) {
        RECT rect;
        GetItemRect(i, &rect);
        LONG cx = rect.right > rect.left ? rect.right - rect.left : rect.left - rect.right;
        LONG cy = rect.bottom > rect.top ? rect.bottom - rect.top : rect.top - rect.bottom;
        cxMax = std::max(cxMax, cx + 2);
        cyMax = std::max(cyMax, cy + 4);
    }
    SetSizes(SIZE{cxMax, cyMax}, SIZE{kToolbarImageSize, kToolbarImageSize});
    return bLoaded;
}

BOOL CLabelToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // No button drops down a menu.
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader != nullptr && pHeader->code == TBN_DROPDOWN)
        return FALSE;
    return CToolBar::OnNotify(wParam, lParam, pResult);
}
