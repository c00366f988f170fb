// Image lists: a bitmap cut into equal images; with a mask, one colour becomes transparent.
#include <QImage>
#include <set>

#include "platform/winapi/gdi_object.h"
#include "platform/winapi/image_list.h"

namespace {

// Lists made by ImageList_Create and not yet destroyed. Every lookup checks here, so a destroyed
// handle is refused rather than dereferenced.
std::set<const ImageListObject*>& LiveImageLists() {
    static std::set<const ImageListObject*> live;
    return live;
}

}  // namespace

ImageListObject* LookupImageList(HIMAGELIST himl) { return LiveImageLists().count(himl) ? himl : nullptr; }

std::size_t LiveImageListCount() { return LiveImageLists().size(); }

// Non-positive image sizes give nullptr. initial only reserves room and counts as 0 when negative,
// and the last argument is not used.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
    if (cx <= 0 || cy <= 0)
        return nullptr;
    auto* list = new ImageListObject{cx, cy, flags, {}};
    list->images.reserve(static_cast<std::size_t>(std::max(0, initial)));
    LiveImageLists().insert(list);
    return list;
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbm, COLORREF crMask) {
    ImageListObject* list = LookupImageList(himl);
    if (list == nullptr || LookupGdiObject(hbm) == nullptr || hbm->kind != GdiObject::Kind::Bitmap || hbm->image.width() < list->cx)
        return -1;
    QImage source = hbm->image.convertToFormat(QImage::Format_ARGB32);
    // With ILC_MASK, every pixel whose RGB equals crMask becomes fully transparent; the alpha byte
    // is left out of the comparison.
    if (list->flags & ILC_MASK) {
        QRgb key = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
        for (int y = 0; y < source.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                    line[x] = 0;
        }
    }
    int first = static_cast<int>(list->images.size());
    // Cuts the bitmap left to right into cx-wide images, and a narrower remainder is dropped: 50
    // pixels with cx 16 give three images at 0, 16 and 32. The return value, the old count, is the
    // index of the first image added.
    for (int x = 0; x + list->cx <= source.width(); x += list->cx)
        list->images.push_back(QPixmap::fromImage(source.copy(x, 0, list->cx, list->cy)));
    return first;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
    ImageListObject* list = LookupImageList(himl);
    return list ? static_cast<int>(list->images.size()) : 0;
}

// After this, LookupImageList gives nullptr for the handle and LiveImageListCount drops by one.
BOOL ImageList_Destroy(HIMAGELIST himl) {
    if (LookupImageList(himl) == nullptr)
        return FALSE;
    LiveImageLists().erase(himl);
    delete himl;
    return TRUE;
}
