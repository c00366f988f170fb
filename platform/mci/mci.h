#pragma once
// The media control interface: one call sends a command to an open device.
// Command numbers, flags and records are the ones the program was written against.
#include "platform/winapi/types.h"

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

// Commands.
constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_SEEK = 0x0807;
constexpr UINT MCI_INFO = 0x080A;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_PAUSE = 0x0809;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_RECORD = 0x080F;
constexpr UINT MCI_SAVE = 0x0813;
constexpr UINT MCI_STATUS = 0x0814;
constexpr UINT MCI_RESUME = 0x0855;
// Discards the whole content on the user's word: a take's file is deleted (nothing else deletes one).
constexpr UINT MCI_DELETE = 0x0856;
// Our device's own command: the content's peaks folded into columns for drawing (MCI_WAVE_PEAKS_PARMS).
constexpr UINT MCI_WAVE_PEAKS = 0x0900;

// Flags common to all commands.
constexpr DWORD MCI_NOTIFY = 0x1;
constexpr DWORD MCI_WAIT = 0x2;
constexpr DWORD MCI_FROM = 0x4;
constexpr DWORD MCI_TO = 0x8;

// Flags of particular commands.
constexpr DWORD MCI_OPEN_ELEMENT = 0x200;
constexpr DWORD MCI_OPEN_TYPE = 0x2000;
constexpr DWORD MCI_SAVE_FILE = 0x100;
// Our device's own flag: the save may replace a file that holds the name. Without it a save only
// creates the name, and fails with MCIERR_FILE_EXISTS when the name is taken, however late.
constexpr DWORD MCI_SAVE_REPLACE = 0x10000;
// Our own flag, with MCI_SAVE_REPLACE: the save replaces only the file that `existing` describes
// (the one the user was asked about). Another file under the name by then is not replaced: the
// save fails with MCIERR_FILE_EXISTS and describes that file in `existing`, for the next question.
constexpr DWORD MCI_SAVE_EXISTING = 0x20000;
// Our device's own flag, with MCI_SEEK: a running play goes on from the new place and a paused
// one stays paused there (without it a seek ends a play, as MCI_STOP does). A place past the end
// is the end.
constexpr DWORD MCI_WAVE_SEEK_KEEP_PLAYING = 0x10000;
constexpr DWORD MCI_INFO_FILE = 0x200;
// Our device's own flag: the name of the input the running or last recording was moved to by the
// sound system (recording from the default input, which went); "" when it was not moved.
constexpr DWORD MCI_WAVE_INFO_INPUT = 0x10000;
constexpr DWORD MCI_STATUS_ITEM = 0x100;
constexpr DWORD MCI_SET_TIME_FORMAT = 0x400;
constexpr DWORD MCI_WAVE_SET_FORMATTAG = 0x10000;
constexpr DWORD MCI_WAVE_SET_CHANNELS = 0x20000;
constexpr DWORD MCI_WAVE_SET_SAMPLESPERSEC = 0x40000;
constexpr DWORD MCI_WAVE_SET_AVGBYTESPERSEC = 0x80000;
constexpr DWORD MCI_WAVE_SET_BLOCKALIGN = 0x100000;
constexpr DWORD MCI_WAVE_SET_BITSPERSAMPLE = 0x200000;
// With MCI_SET: records from now on come from input wInput (a waveIn device number, WAVE_MAPPER
// for the desktop's default). With MCI_STATUS, as the item: the input the next or running record uses.
constexpr DWORD MCI_WAVE_INPUT = 0x400000;
// Our device's own flag. With MCI_SET: records from now on take in what the computer plays as
// well, as dwAudio says (one of the MCI_WAVE_MIX_ values). With MCI_STATUS, as the item: the mix
// the next or running record uses.
constexpr DWORD MCI_WAVE_SET_MIX = 0x800000;
constexpr DWORD MCI_WAVE_MIX_OFF = 0;    // the input alone
constexpr DWORD MCI_WAVE_MIX_ON = 1;     // the input and what the default output plays, summed
constexpr DWORD MCI_WAVE_MIX_APART = 2;  // the input on the left channel, the computer on the right

