// The string table. Status texts begin with three spaces; a command's string ends with its
// toolbar label after the last line feed. Every text the window shows comes from here, the menu
// or the dialog templates, so that each has its translations (res/translations/).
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
        {IDS_WAVE_FILTER, "Wave Files (*.WAV) |*.WAV|Sound Files (*.wav *.flac *.ogg *.oga *.opus *.mp3) |*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3|All Files (*) |*|"},
        {IDS_NOT_SAVED, "The recording has not been saved.\n"},
        {IDS_ASK_OPEN, "Open the file and discard the recording?"},
        {IDS_ASK_RECORD, "Record a new one and discard it?"},
        {IDS_ASK_CLOSE, "Close Miravell and discard it?"},
        {IDS_ENTER_NAME, "Please enter a filename\nin a form %s/recording.wav"},
        {IDS_ENTER_NAME_CAPTION, "Enter File Name"},
        {IDS_STOP_BEFORE_SAVE, "Stop the recording before saving it."},
        {IDS_NOTHING_SAVED, "Nothing Saved"},
        {IDS_NOTHING_TO_SAVE, "There is no recording to save yet: record a sound or open a WAV file first."},
        {IDS_SAVED, "Saved at the followin location: %s"},
        {IDS_SAVED_CAPTION, "Sound File Saved!"},
        {IDS_SAVE_ERROR, "Error when saving file!"},
        {IDS_ERROR_CAPTION, "Error"},
        {IDS_REPLACE, "%s already exists.\nReplace it?"},
        {IDS_MISSED, "Miravell did not take in the sound in time (it was paused or the machine was too busy): %lu ms of "
                     "sound are missing, kept as silence so later sound stays at its time."},
        {IDS_LOST, "The disk could not keep up with the recording: %lu ms of sound are missing from it."},
        {IDS_FAILED, "The sound device stopped with an error before the end. What was recorded or played until then is kept."},
        {IDS_WRITE_FAILED_AT, "%s\nThe recording stopped at %s. What was recorded is kept."},
        {IDS_TAKE_LEFT, "Miravell ended before a recording was saved (%s, recorded %s).\nOpen it now? No keeps it for later."},
        {IDS_TAKE_ONE_MORE, "\n1 more is kept for later."},
        {IDS_TAKES_MORE, "\n%zu more are kept for later."},
        {IDS_LEVEL_FLOOR, "below -60 dB"},
        {IDS_LEVEL_DB, "%.0f dB"},
        {IDS_LEVEL_CLIPPED, ", clipped"},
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
        // Settings > Input, below the inputs: the input and what the default output plays in one take.
        {IDS_INPUT_MIX, "&Mix In What the Computer Plays"},
        // Settings > Input: the input on the left channel, what the computer plays on the right.
        {IDS_INPUT_APART, "Input &Left, Computer Right"},
        // The tips of the two items above when they cannot be chosen.
        {IDS_MIX_NO_SERVER, "Only a sound server (PulseAudio or PipeWire) lets Miravell hear what the computer plays."},
        {IDS_MIX_NO_MONITOR, "The sound server offers no monitor of the default output, so what the computer plays cannot be recorded."},
        {IDS_APART_MONO, "A mono recording has one side only: choose Stereo to have the input and the computer apart."},
        // %s: the input; the take holds what the computer plays as well.
        {IDS_INPUT_AND_COMPUTER, "%s and what the computer plays"},
        // %s: the input the level is read from.
        {IDS_LEVEL_TIP, "Input level: %s"},
        // %s: the level ("-20 dB"); %s: the input.
        {IDS_LEVEL_VALUE, "%s, from %s"},
        // %s: the input of the paused take.
        {IDS_LEVEL_PAUSED, "Paused: nothing is recorded from %s"},
        // %s: the place of the position slider's thumb; %s: the length (both hh:mm:ss).
        {IDS_SLIDER_VALUE, "%s of %s"},
        // The text alternative of the sound drawn in the slider. %s: its length (hh:mm:ss).
        {IDS_DRAWING, "Sound of %s"},
        // Added to IDS_DRAWING for each silent stretch: %s, %s its start and end (hh:mm:ss).
        {IDS_DRAWING_SILENT, ", silent from %s to %s"},
        // Added to IDS_DRAWING for each place it clips: %s the place (hh:mm:ss).
        {IDS_DRAWING_CLIPS, ", clips at %s"},
        // Added to IDS_DRAWING while a file's sound is still being read: %lu the share read, in per cent.
        {IDS_DRAWING_READING, ", still being read (%lu%%)"},
        // %lu: a sampling rate an opened file has and the list has no entry for (48000).
        {IDS_RATE_ENTRY, "%lu Hz"},
        // %u: a sample width an opened file has and the list has no entry for (24).
        {IDS_BITS_ENTRY, "%u bits"},
        // %u: the width of floating-point samples (32 or 64).
        {IDS_FLOAT_ENTRY, "%u bits float"},
        // %u: a number of channels other than one or two (6 for 5.1 sound).
        {IDS_CHANNELS_ENTRY, "%u channels"},
        // %s, %s, %s: the format chosen (rate, bits, channels: "384000 Hz", "64 bits float", "Stereo");
        // then the same three of the format recorded in.
        {IDS_RECORD_AS, "Sound cannot be recorded in %s, %s, %s here: this recording is made in %s, %s, %s."},
        {IDS_SAVING, "   Saving... %u%%"},
        {IDS_SAVE_STOPPED, "   Save stopped: nothing was written"},
        // %s: the input the take came from.
        {IDS_SILENT, "The recording is silent: nothing louder than -60 dB reached %s.\n"
                     "Check that the right input is chosen (Settings > Input) and not muted (Settings > Audio Properties)."},
    };
}
