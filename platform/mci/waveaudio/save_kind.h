#pragma once
// The kind of file a save writes, from the name the user typed: a known sound extension (any
// case) asks for its format; a ".wav", or any other name, is a WAV file as it always was.
#include <string>

enum class SaveKind { Wave, Flac, Vorbis, Opus, Mp3 };

SaveKind SaveKindOf(const std::string& name);
