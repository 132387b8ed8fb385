#include "access/ICKeyControl.h"
#include "common/Message.h"
#include "common/items/Readers.h"
#include "common/messages/Peers.h"
#include "common/messages/Web.h"
#include "core/DoorControl.h"
#include "platform/audio/Audio.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "readers/RFCardControl.h"

namespace {

constexpr int kAdminCardModeTicks = 10 * kTicksPerSecond;

constexpr const char* kChooseModePrompt = "/app/resources/rings/choosecardmode.wav";
constexpr const char* kAddModePrompt = "/app/resources/rings/addmode.wav";
constexpr const char* kDeleteModePrompt = "/app/resources/rings/delcardmode.wav";
constexpr const char* kDeleteAllModePrompt = "/app/resources/rings/confirmdelallcard.wav";
constexpr const char* kCardAddedPrompt = "/app/resources/rings/cardadded.wav";
constexpr const char* kCardDeletedPrompt = "/app/resources/rings/carddeleted.wav";
constexpr const char* kAllDeletedPrompt = "/app/resources/rings/allcarddeleted.wav";
constexpr const char* kFailurePrompt = "/app/resources/rings/openlockfailure.wav";
constexpr const char* kFinishedPrompt = "/app/resources/rings/admincardmodefinished.wav";

/// Announces a step and gives the user the full time for the next one.
void Prompt(const char* file) {
    voicectrl_ring_on(kRingModePrompt, file);
    CDoorControl::GetInstance()->SetTimer(TIMER_ID_ADMIN_CARD_MODE, kAdminCardModeTicks);
}

void PromptOutcome(int result, const char* successPrompt) {
    Prompt(result == 0 ? successPrompt : kFailurePrompt);
}

void LogAddResult(const char* operation, int result) {
    if (result == 0)
        kt_log_info("%s::Add Key is successful", operation);
    else if (result == kKeyExists)
        kt_log_info("%s::Failed to add key, key data already existed", operation);
    else if (result == kKeyListFull)
        kt_log_info("%s::Failed to add key, key data reach the maximum", operation);
    else
        kt_log_err("%s::Failed to add key", operation);
}

void ReportCard(std::string_view number) {
    char block[256];
    CopyText(block, number);
    ipc_send(peer::kDoorMonitor, MSG_P2MONITOR_ADMIN_CARD, 0, 0, block, sizeof block);
}

}  // namespace

void CRFCardControl::SetCardStatus(bool on) {
    item::kAdminCardMode.Set(on);
    // Saved at once, so that other processes read the mode, and one that saves it off later ends it here too.
    SaveSection(section::kDoor);
    ipc_broadcast(Broadcast::ConfigChanged, section::kDoor);
}

void CRFCardControl::EnterAdminCardMode(AdminCardMode mode, const char* prompt) {
    m_adminCardTypeMode = mode;
    Prompt(prompt);
}

void CRFCardControl::OnSwipeAdminCard() {
    kt_log_err("RFDOOR_LOG:Type:RF Status:Admin Card Mode");
    ipc_send(peer::kWebServer, MSG_P2W_ADMIN_CARD_MODE, 1, 0);
    SetCardStatus(true);
    EnterAdminCardMode(AdminCardMode::Choose, kChooseModePrompt);
}

void CRFCardControl::OnAddICKeyByAdminCard() {
    if (!m_adminCardModeOn)
        return;
    kt_log_err("RFDOOR_LOG:Type:RF Status:Add ICKey Mode");
    EnterAdminCardMode(AdminCardMode::Add, kAddModePrompt);
}

void CRFCardControl::OnDelICKeyByAdminCard() {
    if (m_adminCardModeOn)
        EnterAdminCardMode(AdminCardMode::Delete, kDeleteModePrompt);
}

void CRFCardControl::OnDelAllICKeyByAdminCard() {
    if (!m_adminCardModeOn)
        return;
    kt_log_err("RFDOOR_LOG:Type:RF Status:Delete All ICKey Mode");
    EnterAdminCardMode(AdminCardMode::DeleteAll, kDeleteAllModePrompt);
}

void CRFCardControl::OnCardInAdminMode(const std::string& number, READER_TYPE_T reader) {
    const AdminCardMode mode = m_adminCardTypeMode;
    if (mode == AdminCardMode::Add)
        AddICKeyByAdminCard(number, reader);
    else if (mode == AdminCardMode::Delete)
        DelICKeyByAdminCard(number);
    else
        ReportCard(number);
}

int CRFCardControl::AddICKeyByAdminCard(std::string_view card, std::optional<READER_TYPE_T> reader) {
    if (!m_adminCardModeOn)
        return -1;
    kt_log_err("RFDOOR_LOG:Type:RF Status:Add ICKey");
    const int result = ICKeyControl::OnAddICKeyByAdminCard(card, reader);
    LogAddResult(__func__, result);
    PromptOutcome(result, kCardAddedPrompt);
    return 0;
}

int CRFCardControl::DelICKeyByAdminCard(std::string_view card) {
    if (!m_adminCardModeOn)
        return -1;
    kt_log_err("RFDOOR_LOG:Type:RF Status:Delete ICKey");
    PromptOutcome(ICKeyControl::OnDelICKey(card), kCardDeletedPrompt);
    return 0;
}

int CRFCardControl::DelAllICKeyByAdminCard() {
    if (!m_adminCardModeOn)
        return -1;
    kt_log_err("RFDOOR_LOG:Type:RF Status:Delete All ICKey");
    PromptOutcome(ICKeyControl::OnDelAllICKey(), kAllDeletedPrompt);
    return 0;
}

void CRFCardControl::OnExitAdminCardMode() {
    kt_log_err("RFDOOR_LOG:Type:RF Status:Exit AdminCard Mode");
    m_adminCardTypeMode = AdminCardMode::None;
    item::kAdminCardMode.Set(0);
    SaveSection(section::kDoor);
    // Announced even when the disk has failed: until the reload, no card opens a door.
    ipc_broadcast(Broadcast::ConfigChanged, section::kDoor);
    CDoorControl::GetInstance()->KillTimer(TIMER_ID_ADMIN_CARD_MODE);
    voicectrl_ring_on(kRingModePrompt, kFinishedPrompt);
    ipc_send(peer::kWebServer, MSG_P2W_ADMIN_CARD_MODE, 0, 0);
}
