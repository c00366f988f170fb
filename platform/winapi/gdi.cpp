// Drawing objects: fonts with their descriptions, bitmaps from resources, the null brush,
// and the selections of a device context.
#include <QApplication>
#include <QFontInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "platform/winapi/gdi_object.h"
#include "platform/winapi/resources.h"

namespace {

// Objects made by the calls below and not yet deleted; anything else is not ours to touch.
std::set<const GdiObject*>& LiveGdiObjects() {
    // The registry of objects made here and not yet deleted, as a function-local static so it
    // exists at its first use.
    static std::set<const GdiObject*> live;
    return live;
}

// Registers the object and hands ownership to the caller as a raw handle. The registry entry is
// what lets LookupGdiObject, GetObjectA and DeleteObject accept the handle later.
GdiObject* Adopt(std::unique_ptr<GdiObject> object) {
    LiveGdiObjects().insert(object.get());
    return object.release();
}

// Builds the description GetObjectA returns for a font made from Qt. The height is negative, which
// the window system reads as character height in pixels. It comes from QFontInfo, so a point-sized
// font still reports its resolved pixels. The face name is cut to LF_FACESIZE - 1 bytes.
LOGFONTA Describe(const QFont& font) {
    LOGFONTA lf;
    lf.lfHeight = -QFontInfo(font).pixelSize();
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic();
    lf.lfUnderline = font.underline();
    lf.lfStrikeOut = font.strikeOut();
    QByteArray family = font.family().toUtf8().left(LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, family.constData(), static_cast<std::size_t>(family.size()));
    return lf;
}

// An empty face or a zero height keeps the desktop's default for it.
QFont FontFrom(const LOGFONTA& lf) {
    QFont font = QApplication::font();
    // strnlen bounds the face at LF_FACESIZE bytes, so a name that fills the array without a
    // terminator is read only within the array.
    std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    if (!face.empty())
        font.setFamily(QString::fromStdString(face));
    if (lf.lfHeight != 0)
        font.setPixelSize(std::abs(lf.lfHeight));
    // A weight of 0 keeps the default; other weights are clamped to Qt's 1..1000, so 700 stays
    // bold and 1200 becomes 1000.
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 1, 1000)));
    // Italic, underline and strike-out are always taken from the description, so a zero there
    // clears them even when the desktop font has them.
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

}  // namespace

// A handle counts only while it is in the registry; the set lookup compares pointers and never
// dereferences a deleted one.
GdiObject* LookupGdiObject(HGDIOBJ object) { return LiveGdiObjects().count(object) ? object : nullptr; }

// The owner's release skips the stock check that DeleteObject makes, so an owned font does go away
// when its owner lets it go.
void GdiObjectRelease::operator()(GdiObject* object) const {
    LiveGdiObjects().erase(object);
    delete object;
}

// Marked stock so that DeleteObject on the handle, by any code that received it, returns FALSE and
// leaves the owner's object alive.
OwnedGdiObject MakeFontObject(const QFont& font) {
    auto object = std::make_unique<GdiObject>();
    object->kind = GdiObject::Kind::Font;
    object->font = font;
    object->logFont = Describe(font);
    object->stock = true;
    return OwnedGdiObject(Adopt(std::move(object)));
}

// Keeps the caller's description as given, so GetObjectA returns exactly what was passed in; the
// Qt font is derived from it separately.
HFONT CreateFontIndirectA(const LOGFONT* lf) {
    if (lf == nullptr)
        return nullptr;
    auto object = std::make_unique<GdiObject>();
    object->kind = GdiObject::Kind::Font;
    object->font = FontFrom(*lf);
    object->logFont = *lf;
    return Adopt(std::move(object));
}

// Only numeric resource identifiers are looked up, and a string name yields nullptr. The data is
// decoded as BMP and stored as RGB32.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const EmbeddedFile* file = FindBitmap(instance, static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
    if (file == nullptr)
        return nullptr;
    QImage image = QImage::fromData(file->data, static_cast<int>(file->size), "BMP");
    if (image.isNull())
        return nullptr;
    auto object = std::make_unique<GdiObject>();
    object->kind = GdiObject::Kind::Bitmap;
    object->image = image.convertToFormat(QImage::Format_RGB32);
    return Adopt(std::move(object));
}

// Returns FALSE for anything unregistered, including an already deleted handle, and for stock
// objects. Otherwise it removes and frees the object, after which LookupGdiObject gives nullptr
// for that handle.
BOOL DeleteObject(HGDIOBJ object) {
    if (!LiveGdiObjects().count(object) || object->stock)
        return FALSE;
    LiveGdiObjects().erase(object);
    delete object;
    return TRUE;
}

// Only fonts describe themselves, and the buffer must hold a whole LOGFONTA; a smaller size gets 0
// and nothing is copied.
int GetObjectA(HGDIOBJ object, int size, void* buffer) {
    GdiObject* o = LookupGdiObject(object);
    if (o == nullptr || o->kind != GdiObject::Kind::Font || buffer == nullptr || size < static_cast<int>(sizeof(LOGFONTA)))
        return 0;
    std::memcpy(buffer, &o->logFont, sizeof(LOGFONTA));
    return sizeof(LOGFONTA);
}

// The null brush is made on the first call and kept for the process, and DeleteObject refuses it.
// Any other index returns nullptr.
HGDIOBJ GetStockObject(int index) {
    static GdiObject* nullBrush = [] {
        auto brush = std::make_unique<GdiObject>();
        brush->kind = GdiObject::Kind::Brush;
        brush->stock = true;
        return Adopt(std::move(brush));
    }();
    return index == NULL_BRUSH ? nullBrush : nullptr;
}

// Returns the previously selected font, nullptr if there was none, so a caller can select it back
// afterwards.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    GdiObject* o = LookupGdiObject(object);
    // Only fonts change how a control's text is drawn.
    if (hdc == nullptr || o == nullptr || o->kind != GdiObject::Kind::Font)
        return nullptr;
    HGDIOBJ previous = hdc->font;
    hdc->font = o;
    return previous;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto object = std::make_unique<GdiObject>();
    object->kind = GdiObject::Kind::Brush;
    object->color = color;
    return Adopt(std::move(object));
}

// Fills only on a context that has a painter and with a live brush; the null brush is refused
// because it paints nothing. For example, rect {10,20,30,25} fills 20 by 5 pixels starting at
// (10,20).
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    GdiObject* b = LookupGdiObject(brush);
    if (hdc == nullptr || hdc->painter == nullptr || rect == nullptr || b == nullptr || b->kind != GdiObject::Kind::Brush ||
        b == GetStockObject(NULL_BRUSH))
        return 0;
    // The right and bottom edges are outside the rectangle, as the window system draws.
    hdc->painter->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
                           QColor(GetRValue(b->color), GetGValue(b->color), GetBValue(b->color)));
    return 1;
}

// Returns the previous colour so a handler can restore it; a null context gives 0.
COLORREF SetTextColor(HDC hdc, COLORREF color) {
    if (hdc == nullptr)
        return 0;
    return std::exchange(hdc->textColor, color);
}

// Accepts only TRANSPARENT or OPAQUE and returns the previous mode; any other value, or a null
// context, returns 0 and changes nothing.
int SetBkMode(HDC hdc, int mode) {
    if (hdc == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(hdc->bkMode, mode);
}
