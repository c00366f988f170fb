#pragma once
// Inside the window system: what screen readers see of windows and their controls (through
// Qt's accessibility, which speaks AT-SPI on Linux), and the changes they are told of.
#include <string>

class QAccessibleEvent;
class QWidget;
struct WindowObject;

// Puts the window system's accessible interfaces in place for every widget it makes; once.
void InstallAccessibility();
// Tells readers that a control's text has changed from `before`: a read-out's value, else its name.
void AnnounceTextChange(WindowObject* w, const std::string& before);
// Tells readers that a piece of text shown as a name (a status line) has changed.
void AnnounceNameChange(QWidget* widget);
// The web address a link's text names ("http://host/" for a bare host), or "" for other text.
std::string AddressNamedBy(const std::string& text);
// Where announcements go: Qt's accessibility, which drops them unless a reader listens (and
// never has one on the offscreen platform tests run on), or a test's own recorder.
using AnnouncementSink = void (*)(QAccessibleEvent* event);
AnnouncementSink SetAnnouncementSink(AnnouncementSink sink);
