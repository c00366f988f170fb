#pragma once
// Skips under CI: with MIRAVELL_NO_SKIPS set (.ci/run sets it), a test that skips fails unless its
// reason names something the machine may well lack; elsewhere a skip only prints its reason.
#include <string>

// What a CI runner or a container may withhold: rights and kernel features. A missing program is
// not among them (scripts/deps installs every one).
enum class Lack { Root, Fuse, ExtendedAttributes, SystemCallFilter, DeviceNodes };
inline constexpr Lack kEveryLack[] = {Lack::Root, Lack::Fuse, Lack::ExtendedAttributes, Lack::SystemCallFilter,
                                      Lack::DeviceNodes};

// The lack's words, which both a skip's reason and the allowed list use: one wording, one place.
constexpr const char* LackWords(Lack lack) {
    switch (lack) {
    case Lack::Root: return "not root";
    case Lack::Fuse: return "no FUSE";
    case Lack::ExtendedAttributes: return "no extended attributes";
    case Lack::SystemCallFilter: return "no system call filter";
    case Lack::DeviceNodes: return "no device nodes";
    }
    return nullptr;
}

// A skip's reason for a lack: its words, then what could not be done here.
std::string Lacking(Lack lack, const std::string& what);

// The reason names a lack of the list ("not root", "no FUSE" ...).
bool SkipAllowed(const std::string& reason);
// Whether skips must be justified (MIRAVELL_NO_SKIPS is set).
bool SkipsMustBeJustified();
// Holds every skip of this run against the list (the test programs' entry calls it once).
void GuardSkips();
// Skips of this run that the list does not allow (each already told); the run fails with any.
int UnjustifiedSkips();
// A part of a test that could not be set up here: printed, and in CI a failure unless allowed.
void SkipPart(const std::string& what, const std::string& reason);
// The exit status of a test program whose every case skipped and none failed: ctest shows such a
// run as skipped (SKIP_RETURN_CODE, set in cmake/TestCases.cmake) instead of passed.
int RunStatus(int result);