// Status items.
constexpr DWORD MCI_STATUS_LENGTH = 1;
constexpr DWORD MCI_STATUS_POSITION = 2;
// What the device is doing: one of the MCI_MODE_ values.
constexpr DWORD MCI_STATUS_MODE = 4;
constexpr DWORD MCI_MODE_STOP = 525;
constexpr DWORD MCI_MODE_PLAY = 526;
constexpr DWORD MCI_MODE_RECORD = 527;
constexpr DWORD MCI_MODE_PAUSE = 529;
// The samples' coding: WAVE_FORMAT_PCM for integers (bits tells their width), WAVE_FORMAT_IEEE_FLOAT
// for floating point. A file of another coding (mu-law, ADPCM, FLAC, MP3 ...) answers what it decodes to.
constexpr DWORD MCI_WAVE_STATUS_FORMATTAG = 0x4001;
constexpr DWORD MCI_WAVE_STATUS_CHANNELS = 0x4002;
constexpr DWORD MCI_WAVE_STATUS_SAMPLESPERSEC = 0x4003;
constexpr DWORD MCI_WAVE_STATUS_BITSPERSAMPLE = 0x4006;
// Our device's own item: milliseconds of sound that the last recording lost because the disk
// could not keep up (0 when nothing was lost).
constexpr DWORD MCI_WAVE_STATUS_LOSTTIME = 0x4100;
// Our device's own item: why the last record or play failed (an error code such as
// MCIERR_DISK_FULL for a record, MCIERR_DEVICE_FAILED for a lost input or output), 0 when it did not.
constexpr DWORD MCI_WAVE_STATUS_FAILURE = 0x4180;
// Milliseconds of sound that the sound server dropped during the last recording because the
// program did not take it in time (stopped, or the machine too busy); kept as silence in the take.
constexpr DWORD MCI_WAVE_STATUS_MISSEDTIME = 0x4101;
// The input's peak over about the last 100 ms while recording, 0 (silence) to 32768 (full
// scale); 0 when not recording or paused.
constexpr DWORD MCI_WAVE_STATUS_LEVEL = 0x4102;
// The last recording's peak over the whole take, on the same scale.
constexpr DWORD MCI_WAVE_STATUS_TAKEPEAK = 0x4103;
// 1 when a sample of the last recording reached full scale (clipped), else 0.
constexpr DWORD MCI_WAVE_STATUS_CLIPPED = 0x4104;
// 1 when the last recording's peak stayed below -60 dBFS over the whole take (a silent take).
constexpr DWORD MCI_WAVE_STATUS_SILENT = 0x4105;
// Our device's own item: 1 when the last record could not find the input chosen with
// MCI_WAVE_INPUT (unplugged since) and records from the default input instead, else 0.
constexpr DWORD MCI_WAVE_STATUS_INPUTGONE = 0x4106;
// Our own item: how far a notified save running on the device's worker is, in tenths of a percent;
// MCI_STATUS_MODE answers MCI_MODE_SAVE meanwhile. A Stop cancels it (nothing is written).
constexpr DWORD MCI_WAVE_STATUS_SAVEPROGRESS = 0x4380;
constexpr DWORD MCI_MODE_SAVE = 0x4381;  // ours, beside the MCI_MODE_ values
// Our own item: the last notified save's result once it ended (0: saved; MCIERR_SAVE_CANCELLED
// after a Stop); reading it takes back the report if that is still on its way (a save that ended
// before its caller asked for the mode). A notified save writes `existing` into its record when
// it ends with MCIERR_FILE_EXISTS, so the record lives until the report, this answer or the Stop.
constexpr DWORD MCI_WAVE_STATUS_SAVERESULT = 0x4382;
// Our device's own item: whether a record can take in what the computer plays: 0 when it can,
// MCI_WAVE_MIX_NO_SERVER with no sound server (SDL's path hears only inputs), MCI_WAVE_MIX_NO_MONITOR
// when the server offers no monitor of its default output.
constexpr DWORD MCI_WAVE_STATUS_MIXABLE = 0x4107;
constexpr DWORD MCI_WAVE_MIX_NO_SERVER = 1;
constexpr DWORD MCI_WAVE_MIX_NO_MONITOR = 2;
constexpr DWORD MCI_LEVEL_FULL_SCALE = 32768;
// Below this peak a take is silent: -60 dBFS of full scale.
constexpr DWORD MCI_LEVEL_SILENT_BELOW = 33;

constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 3;

// The notification a device posts when a notified command ends.
// wParam is one of the MCI_NOTIFY_ results, lParam the device identifier.
constexpr UINT MM_MCINOTIFY = 0x03B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x1;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x2;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x4;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x8;

// Parameter records.
struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback = 0;
};

struct MCI_OPEN_PARMSA {
    DWORD_PTR dwCallback = 0;
    MCIDEVICEID wDeviceID = 0;
    LPCSTR lpstrDeviceType = nullptr;
    LPCSTR lpstrElementName = nullptr;
    LPCSTR lpstrAlias = nullptr;
};

struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback = 0;
    DWORD dwFrom = 0;
    DWORD dwTo = 0;
};

struct MCI_RECORD_PARMS {
    DWORD_PTR dwCallback = 0;
    DWORD dwFrom = 0;
    DWORD dwTo = 0;
};

struct MCI_SEEK_PARMS {
    DWORD_PTR dwCallback = 0;
    DWORD dwTo = 0;
};

struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback = 0;
    DWORD_PTR dwReturn = 0;
    DWORD dwItem = 0;
    DWORD dwTrack = 0;
};

struct MCI_SET_PARMS {
    DWORD_PTR dwCallback = 0;
    DWORD dwTimeFormat = 0;
    DWORD dwAudio = 0;
};

