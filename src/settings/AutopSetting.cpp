#include "settings/AutopSetting.h"

#include <algorithm>

#include "common/items/Provisioning.h"
#include "platform/device/Device.h"
#include "platform/download/Download.h"
#include "platform/download/Transfer.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Worker.h"
#include "settings/Fields.h"

namespace {

constexpr int kRedirectRetries = 3;
constexpr Duration kRedirectRetryDelay = 2s;
constexpr size_t kVendorPrefixLength = 8;

/// In the order of `item::kAutopBackup`.
constexpr TextItem kServerItems[] = {item::kAutopServerUrl, item::kAutopUser, item::kAutopPassword, item::kAutopKeys[0],
                                     item::kAutopKeys[1]};

template <class Record>
Fields ServerFields(Record& server) {
    return {{server.szServerUrl, item::kAutopServerUrl},
            {server.szUser, item::kAutopUser},
            {server.szPassword, item::kAutopPassword}};
}

Fields AutopFields(AUTOP_STR& data) {
    return {ServerFields(data), {data.szMode, AsText(item::kAutopMode)}, {data.szSchedule, item::kAutopSchedule}};
}

Fields CustomFields(AUTOP_CUSTOMED_PARAMS_LIST_T& entry) {
    return {ServerFields(entry), {entry.szKeys, item::kAutopKeys}};
}

std::string MacForRedirect() {
    std::string mac(kt_strtrim(devctrl_get_mac()));
    std::ranges::replace(mac, ':', '-');
    if (item::kAutopUseVendorPrefix.Get() == 1)
        mac.replace(0, kVendorPrefixLength, item::kAutopVendorPrefix.Get());
    return mac;
}

RedirectAnswer AskUntilAnswered(const std::string& request) {
    RedirectAnswer answer = rfo_get_redirect_url(request);
    for (int retry = 0; retry < kRedirectRetries && answer.result == RedirectAnswer::kFailed; ++retry) {
        if (!Worker::Sleep(kRedirectRetryDelay))
            break;
        answer = rfo_get_redirect_url(request);
    }
    return answer;
}

/// Empty when the service knows none.
std::string AskForOwnServer() {
    const std::string request =
        Format("%s/service.do?method=redirect&mac=%s", item::kAutopServerUrl.Get().c_str(), MacForRedirect().c_str());
    kt_log_debug("Send request url:<%s>.", UrlWithoutLogin(request).c_str());
    const RedirectAnswer answer = AskUntilAnswered(request);
    kt_log_debug("Send request url end.");
    return answer.target;
}

}  // namespace

int CAutopSetting::GetAutopData(AUTOP_STR* data) {
    return GetRecord(data, AutopFields);
}

int CAutopSetting::SetAutopData(const AUTOP_STR* data) {
    return SetRecord(data, AutopFields, SaveAndAnnounceSection);
}

int CAutopSetting::SetAutopCustomData(const AUTOP_CUSTOMED_PARAMS_LIST_T* entry) {
    if (!entry)
        return RefuseNull();
    m_custom = *entry;
    m_custom.next = nullptr;
    return 0;
}

int CAutopSetting::SetAutopCustomData(const char* user, const char* password) {
    if (!user || !password)
        return RefuseNull();
    CopyText(m_custom.szUser, user);
    CopyText(m_custom.szPassword, password);
    return 0;
}

int CAutopSetting::SaveAutopCustomData() {
    for (size_t i = 0; i < std::size(kServerItems); ++i)
        item::kAutopBackup[i].Set(kServerItems[i].Get());
    return SetRecord(&m_custom, CustomFields);
}

int CAutopSetting::SendRedirectRequest() {
    item::kAutopRedirectUrl.Set("");
    SaveSection(section::kProvisioning);
    const std::string server = AskForOwnServer();
    if (server.empty()) {
        SetAndSave(item::kAutopRedirectEnable, 0);
        return -1;
    }
    item::kAutopRedirectUrl.Set(server);
    item::kAutopServerUrl.Set(server);
    if (SaveSection(section::kProvisioning) != 0)
        return -1;
    kt_log_info("Get redirect url succ, the url is <%s>.", UrlWithoutLogin(server).c_str());
    if (!CheckIfNeedAuth())
        return 0;
    kt_log_info("Need send auth info.");
    return 1;
}

bool CAutopSetting::CheckIfNeedAuth() {
    return rfo_get_redirect_url(item::kAutopServerUrl.Get()).result == RedirectAnswer::kNeedsAuthentication;
}
