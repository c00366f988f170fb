#pragma once
// The framework's string: a byte string (UTF-8 on this platform) that reads as a C string.
#include <string>

#include "platform/winapi/types.h"

class CString {
public:
    CString() = default;
    // As in the original framework, a string resource's number made a pointer (MAKEINTRESOURCE)
    // loads that string, in the user's language.
    CString(const char* text) {
        if (text != nullptr && IS_INTRESOURCE(text))
            LoadString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(text)));
        else
            m_text = text ? text : "";
    }
    CString(const std::string& text) : m_text(text) {}

    operator LPCTSTR() const { return m_text.c_str(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const std::string& str() const { return m_text; }

    // printf-style formatting into the string.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Loads a string resource of the program; FALSE (and empty) when there is none.
    BOOL LoadString(UINT id);

    CString& operator=(const char* text) { m_text = text ? text : ""; return *this; }
    CString& operator+=(const char* text) { m_text += text ? text : ""; return *this; }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_text + (b ? b : "")); }
    friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }

private:
    std::string m_text;
};
