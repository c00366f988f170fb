#pragma once
// Inside the window system: an icon loaded from a resource, at the size it was asked for.
#include <QIcon>
#include <QSize>

struct IconObject {
    QIcon icon;  // every image of the resource
    QSize size;  // the size the caller asked for
    QPixmap Pixmap() const { return icon.pixmap(size); }
};
