#include "events/ActionUrlVariables.h"

#include <algorithm>
#include <functional>

#include "calls/CallLogic.h"
#include "common/ActionUrlEvents.h"
#include "common/items/Account.h"
#include "common/items/Relays.h"
#include "common/items/Status.h"
#include "core/Control.h"
#include "platform/device/Device.h"
#include "platform/download/Transfer.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr size_t kMaxValueLength = 63;
constexpr size_t kMaxUrlLength = 1023;

struct Occasion {
    int event;
    int param;
    std::string_view extension;
};

struct Call {
    int id;
    int account;
    std::string localUser;
    std::string remoteUser;
    std::string localName;
    std::string remoteName;
};

std::optional<Call> FindCall(int callId) {
    if (!CControl::IsLoopThread())
        return std::nullopt;  // The call list has no lock.
    const CALL_DATA* call = GetCallLogicInstance()->GetCallDataByID(callId);
    if (!call)
        return std::nullopt;
    return Call{call->cid,
                call->account,
                call->local_username,
                call->remote_username,
                call->local_displayname,
                call->remote_displayname};
}

/// Every value is percent-encoded, so that it can neither add parameters nor change the path. Values that name a place
/// on the network (addresses, ports, the account's URL) keep their colons, which mean nothing in a query.
enum Encoding { kColonsKept, kPercentEncoded, kEncodedByItself };
enum Secrecy { kPublic, kSecretInPinEvents, kSecret };

struct Variable {
    std::string_view name;
    std::string (*value)(std::string_view name, const Occasion&);
    Encoding encoding = kColonsKept;
    Secrecy secrecy = kPublic;
};

template <const TextItem& Item>
std::string FromStatus(std::string_view, const Occasion&) {
    return Item.Get();
}

std::string SipUser(const Call& call) {
    return item::kAccountUserName[call.account].Get();
}

std::string SipServer(const Call& call) {
    return item::kAccountServer[call.account].Get();
}

std::string EncodedKeepingColons(std::string_view value) {
    std::string encoded = UrlEncode(value);
    for (size_t colon = encoded.find("%3A"); colon != std::string::npos; colon = encoded.find("%3A", colon + 1))
        encoded.replace(colon, 3, ":");
    return encoded;
}

/// Encoded already, part by part, so that its "@" and the "sip:" stay as they are.
std::string SipUrl(const Call& call) {
    return Format("sip:%s@%s", EncodedKeepingColons(SipUser(call)).c_str(),
                  EncodedKeepingColons(SipServer(call)).c_str());
}

std::string CallId(const Call& call) {
    return std::to_string(call.id);
}

template <auto Field>
std::string FromCall(std::string_view name, const Occasion& occasion) {
    if (const std::optional<Call> call = FindCall(occasion.param))
        return std::invoke(Field, *call);
    kt_log_err("%s ACTION_VAL_%s warning: no call id %d exist.", "GetPredefVal", ToUpper(name).c_str(), occasion.param);
    return {};
}

std::string FromExtension(std::string_view name, const Occasion& occasion) {
    const std::optional<std::string_view> value = GetExtensionData(occasion.extension, name);
    if (!value && !occasion.extension.empty())
        kt_log_err("%s not found\n", std::string(name).c_str());
    return std::string(value.value_or(""));
}

/// 1 while the relay is away from its resting level, whichever that is.
template <int Relay>
std::string RelayStatus(std::string_view, const Occasion&) {
    return std::to_string(devctrl_get_relay(Relay) ^ item::kRelayContactType[Relay].Get());
}

std::string TamperStatus(std::string_view, const Occasion&) {
    return std::to_string(devctrl_get_tamper_alarm_status());
}

