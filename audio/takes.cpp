// The takes' door: the window asks here, the device answers.
#include "audio/takes.h"

std::vector<OrphanTake> CTakes::FindOrphans() { return mciFindOrphanTakes(); }

BOOL CTakes::IsTake(LPCSTR lpszPath) { return mciIsTakeFile(lpszPath); }
