#pragma once

#include "settings/Feature.h"

/// The logic above `CFeature`: it picks the account whose forwarding and do-not-disturb apply, and tells the SIP server
/// and the action-URL sender when they change. For the loop thread.
class CFeatureControl : public Singleton<CFeatureControl> {
public:
    /// Acts on what changed in a section. Returns 0, or -1 for a section without call features.
    int FeatureConfigChanged(int section, int key);
    /// The same after the features of an account, or of the whole phone, were stored without an announcement.
    int OnFeaturesStored(int account);
    /// The same after do-not-disturb was stored so: the report tells of this record, whatever memory holds since, and
    /// then, once no other press waits for the store, of what another process changed meanwhile.
    int OnDndStored(int account, const DND_DATA& stored);

    // The account's own while these features are set for each account, else the whole phone's.
    int GetDNDModeByMode(int account) { return Feature().GetDndMode(Applying(account)); }
    int GetDNDDataByMode(DND_DATA* dnd, int account) { return GetDNDData(dnd, Applying(account)); }
    int GetAlwaysFWDDataByMode(FORWARD_DATA* rule, int account) { return GetAlwaysFWDData(rule, Applying(account)); }
    int GetBusyFWDDataByMode(FORWARD_DATA* rule, int account) { return GetBusyFWDData(rule, Applying(account)); }
    int GetNoAnswerDataByMode(FORWARD_DATA* rule, int account) { return GetNoAnswerData(rule, Applying(account)); }

    int GetDNDData(DND_DATA* dnd, int account) { return Feature().GetDndFeature(dnd, account); }
    int GetAlwaysFWDData(FORWARD_DATA* rule, int account) { return Feature().GetAlwaysForward(rule, account); }
    int GetBusyFWDData(FORWARD_DATA* rule, int account) { return Feature().GetBusyForward(rule, account); }
    int GetNoAnswerData(FORWARD_DATA* rule, int account) { return Feature().GetNoAnswerForward(rule, account); }

    // These are the whole phone's, whatever the mode in their first argument.
    int SetDNDData(int, const DND_DATA* dnd) { return Feature().SetDndFeature(dnd, kWholePhone, true); }
    int SetAlwaysFWDData(int, const FORWARD_DATA* rule) { return Feature().SetAlwaysForward(rule, kWholePhone, true); }
    int SetBusyFWDData(int, const FORWARD_DATA* rule) { return Feature().SetBusyForward(rule, kWholePhone, true); }
    int SetNoAnswerData(int, const FORWARD_DATA* rule) { return Feature().SetNoAnswerForward(rule, kWholePhone, true); }
    int GetCallWaitingData(int, CALL_WAITING_STR* waiting) { return Feature().GetCallWaiting(waiting); }
    int SetCallWaitingData(int, const CALL_WAITING_STR* waiting) { return Feature().SetCallWaiting(waiting); }
    int SetDNDMode(int value) { return Feature().SetDndMode(value, kWholePhone); }

    // This device has no voice-mail settings.
    int GetVoiceMailData(int, void*) { return -1; }
    int SetVoiceMailData(int, const void*) { return -1; }

    int GetAutoRedial(AUTO_REDIAL_STR* redial) { return Feature().GetAutoRedial(redial); }
    int SetAutoRedial(const AUTO_REDIAL_STR* redial) { return Feature().SetAutoRedial(redial); }
    int GetBalanceEnable() { return Feature().GetBalanceEnable(); }
    int GetKeySend() { return Feature().GetKeySend(); }
    int SetKeySend(int value) { return Feature().SetKeySend(value); }
    int GetKeySendList(KEY_SEND_LIST_T** list) { return Feature().GetKeySendList(list); }
    int GetCallCompEnable() { return Feature().GetCallCompEnable(); }
    int SetCallCompEnable(int value) { return Feature().SetCallCompEnable(value); }
    int GetEarlyDTMFStatus() { return Feature().GetEarlyDTMFStatus(); }
    int GetDialNowAllEnabled() { return Feature().GetDialNowAllEnabled(); }
    int SetDialNowAllEnabled(int value) { return Feature().SetDialNowAllEnabled(value); }
    int GetDialSearchData(DIAL_SEARCH_STR* search) { return Feature().GetDialSearchData(search); }
    int SetDataDialNow(const DIALNOW_STR* delay) { return Feature().SetDialNowDelay(delay); }

private:
    static CFeature& Feature() { return *CFeature::GetInstance(); }
    static int Applying(int account);
    static int SectionOf(int account);
    int Report(int section, const DND_DATA* storedDnd);
};
