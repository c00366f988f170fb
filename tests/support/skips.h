#pragma once
// Skips under CI: with MIRAVELL_NO_SKIPS set (.ci/run sets it), a test that skips fails unless its
// reason names something the machine may well lack; elsewhere a skip only prints its reason.
#include <string>

// The reason names a lack on the short list ("not root", "no FUSE" ...).
bool SkipAllowed(const std::string& reason);
// Whether skips must be justified (MIRAVELL_NO_SKIPS is set).
bool SkipsMustBeJustified();
// Holds every skip of this run against the list (the test programs' entry calls it once).
void GuardSkips();
// Skips of this run that the list does not allow (each already told); the run fails with any.
int UnjustifiedSkips();
// A part of a test that could not be set up here: printed, and in CI a failure unless allowed.
void SkipPart(const std::string& what, const std::string& reason);
