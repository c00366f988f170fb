// Dialog templates 102 (the recorder window) and 100 (the About box), and the recorder's
// initial list entries.
#include "res/format_lists.h"
#include "res/module.h"
#include "res/resource.h"
#include "platform/winapi/messages.h"

namespace {

DialogTemplate Recorder() {
    DialogTemplate t;
    t.id = IDD_RECORDER;
    t.style = 0x90CA00C0;  // popup, visible, caption, system menu, minimise box, modal frame, font
    t.exStyle = WS_EX_APPWINDOW;
    t.x = 0, t.y = 0, t.cx = 280, t.cy = 180;
    t.caption = "Miravell";
    t.pointSize = 8;
    t.fontName = "MS Sans Serif";
    t.items = {
        {0x50010000, 0, 249, 61, 14, 12, IDC_BROWSE, "Button", "..."},
        {0x50020000, 0, 18, 63, 34, 8, IDC_STATIC, "Static", "File Name:"},
        {0x50810080, 0, 62, 61, 186, 12, IDC_FILENAME, "Edit", ""},
        {0x50020200, 0, 176, 95, 52, 11, IDC_STATIC, "Static", "Current position:"},
        {0x50020200, 0, 176, 109, 40, 11, IDC_STATIC, "Static", "Total length:"},
        {0x50021201, 0, 232, 95, 34, 11, IDC_POSITION, "Static", ZERO_CLOCK},
        {0x50021201, 0, 232, 109, 34, 11, IDC_LENGTH, "Static", ZERO_CLOCK},
        {0x50210003, 0, 89, 96, 68, 50, IDC_SAMPLERATE, "ComboBox", ""},
        {0x50020200, 0, 13, 96, 62, 12, IDC_STATIC, "Static", "Sampling rate:"},
        {0x50210003, 0, 89, 112, 68, 50, IDC_CHANNELS, "ComboBox", ""},
        {0x50210003, 0, 89, 128, 68, 50, IDC_BITS, "ComboBox", ""},
        {0x50020200, 0, 13, 112, 65, 12, IDC_STATIC, "Static", "Number of channels:"},
        {0x50020200, 0, 13, 128, 56, 12, IDC_STATIC, "Static", "Bit resolution:"},
        {0x50000007, 0, 7, 84, 158, 65, IDC_STATIC, "Button", "Settings"},
        {0x50000007, 0, 170, 84, 103, 43, IDC_STATIC, "Button", "Time"},
        {0x50010018, 0, 3, 37, 272, 12, IDC_SLIDER, "msctls_trackbar32", "Slider1"},
        {0x50000010, 0, 0, 31, 279, 1, IDC_STATIC, "Static", ""},
        {0x50000007, 0, 7, 50, 266, 31, IDC_STATIC, "Button", ""},
        {0x50000007, 0, 170, 127, 103, 23, IDC_STATIC, "Button", ""},
        {0x50020000, 0, 190, 135, 80, 10, IDC_HOMELINK, "Static", MAKER_HOST},  // 80 wide: the whole host shows
    };
    return t;
}

DialogTemplate About() {
    DialogTemplate t;
    t.id = IDD_ABOUTBOX;
    t.style = 0x80C800C0;  // popup, caption, system menu, modal frame, font
    t.x = 0, t.y = 0, t.cx = 226, t.cy = 57;
    t.caption = "About Miravell";
    t.pointSize = 8;
    t.fontName = "MS Sans Serif";
    t.items = {
        {0x50000003, 0, 7, 7, 20, 20, IDC_STATIC, "Static", "", IDR_MAINFRAME},
        {0x50020000, 0, 37, 9, 129, 10, IDC_STATIC, "Static", "Miravell version 1.2"},
        {0x50020000, 0, 37, 20, 106, 8, IDC_STATIC, "Static", "Ostrelin Software"},
        {0x50020000, 0, 37, 30, 137, 8, IDC_STATIC, "Static", "Copyright \u00A9 2026 Ostrelin Software"},  // as wide as the link: the whole notice shows
        {0x50000000, 0, 37, 40, 137, 8, IDC_PRODUCTLINK, "Static", PRODUCT_URL},
        {0x50010001, 0, 170, 7, 49, 14, IDOK, "Button", "Ok"},
    };
    return t;
}

}  // namespace

void AddDialogs(ResourceModule& module) {
    module.dialogs[IDD_RECORDER] = Recorder();
    module.dialogs[IDD_ABOUTBOX] = About();
    // Added in the table's order, so a list's index is its entry's place in the table.
    for (const FormatEntry& e : kFormatEntries)
        module.dialogInits[IDD_RECORDER].push_back({e.nList, INIT_LIST_ADDSTRING, e.pszText});
}
