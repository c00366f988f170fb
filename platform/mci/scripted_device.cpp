/*
 * Implements the scripted device type that tests register in place of a real one:
 * ScriptedDevices::Factory makes ScriptedDevice objects that all share one ScriptedDevices. Each
 * command a device gets is appended to the shared log, and the script's result function, called
 * once the entry is logged, picks the error returned. Status and info answers come from the
 * script's tables and are written only when that result is 0. A successful open counts the device
 * and records its identifier as live; the device's destructor undoes both, and the script's
 * destructor discards any devices still live.
 */
#include "platform/mci/scripted_device.h"

#include <algorithm>

#include <cstdio>

class ScriptedDevice : public MciDevice {
public:
    explicit ScriptedDevice(ScriptedDevices& script) : m_script(script) {}
    // Only a device whose open succeeded was counted, so a device destroyed after a failed open
    // leaves the count and the live set alone.
    ~ScriptedDevice() override {
        if (m_open) {
            --m_script.open;
            m_script.m_live.erase(m_id);
        }
    }

    MCIERROR Open(MCIDEVICEID id, DWORD_PTR flags, const MCI_OPEN_PARMSA& parms) override {
        // The identifier is kept before logging so that a successful open can record it as live;
        // the open's own entry keeps id 0.
        m_id = id;
        ScriptedCommand c;
        c.msg = MCI_OPEN;
        c.flags = flags;
        c.hasRecord = true;
        c.callback = parms.dwCallback;
        c.deviceType = parms.lpstrDeviceType ? parms.lpstrDeviceType : "";
        c.element = parms.lpstrElementName ? parms.lpstrElementName : "";
        m_element = c.element;
        return Log(c);
    }

    MCIERROR Command(UINT msg, DWORD_PTR flags, DWORD_PTR parms) override {
        // Peaks are answered directly, with no log entry and no call to result: with dwColumns 200
        // and 50 scripted columns, 50 are copied and dwFilled is 50.
        if (msg == MCI_WAVE_PEAKS && parms != 0) {
            auto* p = reinterpret_cast<MCI_WAVE_PEAKS_PARMS*>(parms);
            ++m_script.peaksAsked;
            const size_t n = std::min<size_t>(p->dwColumns, m_script.peaks.size());
            std::copy(m_script.peaks.begin(), m_script.peaks.begin() + static_cast<std::ptrdiff_t>(n), p->lpPeaks);
            p->dwFilled = static_cast<DWORD>(n);
            p->dwLength = m_script.peaksLength;
            p->dwReady = m_script.peaksReady;
            return 0;
        }
        ScriptedCommand c;
        c.id = m_id;
        c.msg = msg;
        c.flags = flags;
        c.hasRecord = parms != 0;
        if (parms != 0) {
            c.callback = *reinterpret_cast<const DWORD_PTR*>(parms);  // every record starts with it
            switch (msg) {
            case MCI_PLAY:
            case MCI_RECORD: {
                const auto* p = reinterpret_cast<const MCI_PLAY_PARMS*>(parms);
                c.from = p->dwFrom;
                c.to = p->dwTo;
                break;
            }
            case MCI_SEEK: c.to = reinterpret_cast<const MCI_SEEK_PARMS*>(parms)->dwTo; break;
            case MCI_STATUS: c.item = reinterpret_cast<const MCI_STATUS_PARMS*>(parms)->dwItem; break;
            case MCI_SET:
                // The wave record is the larger one; read it only when the flags say it is there.
                if (flags & 0xFF0000)
                    c.wave = *reinterpret_cast<const MCI_WAVE_SET_PARMS*>(parms);
                // The time format comes from the leading fields that every MCI_SET record shares,
                // whatever the flags.
                c.timeFormat = reinterpret_cast<const MCI_SET_PARMS*>(parms)->dwTimeFormat;
                break;
            case MCI_SAVE: {
                const char* name = reinterpret_cast<const MCI_SAVE_PARMSA*>(parms)->lpfilename;
                c.fileName = name ? name : "";
                break;
            }
            default: break;
            }
        }
        MCIERROR err = Log(c);
        // An item missing from the table answers 0; a failed status leaves dwReturn as the caller
        // set it.
        if (err == 0 && msg == MCI_STATUS) {
            auto it = m_script.status.find(c.item);
            reinterpret_cast<MCI_STATUS_PARMS*>(parms)->dwReturn = it == m_script.status.end() ? 0 : it->second;
        }
        // The file it holds is the element it was opened with, as the real device answers.
        if (err == 0 && msg == MCI_INFO && parms != 0) {
            auto* info = reinterpret_cast<MCI_INFO_PARMSA*>(parms);
            std::string answer = m_element;
            if (!(flags & MCI_INFO_FILE)) {
                // The table's key is the flags without MCI_WAIT and MCI_NOTIFY:
                // MCI_WAVE_INFO_INPUT | MCI_WAIT (0x10002) looks up 0x10000.
                auto it = m_script.info.find(static_cast<DWORD>(flags & ~DWORD_PTR{MCI_WAIT | MCI_NOTIFY}));
                answer = it == m_script.info.end() ? std::string() : it->second;
            }
            // The answer needs room for its NUL: "abc" needs a dwRetSize of at least 4, or else
            // the command, though logged and scripted to succeed, returns MCIERR_PARAM_OVERFLOW.
            if (info->lpstrReturn == nullptr || answer.size() >= info->dwRetSize)
                return MCIERR_PARAM_OVERFLOW;
            answer.copy(info->lpstrReturn, answer.size());
            info->lpstrReturn[answer.size()] = '\0';
        }
        return err;
    }

private:
    MCIERROR Log(const ScriptedCommand& c) {
        m_script.log.push_back(c);
        MCIERROR err = m_script.result(c);
        if (c.msg == MCI_OPEN && err == 0) {
            m_open = true;
            ++m_script.open;
            m_script.m_live.insert(m_id);
        }
        return err;
    }

