#pragma once
// What a device type gives the media control layer, and the registry of device types.
// Tests put a scripted device in place of "waveaudio" through MciDeviceTypeOverride.
#include <functional>
#include <memory>
#include <string>

#include "platform/mci/mci.h"

class MciDevice {
public:
    virtual ~MciDevice() = default;
    // Called once, before any other command, with the MCI_OPEN flags and record.
    // A nonzero result means the device did not open and is discarded at once.
    virtual MCIERROR Open(MCIDEVICEID id, DWORD_PTR flags, const MCI_OPEN_PARMSA& parms) = 0;
    // Every later command, MCI_CLOSE included (after a successful close it is destroyed).
    virtual MCIERROR Command(UINT msg, DWORD_PTR flags, DWORD_PTR parms) = 0;
};

using MciDeviceFactory = std::function<std::unique_ptr<MciDevice>()>;

// Registers (or replaces) a device type; names are compared without letter case.
void MciRegisterDeviceType(const std::string& type, MciDeviceFactory factory);
MciDeviceFactory MciFindDeviceType(const std::string& type);

// Destroys an open device without sending it a command: for the owner of a device type whose
// devices must not outlive it (a test's scripted devices). A device whose MCI_CLOSE failed stays
// open, as its caller keeps the identifier and may close it again.
void MciDiscardDevice(MCIDEVICEID id);

// A device's own detail for an error it is returning, told after the table's sentence (a take
// folder names the folders it tried and why each refused); mciGetErrorStringA gives it from now on.
void MciSetErrorDetail(MCIERROR error, std::string detail);
// The file an error that a device is returning is about (a file that would not open): told on its
// own line by the next lookup of that error only, so it never names a file of an earlier command.
void MciSetErrorSubject(MCIERROR error, std::string subject);

// The real "waveaudio" device on libpulse (SDL2 as the fallback) and libsndfile (platform/mci/waveaudio).
std::unique_ptr<MciDevice> MciMakeWaveAudioDevice();

// Puts a device type in place for the life of the object, then restores the previous one.
class MciDeviceTypeOverride {
public:
    MciDeviceTypeOverride(std::string type, MciDeviceFactory factory)
        : m_type(std::move(type)), m_previous(MciFindDeviceType(m_type)) {
        MciRegisterDeviceType(m_type, std::move(factory));
    }
    ~MciDeviceTypeOverride() { MciRegisterDeviceType(m_type, m_previous); }
    MciDeviceTypeOverride(const MciDeviceTypeOverride&) = delete;
    MciDeviceTypeOverride& operator=(const MciDeviceTypeOverride&) = delete;

private:
    std::string m_type;
    MciDeviceFactory m_previous;
};
