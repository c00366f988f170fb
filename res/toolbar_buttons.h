#pragma once
// Toolbar 135: its buttons left to right and the size of their images. The resource is made
// from this, and the window finds its check buttons (Record, Pause) by their place in it.
#include "platform/winapi/types.h"
#include "res/resource.h"

inline constexpr UINT kToolbarButtons[] = {ID_SAVE, ID_RECORD, ID_STOP, ID_PLAY, ID_PAUSE, ID_ABOUT};
inline constexpr int kToolbarImageSize = 24;  // square, in pixels

// A command's button index on the toolbar; -1 when it has none.
constexpr int ToolbarIndex(UINT nID) {
    for (int i = 0; i < static_cast<int>(sizeof kToolbarButtons / sizeof kToolbarButtons[0]); ++i)
        if (kToolbarButtons[i] == nID)
            return i;
    return -1;
}
