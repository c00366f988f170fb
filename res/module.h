#pragma once
// The program's resources, as one module whose address is the program's module handle.
#include "platform/winapi/resources.h"

HINSTANCE MiravellResources();

// The pieces, each filled in by its own file.
void AddDialogs(ResourceModule& module);
void AddMenuAndToolbar(ResourceModule& module);
void AddStrings(ResourceModule& module);
void AddImages(ResourceModule& module);
void AddVersion(ResourceModule& module);
void AddTranslations(ResourceModule& module);
