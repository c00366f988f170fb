#pragma once
// A private sound server for the device's tests of the real sound path: PulseAudio, or PipeWire
// with its pulse server, in a folder of its own, with two null sinks. "in" is a paced input (a
// tone played into it is what its monitor, the default source, captures); "out" is the default
// sink, and its monitor shows what was played. Everything it starts is killed with it.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SoundServer {
public:
    enum class Kind { PulseAudio, PipeWire };
    // Starts a server and points this process at it (PULSE_SERVER, SDL's driver unset); null
    // with the reason when it cannot run here.
    static std::unique_ptr<SoundServer> Start(Kind kind, const std::string& dir, std::string* whyNot);
    ~SoundServer();
    // Points this process at the server again (after a test changed its environment).
    void Enter();

    // Starts a client program (pactl, paplay, parecord ...) against the server; -1 when it fails.
    pid_t Spawn(const std::vector<std::string>& argv);
    // Runs a client program to its end (bounded); true when it exited with 0.
    bool Run(const std::vector<std::string>& argv);
    // Stops a started client (SIGINT, then SIGKILL if it lingers) and reaps it.
    void StopClient(pid_t pid);
    // Kills the server without warning, as a crash would.
    void Kill();
    // Stops the server's processes (SIGSTOP), or lets them go on: a server that does not answer.
    void Freeze(bool frozen);

private:
    SoundServer() = default;
    bool WaitForSocket();
    std::string m_dir;
    std::vector<pid_t> m_daemons;  // the server's own processes, killed first
    std::vector<pid_t> m_clients;
    std::string m_home;
    std::string m_bus;  // PipeWire's session bus
};

// A kind's name, as the cases that run on it are named.
inline const char* KindName(SoundServer::Kind kind) {
    return kind == SoundServer::Kind::PulseAudio ? "PulseAudio" : "PipeWire";
}

// A measurement against the server's own sound, made again while that sound broke during it (a
// busy machine breaks the server's graph and it plays silence, or starves another program that
// records it; the measure then tells the machine, not the device): `once(run)` makes run number
// `run` and says what showed a break ("" for none).
// At most `runs` runs, the last standing whatever happened; a fatal failure or a skip ends them.
void RunWhileTheServerBreaks(int runs, const std::function<std::string(int run)>& once);
