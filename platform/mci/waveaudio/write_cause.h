#pragma once
// Why a write, a sync or a new name failed, in the device's error codes: one table for recording,
// saving and the take folder, so a full quota or a failing disk is called the same everywhere.
#include "platform/mci/mci.h"

struct WriteCause {
    int err = 0;         // the kernel's errno, kept for a report that wants the detail
    MCIERROR error = 0;  // the error whose text the user reads
};

WriteCause CauseOf(int err);
