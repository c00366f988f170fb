// Every figure's entry point, each figure in a file of its own; main runs them in its table's order.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/winapi/types.h"

// Opening a 1 GiB file against a 1 MiB one (the header alone is read, so the same time).
void OpenLargeFile(const std::string& dir);

// Saving a 10 min recording against cp, and against cp + sync.
void SaveLongRecording(const std::string& dir);
// Saving a 10 min take as FLAC, Opus and MP3 against flac, opusenc and lame; the peak memory of a
// 10 min save against a 10 s one in each encoded kind (children of self).
void SaveEncoded(const std::string& dir, const std::string& self);
// The child side: opens source, saves it as target, prints the peak resident size in KiB.
int SaveMemoryChild(const std::string& source, const std::string& target);

// Peak memory of a 10 min recording against a 10 s one, each in a child of self.
void PeakMemory(const std::string& dir, const std::string& self);
// The child side of PeakMemory: records ms of audio flat out and prints the peak resident size in KiB.
int MemoryChild(DWORD ms);

// CPU and wakeups while recording, beside parecord and arecord, for each sink state in sinks (busy
// or not); on the idle sink, our wakeups by thread too.
void CpuWhileRecording(const std::string& dir, int seconds, std::initializer_list<bool> sinks);

// Sound lost of a 3 s take on a busy sink, beside parecord.
void StartLoss(const std::string& dir);

// Playback lag to the first frame and the position's error, beside a minimal SDL2 player.
void PlaybackLag(const std::string& dir);

// Sound lost by a take of `seconds` on a loaded machine, beside parecord at 20 ms, on the default
// sink's monitor (the sound server that answers).
void LoadedLoss(const std::string& dir, int seconds);

// How long Stop takes on a disk whose sync is slow, against a plain disk (children of self).
void StopTime(const std::string& dir, const std::string& self);
// The child side of StopTime: records and stops five takes, prints the median Stop in ms.
int StopChild();

// CPU of a take of the input and what the computer plays against a take of the input alone, on a busy sink.
void MixCost(int seconds);
// How far the computer's sound drifts from the input in a mixed take of `seconds` whose input runs
// each of ppms fast against the sink (negative: slow), on the sound server that answers.
void MixSkew(const std::string& dir, int seconds, const std::vector<double>& ppms);

// Ten Pause/Pause cycles on a busy sink: the sound missing or extra at a pause's edges, and our
// CPU and wakeups during a pause against this program with nothing open.
void PauseEdges(const std::string& dir);
