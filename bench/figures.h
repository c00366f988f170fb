#pragma once
// Figures of the benchmark that live in files of their own.
#include <string>

// Sound lost by a take of `seconds` on a loaded machine, beside parecord at 20 ms, on the default
// sink's monitor (the sound server that answers).
void LoadedLoss(const std::string& dir, int seconds);

// How long Stop takes on a disk whose sync is slow, against a plain disk (children of self).
void StopTime(const std::string& dir, const std::string& self);
// The child side of StopTime: records and stops five takes, prints the median Stop in ms.
int StopChild();
