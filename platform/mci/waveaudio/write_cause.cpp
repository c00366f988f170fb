#include "platform/mci/waveaudio/write_cause.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

#include "platform/mci/device.h"
#include "platform/winapi/language.h"
#include "platform/winapi/resources.h"

namespace {

// Each cause its own error: "check the folder" for a name that is too long sends the user looking
// in the wrong place. The file a save would replace has a word of its own for a refusal.
struct Row {
    int err;
    MCIERROR error;
    MCIERROR ofExistingFile;  // 0: the same as error
};
constexpr Row kCauses[] = {
    {ENOSPC, MCIERR_DISK_FULL, 0},
    {EFBIG, MCIERR_DISK_FULL, 0},  // the file system's largest file: no more fits, as on a full disk
    {EDQUOT, MCIERR_QUOTA_EXCEEDED, 0},
    {EISDIR, MCIERR_IS_DIRECTORY, 0},
    {ENAMETOOLONG, MCIERR_NAME_TOO_LONG, 0},
    {EACCES, MCIERR_NO_PERMISSION, MCIERR_FILE_READ_ONLY},
    {EPERM, MCIERR_NO_PERMISSION, MCIERR_FILE_READ_ONLY},
    {EROFS, MCIERR_READ_ONLY_FILE_SYSTEM, 0},
    {ENOTDIR, MCIERR_NOT_A_FOLDER, 0},
    {ENOENT, MCIERR_NO_SUCH_FOLDER, 0},
    {EIO, MCIERR_DISK_ERROR, 0},
};

// Sentences that say what kind of trouble, not which: the kernel's words tell the rest.
bool General(MCIERROR error) { return error == MCIERR_CANNOT_WRITE_FILE || error == MCIERR_DISK_ERROR; }

}  // namespace

WriteCause CauseOf(int err, Refuser refuser) {
    MCIERROR error = MCIERR_CANNOT_WRITE_FILE;
    for (const Row& row : kCauses)
        if (row.err == err) {
            error = refuser == Refuser::ExistingFile && row.ofExistingFile != 0 ? row.ofExistingFile : row.error;
            break;
        }
    if (General(error))
        MciSetErrorDetail(error, ErrnoWords(err));
    return {err, error};
}

std::string ErrnoWords(int err) {
    // The language chosen as the program's texts choose it, without their state: a save may run
    // before anything else (a test's child process does).
    const bool translated = !ChooseLanguage(AvailableLanguages(GetProgramModule())).empty();
    locale_t words = translated ? newlocale(LC_MESSAGES_MASK, "", static_cast<locale_t>(0)) : static_cast<locale_t>(0);
    if (words == static_cast<locale_t>(0))
        words = newlocale(LC_MESSAGES_MASK, "C", static_cast<locale_t>(0));
    if (words == static_cast<locale_t>(0))
        return "errno " + std::to_string(err);
    std::string text = strerror_l(err, words);
    freelocale(words);
    return text;
}
