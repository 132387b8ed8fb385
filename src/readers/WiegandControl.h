#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/Limits.h"
#include "common/Lock.h"
#include "platform/util/Singleton.h"
#include "readers/CardFormat.h"
#include "readers/PinCollector.h"

struct rfid_data_t;

/// The eight Wiegand interfaces: their settings, the frame format that the board expects on each, and their keypads.
/// Any thread may call it.
class CWiegandControl : public Singleton<CWiegandControl> {
public:
    void Init() { ReloadCfg(); }
    void ReloadCfg();
    void OnReconfigDevice(int id) const;

    WiegandType GetType(int id) const { return SettingsOf(id).basic.type; }
    /// True when the card bytes are taken in reverse order; nothing where the setting is bad, so that no card is read.
    std::optional<bool> GetInputOrder(int id) const { return SettingsOf(id).reverseOrder; }
    int GetWiegandBytes(int id) const;
    bool GetWiegandIgnoreFacilityCodeEnable(int id) const;
    CustomDisplayMode GetWiegandCustomizeDisplayMode(int id) const;

    /// The card number's bits, right-aligned, or nothing when the input's frame is not of the custom format.
    std::optional<std::vector<uint8_t>> WiegandCustomizeCheck(const rfid_data_t& record, int id) const;

    /// The relays that a public PIN may open, up to `count`; all of them when `id` is no interface.
    void GetWiegandRelayEnable(int id, bool* enables, int count) const;
    /// 0 off, 1 entry, 2 exit.
    int GetAntiPassbackMode(int id) const;
    /// Whether a user who is outside (`area` 0) or inside (1) may pass this reader.
    bool CheckAntiPassbackMode(int id, int area) const;

    /// The pause after which the interface's keypad drops the digits typed so far.
    Duration GetPinTimeout(int id) const { return std::chrono::seconds(SettingsOf(id).basic.pinTimeoutSeconds); }

    /// Takes the key in a 4-bit or 8-bit frame, typed at the uptime `typedAt`. For the worker that decides card records
    /// only.
    void OnWiegandPinHandle(const rfid_data_t& record, int id, Duration typedAt);

private:
    /// A change to any of these programs the board again.
    struct BasicSettings {
        WiegandType type = WiegandType::Bits26;
        int deviceSetting = 0;
        int pinTimeoutSeconds = 4;
        int antiPassbackMode = 0;
        CustomDisplayMode customDisplayMode = CustomDisplayMode::Hex;

        bool operator==(const BasicSettings&) const = default;
    };

    struct CustomFormat {
        int m_nInputCustomizeBits = 0;
        int m_nCustomizeCardBegin = 0;
        int m_nCustomizeCardEnd = 0;
        std::string evenMask;  ///< Empty while the check is off.
        std::string oddMask;
    };

    struct Settings {
        bool loaded = false;
        BasicSettings basic;
        CustomFormat custom;
        std::optional<bool> reverseOrder = false;
        bool ignoreFacilityCode = false;
        std::array<bool, kRelayCount> relayEnable{};
    };

    static Settings ReadSettings(int id);
    /// True when the board must be programmed again.
    bool Load(int id);
    /// The defaults for an `id` that is no interface.
    Settings SettingsOf(int id) const;

    mutable CLock m_lock;
    std::array<Settings, kReaderPortCount> m_settings;
    std::array<PinCollector, kReaderPortCount> m_keypads;
};

inline CWiegandControl* GetWiegandControl() {
    return CWiegandControl::GetInstance();
}
