/*
 * Reads one combo box entry into a CString, asking for its length first so the buffer holds the
 * text and its terminator.
 */
#include "platform/framework/controls.h"

#include <vector>

IMPLEMENT_DYNAMIC(CStatic, CWnd)

void CComboBox::GetLBText(int index, CString& text) const {
    LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    // An error length, such as for an index out of range, gives an empty string.
    if (length < 0) {
        text.Empty();
        return;
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    LRESULT n = SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    text = CString(std::string(buffer.data(), static_cast<std::size_t>(n < 0 ? 0 : n)));
}
