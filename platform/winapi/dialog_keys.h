#pragma once
// Inside the window system: the dialog keyboard (Esc, Enter, F1), installed once.
void InstallDialogKeys();
