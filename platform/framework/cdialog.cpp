/*
 * Runs a modal dialog from a template resource. DoModal hands the object's address to the system
 * dialog, and at WM_INITDIALOG DialogProc attaches and subclasses the window so that later
 * messages reach the object's message map through the framework's window procedure. OnInitDialog
 * then fills the lists from the template's translated init data and loads the members into the
 * controls; OK saves them back before ending.
 */
#include "platform/framework/cdialog.h"

#include "platform/framework/cwinapp.h"
#include "platform/winapi/language.h"
#include "platform/winapi/resources.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
    // With no parent given, the application's main window owns the dialog (unless it is this one).
    CWnd* owner = m_pParentWnd;
    if (owner == nullptr && AfxGetMainWnd() != this)
        owner = AfxGetMainWnd();
    // The object's pointer travels as the init parameter and comes back as the lParam of
    // WM_INITDIALOG.
    return DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCE(m_nIDTemplate), owner ? owner->m_hWnd : nullptr,
                           &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    // Messages before WM_INITDIALOG, and any other message this procedure sees, get FALSE so the
    // default dialog handling applies.
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    dialog->SubclassWindow(hWnd);
    return dialog->OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    ExecuteDlgInit(m_nIDTemplate);
    UpdateData(FALSE);
    // TRUE lets the system give the focus to the first control.
    return TRUE;
}

BOOL CDialog::ExecuteDlgInit(UINT nIDTemplate) {
    const std::vector<DialogInitEntry>* entries = FindDialogInit(AfxGetResourceHandle(), nIDTemplate);
    // A template without init data is not an error.
    if (entries == nullptr)
        return TRUE;
    for (const DialogInitEntry& entry : *entries) {
        // The record's own number for "add this entry" stands for the list's add message.
        UINT message = entry.message == INIT_LIST_ADDSTRING ? CB_ADDSTRING : entry.message;
        std::string text = TranslateText(kDialogContext, entry.text);
        ::SendMessageA(::GetDlgItem(m_hWnd, entry.controlId), message, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    return TRUE;
}

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

void CDialog::OnOK() {
    // When saving the controls into the members fails, the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
