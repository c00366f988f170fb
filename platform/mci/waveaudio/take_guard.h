#pragma once
// Ends the takes being recorded cleanly when the process is told to end (SIGTERM at a logout or
// a shutdown, SIGHUP when its terminal goes, SIGINT for Ctrl+C): each take's data and header
// reach the disk, the take stays for the next start to offer, then the process ends as the
// signal asks. The same finish runs when the process ends through exit() with a take still being
// recorded (Qt calls it when the display goes away). A take that is stopped is already whole on
// disk and needs nothing. A signal that was ignored when the process started (nohup) stays ignored.
#include <cstdint>
#include <functional>

namespace take_guard {

// Installs the guard (once): before a take's first write, so that a file size limit fails that
// write instead of killing the process.
void Arm();
// Registers the finish of a take being recorded; runs on the guard's own thread.
uint64_t Add(std::function<void()> finish);
// Unregisters it; waits while the guard is finishing takes, so a take is never finished twice
// at once.
void Remove(uint64_t id);

}  // namespace take_guard
