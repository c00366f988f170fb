// Takes that Miravell left behind when it ended while recording are offered back at the next
// start, newest first; one the user takes becomes the current, unsaved take.
#include <ctime>

#include "platform/mci/takes.h"
#include "ui/recorder_dlg.h"

LRESULT CRecorderDlg::OnOfferTakes(WPARAM, LPARAM) {
    // A take begun before the question came up is never put at risk by an answer.
    if (m_bUnsavedTake)
        return 0;
    for (const OrphanTake& take : mciFindOrphanTakes()) {
        char szWhen[64];
        std::tm local{};
        localtime_r(&take.recorded, &local);
        std::strftime(szWhen, sizeof szWhen, "%Y-%m-%d %H:%M", &local);
        CString strText;
        strText.Format("Miravell ended before a recording was saved (%s, recorded %s).\nOpen it now? No keeps it for later.",
                       static_cast<const char*>(FormatClock(take.dwLength)), szWhen);
        if (MessageBoxA(m_hWnd, strText, "Miravell", MB_YESNO | MB_ICONQUESTION) != IDYES)
            continue;
        if (m_wave.Open(take.path.c_str())) {
            m_bUnsavedTake = TRUE;
            ShowOpenedContent();
            // One take at a time: the others wait for the next start.
            break;
        }
    }
    return 0;
}
