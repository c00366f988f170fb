#pragma once
// The root of every class that has a message map: windows and the application.
#include "platform/framework/message_map.h"
#include "platform/framework/runtime_class.h"

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    static const CRuntimeClass classCCmdTarget;
    virtual const CRuntimeClass* GetRuntimeClass() const { return RUNTIME_CLASS(CCmdTarget); }
    BOOL IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }
    // Runs the handler of a command (or a command-state query) from this object's map.
    virtual BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The first entry, walking from this class's map to its bases', that matches.
    const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;
};

// A command-state query for one control: its handler may enable or disable it.
class CCmdUI {
public:
    UINT m_nID = 0;
    HWND m_hWnd = nullptr;
    bool m_bEnableChanged = false;
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
};
