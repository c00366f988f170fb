#pragma once
// CAboutDlg: the About box, with the product page as a link.
#include "platform/framework/afx.h"
#include "ui/static_link.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* pParent = nullptr);
    ~CAboutDlg() override;

protected:
    BOOL OnInitDialog() override;
    // F1 does nothing here either.
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

    CStaticLink m_linkProduct;

    DECLARE_MESSAGE_MAP()
};
