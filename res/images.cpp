// The icons and bitmaps, linked into the program from res/images (drawn by draw.py there).
#include <cstddef>

#include "res/module.h"
#include "res/resource.h"

// Each image is declared as a pair, its bytes and their count, and the module's entry is built
// from just these two.
extern const unsigned char icon128_data[];
extern const std::size_t icon128_size;
extern const unsigned char icon139_data[];
extern const std::size_t icon139_size;
extern const unsigned char toolbar135_data[];
extern const std::size_t toolbar135_size;
extern const unsigned char toolbar_normal137_data[];
extern const std::size_t toolbar_normal137_size;
extern const unsigned char toolbar_hot138_data[];
extern const std::size_t toolbar_hot138_size;

// Icons and bitmaps go into separate maps, so identifier 135 can name both this bitmap and the
// toolbar record without clashing; assigning by identifier replaces any earlier entry.
void AddImages(ResourceModule& module) {
    module.icons[IDR_MAINFRAME] = {icon128_data, icon128_size};
    module.icons[IDI_WAVE] = {icon139_data, icon139_size};
    module.bitmaps[IDR_TOOLBAR] = {toolbar135_data, toolbar135_size};
    module.bitmaps[IDB_TOOLBAR_NORMAL] = {toolbar_normal137_data, toolbar_normal137_size};
    module.bitmaps[IDB_TOOLBAR_HOT] = {toolbar_hot138_data, toolbar_hot138_size};
}
