#include "ui/IconManage.h"

#include "platform/util/Files.h"
#include "platform/util/Log.h"

namespace {

constexpr const char* kIconFolder = "/app/resources/Pictures/";
constexpr POINT_T kStatusIconSize{16, 12};
constexpr POINT_T kMenuIconSize{40, 18};

/// In the order of `IconId`.
constexpr struct {
    const char* name;
    const char* file;
} kIcons[] = {
    {"INVALID", ""},
    {"HOLD", "Hold.bin"},
    {"SMS", "SMS.bin"},
    {"HEADSET", "Headset.bin"},
    {"FORWARD", "Forward.bin"},
    {"MUTE", "Mute.bin"},
    {"HANDFREE", "Handfree.bin"},
    {"HANDSET", "Handset.bin"},
    {"NETOFF", "NetOff.bin"},
    {"SILENCE", "Silence.bin"},
    {"MWI", "MWI.bin"},
    {"REGISTERED", "Registered.bin"},
    {"REG_FAILED", "RegisterFailed.bin"},
    {"REGISTERING", "Registering.bin"},
    {"AUTO_ANSWER", "AutoAnswer.bin"},
    {"DND", "DND.bin"},
    {"DIAL_OUT", "DialOut.bin"},
    {"SMS_OPEN", "SMSOpen.bin"},
    {"PEOPLE", "People.bin"},
    {"LOCK", "Lock.bin"},
    {"LOST_CALL", "MissedCall.bin"},
    {"RECV_CALL", "DialIn.bin"},
    {"REG_DISABLED", "RegisterDisable.bin"},
    {"CHECKOK", "CheckOK.bin"},
    {"SEARCH", "Search.bin"},
    {"VPN", "VPN.bin"},
    {"RECORDING", "Recording.bin"},
    {"TALKING_PEOPLE", "TalkingPeople.bin"},
    {"XMLBROWSER_OFFLINE", "RegisterDisable.bin"},
    {"XMLBROWSER_DND", "DND.bin"},
    {"XMLBROWSER_ONLINE", "Registered.bin"},
    {"XMLBROWSER_AWAY", "Away.bin"},
    {"XMLBROWSER_RINGING", "DialIn.bin"},
    {"XMLBROWSER_BUSY", "Handset.bin"},
    {"XMLBROWSER_BUSYRINGING", "Handset.bin"},
    {"XMLBROWSER_OUTGOING", "DialOut.bin"},
    {"XMLBROWSER_MISSCALL", "MissedCall.bin"},
    {"STATUS", "Status.bin"},
    {"STATUS_PRESS", "Status_Press.bin"},
    {"MESSAGES", "Messages.bin"},
    {"MESSAGES_PRESS", "Messages_Press.bin"},
    {"FEATURES", "Features.bin"},
    {"FEATURES_PRESS", "Features_Press.bin"},
    {"CALLLOGS", "CallLogs.bin"},
    {"CALLLOGS_PRESS", "CallLogs_Press.bin"},
    {"SETTINGS", "Settings.bin"},
    {"SETTINGS_PRESS", "Settings_Press.bin"},
    {"DIRECTORY", "Directory.bin"},
    {"DIRECTORY_PRESS", "Directory_Press.bin"},
};
static_assert(std::size(kIcons) == ICON_COUNT);

bool IsIcon(int iconId) {
    return iconId > ICON_NONE && iconId < ICON_COUNT;
}

}  // namespace

const char* GetIconName(int iconId) {
    return iconId == ICON_NONE || IsIcon(iconId) ? kIcons[iconId].name : nullptr;
}

void CIconManage::Init() {
    for (int id = ICON_NONE + 1; id < ICON_COUNT; ++id) {
        const auto [width, height] = id < ICON_STATUS ? kStatusIconSize : kMenuIconSize;
        AddIconFile(id, width, height, std::string(kIconFolder) + kIcons[id].file);
    }
}

int CIconManage::AddIconFile(int iconId, int width, int height, const std::string& path) {
    if (!IsIcon(iconId))
        return -1;
    const std::string bits = ReadFile(path).value_or("");
    m_icons[iconId] = {width, height, {bits.begin(), bits.end()}};
    if (!bits.empty())
        return 0;
    kt_log_err("Open icon file %s failed.", path.c_str());
    return -1;
}

std::optional<IMAGE_PARAMS_T> CIconManage::GetIconData(int iconId) const {
    if (!IsIcon(iconId) || m_icons[iconId].bits.empty())
        return std::nullopt;
    const Icon& icon = m_icons[iconId];
    return IMAGE_PARAMS_T{icon.width, icon.height, icon.bits};
}
