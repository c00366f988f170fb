// The string table. Status texts begin with three spaces; a command's string ends with its
// toolbar label after the last line feed.
#include "res/module.h"
#include "res/resource.h"

void AddStrings(ResourceModule& module) {
    module.strings = {
        {IDS_ABOUTBOX, "&About Miravell..."},
        {IDS_READY, "   Ready for recording..."},
        {ID_SAVE, "Save Recording\nSave File"},
        {ID_ABOUT, "Help\nHelp"},
        {ID_RECORD, "Record Sound\nRecord"},
        {ID_STOP, "Stop Playing\nStop"},
        {ID_PLAY, "Play Recording\nPlay"},
        {ID_PAUSE, "Pause Playing\nPause"},
        {ID_HELP_HELP, "Help\nHelp"},
        {IDS_PAUSED, "   Paused"},
        {IDS_STOPPED, "   Stopped"},
        {IDS_RECORDING, "   Recording..."},
        {IDS_READY_AGAIN, "   Ready for recording..."},
        {IDS_PLAYING, "   Playing..."},
        {IDS_RECORDED, "   Sound was recorded, use Save to save in file"},
    };
}