constexpr Variable szPredefVal[] = {
    {"$mac", FromStatus<item::kMacAddress>},
    {"$ip", FromStatus<item::kCurrentIpAddress>},
    {"$model", FromStatus<item::kModel>},
    {"$firmware", FromStatus<item::kFirmwareVersion>},
    {"$active_url", FromCall<SipUrl>, kEncodedByItself},
    {"$active_user", FromCall<SipUser>, kPercentEncoded},
    {"$active_host", FromCall<SipServer>},
    {"$local", FromCall<&Call::localUser>, kPercentEncoded},
    {"$remote", FromCall<&Call::remoteUser>, kPercentEncoded},
    {"$display_local", FromCall<&Call::localName>, kPercentEncoded},
    {"$display_remote", FromCall<&Call::remoteName>, kPercentEncoded},
    {"$call_id", FromCall<CallId>},
    {"$card_sn", FromExtension, kPercentEncoded, kSecretInPinEvents},
    {"$code", FromExtension, kPercentEncoded, kSecretInPinEvents},
    {"$relay1status", RelayStatus<0>},
    {"$relay2status", RelayStatus<1>},
    {"$relay3status", RelayStatus<2>},
    {"$relay4status", RelayStatus<3>},
    {"$relay5status", RelayStatus<4>},
    {"$relay6status", RelayStatus<5>},
    {"$relay7status", RelayStatus<6>},
    {"$relay8status", RelayStatus<7>},
    {"$alarmstatus", TamperStatus},
    {"$user_name", FromExtension, kPercentEncoded},
    {"$password", FromExtension, kPercentEncoded, kSecret},
    {"$dest_ip", FromExtension},
    {"$dest_port", FromExtension},
    {"$floor", FromExtension},
    {"$hold_delay", FromExtension},
};

/// The variable that the text begins with, or null.
const Variable* FindPredefVal(std::string_view text) {
    const auto* found = std::ranges::find_if(szPredefVal, [&](const Variable& v) { return text.starts_with(v.name); });
    return found == std::end(szPredefVal) ? nullptr : found;
}

/// At most `length` characters, and fewer where the cut would fall inside an escape such as "%2F".
std::string_view CutOutsideEscape(std::string_view text, size_t length) {
    if (text.size() <= length)
        return text;
    const size_t escape = text.substr(0, length).find_last_of('%');
    return text.substr(0, escape != std::string_view::npos && escape + 3 > length ? escape : length);
}

std::string GetPredefVal(const Variable& variable, const Occasion& occasion) {
    const std::string value = variable.value(variable.name.substr(1), occasion);
    switch (variable.encoding) {
    case kEncodedByItself:
        return std::string(CutOutsideEscape(value, kMaxValueLength));
    case kPercentEncoded:
        return UrlEncode(value.substr(0, kMaxValueLength));
    case kColonsKept:
        break;
    }
    return EncodedKeepingColons(value.substr(0, kMaxValueLength));
}

bool IsSecret(const Variable& variable, int event) {
    const bool isPinEvent = event == ACTION_URL_VALIDCODEENTERED || event == ACTION_URL_INVALIDCODEENTERED;
    return variable.secrecy == kSecret || (variable.secrecy == kSecretInPinEvents && isPinEvent);
}

}  // namespace

ExpandedUrl ParseUrlParam(std::string_view source, int event, int param, std::string_view extension) {
    ExpandedUrl result;
    while (!source.empty() && result.url.size() < kMaxUrlLength) {
        const Variable* variable = source.front() == '$' ? FindPredefVal(source) : nullptr;
        const std::string text =
            variable ? GetPredefVal(*variable, {event, param, extension}) : std::string(1, source.front());
        const bool isHidden = variable && !text.empty() && IsSecret(*variable, event);
        const std::string_view kept = CutOutsideEscape(text, kMaxUrlLength - result.url.size());
        result.url += kept;
        result.withoutSecrets += isHidden ? kHiddenInLog : text;
        source.remove_prefix(variable ? variable->name.size() : 1);
        if (kept.size() < text.size())
            break;
    }
    return result;
}

std::optional<std::string_view> GetExtensionData(std::string_view extension, std::string_view key) {
    const std::string_view closedFields = extension.substr(0, extension.rfind(';') + 1);
    for (const std::string_view field : Split(closedFields, ";")) {
        if (field.starts_with(key) && field.substr(key.size()).starts_with(':')) {
            const std::string_view value = field.substr(key.size() + 1);
            return value.empty() ? std::nullopt : std::optional(value);
        }
    }
    return std::nullopt;
}
