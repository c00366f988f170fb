// Settings > Input: the inputs the device lists, read afresh each time the drop-down opens, with
// the chosen one checked; and the input each take comes from, named wherever the window speaks of it.
#include <algorithm>

#include "res/resource.h"
#include "ui/recorder_dlg.h"

namespace {
constexpr UINT kMaxInputs = ID_INPUT_LAST - ID_INPUT_FIRST + 1;

// A menu shows "&" as the mark of its access key: a name's own "&" is doubled.
CString MenuText(const CString& strLabel) {
    std::string text;
    for (char c : strLabel.str()) {
        text += c;
        if (c == '&')
            text += '&';
    }
    return CString(text);
}

CString Formatted(UINT nID, LPCTSTR lpszValue) {
    CString strFormat;
    strFormat.LoadString(nID);
    CString strText;
    strText.Format(strFormat, lpszValue);
    return strText;
}
}  // namespace

CString CRecorderDlg::InputLabel(UINT nInput) {
    WAVEINCAPSA caps;
    if (waveInGetDevCapsA(nInput, &caps, sizeof caps) != MMSYSERR_NOERROR)
        return CString();
    CString strName = caps.szPname;
    if (nInput == WAVE_MAPPER && strName.IsEmpty())
        return strName;
    if (strName.IsEmpty()) {
        CString strFormat;
        strFormat.LoadString(IDS_INPUT_STANDIN);
        strName.Format(strFormat, nInput + 1);
    }
    return caps.dwSource == WAVEIN_SOURCE_MONITOR ? Formatted(IDS_INPUT_MONITOR, strName) : strName;
}

UINT CRecorderDlg::ReadInputs() {
    const UINT nInputs = std::min(waveInGetNumDevs(), kMaxInputs);
    if (m_nInput == WAVE_MAPPER)
        return nInputs;
    // The same place first: two inputs of one name keep the one the user chose. One that left the
    // list stays chosen by its name; the device decides at Record what comes instead.
    UINT nFound = WAVE_INPUT_UNLISTED;
    if (m_nInput < nInputs && InputLabel(m_nInput) == m_strInput)
        nFound = m_nInput;
    for (UINT n = 0; n < nInputs && nFound == WAVE_INPUT_UNLISTED; ++n)
        if (InputLabel(n) == m_strInput)
            nFound = n;
    m_nInput = nFound;
    return nInputs;
}

void CRecorderDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || pPopupMenu->GetMenuItemID(0) != ID_INPUT_DEFAULT)
        return;
    while (pPopupMenu->DeleteMenu(0, MF_BYPOSITION)) {
    }
    const UINT nInputs = ReadInputs();
    CString strDefault = InputLabel(WAVE_MAPPER);
    if (strDefault.IsEmpty())
        strDefault.LoadString(IDS_INPUT_DEFAULT_UNNAMED);
    else
        strDefault = Formatted(IDS_INPUT_DEFAULT, strDefault);
    pPopupMenu->AppendMenu(MF_STRING, ID_INPUT_DEFAULT, MenuText(strDefault));
    // The device lists inputs first, then what the outputs play, which a line sets apart.
    BOOL bMonitors = FALSE;
    for (UINT n = 0; n < nInputs; ++n) {
        WAVEINCAPSA caps;
        if (waveInGetDevCapsA(n, &caps, sizeof caps) != MMSYSERR_NOERROR)
            continue;
        if (caps.dwSource == WAVEIN_SOURCE_MONITOR && !bMonitors) {
            pPopupMenu->AppendMenu(MF_SEPARATOR);
            bMonitors = TRUE;
        }
        pPopupMenu->AppendMenu(MF_STRING, ID_INPUT_FIRST + n, MenuText(InputLabel(n)));
    }
    // A choice no longer listed leaves the default checked: the next take comes from there.
    const UINT nChecked = m_nInput < nInputs ? ID_INPUT_FIRST + m_nInput : ID_INPUT_DEFAULT;
    pPopupMenu->CheckMenuRadioItem(ID_INPUT_DEFAULT, ID_INPUT_LAST, nChecked, MF_BYCOMMAND);
    AppendMixItems(pPopupMenu);
}

