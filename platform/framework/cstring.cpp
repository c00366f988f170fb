/*
 * Formats printf-style text into the string and loads string resources into it.
 */
#include "platform/framework/cstring.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/winapi/winapi.h"

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // A first pass on a copy of the arguments measures the result, since a va_list can be walked
    // only once; a negative count gives an empty string.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buffer(static_cast<std::size_t>(n > 0 ? n : 0) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    m_text.assign(buffer.data(), static_cast<std::size_t>(n > 0 ? n : 0));
}

BOOL CString::LoadString(UINT id) {
    char buffer[1024];
    int n = LoadStringA(nullptr, id, buffer, sizeof buffer);
    // A missing resource yields 0 characters, and a text longer than 1023 bytes is cut to fit the
    // buffer.
    m_text.assign(buffer, static_cast<std::size_t>(n));
    return n > 0;
}
