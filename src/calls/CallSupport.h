#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/ActionUrlEvents.h"
#include "common/records/Call.h"

/// The small steps that the files of call control share. For the loop thread.
namespace calls {

inline constexpr int kRingbackTone = 32;
/// The DTMF tone that announces an automatic answer or a message.
inline constexpr int kBeep = 10;
inline constexpr int kShortNoticeTicks = 5;
inline constexpr int kLongNoticeTicks = 10;

/// The listed call; without one it logs a warning in the caller's name.
CALL_DATA* ExpectCall(int callId, const char* operation = __builtin_FUNCTION());
/// Whether a new call may take this id: it can be looked up, and no call that is listed or waits has it.
bool IsFreeCallId(int callId);
/// The caller hides their number from an account that refuses such calls.
bool IsUnwantedAnonymous(const CALL_DATA& call);
int Raise(ActionUrlEvent event, int callId = 0);
void RequestSnapshot(const std::string& path);
/// Has the visitor's picture taken, and reported with a call from the door.
int CaptureVisitor(const std::string& initiator = {});

/// Returns the contact's ring. For an unknown number that is empty, and the call keeps its name.
std::string NameFromPhoneBook(CALL_DATA& call);

/// For an outgoing call with these `CallFlag`s.
void ChooseVoiceMode(uint32_t flags);
void StopRingAndTone();
/// In hands-free mode. It returns when the beep is over.
void Beep();
/// 1 to 5 for the name of a standard ring pattern.
std::optional<int> RingPatternOf(std::string_view ring);
/// Has the file fetched in the background, and returns what the call's `ringtone` is to be.
std::string RequestRemoteRing(std::string_view url);

int TellScreen(uint32_t msg, uint32_t wParam = 0, uint32_t lParam = 0, const void* data = nullptr);
int UpdateStatus();
int ShowNotice(const std::string& text, int ticks = kShortNoticeTicks);
void ShowTalking(int callId);
int TopScreen();
bool ShowsMessageBox();
bool ShowsCall();
/// The talking, hold or conference screen.
bool ShowsConversation();
bool HasDialScreen();

}  // namespace calls
