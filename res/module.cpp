/*
 * Fills one resource module from every piece on the first call, then returns the same module's
 * address on every call.
 */
#include "res/module.h"

HINSTANCE MiravellResources() {
    static const ResourceModule module = [] {
        ResourceModule m;
        AddDialogs(m);
        AddMenuAndToolbar(m);
        AddStrings(m);
        AddImages(m);
        AddVersion(m);
        AddTranslations(m);
        return m;
    }();
    return &module;
}
