#pragma once
// Inside the window system: hands an address to the desktop's opener (xdg-open).
#include <string>

#include "platform/winapi/types.h"

// Starts the opener and returns at once, above 32 when it started (SE_ERR_FNF when there is no
// opener). Nothing waits here, so no input can slip in behind the caller's back: with process,
// the opener is handed back for the caller to watch (GetExitCodeProcess, then CloseHandle);
// without, it is reaped when it ends.
INT_PTR OpenWithDesktop(const std::string& address, HANDLE* process);
