#pragma once
// Inside the window system: what a window made from a dialog template keeps.
#include "platform/winapi/gdi_object.h"
#include "platform/winapi/winapi.h"

class QWidget;
struct ModalRun;
struct WindowObject;

struct DialogState {
    DLGPROC dlgProc = nullptr;
    QWidget* client = nullptr;  // the client area: the controls live here, below any menu bar
    ModalRun* run = nullptr;    // the modal loop running this dialog, if any
    OwnedGdiObject font;        // the template's font, which its controls answer WM_GETFONT with
};

// Ends a dialog's modal loop (if one runs) with the given result; the first ending wins.
void EndModalLoop(WindowObject* w, INT_PTR result);
// Places a menu bar on a dialog: the window keeps its size and the client area gives way.
void PlaceMenuBar(WindowObject* w, QWidget* menuBar);
