#pragma once
// Why a write, a sync or a new name failed, in the device's error codes: one table for recording,
// saving and the take folder, so a full quota or a failing disk is called the same everywhere.
#include <string>

#include "platform/mci/mci.h"

struct WriteCause {
    int err = 0;         // the kernel's errno, kept for a report that wants the detail
    MCIERROR error = 0;  // the error whose text the user reads
};

// What refused: where a file is made or written (a folder, a disk), or the existing file a save
// would replace, which the user may not change (it is read-only to them).
enum class Refuser { Place, ExistingFile };

// The cause of errno err. Where the cause's sentence is a general one (a write refused for a reason
// the table does not name, or a disk error), the errno's own words follow it in the error's text
// from now on (MciSetErrorDetail), so whoever shows the error shows them.
WriteCause CauseOf(int err, Refuser refuser = Refuser::Place);
// The kernel's words for err: in the user's language where the program's texts are translated
// into it (and the system has them), else in English, so one box speaks one language.
std::string ErrnoWords(int err);
