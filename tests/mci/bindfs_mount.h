#pragma once
// A folder seen through bindfs, a FUSE file system, over another; unmounted at the end. It lacks
// what local file systems have (a rename that refuses to replace), and refuses more on request
// (--chmod-deny). Mounted() is false where FUSE or bindfs is missing: the caller says why it skips.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class BindfsMount {
public:
    BindfsMount(const std::string& backing, const std::string& at, const std::string& options = "") : m_at(at) {
        std::filesystem::create_directories(backing);
        std::filesystem::create_directories(at);
        m_mounted = std::system(("bindfs " + options + " '" + backing + "' '" + at + "' 2>/dev/null").c_str()) == 0;
    }
    ~BindfsMount() {
        if (m_mounted)
            (void)!std::system(("fusermount -u -z '" + m_at + "' 2>/dev/null").c_str());
    }
    BindfsMount(const BindfsMount&) = delete;
    BindfsMount& operator=(const BindfsMount&) = delete;
    bool Mounted() const { return m_mounted; }

private:
    std::string m_at;
    bool m_mounted = false;
};

// A case's folder `at`: over FUSE (mounted from `backing`, kept in *mount) when onFuse, else a plain
// one. False when FUSE cannot be had here.
inline bool MakeCaseFolder(bool onFuse, const std::string& backing, const std::string& at,
                           std::unique_ptr<BindfsMount>* mount) {
    if (!onFuse)
        return std::filesystem::create_directory(at);
    *mount = std::make_unique<BindfsMount>(backing, at);
    return (*mount)->Mounted();
}