// Below the inputs and a line: the computer's sound in the take, where the device can hear it.
void CRecorderDlg::AppendMixItems(CMenu* pPopupMenu) {
    pPopupMenu->AppendMenu(MF_SEPARATOR);
    const DWORD dwWhyNot = m_wave.GetMixable();
    const BOOL bMono = ChosenValue(m_cbChannels, IDC_CHANNELS, 1) == 1;
    UINT nMixFlags = MF_STRING | (m_dwMix != MCI_WAVE_MIX_OFF ? MF_CHECKED : 0);
    UINT nApartFlags = MF_STRING | (m_dwMix == MCI_WAVE_MIX_APART && !bMono ? MF_CHECKED : 0);
    UINT nTip = 0;
    if (dwWhyNot != 0) {
        nMixFlags = MF_STRING | MF_GRAYED;
        nApartFlags = MF_STRING | MF_GRAYED;
        nTip = dwWhyNot == MCI_WAVE_MIX_NO_MONITOR ? IDS_MIX_NO_MONITOR : IDS_MIX_NO_SERVER;
    } else if (bMono) {
        nApartFlags = MF_STRING | MF_GRAYED;
    }
    pPopupMenu->AppendMenu(nMixFlags, ID_INPUT_MIX, CString(MAKEINTRESOURCE(IDS_INPUT_MIX)));
    pPopupMenu->AppendMenu(nApartFlags, ID_INPUT_APART, CString(MAKEINTRESOURCE(IDS_INPUT_APART)));
    if (nTip != 0) {
        pPopupMenu->SetItemTip(ID_INPUT_MIX, CString(MAKEINTRESOURCE(nTip)));
        pPopupMenu->SetItemTip(ID_INPUT_APART, CString(MAKEINTRESOURCE(nTip)));
    } else if (bMono) {
        pPopupMenu->SetItemTip(ID_INPUT_APART, CString(MAKEINTRESOURCE(IDS_APART_MONO)));
    }
}

void CRecorderDlg::OnMix() {
    // Off turns "apart" off with it: apart is a way of mixing.
    m_dwMix = m_dwMix == MCI_WAVE_MIX_OFF ? MCI_WAVE_MIX_ON : MCI_WAVE_MIX_OFF;
}

void CRecorderDlg::OnApart() {
    // Apart turns the mix on; off again, the two stay mixed.
    m_dwMix = m_dwMix == MCI_WAVE_MIX_APART ? MCI_WAVE_MIX_ON : MCI_WAVE_MIX_APART;
}

void CRecorderDlg::OnInput(UINT nID) {
    // A take that runs goes on from its input: the choice is for the next Record.
    if (nID == ID_INPUT_DEFAULT) {
        m_nInput = WAVE_MAPPER;
        m_strInput.Empty();
        return;
    }
    m_nInput = nID - ID_INPUT_FIRST;
    m_strInput = InputLabel(m_nInput);
}

void CRecorderDlg::ApplyInput() {
    // A number the device does not know is a choice that left its list: it is told so, and decides.
    if (m_nInput != WAVE_MAPPER && !m_wave.SetInput(m_nInput))
        m_wave.SetInput(WAVE_INPUT_UNLISTED);
    // A device opens with the input alone: only a mix is said.
    if (m_dwMix != MCI_WAVE_MIX_OFF)
        m_wave.SetMix(m_dwMix);
}

void CRecorderDlg::NoteTakeInput() {
    // The device decided at Record whether the chosen input was still there; the window only tells.
    CString strGoneInput;
    if (m_wave.GetInputGone() && m_nInput != WAVE_MAPPER) {
        strGoneInput = m_strInput;
        m_nInput = WAVE_MAPPER;
        m_strInput.Empty();
    }
    m_nTakeInput = m_wave.GetInput();
    if (m_nTakeInput != WAVE_MAPPER && m_nTakeInput == m_nInput) {
        m_strTakeInput = m_strInput;
    } else {
        // The default's name now: the desktop may have changed it since the menu was open.
        if (m_nTakeInput == WAVE_MAPPER)
            ReadInputs();
        m_strTakeInput = InputLabel(m_nTakeInput);
        if (m_strTakeInput.IsEmpty())
            m_strTakeInput.LoadString(IDS_INPUT_DEFAULT_NAME);
    }
    // The level's tip and the silent take's word name both sources.
    if (m_dwMix != MCI_WAVE_MIX_OFF)
        m_strTakeInput = Formatted(IDS_INPUT_AND_COMPUTER, m_strTakeInput);
    if (!strGoneInput.IsEmpty()) {
        CString strFormat;
        strFormat.LoadString(IDS_INPUT_GONE);
        CString strText;
        strText.Format(strFormat, static_cast<LPCTSTR>(strGoneInput), static_cast<LPCTSTR>(m_strTakeInput));
        MessageBoxA(nullptr, strText, "Miravell", MB_ICONINFORMATION);
    }
}

BOOL CRecorderDlg::FollowMovedInput() {
    CString strMoved = m_wave.GetMovedInput().c_str();
    if (!strMoved.IsEmpty() && m_dwMix != MCI_WAVE_MIX_OFF)
        strMoved = Formatted(IDS_INPUT_AND_COMPUTER, strMoved);
    if (strMoved.IsEmpty() || strMoved == m_strTakeInput)
        return FALSE;
    m_strTakeInput = strMoved;
    return TRUE;
}
