#pragma once
// Inside the window system: what screen readers see of windows and their controls (through
// Qt's accessibility, which speaks AT-SPI on Linux), and the changes they are told of.
#include <string>

class QAccessibleEvent;
class QWidget;
struct WindowObject;

// Puts the window system's accessible interfaces in place for every widget it makes; once.
void InstallAccessibility();
// After a static's text has changed from `before`: a read-out tells readers of its new text (its
// value), and a label gives its control the new name.
void AnnounceTextChange(WindowObject* w, const std::string& before);
// The web address a link's text names ("http://host/" for a bare host), or "" for other text.
std::string AddressNamedBy(const std::string& text);
// Tells readers that a status bar part shows a new text (a part named otherwise, a meter, is left out).
void AnnounceStatusText(QWidget* part);
// Tells readers of a change, through the sink below.
void Announce(QAccessibleEvent* event);
// Where announcements go: Qt's accessibility, which drops them unless a reader listens (there
// is none on the offscreen platform the tests run on), or a test's own recorder.
using AnnouncementSink = void (*)(QAccessibleEvent* event);
AnnouncementSink SetAnnouncementSink(AnnouncementSink sink);
