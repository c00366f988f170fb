#pragma once
// The temporary file a save writes before it replaces the target. Unnamed (O_TMPFILE) where the
// file system allows, so a save killed midway leaves nothing; elsewhere a name only Miravell uses,
// locked while its save lives, so that the next save into the folder can clear what a killed one
// left without touching the file of a save still running.
#include <functional>
#include <string>
#include <sys/stat.h>

namespace save_temp {

// A file as it was found under a name: another file that takes the name later differs in one of
// these (a file rewritten in place keeps its inode, not its size and time).
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
};
FileId IdOf(const struct stat& st);
bool operator==(const FileId& a, const FileId& b);

struct Temp {
    int fd = -1;
    bool unnamed = false;
    std::string name;  // a named temporary's path, until it becomes the target
};

// Removes the named temporaries in dir that no live save holds (a killed save left them).
void SweepLeftovers(const std::string& dir);
// Opens a locked temporary file in dir for writing. 0, or the errno of the failure.
int Begin(const std::string& dir, Temp* temp);
// Puts the written temporary in the target's place in one step. With replace it takes the place of
// the file `replaces` describes (or a free name), and of no other: another file under the name is
// put back and the answer is EEXIST. Without replace it only takes a free name, and fails with
// EEXIST however late another file took it. 0, or the errno of the failure.
int Commit(Temp* temp, const std::string& target, bool replace, const FileId& replaces = {});
// Closes the temporary; one that did not become the target is removed.
void End(Temp* temp);

// A seam for tests: runs in every Commit before the temporary takes its name, so that a test can
// put another file under the name at the last moment. Empty: nothing runs.
void SetBeforeCommit(std::function<void()> hook);
// A seam for tests: Commit acts as on a file system that refuses to exchange two names.
void SetExchangeRefused(bool refused);

}  // namespace save_temp
