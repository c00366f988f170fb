/*
 * Each class using IMPLEMENT_DYNAMIC gets one static CRuntimeClass whose base pointer points at
 * its base class's record, forming a chain. IsDerivedFrom walks that chain starting at the class
 * itself, so a class counts as derived from itself.
 */
#pragma once
// Run-time class information: a class's name and its base, for the classes that ask for it.
#include "platform/winapi/types.h"

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
        for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
            if (c == pBaseClass)
                return TRUE;
        return FALSE;
    }
};

#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)

#define DECLARE_DYNAMIC(theClass)                \
public:                                          \
    static const CRuntimeClass class##theClass; \
    const CRuntimeClass* GetRuntimeClass() const override;

// The base class must declare its own record, as RUNTIME_CLASS(baseClass) names that static
// member.
#define IMPLEMENT_DYNAMIC(theClass, baseClass)                                          \
    const CRuntimeClass theClass::class##theClass = {#theClass, RUNTIME_CLASS(baseClass)}; \
    const CRuntimeClass* theClass::GetRuntimeClass() const { return RUNTIME_CLASS(theClass); }
