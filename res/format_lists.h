#pragma once
// The recorder's three format lists: each entry's text and the device value it stands for, in
// list order. The template's initial entries are made from this one table, and the window reads
// it both ways: a selected index to a value when recording, a device value to an entry after an open.
#include "platform/winapi/types.h"
#include "res/resource.h"

struct FormatEntry {
    WORD nList;         // the list's control identifier
    const char* pszText;
    DWORD dwValue;      // channels, samples per second or bits per sample
    bool bDefault;      // selected when the window starts
};

inline constexpr FormatEntry kFormatEntries[] = {
    {IDC_SAMPLERATE, "44100 Hz", 44100, true}, {IDC_SAMPLERATE, "22050 Hz", 22050, false},
    {IDC_SAMPLERATE, "11025 Hz", 11025, false}, {IDC_SAMPLERATE, "8000 Hz", 8000, false},
    {IDC_SAMPLERATE, "6000 Hz", 6000, false},   {IDC_CHANNELS, "Stereo", 2, true},
    {IDC_CHANNELS, "Mono", 1, false},           {IDC_BITS, "8 bits", 8, false},
    {IDC_BITS, "16 bits", 16, true},
};

// Added to a bits value: the samples are floating point ("32 bits float").
inline constexpr DWORD FORMAT_FLOAT = 0x10000;

// The entries a list has from the table (an opened file may add one of its own after them).
constexpr int FormatCount(WORD nList) {
    int n = 0;
    for (const FormatEntry& e : kFormatEntries)
        n += e.nList == nList ? 1 : 0;
    return n;
}

// The index of a list's entry for a value; -1 when the list has none.
constexpr int FormatIndex(WORD nList, DWORD dwValue) {
    int n = 0;
    for (const FormatEntry& e : kFormatEntries) {
        if (e.nList != nList)
            continue;
        if (e.dwValue == dwValue)
            return n;
        ++n;
    }
    return -1;
}

// The value of a list's entry at an index; dwNone when the list has no such entry (no selection).
constexpr DWORD FormatValue(WORD nList, int nIndex, DWORD dwNone) {
    int n = 0;
    for (const FormatEntry& e : kFormatEntries)
        if (e.nList == nList && n++ == nIndex)
            return e.dwValue;
    return dwNone;
}

// The text of a list's entry for a value; nullptr when the list has none.
constexpr const char* FormatText(WORD nList, DWORD dwValue) {
    for (const FormatEntry& e : kFormatEntries)
        if (e.nList == nList && e.dwValue == dwValue)
            return e.pszText;
    return nullptr;
}

// A list's entry selected at start.
constexpr const FormatEntry& FormatDefault(WORD nList) {
    for (const FormatEntry& e : kFormatEntries)
        if (e.nList == nList && e.bDefault)
            return e;
    return kFormatEntries[0];  // never reached: every list has its default
}
