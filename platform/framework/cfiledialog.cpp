#include "platform/framework/cfiledialog.h"

#include <cstring>

#include "platform/framework/cwinapp.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_pParentWnd(pParentWnd), m_strDefExt(lpszDefExt ? lpszDefExt : "") {
    if (lpszFileName != nullptr)
        std::strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
    // The dialog record takes its pairs split by zeros, where the program writes bars.
    m_strFilter = lpszFilter ? lpszFilter : "";
    for (char& c : m_strFilter)
        if (c == '|')
            c = '\0';
    m_strFilter.push_back('\0');
    m_ofn.lpstrFilter = m_strFilter.empty() || m_strFilter[0] == '\0' ? nullptr : m_strFilter.c_str();
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrDefExt = m_strDefExt.empty() ? nullptr : m_strDefExt.c_str();
    m_ofn.Flags = dwFlags;
}

INT_PTR CFileDialog::DoModal() {
    // With no parent given, the dialog sits over the application's main window.
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    m_ofn.hwndOwner = owner ? owner->m_hWnd : nullptr;
    BOOL bChosen = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
    return bChosen ? IDOK : IDCANCEL;
}
