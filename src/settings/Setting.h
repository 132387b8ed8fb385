#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Message.h"
#include "platform/config/DialRules.h"
#include "platform/config/KeyStore.h"
#include "platform/util/Singleton.h"

struct HOT_DESKING_CONFIGS {
    int32_t bOption[9];
};

struct BLF_LIST_DATA {
    int32_t nAccount;  ///< Filled in by the caller.
    char szEnable[12];
    char szUri[64];
    char szReserved[12];
    char szPickupCode[64];
    char szBargeCode[64];
};

struct AREA_CODE_DATA {
    char szCode[128];
    int32_t nMinLength;
    int32_t nMaxLength;
    int32_t nLine;
};

struct AUTOP_REBOOT_SCHEDULE_DATA_T {
    int32_t nValue[4];
};

struct SETTING_INPUTIDLE {
    int32_t nEnable;
    char szText[2][64];
};

/// Typed access to the phone's general options and its dial rules. Record operations return 0, or -1 for a null pointer
/// and a failed save; setters do not announce. Any thread may call it.
class CSetting : public Singleton<CSetting> {
public:
    int Init(MessageHandler /*post*/ = nullptr) { return 0; }
    void ShowVersion();

    int GetDirectIPMode();
    int GetCallFirstVoiceMail();
    int GetViewRemoteHistory();
    int GetShortTextType();
    int GetUseStarForIP();
    int GetPlayRingType();
    int GetCallPriorityBarge();
    int GetPagingPriorityIsActive();
    int GetMulticastCodec();
    int GetHasTransferKey();
    int GetLocalDndFwd();
    int GetAccountLabelType();
    int GetListFrameType();
    std::string GetXMLHistory();
    std::string GetXMLPhoneBook();
    std::string GetXMLHistoryMissed();
    std::string GetExtFirmwareVer();

    int GetKeyVolume();
    /// Stores a volume of 0 to 15, and returns the gain of key tones at the volume that is now stored.
    int SetKeyVolume(int volume);

    /// The ring file that is paired with a call's alert-info text.
    std::optional<std::string> GetLocalDistinctiveRinging(std::string_view alertInfo);

    int GetHotDeskingConfigs(HOT_DESKING_CONFIGS* configs);
    int GetDateDisplayMode(int* mode);
    int SetDateDisplayMode(int mode);
    int GetBLFListData(BLF_LIST_DATA* list);
    int SetBLFListData(const BLF_LIST_DATA* list);
    int GetAreaCodeData(AREA_CODE_DATA* areaCode);
    int SetAreaCodeData(const AREA_CODE_DATA* areaCode);
    int GetAutopRebootSched(AUTOP_REBOOT_SCHEDULE_DATA_T* schedule);
    /// Does not save: the next save of the provisioning section does.
    int SetAutopRebootSched(const AUTOP_REBOOT_SCHEDULE_DATA_T* schedule);
    int GetInputIdleData(SETTING_INPUTIDLE* data);

    // The caller frees these lists with `DeleteChain`.
    int GetAllDsskey(KEY_INFO_LIST_T** list);
    int GetAllLinekey(KEY_INFO_LIST_T** list);

    // Deleting a rule moves the later ones up, so that the slots stay contiguous.
    int AddDialNowRule(const DIALNOW_DATA_T* rule);
    int SetDialNowRule(const DIALNOW_DATA_T* rule);
    int DelDialNowRule(const DIALNOW_DATA_T* rule);
    int AddDialReplaceRule(const DIALREPLACE_DATA_T* rule);
    int SetDialReplaceRule(const DIALREPLACE_DATA_T* rule);
    int DelDialReplaceRule(const DIALREPLACE_DATA_T* rule);
};
