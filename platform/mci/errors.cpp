// The texts behind our MCI error codes: one clear sentence each. A write's cause says only what
// went wrong, so the same text serves a save that failed and a recording cut short.
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/mci/device.h"
#include "platform/winapi/language.h"

namespace {

// Turns an MCI error code into text for the user: TextOf holds one English sentence per code and
// nullptr for any other, and mciGetErrorStringA translates that sentence and appends what the
// setters stored for the same code. Two maps keyed by code hold those extras, both guarded by
// g_textsMutex. The first is a device's detail, which stays until it is replaced; the second is
// the file a failure was about, which one lookup consumes. A setter must therefore run before the
// lookup that should show its text.
const char* TextOf(MCIERROR error) {
    switch (error) {
    case MCIERR_INVALID_DEVICE_ID: return "No sound device is open.";
    case MCIERR_UNRECOGNIZED_COMMAND: return "The sound device does not know that command.";
    case MCIERR_DEVICE_TYPE_UNKNOWN: return "There is no sound device of that type.";
    case MCIERR_MISSING_PARAMETER: return "The command to the sound device is missing a value it needs.";
    case MCIERR_UNSUPPORTED_FUNCTION: return "The sound device cannot carry out that command.";
    case MCIERR_FLAGS_NOT_COMPATIBLE: return "The command to the sound device has options that do not go together.";
    case MCIERR_OUTOFRANGE: return "The position is outside the sound.";
    case MCIERR_NONAPPLICABLE_FUNCTION: return "The sound device cannot do that while it is recording or playing.";
    case MCIERR_OUT_OF_MEMORY: return "There is not enough memory for the sound device.";
    case MCIERR_FILE_NOT_FOUND: return "The file was not found.";
    case MCIERR_IS_DIRECTORY: return "That name is a folder, not a file.";
    case MCIERR_FILE_READ: return "The file could not be read.";
    case MCIERR_NOT_A_WAVE_FILE: return "The file is not a WAV file, or its header is damaged.";
    case MCIERR_UNSUPPORTED_FILE_FORMAT: return "The WAV file holds sound in a format that cannot be played.";
    case MCIERR_CANNOT_WRITE_FILE: return "The file could not be written: check that the folder exists and that you may write there.";
    case MCIERR_DISK_FULL: return "The disk is full.";
    case MCIERR_TEMP_FILE: return "The recording could not be kept: the take folder is missing, full or not writable.";
    case MCIERR_NO_INPUT_DEVICE: return "There is no sound input to record from.";
    case MCIERR_NO_OUTPUT_DEVICE: return "There is no sound output to play on.";
    case MCIERR_BAD_RECORD_FORMAT: return "The sound device cannot record in that format.";
    case MCIERR_DEVICE_FAILED: return "The sound device stopped working.";
    case MCIERR_NOTHING_TO_PLAY: return "There is no sound to play.";
    case MCIERR_BAD_TIME_FORMAT: return "The sound device counts time only in milliseconds.";
    case MCIERR_BAD_STATUS_ITEM: return "The sound device cannot report that value.";
    case MCIERR_FORMAT_IN_USE: return "The format cannot change while the sound device holds sound in another format.";
    case MCIERR_NOT_A_REGULAR_FILE: return "That name is a device, a pipe or a socket, not a file: choose another name.";
    case MCIERR_FILE_READ_ONLY: return "The file is read-only, or you may not change it: it was left as it was.";
    case MCIERR_NO_TAKE_FOLDER: return "The recording could not start: no folder could keep it.";
    case MCIERR_RATE_TOO_LOW: return "The sound output cannot play sound at so low a sampling rate.";
    case MCIERR_PARAM_OVERFLOW: return "The sound device's answer does not fit in the space given for it.";
    case MCIERR_NAME_TOO_LONG: return "The file name is too long.";
    case MCIERR_NO_PERMISSION: return "You do not have permission to write there.";
    case MCIERR_READ_ONLY_FILE_SYSTEM: return "The disk there is read-only.";
    case MCIERR_NOT_A_FOLDER: return "A part of the path is a file, not a folder.";
    case MCIERR_NO_SUCH_FOLDER: return "The folder does not exist.";
    case MCIERR_QUOTA_EXCEEDED: return "Your disk quota is used up.";
    case MCIERR_FILE_EXISTS: return "A file of that name already exists: it was left as it was.";
    case MCIERR_STICKY_FOLDER: return "The file belongs to another user, and its folder lets only a file's owner replace it: it was left as it was.";
    case MCIERR_DISK_ERROR: return "The disk reported an error while writing: what was written is not safely kept.";
    case MCIERR_ENCODER_FAILED: return "The sound could not be encoded in the format the file name asks for.";
    case MCIERR_SAVE_CANCELLED: return "The save was stopped: no file was written, and the sound is kept.";
    default: return nullptr;
    }
}

// The file an error is about, for its next lookup only.
std::map<MCIERROR, std::string>& Subjects() {
    static auto* subjects = new std::map<MCIERROR, std::string>;  // never destroyed, as the details
    return *subjects;
}

// A device's own detail for an error it returned last, after the table's sentence.
std::mutex g_textsMutex;
// Details persist per code: a second MciSetErrorDetail for a code overwrites the first, and every
// later lookup of that code repeats the latest.
std::map<MCIERROR, std::string>& DeviceTexts() {
    static auto* texts = new std::map<MCIERROR, std::string>;  // never destroyed: any thread may ask at exit
    return *texts;
}

}  // namespace

