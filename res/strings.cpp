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
        // %s: the default input's name as the desktop shows it.
        {IDS_INPUT_DEFAULT, "Default (%s)"},
        {IDS_INPUT_DEFAULT_UNNAMED, "Default"},
        // %s: an output's name (speakers, headphones): its sound is recorded as an input.
        {IDS_INPUT_MONITOR, "What the computer plays on %s"},
        // %u: the input's place in the list, for an input whose name cannot be shown.
        {IDS_INPUT_STANDIN, "Input %u"},
        // The input a take comes from when the desktop's default has no name to show.
        {IDS_INPUT_DEFAULT_NAME, "the default input"},
        // %s: the chosen input; %s: the default input that records instead.
        {IDS_INPUT_GONE, "%s is no longer there: this recording comes from %s instead.\n"
                         "Choose another input in Settings > Input."},
        // %s: the input; %s: the time recorded (hh:mm:ss).
        {IDS_INPUT_LOST, "%s went away (unplugged?): the recording stopped at %s. What was recorded is kept.\n"
                         "The next recording comes from the default input."},
        // %s: the input the level is read from.
        {IDS_LEVEL_TIP, "Input level: %s"},
        // %s: the level ("-20 dB"); %s: the input.
        {IDS_LEVEL_VALUE, "%s, from %s"},
        // %s: the input the take came from.
        {IDS_SILENT, "The recording is silent: nothing louder than -60 dB reached %s.\n"
                     "Check that the right input is chosen (Settings > Input) and not muted (Settings > Audio Properties)."},
    };
}
