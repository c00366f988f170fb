#pragma once
// The common controls' records: toolbar buttons, tooltip requests, and image lists.
#include "platform/winapi/messages.h"
#include "platform/winapi/types.h"

struct TBBUTTON {
    int iBitmap = 0;
    int idCommand = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
    DWORD_PTR dwData = 0;
    INT_PTR iString = -1;  // an index in the toolbar's string pool, or -1 for no label
};

// A bitmap resource whose images TB_ADDBITMAP gives the toolbar.
struct TBADDBITMAP {
    HINSTANCE hInst = nullptr;
    UINT_PTR nID = 0;
};

// A tooltip asks its owner for the text of a tool (idFrom: the tool's command).
struct NMTTDISPINFOA {
    NMHDR hdr;
    LPSTR lpszText = nullptr;
    char szText[80] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};

// Our own trackbar messages: a picture of what the range stands for, drawn in the channel (the
// slider's track), and the words readers hear for its value.
// TBM_GETPEAKCOLUMNS: how many columns the channel holds at the screen's own pixels (what a strip
// should have to be drawn crisp). TBM_SETPEAKSTRIP: lParam a TBPEAKSTRIP (copied), or null to
// draw the plain channel again. TBM_SETVALUETEXT: lParam the value's words (copied), or null for
// the number. TBM_SETDESCRIPTION: lParam a short text alternative of the picture (copied).
constexpr UINT TBM_GETPEAKCOLUMNS = WM_USER + 0x180;
constexpr UINT TBM_SETPEAKSTRIP = WM_USER + 0x181;
constexpr UINT TBM_SETVALUETEXT = WM_USER + 0x182;
constexpr UINT TBM_SETDESCRIPTION = WM_USER + 0x183;

// A column of the strip: its lowest and highest sample on the 16-bit scale; -32768 or 32767 is clipped.
struct TBPEAK {
    short lo = 0;
    short hi = 0;
};

// Columns across the whole range, left to right; the first `known` are drawn, the rest are still
// to come (a take so far, a file being read) and stay plain.
struct TBPEAKSTRIP {
    const TBPEAK* peaks = nullptr;
    UINT columns = 0;
    UINT known = 0;
};

struct STYLESTRUCT {
    DWORD styleOld = 0;
    DWORD styleNew = 0;
};

// Image lists: equal-sized images cut from bitmaps; a masked add makes one colour transparent.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
// Returns the index of the first image added, or -1.
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbm, COLORREF crMask);
int ImageList_GetImageCount(HIMAGELIST himl);
BOOL ImageList_Destroy(HIMAGELIST himl);
