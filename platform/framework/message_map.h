#pragma once
// Message maps: each class's table from message, notification code and identifier to a
// handler, chained to its base class's table. Handlers are reached through small thunks
// that cast to the class that declared the entry.
#include "platform/winapi/winapi.h"

class CCmdTarget;
class CCmdUI;

// Set when a handler took the message; result is the message's result.
using AfxThunk = bool (*)(CCmdTarget* self, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AfxThunk pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The code a command-state query travels with (never a real notification).
constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFF;
// A message a parent hands back to the control it is about (the colour request) arrives
// at the control as this base plus the message.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The framework asks each bar in turn to take its place in the parent (RepositionBars).
constexpr UINT WM_SIZEPARENT = 0x0361;

#define afx_msg

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                               \
        using ThisClass = theClass;                                                 \
        using TheBaseClass = baseClass;                                             \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                    \
        {0, 0, 0, 0, nullptr}};                                                              \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                  \
    }

#define AFX_THUNK(body) [](CCmdTarget* self_, [[maybe_unused]] WPARAM wParam, [[maybe_unused]] LPARAM lParam, \
                           [[maybe_unused]] LRESULT* result) -> bool {                                      \
    [[maybe_unused]] auto* self = static_cast<ThisClass*>(self_);                                           \
    body;                                                                                                    \
    return true;                                                                                             \
}

#define ON_COMMAND(id, memberFxn) {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), AFX_THUNK(self->memberFxn())},
// A command of a range: the handler is given the command's identifier.
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn) \
    {WM_COMMAND, 0, static_cast<UINT>(idFirst), static_cast<UINT>(idLast), AFX_THUNK(self->memberFxn(static_cast<UINT>(LOWORD(wParam))))},
// The drop-down is lent to the handler for the message only.
#define ON_WM_INITMENUPOPUP()                                                                               \
    {WM_INITMENUPOPUP, 0, 0, 0, AFX_THUNK(CMenu menu; menu.m_hMenu = reinterpret_cast<HMENU>(wParam);         \
                                          self->OnInitMenuPopup(&menu, LOWORD(lParam), HIWORD(lParam) != 0))},
#define ON_BN_CLICKED(id, memberFxn) \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), static_cast<UINT>(id), AFX_THUNK(self->memberFxn())},
#define ON_CBN_SELCHANGE(id, memberFxn) \
    {WM_COMMAND, CBN_SELCHANGE, static_cast<UINT>(id), static_cast<UINT>(id), AFX_THUNK(self->memberFxn())},
#define ON_NOTIFY(code, id, memberFxn)                                                  \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     AFX_THUNK(self->memberFxn(reinterpret_cast<NMHDR*>(lParam), result))},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                           \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id), \
     AFX_THUNK(self->memberFxn(reinterpret_cast<CCmdUI*>(lParam)))},
#define ON_MESSAGE(message, memberFxn) {message, 0, 0, 0, AFX_THUNK(*result = self->memberFxn(wParam, lParam))},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, AFX_THUNK(self->OnTimer(static_cast<UINT_PTR>(wParam)))},
#define ON_WM_HSCROLL()                                                                            \
    {WM_HSCROLL, 0, 0, 0,                                                                          \
     AFX_THUNK(self->OnHScroll(LOWORD(wParam), HIWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam))))},
#define ON_WM_DRAWITEM() \
    {WM_DRAWITEM, 0, 0, 0, AFX_THUNK(self->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))},
#define ON_WM_HELPINFO() {WM_HELP, 0, 0, 0, AFX_THUNK(*result = self->OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam)))},
#define ON_NOTIFY_EX_RANGE(code, idFirst, idLast, memberFxn)                                                      \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(idFirst), static_cast<UINT>(idLast),                   \
     [](CCmdTarget* self_, WPARAM, LPARAM lParam, LRESULT* result) -> bool {                                     \
         auto* header = reinterpret_cast<NMHDR*>(lParam);                                                         \
         return static_cast<ThisClass*>(self_)->memberFxn(static_cast<UINT>(header->idFrom), header, result) != FALSE; \
     }},
// Point arguments are signed 16-bit coordinates packed in lParam.
#define AFX_POINT_OF(lParam) CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)))
#define ON_WM_NCHITTEST() {WM_NCHITTEST, 0, 0, 0, AFX_THUNK(*result = self->OnNcHitTest(AFX_POINT_OF(lParam)))},
#define ON_WM_LBUTTONDOWN() \
    {WM_LBUTTONDOWN, 0, 0, 0, AFX_THUNK(self->OnLButtonDown(static_cast<UINT>(wParam), AFX_POINT_OF(lParam)))},
#define ON_WM_SETCURSOR()                                                                                 \
    {WM_SETCURSOR, 0, 0, 0,                                                                               \
     AFX_THUNK(*result = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), \
                                           HIWORD(lParam)))},
// The control answers its parent's colour request itself; a NULL brush leaves it to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                           \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                               \
     [](CCmdTarget* self_, WPARAM wParam, LPARAM, LRESULT* result) -> bool {               \
         CDC dc(reinterpret_cast<HDC>(wParam));                                            \
         HBRUSH brush = static_cast<ThisClass*>(self_)->CtlColor(&dc, CTLCOLOR_STATIC);   \
         *result = reinterpret_cast<LRESULT>(brush);                                       \
         return brush != nullptr;                                                          \
     }},
