// mciSendCommandA: opens devices through the registry of types and routes commands by identifier.
#include <cstring>
#include <map>
#include <strings.h>

#include "platform/mci/device.h"

namespace {

struct Caseless {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

std::map<std::string, MciDeviceFactory, Caseless>& Types() {
    // "waveaudio" is always there unless a test has put another in its place.
    static std::map<std::string, MciDeviceFactory, Caseless> types = {{"waveaudio", &MciMakeWaveAudioDevice}};
    return types;
}

// Never destroyed: static teardown (exit() when the display is lost) must not run devices'
// destructors behind the back of the window that still holds them; the process's end releases all.
std::map<MCIDEVICEID, std::unique_ptr<MciDevice>>& OpenDevices() {
    static auto* devices = new std::map<MCIDEVICEID, std::unique_ptr<MciDevice>>;
    return *devices;
}

MCIDEVICEID g_lastId = 0;

MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSA* parms) {
    if (parms == nullptr || !(flags & MCI_OPEN_TYPE) || parms->lpstrDeviceType == nullptr)
        return MCIERR_MISSING_PARAMETER;
    MciDeviceFactory factory = MciFindDeviceType(parms->lpstrDeviceType);
    if (!factory)
        return MCIERR_DEVICE_TYPE_UNKNOWN;
    std::unique_ptr<MciDevice> device = factory();
    if (!device)
        return MCIERR_OUT_OF_MEMORY;
    MCIDEVICEID id = ++g_lastId;
    if (id == 0)
        id = ++g_lastId;  // identifiers wrap after four billion opens; 0 stays "no device"
    if (MCIERROR err = device->Open(id, flags, *parms))
        return err;
    OpenDevices()[id] = std::move(device);
    parms->wDeviceID = id;
    return 0;
}

}  // namespace

void MciRegisterDeviceType(const std::string& type, MciDeviceFactory factory) {
    if (factory)
        Types()[type] = std::move(factory);
    else
        Types().erase(type);
}

void MciDiscardDevice(MCIDEVICEID id) {
    // Out of the map first: a device's destructor may look itself up.
    auto node = OpenDevices().extract(id);
}

MciDeviceFactory MciFindDeviceType(const std::string& type) {
    auto it = Types().find(type);
    return it == Types().end() ? MciDeviceFactory{} : it->second;
}

MCIERROR mciSendCommandA(MCIDEVICEID id, UINT msg, DWORD_PTR flags, DWORD_PTR params) {
    if (msg == MCI_OPEN)
        return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(params));
    auto& devices = OpenDevices();
    auto it = devices.find(id);
    if (it == devices.end())
        return MCIERR_INVALID_DEVICE_ID;
    MCIERROR err = it->second->Command(msg, flags, params);
    if (msg == MCI_CLOSE && err == 0)
        devices.erase(it);
    return err;
}
