#pragma once
// CDialog: a window made from a dialog template and run modally.
#include "platform/framework/cwnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // Creates the window, runs it until it ends, and returns how it ended (-1: destroyed).
    virtual INT_PTR DoModal();
    // Adds the template's initial list entries and shows the members in the controls.
    virtual BOOL OnInitDialog();
    void EndDialog(int nResult);

protected:
    afx_msg virtual void OnOK();
    afx_msg virtual void OnCancel();
    // Sends each of the template's initial list entries to its control.
    BOOL ExecuteDlgInit(UINT nIDTemplate);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    static INT_PTR DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};