    ScriptedDevices& m_script;
    MCIDEVICEID m_id = 0;
    bool m_open = false;
    std::string m_element;
};

ScriptedDevices::~ScriptedDevices() {
    // A copy, because MciDiscardDevice destroys each device, and its destructor erases its id from
    // m_live while this loop runs.
    const std::set<MCIDEVICEID> live = m_live;
    for (MCIDEVICEID id : live)
        MciDiscardDevice(id);
}

MciDeviceFactory ScriptedDevices::Factory() {
    return [this] { return std::unique_ptr<MciDevice>(new ScriptedDevice(*this)); };
}

std::vector<ScriptedCommand> ScriptedDevices::Of(UINT msg) const {
    std::vector<ScriptedCommand> out;
    for (const auto& c : log)
        if (c.msg == msg)
            out.push_back(c);
    return out;
}

const char* MciCommandName(UINT msg) {
    switch (msg) {
    case MCI_OPEN: return "MCI_OPEN";
    case MCI_CLOSE: return "MCI_CLOSE";
    case MCI_PLAY: return "MCI_PLAY";
    case MCI_SEEK: return "MCI_SEEK";
    case MCI_STOP: return "MCI_STOP";
    case MCI_PAUSE: return "MCI_PAUSE";
    case MCI_SET: return "MCI_SET";
    case MCI_RECORD: return "MCI_RECORD";
    case MCI_SAVE: return "MCI_SAVE";
    case MCI_STATUS: return "MCI_STATUS";
    case MCI_RESUME: return "MCI_RESUME";
    case MCI_INFO: return "MCI_INFO";
    default: return "MCI_?";
    }
}

std::vector<std::string> ScriptedDevices::Summary() const {
    std::vector<std::string> out;
    for (const auto& c : log) {
        char line[64];
        // Flags print in hex without leading zeros, so an open with MCI_OPEN_TYPE |
        // MCI_OPEN_ELEMENT | MCI_WAIT reads "MCI_OPEN 0x2202".
        std::snprintf(line, sizeof line, "%s 0x%lX", MciCommandName(c.msg), static_cast<unsigned long>(c.flags));
        out.push_back(line);
    }
    return out;
}
