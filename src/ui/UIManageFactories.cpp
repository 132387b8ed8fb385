#include "screens/DialMenuDlg.h"
#include "screens/HoldDlg.h"
#include "screens/IdleDlg_M41.h"
#include "screens/ReceivingDlg.h"
#include "screens/SendingDlg.h"
#include "screens/TalkingDlg.h"
#include "screens/TestDlgs.h"
#include "ui/UIManage.h"
#include "ui/UIStatus.h"

std::unique_ptr<CDotDC> CUIManage::GetDotDC() {
    return std::make_unique<CDotDC>();
}

std::unique_ptr<CUIStatus> CUIManage::GetUIStatusInstance() {
    return std::make_unique<CUIStatus>();
}

CUIManage::Dialog CUIManage::GetIdleDlg() {
    return std::make_unique<CIdleDlg_M41>();
}

CUIManage::Dialog CUIManage::GetSendingDlg(int callId) {
    return std::make_unique<CSendingDlg_M41>(callId);
}

CUIManage::Dialog CUIManage::GetReceivingDlg(int callId) {
    return std::make_unique<CReceivingDlg_M41>(callId);
}

CUIManage::Dialog CUIManage::GetTalkingDlg(int callId) {
    return std::make_unique<CTalkingDlg_M41>(callId);
}

CUIManage::Dialog CUIManage::GetHoldDlg(int callId) {
    return std::make_unique<CHoldDlg_M41>(callId);
}

CUIManage::Dialog CUIManage::GetKpadTestDlg() {
    return std::make_unique<CKpadTestDlg>();
}

CUIManage::Dialog CUIManage::GetEchoTestDlg() {
    return std::make_unique<CEchoTestDlg>();
}

CUIManage::Dialog CUIManage::GetDialMenuDlg() {
    return std::make_unique<CDialMenuDlg>();
}
