#pragma once
// The program's resource identifiers. Commands and strings share one number space: a
// command's string carries its toolbar label.

// Dialog templates.
#define IDD_ABOUTBOX 100
#define IDD_RECORDER 102

// Strings.
#define IDS_ABOUTBOX 101
#define IDS_READY 102
#define IDS_PAUSED 32779
#define IDS_STOPPED 32780
#define IDS_RECORDING 32781
#define IDS_READY_AGAIN 32782
#define IDS_PLAYING 32783
#define IDS_RECORDED 32784
// The window's messages, questions and the file dialog's filter.
#define IDS_WAVE_FILTER 401
#define IDS_NOT_SAVED 402
#define IDS_ASK_OPEN 403
#define IDS_ASK_RECORD 404
#define IDS_ASK_CLOSE 405
#define IDS_ENTER_NAME 406
#define IDS_ENTER_NAME_CAPTION 407
#define IDS_STOP_BEFORE_SAVE 408
#define IDS_NOTHING_SAVED 409
#define IDS_NOTHING_TO_SAVE 410
#define IDS_SAVED 411
#define IDS_SAVED_CAPTION 412
#define IDS_SAVE_ERROR 413
#define IDS_ERROR_CAPTION 414
#define IDS_REPLACE 415
#define IDS_MISSED 416
#define IDS_LOST 417
#define IDS_SILENT 418
#define IDS_FAILED 419
#define IDS_WRITE_FAILED_AT 421
#define IDS_TAKE_LEFT 422
#define IDS_TAKE_ONE_MORE 423
#define IDS_TAKES_MORE 424
#define IDS_LEVEL_FLOOR 426
#define IDS_LEVEL_DB 427
#define IDS_LEVEL_CLIPPED 428
// Settings > Input and what the window tells of the input a take comes from.
#define IDS_INPUT_DEFAULT 33300
#define IDS_INPUT_DEFAULT_UNNAMED 33301
#define IDS_INPUT_MONITOR 33302
#define IDS_INPUT_STANDIN 33303
#define IDS_INPUT_DEFAULT_NAME 33304
#define IDS_INPUT_GONE 33305
#define IDS_INPUT_LOST 33306
#define IDS_LEVEL_TIP 33307
#define IDS_LEVEL_VALUE 33308
#define IDS_LEVEL_PAUSED 33309
// The position slider to screen readers: its value as a time, and the sound drawn in it.
#define IDS_SLIDER_VALUE 33310
#define IDS_DRAWING 33311
#define IDS_DRAWING_SILENT 33312
#define IDS_DRAWING_CLIPS 33313
#define IDS_DRAWING_READING 33314
#define IDS_INPUT_MIX 33320
#define IDS_INPUT_APART 33321
#define IDS_MIX_NO_SERVER 33322
#define IDS_MIX_NO_MONITOR 33323
#define IDS_APART_MONO 33324
#define IDS_INPUT_AND_COMPUTER 33325
// A format list's entry for an opened file's own value, and a format recording falls back from.
#define IDS_RATE_ENTRY 33400
#define IDS_BITS_ENTRY 33401
#define IDS_FLOAT_ENTRY 33402
#define IDS_CHANNELS_ENTRY 33403
#define IDS_RECORD_AS 33404
// What the status line says while a save encodes, and after the user stopped one.
#define IDS_SAVING 33560
#define IDS_SAVE_STOPPED 33561

// Icons, menu, toolbar and bitmaps.
#define IDR_MAINFRAME 128
#define IDR_MENU 130
#define IDR_TOOLBAR 135
#define IDB_TOOLBAR_NORMAL 137
#define IDB_TOOLBAR_HOT 138
#define IDI_WAVE 139

// Controls of the recorder window.
#define IDC_BROWSE 1004
#define IDC_FILENAME 1005
#define IDC_POSITION 1017
#define IDC_LENGTH 1018
#define IDC_SAMPLERATE 1021
#define IDC_CHANNELS 1022
#define IDC_BITS 1023
#define IDC_SLIDER 1025
#define IDC_HOMELINK 1026
#define IDC_PRODUCTLINK 1028
#define IDC_STATUSBAR 10350

// Commands.
#define ID_SAVE 32771
#define ID_EXIT 32772
#define ID_ABOUT 32773
#define ID_RECORD 32774
#define ID_STOP 32775
#define ID_PLAY 32776
#define ID_PAUSE 32777
#define ID_HELP_HELP 32778
#define ID_HELP_CONTENTS 32779
#define ID_AUDIO_PROPERTIES 32780
// Settings > Input: the default input, then input n of the device's list as ID_INPUT_FIRST + n.
#define ID_INPUT_DEFAULT 32790
#define ID_INPUT_FIRST 32800
#define ID_INPUT_LAST 33055
// Settings > Input, below the inputs: what the computer plays in the take, mixed or on its own side.
#define ID_INPUT_MIX 33060
#define ID_INPUT_APART 33061

// A time of nothing, as the position and length show it.
#define ZERO_CLOCK "00:00:00"

// The maker's web site.
#define MAKER_HOST "www.ostrelin.example"
#define MAKER_HOME_URL "http://" MAKER_HOST "/"
#define PRODUCT_URL "http://" MAKER_HOST "/miravell/"
