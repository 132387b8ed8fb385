#pragma once

#include "screens/CallScreen.h"

/// The screen of a call that this device takes part in: one that is going out, talking or held. It names the other
/// party, tells of a call that rings meanwhile, and stays for a last notice when its call ends.
class PartyScreen : public CallScreen {
public:
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) override;
    void OnTimer(uint32_t timerId) override;
    void Exit() override;

    int GetCurCallID() override { return *m_calls.shown; }
    bool IsDummyDlg() const override { return m_bCallFailed; }
    bool IsBtnEnabled() override { return !m_bCallFailed || !IsBoxShown(); }

protected:
    /// `name` stands in the log. `record` is the subclass's, and is not read before that has made it.
    template <class Record>
    PartyScreen(int dialogId, const char* name, const KeyRules& rules, Record* record)
        : CallScreen(dialogId, rules, {record, sizeof *record, &record->nDisplayMode, &record->nAccountID}),
          m_name(name),
          m_calls{&record->nCallID, &record->nIncomingCallID} {}

    void PlaceParty(int numberWidth);
    void PlaceIncomingLine(int width);

    /// Reads `m_CallData` and `m_anotherRings` anew, and shows who they are. Without any call it has the controller
    /// leave the screen, and returns false.
    bool RefreshParties();
    bool IsTransfer() const { return m_CallData.transfer_cid > 0; }
    bool MayRefresh() { return !IsBoxShown() && !IsBarMode(); }
    /// Leaves the value as it is when the mode cannot be read.
    void ReadVoiceModeInto(int32_t& voiceMode) const;

    virtual void OnCallEnded(const char* notice, uint32_t ticks);
    void OnBoxExpired() override;
    /// The door's push button, which ends the call unless that is forbidden.
    void HangUpByPushButton() const;

    const char* const m_name;
    CALL_DATA m_CallData{};
    bool m_anotherRings = false;
    bool m_bCallFailed = false;

    CImgButton m_btnNumber;
    CBtn m_btnName;
    CImg m_imgPeople;
    CBtn m_btnIncoming;
    CBtn m_btnIndex;

private:
    struct CallIds {
        const int32_t* shown;
        int32_t* incoming;
    };
    const CallIds m_calls;
};

/// What the in-call screen and the hold screen share.
class ConnectedScreen : public PartyScreen {
public:
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) override;
    void UpdateCallRecordIcon();

protected:
    using PartyScreen::PartyScreen;

    void PlaceLockAndRecordIcons();
    void UpdateIcons();
    /// Null for an ordinary call.
    const char* SpecialTitle() const;
    /// Nothing when it cannot be read.
    std::optional<CALL_DATA> ReadNextCall();
    static bool CanJoinConference(const CALL_DATA& other);

    /// Adds recording and transfer to the features of `RunLineKey`.
    int RunConnectedLineKey(const LineKey& key);
    void OnCallEnded(const char* notice, uint32_t ticks) override;
    /// Hangs up when the call still exists and has lasted longer than the maximum call time.
    void EnforceMaxCallTime(const CALL_DATA& call) const;

    CImg m_imgLock;
    CImg m_imgRecord;
};
