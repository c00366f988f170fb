#pragma once
// The user's folders as the desktop names them, and whether a folder is the user's to write.
#include "platform/winapi/types.h"

using HRESULT = LONG;

constexpr HRESULT S_OK = 0;
// The folder is known but does not exist.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

constexpr DWORD MAX_PATH = 260;

constexpr int CSIDL_MYMUSIC = 0x000d;
constexpr int CSIDL_PROFILE = 0x0028;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// Writes the folder, without a trailing '/', into path (MAX_PATH characters with the end).
// CSIDL_PROFILE is the home folder ($HOME, else the password entry's).
// CSIDL_MYMUSIC is XDG_MUSIC_DIR from $XDG_CONFIG_HOME/user-dirs.dirs when that folder
// exists, else ~/Music when it exists; S_FALSE (and an empty path) when there is neither.
// E_FAIL when the folder is unknown or longer than the buffer; E_INVALIDARG for other folders.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);

// TRUE when path is a folder whose permission bits let this user create files in it, on a
// file system mounted for writing. Root's power to override the bits is not counted, so a
// folder read-only to everyone (0555) is not writable even for root, and neither is a folder
// of the system's own hierarchies (/usr, /opt, /bin ...), where an installed program lives.
BOOL IsFolderWritableA(LPCSTR path);
