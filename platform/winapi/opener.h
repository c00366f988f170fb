#pragma once
// Inside the window system: hands an address to the desktop's opener (xdg-open).
#include <string>

#include "platform/winapi/types.h"

// Above 32 when the opener took the address: it ended well, or still runs after a short wait
// (some hand the page to a browser and stay). SE_ERR_FNF when there is no opener, SE_ERR_NOASSOC
// when it failed. The program's windows stay live while this waits.
INT_PTR OpenWithDesktop(const std::string& address);
