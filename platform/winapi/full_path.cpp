// Whole paths and the identity of files: the names a question shows, and whether two names
// are one file (a save onto the open file must not be taken for one over another file).
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/winapi/winapi.h"

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
    if (fileName == nullptr || *fileName == '\0')
        return 0;
    std::string path = fileName;
    if (path[0] != '/') {
        std::vector<char> cwd(4096);
        while (getcwd(cwd.data(), cwd.size()) == nullptr) {
            if (errno != ERANGE)
                return 0;
            cwd.resize(cwd.size() * 2);
        }
        path = std::string(cwd.data()) + "/" + path;
    }
    // Bytes are kept as they are: only "/", "." and ".." have a meaning here.
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full;
    for (const std::string& part : parts)
        full += "/" + part;
    // A name that ends in "/" names a folder and keeps its slash.
    if (full.empty() || path.back() == '/')
        full += "/";
    if (full.size() + 1 > bufferLength || buffer == nullptr)
        return static_cast<DWORD>(full.size() + 1);
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    if (filePart != nullptr) {
        char* slash = std::strrchr(buffer, '/');
        *filePart = slash != nullptr && slash[1] != '\0' ? slash + 1 : nullptr;
    }
    return static_cast<DWORD>(full.size());
}

BOOL IsSameFileA(LPCSTR first, LPCSTR second) {
    struct stat a {}, b {};
    if (first == nullptr || second == nullptr || stat(first, &a) != 0 || stat(second, &b) != 0)
        return FALSE;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
