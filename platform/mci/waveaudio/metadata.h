#pragma once
// What a sound file carries besides the sound, for a WAV save to keep.
#include <cstdint>
#include <sndfile.h>
#include <string>
#include <utility>
#include <vector>

// A LIST/INFO chunk (whole) of the text fields libsndfile reads from a file of any kind (a FLAC's
// or an Ogg's tags, an MP3's ID3): title, artist, album, comment and the like; empty when it has none.
std::vector<uint8_t> InfoListOf(SNDFILE* sf);
// The text fields (libsndfile's SF_STR_ ids) of the LIST/INFO chunk among a content's chunks
// (chunks whole, as a WAV save writes them), for a save in another kind to carry over.
std::vector<std::pair<int, std::string>> TextsOfChunks(const std::vector<uint8_t>& chunks);
