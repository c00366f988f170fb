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
