#include "common/Item.h"

#include <cstddef>

#include "common/items/Access.h"
#include "common/items/Account.h"
#include "common/items/ActionUrl.h"
#include "common/items/ActionUrls.h"
#include "common/items/Alarms.h"
#include "common/items/CallFeatures.h"
#include "common/items/CallStates.h"
#include "common/items/Calls.h"
#include "common/items/Controller.h"
#include "common/items/DoorSettings.h"
#include "common/items/Events.h"
#include "common/items/Inputs.h"
#include "common/items/Lifts.h"
#include "common/items/Management.h"
#include "common/items/Outputs.h"
#include "common/items/Phone.h"
#include "common/items/Prompts.h"
#include "common/items/Provisioning.h"
#include "common/items/PushButton.h"
#include "common/items/Readers.h"
#include "common/items/Relays.h"
#include "common/items/RemoteBooks.h"
#include "common/items/Schedules.h"
#include "common/items/Screens.h"
#include "common/items/Status.h"
#include "common/items/StatusLeds.h"
#include "common/items/Uploads.h"
#include "common/items/WebRelays.h"
#include "platform/config/Items.h"
#include "platform/util/Log.h"

namespace {

void Declare(const IntItem& item) {
    if (!cfg_declare_int(item.section, item.key, item.rule))
        kt_log_err("%s-%s-%d: item %d %d is declared with two rules; the first stands", KT_HERE, item.section,
                   item.key);
}

template <size_t N>
void Declare(const IntItems<N>& items) {
    for (size_t i = 0; i < N; ++i)
        Declare(items[i]);
}

/// Every account of the device has the item, in its own section.
void Declare(const AccountIntItem& item) {
    for (int account = 0; account < kAccountCount; ++account)
        Declare(item[account]);
}

template <class Item, size_t N>
void Declare(const Item (&items)[N]) {
    for (const Item& item : items)
        Declare(item);
}

template <class... Item>
void DeclareAll(const Item&... items) {
    (Declare(items), ...);
}

}  // namespace

