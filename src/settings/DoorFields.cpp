#include "settings/DoorFields.h"

#include "common/items/Access.h"
#include "common/items/ActionUrls.h"
#include "common/items/Alarms.h"
#include "common/items/DoorSettings.h"
#include "common/items/Events.h"
#include "common/items/Inputs.h"
#include "common/items/Outputs.h"
#include "common/items/Phone.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "common/items/Uploads.h"
#include "common/items/WebRelays.h"

namespace {

/// The inputs of these records are the exit buttons, each of which follows its door's sensor.
constexpr size_t InputOfButton(size_t button) {
    return 2 * button + 1;
}

Fields CodeField(char (&code)[64], TextItem item) {
    const std::string factoryCode = item::kFactoryAccessCodes[item.key - item::kAccessCodes[0].key].Get();
    return {code, Or(item, factoryCode.c_str())};
}

Fields FtpFields(DOORSETTING_MOTION_DETECT& motion) {
    return {{motion.szFtpServer, item::kFtpServer},
            {motion.nFtpPort, item::kFtpPort},
            {motion.szFtpUser, item::kFtpUser},
            {motion.szFtpPassword, item::kFtpPassword},
            {motion.szFtpPath, item::kFtpPath}};
}

Fields MailFields(DOORSETTING_MOTION_DETECT& motion) {
    return {{motion.szMailServer, item::kMailServer[0]},
            {motion.nMailPort, item::kMailPortNumber[0]},
            {motion.szMailUser, item::kMailUser[0]},
            {motion.szMailPassword, item::kMailPassword[0]},
            {motion.szMailSubject, item::kMailSubject[0]},
            {motion.szRecipientAddress, item::kMailRecipientAddress[0]},
            {motion.szRecipientName, item::kMailRecipientName},
            {motion.szSenderAddress, item::kMailSenderAddress[0]},
            {motion.szSenderName, item::kMailSenderName},
            {motion.szMailBody, item::kMailBody[0]}};
}

Fields ActionFields(DOORSETTING_MOTION_DETECT& motion) {
    return {{motion.nFtpAction, item::kMotionFtp},
            {motion.nCallAction, item::kMotionSipCall},
            {motion.nMailAction, item::kMotionEmail},
            {motion.nUrlAction, item::kMotionActionUrl},
            {motion.nOtherAction, item::kMotionOtherAction}};
}

}  // namespace

Fields DoorFields(DOORSETTING_GENERAL_T& general) {
    return {{general.nOptionA, item::kGeneralOptionA},
            {general.nOptionB, item::kGeneralOptionB},
            {general.nTamperAlarm, item::kTamperAlarm},
            {general.nOptionC, item::kGeneralOptionC},
            {general.nOptionD, item::kGeneralOptionD},
            {general.nLightSensorMax, item::kLightSensorMax},
            ReadOnly({general.nLightSensorMin, item::kLightSensorMin}),
            {general.nTamperThreshold, item::kTamperThreshold},
            {general.szText, item::kGeneralText}};
}

Fields DoorFields(DOORSETTING_PASSWORD& codes) {
    return {{codes.nPublicCodeEnable, item::kPublicPinEnabled.ForOtherUse()},
            ReadOnly({codes.nOption, item::kAccessCodeOption}),
            CodeField(codes.szAccessCode[0], item::kAccessCodes[0]),
            CodeField(codes.szAccessCode[1], item::kAccessCodes[1]),
            CodeField(codes.szAccessCode[2], item::kAccessCodes[2]),
            CodeField(codes.szPublicCode, item::kPublicPin)};
}

Fields DoorFields(DOORSETTING_LOCK& lock) {
    return {{lock.nLevel, item::kLockLevel},     {lock.nDelay, item::kLockDelay},
            {lock.nOptionA, item::kLockOptionA}, {lock.nOptionB, item::kLockOptionB},
            {lock.nOptionC, item::kLockOptionC}, ReadOnly({lock.nDtmfMode, item::kDtmfCodeOption})};
}

Fields DoorFields(DOORSETTING_SLIDERSHOW& show) {
    return {{show.szPicture, item::kSlideshowPictures}, {show.szInterval, item::kSlideshowIntervals}};
}

Fields DoorFields(DOORSETTING_CONTACT& contacts) {
    return {{contacts.nCount, item::kDoorContactCount}, {contacts.szContact, item::kDoorContacts}};
}

Fields DoorFields(DOORSETTING_STANDBY& standby) {
    return {{standby.nMode, item::kStandbyMode},
            {standby.nTime, item::kStandbyTime},
            {standby.szText, item::kStandbyText},
            {standby.nOption, item::kStandbyOption}};
}

Fields DoorFields(DOORSETTING_LED& led) {
    return {{led.nMode, item::kLedMode}, {led.nTime, item::kLedTime}};
}

Fields DoorFields(DOORSETTING_VOLUME& volume) {
    return {{volume.nHandsFree, item::kHandsFreeVolumes[0]},
            {volume.nRing, item::kRingVolume},
            {volume.nKeyTone, item::kKeyVolume}};
}

