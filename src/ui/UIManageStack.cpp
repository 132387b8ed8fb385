#include <algorithm>
#include <utility>

#include "common/messages/Screen.h"
#include "platform/util/Log.h"
#include "ui/UIManage.h"

namespace {

constexpr int kWellKnownDialogs[] = {DLG_ID_IDLE, DLG_ID_DIAL, DLG_ID_SENDING, DLG_ID_TALKING, DLG_ID_HOLD};

}  // namespace

int CUIManage::OpenSend(int callId) {
    return Open(GetSendingDlg(callId), Replaces::DialOrCallScreen);
}

int CUIManage::OpenReceiving(int callId) {
    return Open(GetReceivingDlg(callId), Replaces::CallScreen);
}

int CUIManage::OpenTalking(int callId) {
    return Open(GetTalkingDlg(callId), Replaces::CallScreen);
}

int CUIManage::OpenHold(int callId) {
    return Open(GetHoldDlg(callId), Replaces::CallScreen);
}

int CUIManage::OpenKpadTest() {
    return Open(GetKpadTestDlg(), Replaces::AnyScreen);
}

int CUIManage::OpenEchoTest() {
    return Open(GetEchoTestDlg(), Replaces::AnyScreen);
}

int CUIManage::OpenDial(const DIAL_DATA* dialData) {
    Dialog dial = GetDialDlg(dialData);
    if (!Top() || !InitFullScreen(dial))
        return -1;
    DelDlgBehindDial();
    Push(std::move(dial), Replaces::DialOrCallScreen);
    return 0;
}

void CUIManage::OnOpenDial(uint32_t /*wParam*/, uint32_t /*lParam*/, const void* data) {
    Open(GetDialDlg(data), Replaces::Nothing);
}

int CUIManage::OpenBack(int reason) {
    if (m_stack.size() <= 1)
        return 0;
    const bool wasConfirmation = Top()->IsConfirmation();
    DeleteDlg(Pop());
    const bool takesOrders = m_stack.size() == 1 || GetCurDlgID() == DLG_ID_DIAL;
    const bool isAnOrder = takesOrders && (reason == kResetConfirmed || reason == kProvisioningConfirmed);
    return Reactivate(isAnOrder && !wasConfirmation ? kReturnPlain : reason);
}

int CUIManage::OpenHome() {
    CloseDownTo(1);
    return Reactivate(0);
}

void CUIManage::DelDlgBehindDial() {
    if (const int dial = HasDialDlg(); dial >= 1)
        CloseDownTo(dial);
}

int CUIManage::DelDlgButTalking() {
    const int dial = HasDialDlg();
    if (dial < 1)
        return 0;
    const CDlg* formerTop = Top();
    for (int position = static_cast<int>(m_stack.size()) - 1; position >= dial; --position) {
        if (!IsTalkingDlg(m_stack[position]->GetDlgID()))
            DeleteDlg(std::move(m_stack[position]));
    }
    std::erase(m_stack, nullptr);
    NoteTop();
    return Top() != formerTop ? 1 : 0;
}

int CUIManage::AddDlgToList(Dialog dialog) {
    if (!dialog || !Top() || m_stack.size() >= kMaxDialogs) {
        DestoryDlg(std::move(dialog));
        return -1;
    }
    m_stack.push_back(std::move(dialog));
    NoteTop();
    return 0;
}

int CUIManage::DeleteDlg(Dialog dialog) {
    if (!dialog)
        return -1;
    m_closed.push_back(std::move(dialog));
    return 0;
}

int CUIManage::DestoryDlg(Dialog dialog) {
    if (!dialog)
        return -1;
    if (dialog.get() == m_onTop)
        std::exchange(m_onTop, nullptr)->Leave();
    const int id = dialog->GetDlgID();
    kt_log_info("Destory Dialog %d", id);
    if (id == DLG_ID_NONE)
        m_spared.push_back(std::move(dialog));
    else if (std::ranges::count(kWellKnownDialogs, id) == 0)
        kt_log_warn("WARNING: unknown dialog id %d", id);
    return 0;
}

int CUIManage::DelAllTmpDlg() {
    while (!m_closed.empty()) {
        Dialog newest = std::move(m_closed.back());
        m_closed.pop_back();
        DestoryDlg(std::move(newest));
    }
    return 0;
}

int CUIManage::DelAllDlg() {
    if (m_onTop)
        std::exchange(m_onTop, nullptr)->Leave();
    while (Top())
        Pop();
    return 0;
}

int CUIManage::HasDialDlg() const {
    const auto dial = std::ranges::find(m_stack, DLG_ID_DIAL, &CDlg::GetDlgID);
    return dial == m_stack.end() ? -1 : static_cast<int>(dial - m_stack.begin());
}

bool CUIManage::InitFullScreen(const Dialog& dialog) const {
    if (dialog)
        dialog->Init(0, 0, m_dc->GetXRes(), m_dc->GetYRes(), m_dc.get(), m_post);
    return dialog != nullptr;
}

int CUIManage::Open(Dialog dialog, Replaces rule) {
    if (!Top() || !InitFullScreen(dialog))
        return -1;
    Push(std::move(dialog), rule);
    return 0;
}

void CUIManage::Push(Dialog dialog, Replaces rule) {
    const bool replacesTop = rule == Replaces::AnyScreen ||
                             (rule == Replaces::CallScreen && IsTalkingDlg(GetCurDlgID())) ||
                             (rule == Replaces::DialOrCallScreen && IsOneTimeDlg(GetCurDlgID()));
    if (replacesTop && m_stack.size() > 1)
        DeleteDlg(Pop());
    AddDlgToList(std::move(dialog));
}

void CUIManage::NoteTop() {
    if (CDlg* left = m_onTop; left != Top()) {
        m_onTop = Top();
        if (left)
            left->Leave();
    }
}

CUIManage::Dialog CUIManage::Pop() {
    Dialog top = std::move(m_stack.back());
    m_stack.pop_back();
    return top;
}

void CUIManage::CloseDownTo(size_t height) {
    while (m_stack.size() > height)
        DeleteDlg(Pop());
    NoteTop();
}

int CUIManage::Reactivate(int reason) {
    NoteTop();
    if (CDlg* dialog = Top()) {
        dialog->SetReDraw(true);
        dialog->ReActive(reason);
        dialog->ShowWindow();
    }
    return 0;
}
