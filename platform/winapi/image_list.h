#pragma once
// Inside the window system: an image list's pictures, for the controls that show them.
#include <QPixmap>
#include <vector>

#include "platform/winapi/winapi.h"

struct ImageListObject {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    std::vector<QPixmap> images;
};

// The list behind a handle, or nullptr once it is destroyed (or was never made).
ImageListObject* LookupImageList(HIMAGELIST himl);
// How many image lists are alive: whoever made one must destroy it.
std::size_t LiveImageListCount();
