// What several figures share: their printed lines, the device driven through MCI, and child processes.
#pragma once
#include <chrono>
#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/mci/mci.h"

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d);

// met: 1 the goal is met, 0 it is not, kNoGoal for a figure that has no goal (printed as such).
constexpr int kNoGoal = 2;
inline int Met(bool met) { return met ? 1 : 0; }

// A figure against a reference run in this job, their ratio (when there is one) and the goal.
void Line(const char* name, double ours, const std::string& reference, double ratio, bool haveRatio, int met,
          const char* unit);
// A figure in milliseconds against a reference measured the same way, and a fixed goal.
void LineMs(const std::string& name, double ms, double goal, double reference, const char* referenceName);

// The waveaudio device on a file, or on a new recording for ""; 0 when it would not open.
MCIDEVICEID OpenWave(const std::string& element);
DWORD Status(MCIDEVICEID id, DWORD item);
// Opens an empty device in 44.1 kHz stereo 16-bit and starts recording (no window to notify).
MCIDEVICEID StartRecording();
void StopRecording(MCIDEVICEID id);
// Records until the device holds ms of audio (bounded by limit).
bool RecordFor(MCIDEVICEID id, DWORD ms, std::chrono::seconds limit);

// SDL's disk driver: captures dir/in.raw and plays into dir/out.raw, in real time or flat out.
void SetDisk(const std::string& dir, bool realTime);

// What a shell command prints on its standard output, as it printed it.
std::string CommandOutput(const std::string& command);
// Starts a program with stdin and stderr on /dev/null.
pid_t Spawn(const std::vector<std::string>& args);
// Signals a child and waits for it, killing it if it has not gone in 2 s.
void EndChild(pid_t pid, int signal = SIGINT);
bool ServerAnswers();
// Plays silence into the default sink, keeping it busy as a desktop's other sounds do.
pid_t StartKeepalive(const char* latencyMs = nullptr);

double Median(std::vector<double> v);
