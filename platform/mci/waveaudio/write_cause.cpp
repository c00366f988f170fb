#include "platform/mci/waveaudio/write_cause.h"

#include <cerrno>
#include <iterator>

#include "platform/mci/device.h"

namespace {

// Each cause its own error: "check the folder" for a name that is too long sends the user looking
// in the wrong place.
struct Row {
    int err;
    MCIERROR error;
};
constexpr Row kCauses[] = {
    {ENOSPC, MCIERR_DISK_FULL},
    {EFBIG, MCIERR_DISK_FULL},  // the file system's largest file: no more fits, as on a full disk
    {EDQUOT, MCIERR_QUOTA_EXCEEDED},
    {EISDIR, MCIERR_IS_DIRECTORY},
    {ENAMETOOLONG, MCIERR_NAME_TOO_LONG},
    {EACCES, MCIERR_NO_PERMISSION},
    {EPERM, MCIERR_NO_PERMISSION},
    {EROFS, MCIERR_READ_ONLY_FILE_SYSTEM},
    {ENOTDIR, MCIERR_NOT_A_FOLDER},
    {ENOENT, MCIERR_NO_SUCH_FOLDER},
    {EIO, MCIERR_DISK_ERROR},
};

}  // namespace

WriteCause CauseOf(int err) {
    for (const Row& row : kCauses)
        if (row.err == err)
            return {err, row.error};
    return {err, MCIERR_CANNOT_WRITE_FILE};
}
