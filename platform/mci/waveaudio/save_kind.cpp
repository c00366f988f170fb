// Extensions to save kinds.
#include "platform/mci/waveaudio/save_kind.h"

#include <cctype>

// Takes the text after the last dot, lowercased, but only when that dot follows the last slash,
// and maps it to a kind; "Take.FLAC" gives Flac, while "dir.v2/take", a trailing dot or an unknown
// extension gives Wave.
SaveKind SaveKindOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return SaveKind::Wave;
    std::string ext;
    for (size_t i = dot + 1; i < name.size(); ++i)
        ext += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    if (ext == "flac")
        return SaveKind::Flac;
    if (ext == "ogg" || ext == "oga")
        return SaveKind::Vorbis;
    if (ext == "opus")
        return SaveKind::Opus;
    if (ext == "mp3")
        return SaveKind::Mp3;
    return SaveKind::Wave;
}
