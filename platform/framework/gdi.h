/*
 * CFont holds at most one font: CreateFontIndirect and Attach refuse while one is held, and
 * DeleteObject, which the destructor also calls, frees it and clears the member, so calling it
 * again returns FALSE. CDC wraps a device context it is handed and never frees it.
 */
#pragma once
// CFont and CDC: a font the object owns, and the device context a control paints with.
#include <utility>

#include "platform/winapi/winapi.h"

class CFont {
public:
    HFONT m_hObject = nullptr;

    CFont() = default;
    ~CFont() { DeleteObject(); }
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    operator HFONT() const { return m_hObject; }
    HFONT GetSafeHandle() const { return m_hObject; }
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont) {
        // A font already held makes this FALSE without creating one; a failed creation gives a
        // null handle, which Attach also refuses.
        return m_hObject == nullptr ? Attach(::CreateFontIndirectA(lpLogFont)) : FALSE;
    }
    BOOL Attach(HFONT hFont) {
        if (hFont == nullptr || m_hObject != nullptr)
            return FALSE;
        m_hObject = hFont;
        return TRUE;
    }
    BOOL DeleteObject() { return m_hObject ? ::DeleteObject(std::exchange(m_hObject, nullptr)) : FALSE; }
    int GetObject(int nCount, void* lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
};

class CDC {
public:
    HDC m_hDC = nullptr;

    explicit CDC(HDC hDC) : m_hDC(hDC) {}
    // Returns the font selected before.
    HGDIOBJ SelectObject(CFont* pFont) { return ::SelectObject(m_hDC, pFont ? pFont->m_hObject : nullptr); }
    COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
    int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
};
