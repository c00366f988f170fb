#pragma once
// The shape of a program's resources: dialog templates, their initial list entries, menus,
// toolbars, pictures, strings and the version record. res/ fills one ResourceModule; its
// address is the program's module handle (HINSTANCE).
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/winapi/types.h"

struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    int id = -1;
    const char* className = "";  // "Button", "Static", "Edit", "ComboBox", "msctls_trackbar32"
    const char* text = "";
    UINT imageId = 0;  // for an SS_ICON static: the icon it shows
};

struct DialogTemplate {
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    const char* caption = "";
    int pointSize = 8;
    const char* fontName = "";
    std::vector<DialogItemTemplate> items;
};

// One record of a dialog's initial list entries: a message to a control with a text.
struct DialogInitEntry {
    WORD controlId = 0;
    WORD message = 0;
    std::string text;
};

struct MenuItemTemplate {
    std::string text;
    UINT id = 0;
    std::vector<MenuItemTemplate> popup;  // non-empty for a drop-down menu
};

struct ToolbarTemplate {
    WORD version = 1;
    WORD width = 0;
    WORD height = 0;
    std::vector<UINT> buttons;  // command identifiers; 0 is a separator
};

struct EmbeddedFile {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

struct VersionRecord {
    WORD fileVersion[4] = {};
    WORD productVersion[4] = {};
    WORD language = 0;
    WORD codePage = 0;
    bool specialBuild = false;
    std::map<std::string, std::string> strings;  // "CompanyName", "FileVersion", "SpecialBuild" ...
};

struct ResourceModule {
    std::map<UINT, DialogTemplate> dialogs;
    std::map<UINT, std::vector<DialogInitEntry>> dialogInits;
    std::map<UINT, std::vector<MenuItemTemplate>> menus;
    std::map<UINT, ToolbarTemplate> toolbars;
    std::map<UINT, EmbeddedFile> bitmaps;
    std::map<UINT, EmbeddedFile> icons;
    std::map<UINT, std::string> strings;
    VersionRecord version;
    // Compiled Qt Linguist translations of the texts above, by language ("de", "pt_BR").
    std::map<std::string, EmbeddedFile> translations;
};

// The module that calls with no module handle mean: the program's own, set by its entry.
void SetProgramModule(HINSTANCE module);
HINSTANCE GetProgramModule();

// Lookups that tolerate a null module (the program's) and a missing resource (nullptr).
const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id);
const std::vector<DialogInitEntry>* FindDialogInit(HINSTANCE module, UINT id);
const ToolbarTemplate* FindToolbar(HINSTANCE module, UINT id);
const EmbeddedFile* FindBitmap(HINSTANCE module, UINT id);
