#include "screens/SoftKeySpeedDial.h"

#include "settings/SettingControl.h"

void SoftKeySpeedDial(const SETTING_DATA_T& request) {
    // TODO(calls): the address book
    const std::string_view number = TextOf(request.Key()->param1);
    if (Contains(number, ':') && !Contains(number, '@'))
        CSettingControl::GetInstance()->FeatureMulticastPaging(&request);
    else
        CSettingControl::GetInstance()->FeatureSpeedDial(&request);
}
