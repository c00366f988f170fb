// What the window shows of the device: the clock texts, the times and the slider's range, the
// status bar's text. The other areas call down to these; they call none of them.
#include <algorithm>
#include <vector>

#include "res/resource.h"
#include "ui/recorder_dlg.h"

CString CRecorderDlg::FormatClock(DWORD dwMilliseconds) {
    DWORD s = dwMilliseconds / 1000;
    CString strClock;
    strClock.Format("%02d:%02d:%02d", static_cast<int>((s / 3600) % 24), static_cast<int>((s / 60) % 60),
                    static_cast<int>(s % 60));
    return strClock;
}

void CRecorderDlg::ShowTimes() {
    SetDlgItemTextA(m_hWnd, IDC_POSITION, m_strPosition);
    SetDlgItemTextA(m_hWnd, IDC_LENGTH, m_strLength);
    ShowSliderWords(static_cast<DWORD>(m_sliderPos.GetPos()) * 100);
}

void CRecorderDlg::ShowLength(DWORD dwLength) {
    // A length the device could not tell is shown as nothing, not as 17:02:47.
    if (dwLength == kNoLength)
        dwLength = 0;
    m_sliderPos.SetRange(0, static_cast<int>(dwLength / 100), FALSE);
    m_sliderPos.SetPos(0);
    m_strPosition = ZERO_CLOCK;
    m_strLength = FormatClock(dwLength);
    ShowTimes();
    ShowPeaks();
}

void CRecorderDlg::ShowStatusText(LPCTSTR lpszText) {
    if (m_wndStatusBar.m_hWnd != nullptr)
        m_wndStatusBar.SendMessage(SB_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CRecorderDlg::ShowStatusString(UINT nID) {
    CString strText;
    strText.LoadString(nID);
    ShowStatusText(strText);
}

namespace {
// Readable columns, whatever a screen's width: more would only cost the device's folding.
constexpr LRESULT kMostColumns = 8192;
// A read file's drawing is asked for again this often until all of it is read.
constexpr UINT kPeaksTick = 250;
// Below this a column is silent: -60 dB of full scale, as a silent take is told.
constexpr int kQuietBelow = static_cast<int>(MCI_LEVEL_SILENT_BELOW);
// A silent stretch is told when it lasts this long; at most this many of each kind are told.
constexpr DWORD kToldSilence = 1000;
constexpr int kMostTold = 5;

bool Quiet(const MCI_WAVE_PEAK& p) { return p.hi < kQuietBelow && p.lo > -kQuietBelow; }
bool Clips(const MCI_WAVE_PEAK& p) { return p.hi >= 32767 || p.lo <= -32768; }
}  // namespace

void CRecorderDlg::ShowSliderWords(DWORD dwPosition) {
    CString strWords;
    strWords.Format(CString(MAKEINTRESOURCE(IDS_SLIDER_VALUE)), static_cast<LPCTSTR>(FormatClock(dwPosition)),
                    static_cast<LPCTSTR>(m_strLength));
    m_sliderPos.SendMessage(TBM_SETVALUETEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strWords)));
}

void CRecorderDlg::OnHScroll(UINT, UINT, CWnd*) {
    // The thumb moves under the user's hand: readers hear where it is now.
    ShowSliderWords(static_cast<DWORD>(m_sliderPos.GetPos()) * 100);
    Default();
}

void CRecorderDlg::ShowPeaks() {
    const LRESULT nColumns = std::min(m_sliderPos.SendMessage(TBM_GETPEAKCOLUMNS), kMostColumns);
    std::vector<MCI_WAVE_PEAK> peaks(static_cast<size_t>(std::max<LRESULT>(nColumns, 0)));
    DWORD dwKnown = 0, dwLength = 0, dwReady = 0;
    if (peaks.empty() || !m_wave.GetPeaks(static_cast<DWORD>(peaks.size()), peaks.data(), dwKnown, dwLength, dwReady) ||
        dwLength == 0) {
        KillTimer(IDT_PEAKS);
        m_sliderPos.SendMessage(TBM_SETPEAKSTRIP, 0, 0);
        m_sliderPos.SendMessage(TBM_SETDESCRIPTION, 0, 0);
        return;
    }
    std::vector<TBPEAK> strip(peaks.size());
    for (size_t i = 0; i < peaks.size(); ++i)
        strip[i] = {peaks[i].lo, peaks[i].hi};
    TBPEAKSTRIP given;
    given.peaks = strip.data();
    given.columns = static_cast<UINT>(strip.size());
    given.known = dwKnown;
    m_sliderPos.SendMessage(TBM_SETPEAKSTRIP, 0, reinterpret_cast<LPARAM>(&given));

    // The text alternative: the length, the long silent stretches and the places that clip.
    auto At = [&](size_t c) { return FormatClock(static_cast<DWORD>(uint64_t{dwLength} * c / peaks.size())); };
    CString strAbout;
    strAbout.Format(CString(MAKEINTRESOURCE(IDS_DRAWING)), static_cast<LPCTSTR>(FormatClock(dwLength)));
    int nSilent = 0, nClips = 0;
    for (size_t c = 0; c < dwKnown;) {
        size_t end = c;
        if (Quiet(peaks[c])) {
            while (end < dwKnown && Quiet(peaks[end]))
                ++end;
            if (nSilent < kMostTold && uint64_t{dwLength} * (end - c) / peaks.size() >= kToldSilence) {
                CString strPart;
                strPart.Format(CString(MAKEINTRESOURCE(IDS_DRAWING_SILENT)), static_cast<LPCTSTR>(At(c)),
                               static_cast<LPCTSTR>(At(end)));
                strAbout += strPart;
                ++nSilent;
            }
        } else if (Clips(peaks[c])) {
            while (end < dwKnown && Clips(peaks[end]))
                ++end;
            if (nClips < kMostTold) {
                CString strPart;
                strPart.Format(CString(MAKEINTRESOURCE(IDS_DRAWING_CLIPS)), static_cast<LPCTSTR>(At(c)));
                strAbout += strPart;
                ++nClips;
            }
        } else {
            ++end;
        }
        c = end;
    }
    const BOOL bReading = dwReady < 1000 && !m_wave.m_bRecording;
    if (bReading) {
        CString strPart;
        strPart.Format(CString(MAKEINTRESOURCE(IDS_DRAWING_READING)), static_cast<unsigned long>(dwReady / 10));
        strAbout += strPart;
    }
    m_sliderPos.SendMessage(TBM_SETDESCRIPTION, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strAbout)));
    if (bReading)
        SetTimer(IDT_PEAKS, kPeaksTick, nullptr);
    else
        KillTimer(IDT_PEAKS);
}
