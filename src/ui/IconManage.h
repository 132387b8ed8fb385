#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/util/Singleton.h"
#include "ui/Geometry.h"

/// The status icons are 16 by 12 pixels. The menu icons, from `ICON_STATUS` on, are 40 by 18, and each is followed by
/// its pressed form.
enum IconId : int {
    ICON_NONE = 0,
    ICON_HOLD,
    ICON_SMS,
    ICON_HEADSET,
    ICON_FORWARD,
    ICON_MUTE,
    ICON_HANDFREE,
    ICON_HANDSET,
    ICON_NETOFF,
    ICON_SILENCE,
    ICON_MWI,
    ICON_REGISTERED,
    ICON_REG_FAILED,
    ICON_REGISTERING,
    ICON_AUTO_ANSWER,
    ICON_DND,
    ICON_DIAL_OUT,
    ICON_SMS_OPEN,
    ICON_PEOPLE,
    ICON_LOCK,
    ICON_LOST_CALL,
    ICON_RECV_CALL,
    ICON_REG_DISABLED,
    ICON_CHECKOK,
    ICON_SEARCH,
    ICON_VPN,
    ICON_RECORDING,
    ICON_TALKING_PEOPLE,
    ICON_XMLBROWSER_OFFLINE,
    ICON_XMLBROWSER_DND,
    ICON_XMLBROWSER_ONLINE,
    ICON_XMLBROWSER_AWAY,
    ICON_XMLBROWSER_RINGING,
    ICON_XMLBROWSER_BUSY,
    ICON_XMLBROWSER_BUSYRINGING,
    ICON_XMLBROWSER_OUTGOING,
    ICON_XMLBROWSER_MISSCALL,
    ICON_STATUS,
    ICON_STATUS_PRESS,
    ICON_MESSAGES,
    ICON_MESSAGES_PRESS,
    ICON_FEATURES,
    ICON_FEATURES_PRESS,
    ICON_CALLLOGS,
    ICON_CALLLOGS_PRESS,
    ICON_SETTINGS,
    ICON_SETTINGS_PRESS,
    ICON_DIRECTORY,
    ICON_DIRECTORY_PRESS,
    ICON_COUNT,
};

/// Null for an unknown id.
const char* GetIconName(int iconId);

/// The icons' bitmaps (see docs/formats.md). It belongs to the loop thread.
class CIconManage : public Singleton<CIconManage> {
public:
    /// Loads every icon. One whose file is missing is logged and never drawn.
    void Init();

    /// Returns 0 or -1.
    int AddIconFile(int iconId, int width, int height, const std::string& path);

    /// It is valid until that icon is loaded again.
    std::optional<IMAGE_PARAMS_T> GetIconData(int iconId) const;

private:
    struct Icon {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> bits;
    };

    std::array<Icon, ICON_COUNT> m_icons;
};
