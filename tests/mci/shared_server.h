#pragma once
// A sound server that the cases of one test process share, one per kind: started when a case
// first asks, entered again by every later case (a case may have changed the environment).
#include <memory>
#include <string>

#include "tests/mci/sound_server.h"
#include "tests/mci/wave_fixture.h"

struct SharedServer {
    std::unique_ptr<ScratchDir> dir;
    std::unique_ptr<SoundServer> server;
    std::string why;  // why it could not start or be set up
};

// Starts s's server the first time; true only then, when the caller sets it up (its sinks fed).
// Every later call enters the server there is, or leaves the reason it could not start.
inline bool StartOnce(SharedServer& s, SoundServer::Kind kind) {
    if (s.server || !s.why.empty()) {
        if (s.server)
            s.server->Enter();
        return false;
    }
    s.dir = std::make_unique<ScratchDir>();
    s.server = SoundServer::Start(kind, s.dir->Path("server"), &s.why);
    return s.server != nullptr;
}
