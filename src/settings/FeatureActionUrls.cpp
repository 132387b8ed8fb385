#include <algorithm>

#include "common/ActionUrlEvents.h"
#include "common/items/ActionUrls.h"
#include "common/items/Events.h"
#include "common/items/Inputs.h"
#include "common/items/Readers.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "settings/Feature.h"

namespace {

constexpr size_t kMaxLiftUrl = 255;

std::string LiftUrl(int event) {
    std::string url = item::kLiftActionUrls[event - ACTION_URL_SEND_FLOOR_TO_LIFT_CONTROL].Get().substr(0, kMaxLiftUrl);
    if (event == ACTION_URL_SEND_FLOOR_TO_LIFT_CONTROL) {
        const std::string placeholder = item::kLiftFloorPlaceholder.Get();
        if (const size_t at = url.find(placeholder); !placeholder.empty() && at != std::string::npos)
            url = url.replace(at, placeholder.size(), "$floor").substr(0, kMaxLiftUrl);
    }
    return url.starts_with("http") ? url : Format("http://$dest_ip:$dest_port%s", url.c_str());
}

}  // namespace

std::optional<std::string> CFeature::GetActionUrl(int event) {
    if (event < ACTION_URL_MAKECALL || event >= kActionUrlEventCount)
        return std::nullopt;
    if (event < ACTION_URL_CARD)
        return item::kDoorActionUrls[event - ACTION_URL_MAKECALL].Get();
    if (event == ACTION_URL_CARD)
        return item::kCardActionUrl.Get();
    if (event <= ACTION_URL_INPUT13)
        return item::kLaterInputActionUrls[event - ACTION_URL_INPUT6].Get();
    if (IsLiftEvent(event))
        return LiftUrl(event);
    return item::kAlarmActionUrls[event - ACTION_URL_INPUTBREAKINALARM5].Get();
}

int CFeature::GetActionUrl(int event, char* buffer, int size) {
    if (!buffer || size <= 0) {
        kt_log_err("%s pUrlBuf is null", __func__);
        return -1;
    }
    const auto url = GetActionUrl(event);
    if (url)
        CopyText(buffer, size, *url);
    return url ? 0 : -1;
}

bool CFeature::GetActionUrlEnable() {
    constexpr IntItem kSwitches[] = {item::kActionUrlEnable, item::kMakeCallActionUrlEnable, item::kMotionActionUrl,
                                     item::kCardSendsActionUrl, item::kFifthInputActionUrl};
    for (int input = 0; input < kInputCount; ++input) {
        if (item::kInputActionUrl[input].IsOn())
            return true;
    }
    return std::ranges::any_of(kSwitches, &IntItem::IsOn);
}
