// The format lists' one table, read both ways: an entry's text says the value it stands for, a
// list's index and its value lead to the same entry, and each list has one entry to start with.
#include <gtest/gtest.h>

#include <string>

#include "res/format_lists.h"

namespace {

// What a list's entry must read for a device value: what the user is told is what gets recorded.
std::string TextFor(WORD nList, DWORD dwValue) {
    if (nList == IDC_SAMPLERATE)
        return std::to_string(dwValue) + " Hz";
    if (nList == IDC_BITS)
        return std::to_string(dwValue) + " bits";
    return dwValue == 1 ? "Mono" : dwValue == 2 ? "Stereo" : "?";
}

TEST(FormatLists, EachEntryIsFoundByItsIndexAndByItsValue) {
    for (WORD nList : {IDC_SAMPLERATE, IDC_CHANNELS, IDC_BITS}) {
        SCOPED_TRACE(nList);
        int nIndex = 0;
        int nDefaults = 0;
        for (const FormatEntry& e : kFormatEntries) {
            if (e.nList != nList)
                continue;
            SCOPED_TRACE(e.pszText);
            EXPECT_EQ(TextFor(nList, e.dwValue), e.pszText);
            EXPECT_EQ(e.dwValue, FormatValue(nList, nIndex, 0));
            EXPECT_STREQ(e.pszText, FormatText(nList, e.dwValue)) << "two entries of one list share a value";
            nDefaults += e.bDefault ? 1 : 0;
            ++nIndex;
        }
        EXPECT_GT(nIndex, 0);
        EXPECT_EQ(1, nDefaults);
        EXPECT_EQ(nList, FormatDefault(nList).nList);
        EXPECT_EQ(12345u, FormatValue(nList, nIndex, 12345)) << "past the last entry: the caller's value";
        EXPECT_EQ(12345u, FormatValue(nList, -1, 12345)) << "no selection: the caller's value";
    }
    EXPECT_EQ(nullptr, FormatText(IDC_SAMPLERATE, 48000));
    EXPECT_EQ(nullptr, FormatText(IDC_BITS, 24));
}

}  // namespace
