#pragma once
// Figures of the benchmark that live in files of their own.
#include <string>

// Sound lost by a take of `seconds` on a loaded machine, beside parecord at 20 ms, on the default
// sink's monitor (the sound server that answers).
void LoadedLoss(const std::string& dir, int seconds);
