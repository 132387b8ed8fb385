#include "core/RemoteKeyCache.h"

#include "common/messages/Management.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"

namespace {

constexpr size_t kMaxRelaysLength = 11;
constexpr size_t kMaxTextLength = 63;

}  // namespace

int RemoteKeyCache::CheckRemoteKey(std::string_view code, int triggerId, READER_TYPE_T reader) {
    if (code.empty())
        return -1;
    {
        const AutoLock guard(m_lock);
        m_check = {
            .code = std::string(code), .status = RemoteKeyStatus::Pending, .triggerId = triggerId, .reader = reader};
    }
    DCLIENT_CHECK_KEY_T request{};
    CopyText(request.szKey, code);
    CopyText(request.szCode, code);
    return ipc_send(peer::kManagement, MSG_P2D_CHECK_TEMP_KEY, 0, 0, request);
}

int RemoteKeyCache::OnRecvRemoteKeyStatus(const DCLIENT_CHECK_KEY_T* answer) {
    if (!answer)
        return -1;
    const std::string_view code = TextOf(answer->szCode);
    kt_log_info("%s:code=%s,result=%d", __func__, Masked(code).c_str(), answer->nResult);

    const AutoLock guard(m_lock);
    if (code.empty() || code != m_check.code)
        return 0;
    m_check.status = answer->nResult == 0 ? RemoteKeyStatus::Accepted : RemoteKeyStatus::Rejected;
    m_check.failType = answer->nFailType;
    m_check.relays = TextOf(answer->szRelay).substr(0, kMaxRelaysLength);
    m_check.unitApt = TextOf(answer->szUnitApt);
    m_check.perId = TextOf(answer->szPerID);
    m_check.floors = TextOf(answer->szFloor).substr(0, kMaxTextLength);
    m_check.companyUuid = TextOf(answer->szCompanyUUID).substr(0, kMaxTextLength);
    return 0;
}

RemoteKeyCache::Check RemoteKeyCache::CheckOf(std::string_view code) const {
    const AutoLock guard(m_lock);
    return code == m_check.code ? m_check : Check{};
}
