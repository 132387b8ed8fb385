#include "calls/CallControl.h"
#include "calls/CallSupport.h"
#include "common/items/Calls.h"
#include "common/messages/Screen.h"
#include "common/records/CallScreens.h"
#include "core/Utilities.h"
#include "platform/download/Transfer.h"
#include "platform/util/Log.h"
#include "platform/util/RingFile.h"
#include "settings/DownloadTask.h"
#include "settings/Setting.h"
#include "settings/SettingControl.h"

using namespace calls;

namespace {

constexpr std::string_view kPatternPrefix = "Bellcore-dr";
constexpr int kLastPattern = 5;
constexpr int kMaxRemoteRingBytes = 300 * 1024;
constexpr int kVolumeBarTicks = 20;

int ShowVolume(int volume) {
    TellScreen(MSG_INFO_SHOW_PROGRESS, volume, kVolumeBarTicks);
    return 0;
}

std::string FileOfRemoteRing(std::string_view url) {
    return std::string(kRemoteRingPrefix) + Md5Text(url) + ".wav";
}

std::string UrlIn(std::string_view ringtone, const char* operation = __builtin_FUNCTION()) {
    std::string url(ringtone.substr(std::min(ringtone.size(), kRemoteRingPrefix.size())));
    kt_log_debug("%s %d szDestURL=%s pCallData->ringtone=%s", operation, __LINE__, UrlWithoutLogin(url).c_str(),
                 UrlWithoutLogin(ringtone).c_str());
    return url;
}

std::string LocalRingFile(std::string_view ring = {}, std::string_view number = {}, int account = 0) {
    return CSettingControl::GetInstance()->GetFullRingFile(ring, number, account);
}

}  // namespace

std::optional<int> calls::RingPatternOf(std::string_view ring) {
    const int pattern = ring.starts_with(kPatternPrefix) ? ToInt(ring.substr(kPatternPrefix.size())) : 0;
    return pattern >= 1 && pattern <= kLastPattern ? std::optional(pattern) : std::nullopt;
}

std::string calls::RequestRemoteRing(std::string_view url) {
    DOWNLOAD_TASK_T task{
        .type = DownloadType::RingTone, .nLifetime = item::kRemoteRingLifetime.Get(), .nMaxSize = kMaxRemoteRingBytes};
    CopyText(task.szUrl, url);
    CopyText(task.szPath, FileOfRemoteRing(url));
    CDownloadTaskManager::GetInstance()->AddDownloadTask(&task);
    return std::string(kRemoteRingPrefix).append(url);
}

int CCallControl::GetDistinctiveRinging(std::string_view ringText, std::string& ring) {
    if (const std::optional<int> pattern = RingPatternOf(ringText)) {
        ring = Format("Bellcore-dr%d.wav", *pattern);
        return 0;
    }
    if (Contains(ringText, kPatternPrefix) || Contains(ringText, "//"))
        return -1;
    if (const auto local = CSetting::GetInstance()->GetLocalDistinctiveRinging(ringText))
        ring = *local;
    else
        kt_log_debug("No matched local ringing for %s", std::string(ringText).c_str());
    return -1;
}

std::string CCallControl::GetRemoteRingTonePath(std::string_view ringtone) {
    return FileOfRemoteRing(UrlIn(ringtone));
}

int CCallControl::GetRemoteRingtoneValue(int callId) {
    const CALL_DATA* call = GetCallDataByID(callId);
    if (!call)
        return -1;
    const std::string url = UrlIn(TextOf(call->ringtone));
    return static_cast<int>(CDownloadTaskManager::GetInstance()->QueryDownloadStatusByOnlyURL(url));
}

int CCallControl::OnUseRemoteRingtone(bool use, const INCOMING_DLG_DATA_T* screen) {
    if (!screen)
        return -1;
    const CALL_DATA* call = use ? GetCallDataByID(screen->nCallID) : nullptr;
    const std::string remote = call ? GetRemoteRingTonePath(TextOf(call->ringtone)) : "";
    return PlayRingTone(call && kt_check_ringfile(remote) >= 0 ? remote : LocalRingFile(m_incomingRing));
}

int CCallControl::PlayRingTone(std::string_view file) {
    SetVoiceMode(kVoiceModeHandsFree);
    return Logic().GetRingVolume() > 0 ? PlayRing(true, CCallLogic::kRingModeCall, file, true) : 0;
}

int CCallControl::PlayRing(bool on, bool applyVolume) {
    if (!on)
        return Logic().PlayRing(false);
    SetVoiceMode(kVoiceModeHandsFree);
    return PlayRing(true, CCallLogic::kRingModeCall, LocalRingFile(), applyVolume);
}

int CCallControl::PlayRing(bool on, int mode, std::string_view file, bool applyVolume) {
    return Logic().PlayRing(on, mode, file, applyVolume);
}

int CCallControl::AddToneVol(int step, int volumeType) {
    return ShowVolume(Logic().SetToneVolumeShowProgress(Logic().GetToneVolume() + step, volumeType));
}

int CCallControl::AddTalkVol(int step) {
    return ShowVolume(Logic().SetTalkVolumeShowProgress(Logic().GetTalkVolume() + step, 1));
}

int CCallControl::AddKeyVol(int step) {
    CSetting& setting = *CSetting::GetInstance();
    Logic().SetVolume(setting.SetKeyVolume(setting.GetKeyVolume() + step));
    return ShowVolume(setting.GetKeyVolume());
}

int CCallControl::AddRingVol(int step, std::string_view number, int account, std::string_view ringFile) {
    const int volume = Logic().SetRingVolume(Logic().GetRingVolume() + step, true);
    if (volume == 0 && step < 0)
        Logic().PlayRing(false);
    else if (step == 0 || (volume == 1 && step > 0))
        PreviewRing(number, account, ringFile);
    return ShowVolume(volume);
}

void CCallControl::PreviewRing(std::string_view number, int account, std::string_view ringFile) {
    if (!ringFile.empty())
        kt_log_debug("AddRingVol:pszRingFile = %s", UrlWithoutLogin(ringFile).c_str());
    if (!ringFile.starts_with(kRemoteRingPrefix))
        PlayRingTone(LocalRingFile({}, number, account));
    else if (const std::string remote = GetRemoteRingTonePath(ringFile); kt_check_ringfile(remote) >= 0)
        PlayRingTone(remote);
}