struct MCI_WAVE_SET_PARMS {
    DWORD_PTR dwCallback = 0;
    DWORD dwTimeFormat = 0;
    DWORD dwAudio = 0;
    UINT wInput = 0;
    UINT wOutput = 0;
    WORD wFormatTag = 0;
    WORD wReserved2 = 0;
    WORD nChannels = 0;
    WORD wReserved3 = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wReserved4 = 0;
    WORD wBitsPerSample = 0;
    WORD wReserved5 = 0;
};

// Our own record: a file as a save found it under a name, told apart from any file that takes the
// name later (a file replaced in place keeps its inode but not its size and time).
struct MCI_FILE_IDENTITY {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
};

struct MCI_SAVE_PARMSA {
    DWORD_PTR dwCallback = 0;
    LPCSTR lpfilename = nullptr;
    // Ours: filled by a save that answers MCIERR_FILE_EXISTS with the file it found; read with
    // MCI_SAVE_EXISTING as the one file the save may replace.
    MCI_FILE_IDENTITY existing;
};

// One column of a drawing: the lowest and highest sample under it, channels folded, on the 16-bit
// scale; -32768 or 32767 is a clipped moment.
struct MCI_WAVE_PEAK {
    short lo = 0;
    short hi = 0;
};

struct MCI_WAVE_PEAKS_PARMS {
    DWORD_PTR dwCallback = 0;
    DWORD dwColumns = 0;              // columns wanted over the whole content; lpPeaks holds as many
    MCI_WAVE_PEAK* lpPeaks = nullptr;
    DWORD dwFilled = 0;               // out: columns known, from the left (a take so far, a file being read)
    DWORD dwLength = 0;               // out: the milliseconds the columns stand for
    DWORD dwReady = 0;                // out: per mille of the content's peaks known; 1000 when all are
};

struct MCI_INFO_PARMSA {
    DWORD_PTR dwCallback = 0;
    LPSTR lpstrReturn = nullptr;
    DWORD dwRetSize = 0;
};

// Error codes: ours, each with one clear sentence from mciGetErrorStringA.
enum : MCIERROR {
    MCIERR_BASE = 256,
    MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1,
    MCIERR_UNRECOGNIZED_COMMAND,
    MCIERR_DEVICE_TYPE_UNKNOWN,
    MCIERR_MISSING_PARAMETER,
    MCIERR_UNSUPPORTED_FUNCTION,
    MCIERR_FLAGS_NOT_COMPATIBLE,
    MCIERR_OUTOFRANGE,
    MCIERR_NONAPPLICABLE_FUNCTION,
    MCIERR_OUT_OF_MEMORY,
    MCIERR_FILE_NOT_FOUND,
    MCIERR_IS_DIRECTORY,
    MCIERR_FILE_READ,
    MCIERR_NOT_A_WAVE_FILE,
    MCIERR_UNSUPPORTED_FILE_FORMAT,
    MCIERR_CANNOT_WRITE_FILE,
    MCIERR_DISK_FULL,
    MCIERR_TEMP_FILE,
    MCIERR_NO_INPUT_DEVICE,
    MCIERR_NO_OUTPUT_DEVICE,
    MCIERR_BAD_RECORD_FORMAT,
    MCIERR_DEVICE_FAILED,
    MCIERR_NOTHING_TO_PLAY,
    MCIERR_BAD_TIME_FORMAT,
    MCIERR_BAD_STATUS_ITEM,
    MCIERR_FORMAT_IN_USE,
    MCIERR_NOT_A_REGULAR_FILE,
    MCIERR_FILE_READ_ONLY,
    MCIERR_RATE_TOO_LOW,
    MCIERR_NO_TAKE_FOLDER,  // no take folder could hold a new take; the text says which and why
    MCIERR_PARAM_OVERFLOW,
    MCIERR_NAME_TOO_LONG,
    MCIERR_NO_PERMISSION,
    MCIERR_READ_ONLY_FILE_SYSTEM,
    MCIERR_NOT_A_FOLDER,
    MCIERR_NO_SUCH_FOLDER,
    MCIERR_QUOTA_EXCEEDED,
    MCIERR_FILE_EXISTS,  // a save without MCI_SAVE_REPLACE found the name taken; nothing was replaced
    MCIERR_STICKY_FOLDER,
    MCIERR_DISK_ERROR,
    MCIERR_ENCODER_FAILED,   // the codec of the save's kind refused the sound; its own words follow
    MCIERR_SAVE_CANCELLED,   // the user stopped the save: nothing was written, the sound is kept
    MCIERR_LAST_CODE = MCIERR_SAVE_CANCELLED,
};

MCIERROR mciSendCommandA(MCIDEVICEID id, UINT msg, DWORD_PTR flags, DWORD_PTR params);
// Copies the error's text into the buffer; FALSE for a code that has none.
BOOL mciGetErrorStringA(MCIERROR error, LPSTR buffer, UINT length);
