#pragma once
// Inside the window system: which static text labels a control, the way the dialog manager
// finds a control's name for readers, and the name that label gives.
#include <string>

#include "platform/winapi/winapi.h"

struct WindowObject;

// A static that shows text (left, centred or right), as opposed to an icon or a line.
bool IsTextStatic(const WindowObject* w);
// The text static that labels a control, or nullptr. A control without text of its own (an
// edit, a list, a trackbar) is labelled by the text static on its row to its left within the
// same frame, else by the text static just before it in the template. A text static with a
// label ending in a colon on its row to its left is a read-out, labelled the same way.
HWND LabelOf(HWND control);
// A label's text as a name: mnemonic marks gone ("&&" stays one "&"), no trailing colon.
std::string LabelName(const std::string& text);
// Names the controls of a dialog for readers from their labels, once its controls exist;
// a label also becomes its control's buddy, so a reader can go from one to the other.
void LabelDialogControls(HWND hDlg);
