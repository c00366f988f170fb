#pragma once
// CFileDialog: the desktop's file dialog, to open a file or to save one under a new name.
#include <string>

#include "platform/framework/cwnd.h"
#include "platform/winapi/winapi.h"

class CFileDialog {
public:
    // lpszFilter: "description|patterns|" pairs, as many as wanted, the patterns split by ';'.
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when the user confirmed a name, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    // The full path of the chosen file.
    CString GetPathName() const { return CString(m_szFileName); }

    OPENFILENAMEA m_ofn;

private:
    BOOL m_bOpenFileDialog;
    CWnd* m_pParentWnd;
    std::string m_strFilter;
    std::string m_strDefExt;
    char m_szFileName[4096] = {};
};
