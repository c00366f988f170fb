/*
 * Answers where the user's home and music folders are, and whether a folder may take the user's
 * files. The home folder comes from HOME, then from the password database. The music folder comes
 * from the xdg-user-dirs file under XDG_CONFIG_HOME or ~/.config, then from ~/Music.
 * SHGetFolderPathA copies its answers into a caller's MAX_PATH buffer. IsFolderWritableA judges a
 * folder by system prefixes, read-only mounts and the permission bits that apply to the current
 * user.
 */
#include "platform/winapi/shell_folders.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <string>
#include <climits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A lone "/" is kept, so the root never becomes empty.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // Only an absolute value counts; otherwise the password database is asked, and an empty string
    // means neither knew.
    if (home != nullptr && home[0] == '/')
        return WithoutTrailingSlash(home);
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return WithoutTrailingSlash(found->pw_dir);
    return {};
}

// One line of user-dirs.dirs, as xdg-user-dirs writes it: NAME="$HOME/rel" or NAME="/abs",
// with backslash escapes. Any other shape is not an answer.
bool ReadUserDirLine(const std::string& line, const std::string& name, const std::string& home, std::string& out) {
    std::size_t i = line.find_first_not_of(" \t");
    // Only a prefix match of the name here; requiring '=' next rejects longer names that merely
    // start with it.
    if (i == std::string::npos || line.compare(i, name.size(), name) != 0)
        return false;
    i = line.find_first_not_of(" \t", i + name.size());
    if (i == std::string::npos || line[i] != '=')
        return false;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line[i] != '"')
        return false;
    ++i;
    std::string value;
    // $HOME counts only when followed by '/' or the closing quote: "$HOME/Music" with home /home/u
    // gives /home/u/Music, while "$HOMEX" falls to the next test and fails.
    if (line.compare(i, 5, "$HOME") == 0 && i + 5 < line.size() && (line[i + 5] == '/' || line[i + 5] == '"')) {
        if (home.empty())
            return false;
        value = home;
        i += 5;
    } else if (i >= line.size() || line[i] != '/') {
        return false;
    }
    for (; i < line.size() && line[i] != '"'; ++i) {
        // A backslash takes the next character literally, so \" keeps a quote inside the value.
        if (line[i] == '\\' && i + 1 < line.size())
            ++i;
        value += line[i];
    }
    if (i >= line.size())
        return false;  // no closing quote
    out = WithoutTrailingSlash(value.empty() ? "/" : value);
    return true;
}

std::string UserDir(const std::string& name, const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when absolute.
    std::string folder = (config != nullptr && config[0] == '/') ? std::string(config) : home.empty() ? "" : home + "/.config";
    if (folder.empty())
        return {};
    // A missing or unreadable file reads no lines, and the answer is empty.
    std::ifstream file(folder + "/user-dirs.dirs");
    std::string line, found;
    while (std::getline(file, line)) {
        std::string value;
        if (ReadUserDirLine(line, name, home, value))
            found = value;  // the last line that names it wins, as for the shell that sources it
    }
    return found;
}

HRESULT Answer(const std::string& folder, LPSTR path) {
    // The caller's buffer is taken to hold MAX_PATH bytes; a folder that long or longer fails and
    // leaves path as the empty string set by SHGetFolderPathA.
    if (folder.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    return S_OK;
}

bool InGroup(gid_t gid) {
    // Membership counts the effective group and the supplementary groups.
    if (gid == getegid())
        return true;
    int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    count = getgroups(count, groups.data());
    for (int k = 0; k < count; ++k)
        if (groups[static_cast<std::size_t>(k)] == gid)
            return true;
    return false;
}

}  // namespace

// For the music folder, S_FALSE means none was found and path stays empty; folders other than the
// two handled give E_INVALIDARG.
HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
    if (path == nullptr)
        return E_INVALIDARG;
    path[0] = '\0';
    std::string home = HomeFolder();
    switch (folder) {
    case CSIDL_PROFILE:
        return home.empty() ? E_FAIL : Answer(home, path);
    case CSIDL_MYMUSIC: {
        std::string music = UserDir("XDG_MUSIC_DIR", home);
        if (IsFolder(music))
            return Answer(music, path);
        if (!home.empty() && IsFolder(home + "/Music"))
            return Answer(home + "/Music", path);
        return S_FALSE;
    }
    default:
        return E_INVALIDARG;
    }
}

BOOL IsFolderWritableA(LPCSTR path) {
    struct stat st {};
    if (path == nullptr || stat(path, &st) != 0 || !S_ISDIR(st.st_mode))
        return FALSE;
    // Where the system keeps its programs is nobody's place for files, root's included.
    char resolved[PATH_MAX];
    // When the path cannot be resolved, the prefix check is skipped. The added slash makes "/usr"
    // itself match "/usr/" while "/usrdata" does not.
    if (realpath(path, resolved) != nullptr) {
        std::string folder = std::string(resolved) + "/";
        for (const char* system : {"/usr/", "/bin/", "/sbin/", "/lib/", "/lib64/", "/opt/", "/etc/", "/boot/"})
            if (folder.rfind(system, 0) == 0)
                return FALSE;
    }
    struct statvfs fs {};
    // A folder on a read-only mount refuses files whatever its bits say.
    if (statvfs(path, &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return FALSE;
    // The bits, not access(2): root may write anywhere, and the question is whose folder it is.
    // Creating a file needs both write and search permission on the folder.
    mode_t bits = st.st_uid == geteuid() ? (S_IWUSR | S_IXUSR) : InGroup(st.st_gid) ? (S_IWGRP | S_IXGRP) : (S_IWOTH | S_IXOTH);
    // Only one class of bits applies: a folder owned by the user with mode 0575 gives FALSE,
    // though others may write.
    return (st.st_mode & bits) == bits ? TRUE : FALSE;
}
