#pragma once
// MM_MCINOTIFY goes out only from the UI thread, and only for the newest command of a device.
// Audio threads report through Report(); the report crosses to the UI thread as a posted message,
// and there it is dropped if the command was cancelled (replaced or closed) meanwhile. A report
// that was already in the queue when a newer command started therefore never reaches the window.
#include <cstdint>

#include "platform/mci/mci.h"
#include "platform/winapi/winapi.h"

namespace notify_gate {
// UI thread: a notified command starts; 0 (nothing to report) when hwnd is null.
uint64_t Register(HWND hwnd, MCIDEVICEID id);
// UI thread: the command will never be reported.
void Cancel(uint64_t token);
// Any thread: the command ended with this MCI_NOTIFY_ result.
void Report(uint64_t token, WPARAM result);
}  // namespace notify_gate