Fields DoorFields(DOORSETTING_DEVICE_STATUS& status) {
    return {{status.nNetworkState, item::kNetworkState},
            {status.szModel, item::kDeviceModelName},
            {status.szDeviceText, item::kDeviceText},
            {status.szIpAddress, Or(item::kCurrentIpAddress, "0.0.0.0")},
            {status.szMacAddress, Or(item::kMacAddress, "00:00:00:00:00:00")},
            {status.szFirmwareVersion, Or(item::kFirmwareVersion, "0.0.0.0")},
            {status.szHardwareVersion, Or(item::kHardwareVersion, "0.0.0.0")}};
}

Fields DoorFields(DOORSETTING_EVENT_ACTION& action) {
    return {{action.nSnapshotByFtp, item::kCallSnapshotByFtp}, {action.nSnapshotByMail, item::kCallSnapshotByMail}};
}

Fields DoorFields(DOORSETTING_DOOR_INPUT& inputs) {
    Fields fields = {{inputs.nEnable[kExitButtonCount], item::kFifthInputEnable},
                     {inputs.nDelay[kExitButtonCount], item::kFifthInputDelay}};
    for (int button = 0; button < kExitButtonCount; ++button) {
        fields.Add({{inputs.nEnable[button], item::kInputOpenMode[InputOfButton(button)]},
                    {inputs.nDelay[button], item::kInputDelay[InputOfButton(button)]}});
    }
    return fields;
}

Fields DoorFields(DOORSETTING_DOOR_ACTION& actions) {
    Fields fields = {{actions.szCallNumber, item::kInputCallNumber}, {actions.szCallName, item::kInputCallName}};
    for (size_t button = 0; button < std::size(actions.inputs); ++button) {
        DOORSETTING_DOOR_ACTION::Input& input = actions.inputs[button];
        fields.Add({{input.nFtp, item::kExitButtonFtp[button]},
                    {input.nCall, item::kExitButtonCall[button]},
                    {input.nMail, item::kInputActionEmail[InputOfButton(button)]},
                    {input.nActionUrl, item::kInputActionUrl[InputOfButton(button)]},
                    {input.nRelay, item::kInputOpenRelay[InputOfButton(button)]}});
    }
    return fields;
}

Fields DoorFields(DOORSETTING_DOOR_NETWORK_EVENT& events) {
    return {events.nRelay, item::kRelayNetworkEvents};
}

Fields DoorFields(DOORSETTING_DOOR_SIP_EVENT& events) {
    return {events.nRelay, item::kRelaySipEvents};
}

Fields DoorFields(DOORSETTING_DISCOVER& location) {
    return {{location.szBuilding, item::kLocationBuilding}, {location.szUnit, item::kLocationUnit},
            {location.szFloor, item::kLocationFloor},       {location.szRoom, item::kLocationRoom},
            {location.szDevice, item::kLocationDevice},     {location.szCommunity, item::kLocationCommunity},
            {location.szMode, item::kDiscoverMode},         ReadOnly({location.szIpAddress, item::kDiscoverAddress})};
}

Fields DoorFields(DOORSETTING_DOOR_CARD& action) {
    return {{action.nSnapshotByFtp, item::kCardSendsFtp},
            {action.nSnapshotByMail, item::kCardSendsEmail},
            {action.nActionUrl, item::kCardSendsActionUrl},
            {action.szActionUrl, item::kCardActionUrl}};
}

Fields DoorFields(DOORSETTING_HEAT& heat) {
    return {{heat.nEnable, item::kThermostat},
            {heat.nPeriod, item::kThermostatPeriod.ForOtherUse()},
            {heat.nThreshold, item::kThermostatThreshold},
            {heat.nOptionA, item::kHeatOptionA},
            {heat.nOptionB, item::kHeatOptionB}};
}

Fields DoorFields(DOORSETTING_RTSP_T& server) {
    return {server.nEnable, item::kRtspServerEnable};
}

Fields DoorFields(DOORSETTING_WEBRELAY& relay) {
    return {{relay.nType, item::kWebRelayType},
            {relay.szAddress, item::kWebRelayAddress},
            {relay.szUser, item::kWebRelayUser},
            {relay.szPassword, item::kWebRelayPassword}};
}

Fields DoorFields(DOORSETTING_MOTION_DETECT& motion) {
    return {{motion.nEnable, item::kMotionEnabled},
            {motion.nOptionA, item::kMotionOptionsA},
            {motion.nDelay, item::kMotionDelay},
            {motion.nOptionB, item::kMotionOptionsB},
            {motion.nTimeout, item::kMotionDelay},
            FtpFields(motion),
            MailFields(motion),
            {motion.szCallNumber, item::kInputCallNumber},
            {motion.szCallName, item::kInputCallName},
            ReadOnly(ActionFields(motion))};
}

Fields DoorFields(DOORSETTING_ZOLP& place) {
    return {{place.szAddress, item::kZolpAddress},
            {place.nExtension, item::kZolpExtension},
            {place.nDeviceType, item::kZolpDeviceType},
            ReadOnly({place.szUploadServer, item::kZolpUploadServer})};
}
