// Takes that Miravell left behind when it ended while recording are offered back at the next
// start: one question per start, for the newest; one the user takes becomes the current, unsaved take.
#include <ctime>
#include <vector>

#include "audio/takes.h"
#include "res/resource.h"
#include "ui/recorder_dlg.h"

LRESULT CRecorderDlg::OnOfferTakes(WPARAM, LPARAM) {
    // A take begun before the question came up is never put at risk by an answer.
    if (m_bUnsavedTake)
        return 0;
    // One question per start: two hundred takes must not mean two hundred questions before the
    // window can be used. The others wait for the next starts.
    std::vector<OrphanTake> takes = CTakes::FindOrphans();
    if (takes.empty())
        return 0;
    // The newest: the take most likely to be the one the user is missing.
    const OrphanTake& take = takes.front();
    char szWhen[64];
    std::tm local{};
    localtime_r(&take.recorded, &local);
    std::strftime(szWhen, sizeof szWhen, "%Y-%m-%d %H:%M", &local);
    CString strText;
    strText.Format(CString(MAKEINTRESOURCE(IDS_TAKE_LEFT)), static_cast<const char*>(FormatClock(take.dwLength)), szWhen);
    if (takes.size() == 2)
        strText += CString(MAKEINTRESOURCE(IDS_TAKE_ONE_MORE));
    if (takes.size() > 2) {
        CString strMore;
        strMore.Format(CString(MAKEINTRESOURCE(IDS_TAKES_MORE)), takes.size() - 1);
        strText += strMore;
    }
    if (MessageBoxA(m_hWnd, strText, "Miravell", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    if (m_wave.Open(take.path.c_str())) {
        m_bUnsavedTake = TRUE;
        ShowOpenedContent();
    }
    return 0;
}
