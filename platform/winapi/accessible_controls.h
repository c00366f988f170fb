#pragma once
// Inside the window system: the accessible interfaces of its controls, for the factory that
// puts them in place of Qt's own.
#include "platform/winapi/winapi.h"

class QAbstractButton;
class QAccessibleInterface;
class QComboBox;
class QLabel;
class QSlider;

// A text static: a label, a read-out named by its label with its text as the value, or a link.
QAccessibleInterface* StaticAccessibleFor(QLabel* label, HWND hWnd);
// A drop-down list named by its label, its selection the value and the text.
QAccessibleInterface* DropDownAccessibleFor(QComboBox* combo);
// A toolbar button, whose press and toggle are a click.
QAccessibleInterface* ToolbarButtonAccessibleFor(QAbstractButton* button);
// A trackbar whose value is read as the program's words for it, its picture described.
QAccessibleInterface* TrackbarAccessibleFor(QSlider* slider);
// A text part of the status bar, which readers are told of as a notification.
QAccessibleInterface* StatusTextAccessibleFor(QLabel* part);
