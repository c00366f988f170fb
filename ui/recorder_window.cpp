// The recorder window: construction, the message map, data exchange and initialisation.
#include "platform/mci/mci.h"
#include "platform/winapi/shell_folders.h"
#include "res/format_lists.h"
#include "res/resource.h"
#include "ui/recorder_dlg.h"

// Every item from ID_INPUT_DEFAULT to ID_INPUT_LAST goes to OnInput, the same range the input menu
// checks as radio items; the three format lists share one handler, and the device's MM_MCINOTIFY
// ends a play, a recording or a save in OnMciNotify.
BEGIN_MESSAGE_MAP(CRecorderDlg, CDialog)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_CBN_SELCHANGE(IDC_SAMPLERATE, OnFormatChosen)
    ON_CBN_SELCHANGE(IDC_BITS, OnFormatChosen)
    ON_CBN_SELCHANGE(IDC_CHANNELS, OnFormatChosen)
    ON_WM_TIMER()
    ON_WM_DRAWITEM()
    ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SLIDER, OnReleasedCaptureSlider)
    ON_WM_HSCROLL()
    ON_COMMAND(ID_PAUSE, OnPause)
    ON_COMMAND(ID_PLAY, OnPlay)
    ON_COMMAND(ID_RECORD, OnRecord)
    ON_COMMAND(ID_INPUT_MIX, OnMix)
    ON_COMMAND(ID_INPUT_APART, OnApart)
    ON_COMMAND(ID_STOP, OnStop)
    ON_COMMAND(ID_SAVE, OnSave)
    ON_COMMAND(ID_ABOUT, OnAbout)
    ON_WM_HELPINFO()
    ON_COMMAND(ID_HELP_CONTENTS, OnHelpContents)
    ON_COMMAND(ID_AUDIO_PROPERTIES, OnAudioProperties)
    ON_WM_INITMENUPOPUP()
    ON_COMMAND_RANGE(ID_INPUT_DEFAULT, ID_INPUT_LAST, OnInput)
    ON_COMMAND(ID_EXIT, OnExit)
    ON_MESSAGE(MM_MCINOTIFY, OnMciNotify)
    ON_MESSAGE(WM_OFFER_TAKES, OnOfferTakes)
END_MESSAGE_MAP()

CRecorderDlg::CRecorderDlg(CWnd* pParent)
    : CDialog(IDD_RECORDER, pParent), m_bShowTextLabels(FALSE), m_nStatusParts{0, 0}, m_bUnsavedTake(FALSE),
      m_dwLevel(0), m_dwLevelHold(0), m_nLevelHoldAge(0), m_bLevelClipped(FALSE), m_bLevelTicking(FALSE),
      m_nInput(WAVE_MAPPER), m_nTakeInput(WAVE_MAPPER) {
    m_strPosition = ZERO_CLOCK;
    m_strLength = ZERO_CLOCK;
    m_hIcon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
}

CRecorderDlg::~CRecorderDlg() = default;

void CRecorderDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SAMPLERATE, m_cbSampleRate);
    DDX_Control(pDX, IDC_BITS, m_cbBits);
    DDX_Control(pDX, IDC_CHANNELS, m_cbChannels);
    DDX_Control(pDX, IDC_SLIDER, m_sliderPos);
    DDX_Text(pDX, IDC_FILENAME, m_strFileName);
    DDX_Text(pDX, IDC_POSITION, m_strPosition);
    DDX_Text(pDX, IDC_LENGTH, m_strLength);
}

BOOL CRecorderDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    auto* pMenu = new CMenu;
    pMenu->Attach(LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MENU)));
    SetMenu(pMenu);
    pMenu->Detach();  // the menu belongs to the window's menu bar from now on
    // Without the Detach, deleting the wrapper would destroy the menu now on the bar; the delete
    // frees only the CMenu object.
    delete pMenu;

    CreateStatusBar();
    CreateToolBar();

    m_linkHome.SubclassDlgItem(IDC_HOMELINK, this);
    m_linkHome.m_strTarget = MAKER_HOME_URL;

    SetIcon(m_hIcon, TRUE);
    auto hSmallIcon = static_cast<HICON>(LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                     LR_DEFAULTCOLOR));
    // The small icon is loaded at the size the system uses for small icons; the large one is the
    // icon loaded in the constructor.
    SetIcon(hSmallIcon, FALSE);

    m_strFileName = DefaultFolder() + "sample.wav";
    // Pushes the file name and the two zero clocks into their controls.
    UpdateData(FALSE);

    struct Default {
        CComboBox& list;
        WORD nList;
    };
    // Each list selects the entry whose text matches its default exactly; an entry not found
    // leaves the list unselected, and ApplyFormat then uses its own fallback values.
    for (const Default& d : {Default{m_cbChannels, IDC_CHANNELS}, Default{m_cbSampleRate, IDC_SAMPLERATE}, Default{m_cbBits, IDC_BITS}}) {
        int nIndex = d.list.FindStringExact(0, FormatDefault(d.nList).pszText);
        if (nIndex != CB_ERR)
            d.list.SetCurSel(nIndex);
    }

    UpdateDialogControls(this, FALSE);
    // The takes a crash left behind are offered once the window is up, not before it shows.
    PostMessage(WM_OFFER_TAKES);
    return TRUE;
}

CString CRecorderDlg::DefaultFolder() {
    // The recording is offered next to the program, whatever the length of its path, when the
    // user may write there (a build tree); an installed program offers the user's music folder.
    char szPath[4096];
    DWORD nLength = GetModuleFileNameA(nullptr, szPath, sizeof szPath);
    // A path that filled the buffer may be cut short, so it is dropped: a result of 4096 gives an
    // empty folder and the write check below is skipped.
    std::string strDir(szPath, nLength < sizeof szPath ? nLength : 0);
    // Keeps everything up to and including the last slash, so "/opt/rec/miravell" gives
    // "/opt/rec/"; a path with no slash gives an empty string.
    strDir.erase(strDir.rfind('/') == std::string::npos ? 0 : strDir.rfind('/') + 1);
    if (!strDir.empty() && IsFolderWritableA(strDir.c_str()))
        return CString(strDir);
    auto withSlash = [](std::string folder) { return CString(folder.back() == '/' ? folder : folder + "/"); };
    char szFolder[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_MYMUSIC, nullptr, SHGFP_TYPE_CURRENT, szFolder) == S_OK && IsFolderWritableA(szFolder))
        return withSlash(szFolder);
    // The profile folder is taken without a write check, as the last named folder.
    if (SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, szFolder) == S_OK)
        return withSlash(szFolder);
    // Reached only when the program's folder was empty or not writable and neither folder was
    // found; an empty result leaves "sample.wav" as a bare name.
    return CString(strDir);
}
