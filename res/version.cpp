// The program's version record.
#include "res/module.h"

void AddVersion(ResourceModule& module) {
    VersionRecord& v = module.version;
    // The whole record is reset before the strings are set. Its two version quads match the
    // FileVersion and ProductVersion texts below, so change them together.
    v = VersionRecord{{1, 0, 0, 1}, {1, 0, 0, 1}, 0x0409, 0x04B0, true, {}};
    v.strings = {
        {"CompanyName", "Ostrelin Software"},
        {"FileDescription", "Miravell sound recorder"},
        {"FileVersion", "1, 0, 0, 1"},
        {"InternalName", "Miravell"},
        {"LegalCopyright", "Copyright (C) 2026 Ostrelin Software"},
        {"OriginalFilename", "miravell"},
        {"ProductName", "Miravell"},
        {"ProductVersion", "1, 0, 0, 1"},
        {"SpecialBuild", "2026-12-12"},
        {"Comments", "http://www.ostrelin.example/"},
    };
}
