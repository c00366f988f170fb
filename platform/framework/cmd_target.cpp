/*
 * Looks up message-map entries through a class's map and then its bases' maps, and runs the first
 * match for commands routed to any command target. A command-state query can enable or disable its
 * control.
 */
#include "platform/framework/cmd_target.h"

// The root class: its runtime record has no base.
const CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", nullptr};

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The root map holds only the terminating entry, whose null handler ends every scan, and it
    // has no base map.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn != nullptr; ++e) {
            if (e->nMessage != message)
                continue;
            // Other messages match on the message alone; commands and notifications also need the
            // same code and an identifier within nID..nLastID, both ends included.
            if (message != WM_COMMAND && message != WM_NOTIFY)
                return e;
            if (e->nCode == code && e->nID <= id && id <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nCode, void* pExtra) {
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_COMMAND, nCode, nID);
    if (e == nullptr)
        return FALSE;
    // The handler's result value is thrown away; only whether it handled the command matters.
    LRESULT ignored = 0;
    // The identifier travels as wParam: a handler of a range needs it.
    return e->pfn(this, nID, reinterpret_cast<LPARAM>(pExtra), &ignored) ? TRUE : FALSE;
}

void CCmdUI::Enable(BOOL bOn) {
    EnableWindow(m_hWnd, bOn);
    // Records that a handler set the control's state.
    m_bEnableChanged = true;
}
