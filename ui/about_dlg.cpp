// The About box, and the recorder window's command that shows it.
#include "ui/about_dlg.h"

#include "res/resource.h"
#include "ui/recorder_dlg.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent), m_linkProduct(nullptr, FALSE) {}

CAboutDlg::~CAboutDlg() = default;

BOOL CAboutDlg::OnInitDialog() {
    m_linkProduct.SubclassDlgItem(IDC_PRODUCTLINK, this);
    m_linkProduct.m_strTarget = PRODUCT_URL;
    CDialog::OnInitDialog();
    return TRUE;
}

BOOL CAboutDlg::OnHelpInfo(HELPINFO*) { return FALSE; }

void CRecorderDlg::OnAbout() {
    // No parent: the application's main window, this one, owns the box.
    CAboutDlg dlgAbout;
    dlgAbout.DoModal();
}