// Stores under the same mutex that mciGetErrorStringA holds while reading; an empty detail keeps
// later lookups to the sentence alone.
void MciSetErrorDetail(MCIERROR error, std::string detail) {
    std::lock_guard<std::mutex> lock(g_textsMutex);
    DeviceTexts()[error] = std::move(detail);
}

// A second subject for the same code before any lookup replaces the first, so only the latest file
// is named.
void MciSetErrorSubject(MCIERROR error, std::string subject) {
    std::lock_guard<std::mutex> lock(g_textsMutex);
    Subjects()[error] = std::move(subject);
}

BOOL mciGetErrorStringA(MCIERROR error, LPSTR buffer, UINT length) {
    // Nothing is written to a missing or zero-length buffer, since snprintf needs room at least
    // for the terminating NUL.
    if (buffer == nullptr || length == 0)
        return FALSE;
    const char* source = TextOf(error);
    // A code without a sentence still gets a message with its number in decimal, but FALSE tells
    // the caller it has no text of its own; any detail or subject stored for it is not read.
    if (source == nullptr) {
        std::string unknown = TranslateText(kDeviceContext, "Unknown sound device error %u.");
        std::snprintf(buffer, length, unknown.c_str(), static_cast<unsigned>(error));
        return FALSE;
    }
    // Translation runs before the lock is taken, so only the map reads below are serialized.
    std::string translated = TranslateText(kDeviceContext, source);
    const char* text = translated.c_str();
    std::lock_guard<std::mutex> lock(g_textsMutex);
    std::string whole = text;
    auto told = DeviceTexts().find(error);
    // An empty detail adds nothing, not even the line break.
    if (told != DeviceTexts().end() && !told->second.empty())
        whole += "\n" + told->second;
    // The subject comes after the detail, one per line. It is erased here so a later failure of
    // the same kind does not name an old file.
    if (auto subject = Subjects().find(error); subject != Subjects().end()) {
        whole += "\n" + subject->second;
        Subjects().erase(subject);
    }
    // snprintf cuts the text to length-1 bytes plus NUL: with length 10, "The disk is full."
    // leaves "The disk " in the buffer, and the result is still TRUE.
    std::snprintf(buffer, length, "%s", whole.c_str());
    return TRUE;
}
