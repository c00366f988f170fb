#pragma once
// A scripted stand-in for a device type, for tests: it logs every command with its flags
// and the fields of its record, answers status queries from a table, and fails the
// commands a test chooses. Put it in place with MciDeviceTypeOverride.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/mci/device.h"
#include "platform/mci/wave_in.h"

struct ScriptedCommand {
    MCIDEVICEID id = 0;  // 0 for MCI_OPEN
    UINT msg = 0;
    DWORD_PTR flags = 0;
    bool hasRecord = false;
    DWORD_PTR callback = 0;
    DWORD from = 0;
    DWORD to = 0;
    DWORD item = 0;
    DWORD timeFormat = 0;
    MCI_WAVE_SET_PARMS wave{};
    std::string deviceType;
    std::string element;
    std::string fileName;
};

class ScriptedDevices {
public:
    ScriptedDevices() = default;
    ScriptedDevices(const ScriptedDevices&) = delete;
    ScriptedDevices& operator=(const ScriptedDevices&) = delete;
    // Devices still open (a close failed, or nobody closed them) go with the script they log to.
    ~ScriptedDevices();

    std::vector<ScriptedCommand> log;
    // The result of each command (0 unless a test says otherwise).
    std::function<MCIERROR(const ScriptedCommand&)> result = [](const ScriptedCommand&) { return MCIERROR{0}; };
    // What MCI_STATUS answers for each item; 0 for those not given, the default input as a new device has.
    std::map<DWORD, DWORD_PTR> status = {{MCI_WAVE_INPUT, WAVE_MAPPER}};
    // What MCI_INFO answers for a flag of the device's own (MCI_WAVE_INFO_INPUT); "" for those not given.
    std::map<DWORD, std::string> info;
    int open = 0;  // devices open now
    // What MCI_WAVE_PEAKS answers: the columns known (folded by the script's own caller), the
    // length they stand for and the progress. Asked at every tick, so it is counted, not logged.
    std::vector<MCI_WAVE_PEAK> peaks;
    DWORD peaksLength = 0;
    DWORD peaksReady = 1000;
    int peaksAsked = 0;

    MciDeviceFactory Factory();
    std::vector<ScriptedCommand> Of(UINT msg) const;
    // The log's commands as "MCI_OPEN 0x2202, MCI_SET 0x402, ..." for readable comparisons.
    std::vector<std::string> Summary() const;

private:
    friend class ScriptedDevice;
    std::set<MCIDEVICEID> m_live;  // opened and not yet destroyed
};

const char* MciCommandName(UINT msg);
