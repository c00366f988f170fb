// What is at a path: nothing, a folder, or a file (read-only when no one may write it).
#include <sys/stat.h>

#include "platform/winapi/winapi.h"

DWORD GetFileAttributesA(LPCSTR fileName) {
    struct stat st {};
    if (fileName == nullptr || *fileName == '\0' || stat(fileName, &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}