// Every number item of common/items/, in the order of the headers. A unit test finds any that is missing.
void DeclareNumberItems() {
    DeclareAll(item::kTwoFactorMode, item::kSecondFactorTimeout, item::kAdminDisarm, item::kReaderDoorMode,
               item::kPublicPinEnabled, item::kServerAntiPassback, item::kParkingRestriction, item::kOsdpDoorMask,
               item::kDoorReaderListsInForce);
    DeclareAll(item::kAccountEnable, item::kAccountServerPort, item::kAccountSecondServerPort,
               item::kAccountProxyEnable, item::kAccountProxyPort, item::kAccountSecondProxyPort,
               item::kAccountAutoAnswer, item::kConferenceType, item::kSipHackingProtection, item::kBlfCombinesCalls,
               item::kAdviceOfChargeEnable, item::kLogMissedCalls, item::kHotelingEnable, item::kHotelingOption,
               item::kRegistrationState);
    DeclareAll(item::kHttpOpenEnabled, item::kAskForNewPassword);
    DeclareAll(item::kActionUrlEnable, item::kMakeCallActionUrlEnable, item::kFifthInputActionUrl);
    DeclareAll(item::kTamperAlarm, item::kTamperInput, item::kBreakInAlarm, item::kBreakInOutputs, item::kBreakInEmail,
               item::kAutoDisarmTime, item::kAdminDisarmWindow);
    DeclareAll(item::kForwardPerAccount, item::kForwardAsTransfer, item::kNoAnswerTimeout, item::kCallParkEnable,
               item::kCallParkAccount, item::kCallWaitingEnable, item::kCallWaitingTone, item::kAutoRedialEnable,
               item::kAutoRedialTimes, item::kDndEnable, item::kDndReturnCode, item::kAccountDndEnable,
               item::kAccountDndReturnCode, item::kAccountNoAnswerTimeout, item::kDialNowForAllNumbers, item::kKeySend,
               item::kCallCompletionEnable, item::kMaxCallMinutes, item::kPushButtonHangsUp, item::kEarlyDtmf,
               item::kBlfPickUpPrompt, item::kBlfCallType, item::kAnswerModePriority, item::kViewHistoryType,
               item::kBalanceEnable);
    DeclareAll(item::kHookEndsHeldCall, item::kDialStartedNotice, item::kFeatureKeySync);
    DeclareAll(item::kDialOutTimeout, item::kDialInTimeout, item::kAutoAnswerDelay, item::kRejectCode,
               item::kNetworkLossHangUpDelay, item::kRemoteRingLifetime, item::kRejectAnonymous,
               item::kSubscribeToRegistration, item::kSubscribeToMailbox, item::kMusicOnHoldEnable,
               item::kRememberedForwards, item::kAccountRememberedForwards, item::kHeadsetMode,
               item::kHandsetVolumeOffsets, item::kHeadsetVolumeOffsets, item::kHandsFreeVolumeOffsets,
               item::kRingVolumeOffset, item::kFixedBacklightLevel, item::kLineConfigType, item::kLineConfigAccount,
               item::kDefaultAccount);
    DeclareAll(item::kDtmfWhiteList, item::kOldSensorRelay, item::kOldBreakInOutputs, item::kOldBreakInEmail,
               item::kReaderMasksWidened);
    DeclareAll(item::kTamperThreshold, item::kLightSensorMax, item::kLightSensorMin, item::kGeneralOptionA,
               item::kGeneralOptionB, item::kGeneralOptionC, item::kGeneralOptionD, item::kLockLevel, item::kLockDelay,
               item::kLockOptionA, item::kLockOptionB, item::kLockOptionC, item::kAccessCodeOption,
               item::kExitButtonFtp, item::kExitButtonCall, item::kFifthInputEnable, item::kFifthInputDelay,
               item::kRelayNetworkEvents, item::kRelaySipEvents, item::kHeatOptionA, item::kHeatOptionB,
               item::kMotionOptionsA, item::kMotionOptionsB, item::kMotionOtherAction, item::kFtpPort,
               item::kStandbyMode, item::kStandbyTime, item::kStandbyOption, item::kLedMode, item::kLedTime,
               item::kRtspServerEnable, item::kDoorContactCount, item::kCallSnapshotByFtp, item::kCallSnapshotByMail,
               item::kZolpExtension, item::kZolpDeviceType, item::kCloudServerEnable);
    DeclareAll(item::kDoorLogEnabled, item::kPictureNameVersion, item::kMotionEnabled, item::kMotionDelay,
               item::kMotionFtp, item::kMotionSipCall, item::kMotionActionUrl, item::kMotionEmail);
    DeclareAll(item::kInputOpenMode, item::kInputTriggerLevel, item::kInputDelay, item::kInputActionEmail,
               item::kInputActionUrl, item::kInputOpenRelay, item::kInputCloseRelay, item::kInputLocalEmergency,
               item::kLocalEmergencyAction, item::kSensorOpenTimeout, item::kSensorReportTimeout,
               item::kSensorCloseAtRestore, item::kExitButtonReport);
    DeclareAll(item::kLiftType, item::kFirstLiftPort, item::kSecondLiftPort, item::kGroundFloorCount,
               item::kCloudLiftEnabled);
    DeclareAll(item::kServerConnectMode, item::kConnectMode, item::kDiscoveryMode, item::kJsonNotices,
               item::kCloudServerType, item::kDoorMonitorType);
    DeclareAll(item::kOutput12VMode, item::kOutput12VPulseLength, item::kThermostat, item::kThermostatPeriod,
               item::kThermostatThreshold, item::kReaderLedDoor, item::kReaderLedSource);
    DeclareAll(item::kLanguage, item::kDaylightSaving, item::kDateDisplayMode, item::kBacklightLevel,
               item::kBacklightTime, item::kDirectIpEnable, item::kStarDialsDot, item::kLogLevel, item::kPlayRingType,
               item::kKeyVolume, item::kRingVolume, item::kKeyToneOffset, item::kHandsetVolumes, item::kHeadsetVolumes,
               item::kHandsFreeVolumes, item::kHotDeskingOptions, item::kQuickResetMode, item::kCallVoiceMailFirst,
               item::kViewRemoteHistory, item::kOkKeyResets, item::kShortTextType, item::kGreetingEnable,
               item::kInputIdleEnable, item::kPagingPriorityActive, item::kBargePriority, item::kMulticastCodec,
               item::kAreaCodeMaxLength, item::kAreaCodeMinLength, item::kAreaCodeLine, item::kHasTransferKey,
               item::kLocalDndAndForward, item::kAccountLabelType, item::kListFrameType);
    DeclareAll(item::kPromptVolume, item::kIpAnnouncementCount, item::kPreferredLinkUp);
    DeclareAll(item::kAutopMode, item::kAutopRebootSchedule, item::kAutopRedirectEnable, item::kAutopUseVendorPrefix,
               item::kAutopCompleted);
    DeclareAll(item::kRobinEnable, item::kRobinTimeout, item::kBootWindow);
    DeclareAll(item::kAdminCardMode, item::kCardSendsEmail, item::kCardSendsFtp, item::kCardSendsActionUrl,
               item::kCardDisplayMode, item::kCardKeepActive, item::kReaderTampered, item::kWiegandType,
               item::kWiegandDeviceSetting, item::kWiegandReverseOrder, item::kWiegandPinTimeout,
               item::kWiegandAntiPassbackMode, item::kWiegandIgnoreFacilityCode, item::kCustomWiegandBits,
               item::kCustomWiegandCardBegin, item::kCustomWiegandCardEnd, item::kCustomWiegandEvenCheck,
               item::kCustomWiegandOddCheck, item::kCustomWiegandDisplayMode, item::kReaderPortMode,
               item::kOsdpSecureChannel, item::kOsdpAddress, item::kOsdpStatusCode);
    DeclareAll(item::kOutputUsage, item::kRelayHoldTime, item::kRelayOpenDelay, item::kRelayContactType,
               item::kRelayMode, item::kRelayLinkedOutput, item::kRelayActionEmail, item::kRelayUnlockTypes,
               item::kRelayLockDown, item::kRelayDoorSensor, item::kRelockWhenDoorClosed, item::kRelayInterlock,
               item::kRelayInterlockSensor, item::kRelayInterlockSource, item::kRelayScheduleActivation,
               item::kRelayScheduleTermination, item::kRelayReport, item::kDtmfCodeOption, item::kDtmfSingleKey,
               item::kHangUpAfterOpenDelay, item::kOpenDoorWarning);
    DeclareAll(item::kRemoteSearchEnable, item::kRemoteRefreshSeconds, item::kBroadsoftRefreshEnable,
               item::kBroadsoftRefreshSeconds);
    DeclareAll(item::kLocalRelayScheduleEnabled, item::kCloudRelayScheduleEnabled);
    DeclareAll(item::kKeypadLockType, item::kKeypadLockDelay, item::kKeypadLocked, item::kTestLcdBias);
    DeclareAll(item::kPhoneState, item::kNetworkState, item::kTunnelState);
    DeclareAll(item::kPowerLedOn, item::kBlfLedPatterns, item::kMessageKeyType, item::kMessageKeyAccount);
    DeclareAll(item::kCameraOption, item::kMailEventMask, item::kTftpPort);
    DeclareAll(item::kWebRelayType);
    for (int port = 0; port < kReaderPortCount; ++port) {
        for (int relay = 0; relay < kRelayCount; ++relay)
            Declare(item::WiegandRelayEnable(port, relay));
    }
}
