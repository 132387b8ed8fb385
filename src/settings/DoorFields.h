#pragma once

#include "common/records/DoorSettings.h"
#include "settings/Fields.h"

// The items of each group of door settings.

Fields DoorFields(DOORSETTING_GENERAL_T& general);
Fields DoorFields(DOORSETTING_PASSWORD& codes);
Fields DoorFields(DOORSETTING_LOCK& lock);  ///< Without the keys, which need converting.
Fields DoorFields(DOORSETTING_SLIDERSHOW& show);
Fields DoorFields(DOORSETTING_CONTACT& contacts);
Fields DoorFields(DOORSETTING_STANDBY& standby);
Fields DoorFields(DOORSETTING_LED& led);
Fields DoorFields(DOORSETTING_VOLUME& volume);
Fields DoorFields(DOORSETTING_DEVICE_STATUS& status);
Fields DoorFields(DOORSETTING_EVENT_ACTION& action);
Fields DoorFields(DOORSETTING_DOOR_INPUT& inputs);
Fields DoorFields(DOORSETTING_DOOR_ACTION& actions);
Fields DoorFields(DOORSETTING_DOOR_NETWORK_EVENT& events);
Fields DoorFields(DOORSETTING_DOOR_SIP_EVENT& events);
Fields DoorFields(DOORSETTING_DISCOVER& location);
Fields DoorFields(DOORSETTING_DOOR_CARD& action);
Fields DoorFields(DOORSETTING_HEAT& heat);
Fields DoorFields(DOORSETTING_RTSP_T& server);
Fields DoorFields(DOORSETTING_WEBRELAY& relay);
Fields DoorFields(DOORSETTING_MOTION_DETECT& motion);
Fields DoorFields(DOORSETTING_ZOLP& place);
