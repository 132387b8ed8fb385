#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "common/ActionUrlEvents.h"
#include "common/records/Call.h"
#include "common/records/CallScreens.h"
#include "common/records/Dial.h"
#include "common/records/Lines.h"

class CCallControl;
class CCallLogic;

/// The steps that the screens' handlers have in common. For the loop thread.
namespace steps {

CCallLogic& Logic();
CCallControl& Control();

CALL_DATA* FindCall(int callId);
/// The same, but a missing call is logged as the operation's failure.
CALL_DATA* RequireCall(int callId, const char* operation = __builtin_FUNCTION());
void RaiseEvent(ActionUrlEvent event, int callId);

// Keys.

/// The DTMF event of a digit, "*", "#" or one of the letters A to D.
std::optional<int> DtmfOfKey(uint32_t key);
/// By how much a volume key changes the volume: not at all before the bar is shown.
int VolumeStep(uint32_t key, int displayMode);
/// Logs a line that no line key can have.
bool CheckLine(int line);
/// Has the account's own fields of a dial request filled in.
DIAL_DATA DialRequestFor(const ACCOUNT_INFO_T& account);

// Screens.

bool HasWaitingCall(const TALKING_DLG_DATA_T& screen);
void ShowMessage(const char* text, int ticks);
void RefreshStatus();
/// The up key shows the call after this one, and the down key the one before.
void BrowseCalls(uint32_t key, int callId);
/// Shows what is left after calls have ended.
void ShowCallAfter(int callId);
void LeaveToIdle();
void LeaveToIdleWithoutCalls();

// The voice path.

enum class Volume { Talk, Tone };

void ShowVoiceMode();
/// Shows the voice mode and applies its stored volume.
void RefreshVoice(Volume volume);

/// The handset has been put down. Tells whether the voice was on it, so that the call is over.
bool PutHandsetDown(Volume volume);
/// The same where calls may be held, which by default outlast it.
bool PutHandsetDownOnHold(bool isHeld);
/// The hands-free key, pressed in `voiceMode`. Tells whether the voice has nowhere else to go, so that the call is
/// over.
bool ToggleHandsFree(int voiceMode);

// Calls.

// These log the refusal that a negative result is, and tell whether there was none.
bool CheckHeld(int result);
bool CheckResumed(int result);
/// Gives the calls the opposite of the mute state that `call` has.
void ToggleMute(const CALL_DATA& call, std::initializer_list<int> callIds);

/// The device gives up a call that it dials: the round robin that placed it ends too, and its ringback stops.
void StopDialling();

// What follows a hang-up by the handset: a short pause, then the loudspeaker or headset again and the next call.
void PauseAfterHangUp();
void TurnToRemainingCalls();

/// Both complete the transfer that a consultation call was made for. For any other call they begin a transfer.
int TransferToConsulted(int callId);
void TransferByHook(int callId);

void HoldAllAndAnswer(int callId);
// These take a recall too.
void TakeWaitingCall(int callId);
void RefuseWaitingCall(int callId);
/// Hangs up the recall and no other call.
void EndRecall(int callId);
/// Sets a conference up, or tells the user why not.
int Confer(int callId);

}  // namespace steps
