#pragma once
// Inside the window system: what stands behind a drawing object and a device context.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/winapi/winapi.h"

struct GdiObject {
    enum class Kind { Font, Bitmap, Brush };
    Kind kind = Kind::Font;
    bool stock = false;  // shared for the life of the process; DeleteObject leaves it
    QFont font;
    LOGFONTA logFont;
    QImage image;
    COLORREF color = 0;  // a solid brush's
};

// What a control paints with: the colour request's handler selects into it.
struct DeviceContext {
    HFONT font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    int bkMode = OPAQUE;
    QPainter* painter = nullptr;  // the surface an owner draws on, when it draws
};

// A font object for a Qt font, owned by the caller (a dialog owns its controls' font):
// DeleteObject leaves it, and its handle stops being valid when the owner lets it go.
struct GdiObjectRelease {
    void operator()(GdiObject* object) const;
};
using OwnedGdiObject = std::unique_ptr<GdiObject, GdiObjectRelease>;
OwnedGdiObject MakeFontObject(const QFont& font);

// The object behind a handle, or nullptr once it is deleted (or was never made).
GdiObject* LookupGdiObject(HGDIOBJ object);
