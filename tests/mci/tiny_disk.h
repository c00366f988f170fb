#pragma once
// A folder on a tiny file system (a tmpfs), unmounted at the end: a real full or read-only disk.
// Root may mount here; where it may not, Mounted() is false and the caller says why it skips.
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

class TinyDisk {
public:
    enum class State { AsMounted, Full, ReadOnly };

    TinyDisk(const std::string& dir, const char* options, State state = State::AsMounted) : m_dir(dir) {
        std::filesystem::create_directories(dir);
        m_mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
        if (m_mounted && state == State::Full)
            Fill();
        if (m_mounted && state == State::ReadOnly)
            m_mounted = mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~TinyDisk() {
        if (m_mounted)
            umount2(m_dir.c_str(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;
    bool Mounted() const { return m_mounted; }

private:
    void Fill() {
        const int fd = open((m_dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        std::vector<char> block(4096, 1);
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0)
            close(fd);
    }

    std::string m_dir;
    bool m_mounted = false;
};
