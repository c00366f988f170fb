// Takes that Miravell left behind when it ended while recording are offered back at the next
// start, the newest first and one per start; one the user takes becomes the current, unsaved take.
#include <algorithm>
#include <ctime>
#include <vector>

#include "platform/mci/takes.h"
#include "ui/recorder_dlg.h"

namespace {
constexpr const char* kSection = "Takes";

DWORD Stamp(const OrphanTake& take) { return static_cast<DWORD>(take.recorded); }
}  // namespace

// A take newer than any seen before (a fresh crash) is asked about first; otherwise the next
// older one than last time, wrapping round, so that one No does not hide all the others.
size_t CRecorderDlg::TakeToOffer(const std::vector<OrphanTake>& takes) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return 0;
    DWORD dwNewestSeen = pApp->GetProfileInt(kSection, "NewestSeen", 0);
    DWORD dwLastAsked = pApp->GetProfileInt(kSection, "LastAsked", 0);
    size_t nIndex = 0;
    if (Stamp(takes.front()) <= dwNewestSeen) {
        auto older = std::find_if(takes.begin(), takes.end(), [&](const OrphanTake& t) { return Stamp(t) < dwLastAsked; });
        nIndex = older == takes.end() ? 0 : static_cast<size_t>(older - takes.begin());
    }
    pApp->WriteProfileInt(kSection, "NewestSeen", static_cast<int>(std::max(dwNewestSeen, Stamp(takes.front()))));
    pApp->WriteProfileInt(kSection, "LastAsked", static_cast<int>(Stamp(takes[nIndex])));
    return nIndex;
}

LRESULT CRecorderDlg::OnOfferTakes(WPARAM, LPARAM) {
    // A take begun before the question came up is never put at risk by an answer.
    if (m_bUnsavedTake)
        return 0;
    // One question per start: two hundred takes must not mean two hundred questions before the
    // window can be used. The others wait for the next starts.
    std::vector<OrphanTake> takes = mciFindOrphanTakes();
    if (takes.empty())
        return 0;
    const OrphanTake& take = takes[TakeToOffer(takes)];
    char szWhen[64];
    std::tm local{};
    localtime_r(&take.recorded, &local);
    std::strftime(szWhen, sizeof szWhen, "%Y-%m-%d %H:%M", &local);
    CString strText;
    strText.Format("Miravell ended before a recording was saved (%s, recorded %s).\nOpen it now? No keeps it for later.",
                   static_cast<const char*>(FormatClock(take.dwLength)), szWhen);
    if (takes.size() > 1) {
        CString strMore;
        strMore.Format("\n%zu more %s kept for later.", takes.size() - 1, takes.size() == 2 ? "is" : "are");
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
