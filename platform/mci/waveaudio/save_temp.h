#pragma once
// The temporary file a save writes before it replaces the target. Unnamed (O_TMPFILE) where the
// file system allows, so a save killed midway leaves nothing; elsewhere a name only Miravell uses,
// locked while its save lives, so that the next save into the folder can clear what a killed one
// left without touching the file of a save still running.
#include <functional>
#include <string>

namespace save_temp {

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
// whatever holds the name; without, it only takes a free name, and fails with EEXIST however late
// another file took it. 0, or the errno of the failure.
int Commit(Temp* temp, const std::string& target, bool replace);
// Closes the temporary; one that did not become the target is removed.
void End(Temp* temp);

// A seam for tests: runs in every Commit before the temporary takes its name, so that a test can
// put another file under the name at the last moment. Empty: nothing runs.
void SetBeforeCommit(std::function<void()> hook);

}  // namespace save_temp
