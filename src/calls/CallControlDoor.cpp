#include "calls/CallControl.h"
#include "calls/CallSupport.h"
#include "common/KeyCodes.h"
#include "common/items/Account.h"
#include "common/items/DoorSettings.h"
#include "common/records/DoorSettings.h"
#include "platform/config/XmlPages.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

using namespace calls;

namespace {

constexpr size_t kLongestUser = 9;
constexpr size_t kLongestSender = 63;
constexpr size_t kBuildingDigits = 3;

void PressCallKey(KeyCode key) {
    GetUIManage()->OpenHome();
    TellScreen(MSG_KEY_DOWN, key);
}

std::string SenderAt(const DOORSETTING_DISCOVER& location) {
    const std::string building(TextOf(location.szBuilding));
    kt_log_debug("%s: BuildNO Number is %s, Length is %d ", "GenerateSIPMessage", building.c_str(),
                 static_cast<int>(building.size()));
    std::string sender(TextOf(location.szCommunity));
    sender.append(std::string(kBuildingDigits, '0') + building, building.size());
    sender.append(TextOf(location.szUnit)).append(TextOf(location.szFloor)).append(TextOf(location.szRoom));
    return sender.substr(0, kLongestSender);
}

}  // namespace

int CCallControl::SetRtpFlag(int flag) {
    m_rtpFlag = flag;
    if (flag == 1) {
        StopRingAndTone();
        GetUIManage()->OpenTalking(m_lastEstablishedCallId);
    }
    return 0;
}

int CCallControl::ProcessNoAnswerCall() {
    if (m_noAnswerStep == NoAnswerStep::SecondCall) {
        kt_log_info("%s:: Process second sip call", __func__);
        PressCallKey(KEY_CODE_FUNC_2);
        m_noAnswerStep = NoAnswerStep::ThirdCall;
    } else if (m_noAnswerStep == NoAnswerStep::ThirdCall) {
        kt_log_info("%s:: Process third sip call", __func__);
        PressCallKey(KEY_CODE_FUNC_3);
        m_noAnswerStep = NoAnswerStep::Idle;
    }
    return 0;
}

int CCallControl::OnSipCallEvent() {
    if (item::kCallSnapshotByFtp.Get() == 1)
        RequestSnapshot("/tmp/ftp/snapshot.jpg");
    if (item::kCallSnapshotByMail.Get() == 1)
        RequestSnapshot("/tmp/smtp/snapshot.jpg");
    Raise(ACTION_URL_MAKECALL, -1);
    return 0;
}

int CCallControl::CallCaptureActivity(std::string_view /*number*/, int /*kind*/, int /*callId*/) {
    return CaptureVisitor();
}

int CCallControl::GenerateSIPMessage(SMS_DETAIL_T& message, const CFG_XML_BROWSER_EVENT_STR& event,
                                     const DOORSETTING_DISCOVER& location) {
    constexpr std::string_view kScheme = "sip:";
    const std::string_view address = TextOf(event.szAddress);
    const size_t at = address.find('@');
    std::string host(at == std::string_view::npos ? "" : address.substr(at + 1));
    if (!IsIPAddrFormat(host)) {
        kt_log_err("%s: Failed: Not IP address format", __func__);
        return -1;
    }
    const std::string_view user = address.substr(0, at).substr(std::min(at, kScheme.size()), kLongestUser);
    CopyText(message.from_username, SenderAt(location));
    CopyText(message.to_username, user);
    CopyText(message.serv_addr, host);
    message.serv_port = kDefaultSipPort;
    return 0;
}

int CCallControl::SendUDPDiscoverMessage(SMS_DETAIL_T& message, const char* host, const char* building,
                                         const char* unit, const char* floor, const char* family) {
    CopyText(message.text,
             Format("<params>\n\t<app>talk</app>\n\t<event>host2id</event>\n\t<event_url>/talk/host2id</event_url>\n"
                    "\t<host>%s</host>\n\t<building>%s</building>\n\t<unit>%s</unit>\n\t<floor>%s</floor>\n"
                    "\t<family>%s</family>\n\t</params>\n",
                    host, building, unit, floor, family));
    return SendSMS(&message);
}
