#include "settings/FeatureControl.h"

#include <utility>

#include "callfeatures/FeatureKeySyncLogic.h"
#include "common/Item.h"
#include "common/items/Lifts.h"
#include "events/ActionUrlControl.h"
#include "platform/util/Log.h"
#include "settings/Calling.h"

namespace {

constexpr size_t kMaxDialledCode = 63;

void RaiseEvent(int enabled, ActionUrlEvent whenOn, ActionUrlEvent whenOff) {
    CActionUrlCtrl::GetInstance()->TriggerActionUrlEvent(enabled ? whenOn : whenOff);
}

/// One look at the features of an account, or of the whole phone, which reports those that have changed.
class ChangeReport {
public:
    explicit ChangeReport(int section)
        : m_account(IsSipAccount(section) ? section : kWholePhone),
          m_dialAccount(IsSipAccount(section) ? section : DefaultAccount()) {}

    /// With `storedDnd`, do-not-disturb is told first from that record, which the store took, and not from memory.
    void Run(const DND_DATA* storedDnd = nullptr) {
        if (storedDnd && m_feature.TakeStoredDnd(m_account, *storedDnd))
            ReportDnd(storedDnd);
        // After the last waiting press, what another process announced meanwhile.
        if (m_feature.UpdateDndFeature(m_account))
            ReportDnd(nullptr);
        if (m_feature.UpdateAlwaysForward(m_account))
            ReportForward(ForwardKind::Always, ACTION_URL_OPENALWAYSFWD, ACTION_URL_CLOSEALWAYSFWD);
        if (m_feature.UpdateBusyForward(m_account))
            ReportForward(ForwardKind::Busy, ACTION_URL_OPENBUSYFWD, ACTION_URL_CLOSEBUSYFWD);
        ReportNoAnswer();
    }

private:
    void ReportDnd(const DND_DATA* stored) {
        DND_DATA dnd{};
        if (stored)
            dnd = *stored;
        else
            m_feature.GetDndFeature(&dnd, m_account);
        DialFeatureCode(m_dialAccount, dnd.nEnable ? dnd.szOnCode : dnd.szOffCode);
        Synchronise(kPartDnd, dnd);
        if (m_feature.GetActionUrlEnable()) {
            kt_log_debug("%s-%d: Reset action url", __func__, __LINE__);
            CActionUrlCtrl::GetInstance()->Init();
        }
        RaiseEvent(dnd.nEnable, ACTION_URL_OPENDND, ACTION_URL_CLOSEDND);
    }

    void ReportForward(ForwardKind kind, ActionUrlEvent whenOn, ActionUrlEvent whenOff) {
        const FORWARD_DATA rule = StoredRule(kind);
        DialCodeOf(rule);
        Synchronise(kind == ForwardKind::Always ? kPartAlwaysForward : kPartBusyForward, rule);
        RaiseEvent(rule.nEnable, whenOn, whenOff);
    }

    /// A new time-out alone concerns only the synchronisation. It is asked for first, since the update takes it over.
    void ReportNoAnswer() {
        const bool timeoutChanged = m_feature.IsFWDTimeOutChanged(m_account);
        const bool ruleChanged = m_feature.UpdateNoAnswerForward(m_account);
        const FORWARD_DATA rule = StoredRule(ForwardKind::NoAnswer);
        if (timeoutChanged || ruleChanged)
            Synchronise(kPartNoAnswerForward, rule);
        if (ruleChanged) {
            DialCodeOf(rule);
            RaiseEvent(rule.nEnable, ACTION_URL_OPENNOANSWERFWD, ACTION_URL_CLOSENOANSWERFWD);
        }
    }

    FORWARD_DATA StoredRule(ForwardKind kind) {
        FORWARD_DATA rule{};
        m_feature.GetForward(kind, &rule, m_account);
        return rule;
    }

    void DialCodeOf(const FORWARD_DATA& rule) const {
        if (!rule.nEnable)
            DialFeatureCode(m_dialAccount, rule.szOffCode);
        else if (rule.szOnCode[0] != '\0' && rule.szTarget[0] != '\0')
            DialFeatureCode(m_dialAccount, (std::string(rule.szOnCode) + rule.szTarget).substr(0, kMaxDialledCode));
    }

    /// Every change of an account is recorded, but only the first goes to its SIP process.
    template <class Rule>
    void Synchronise(FeaturePart part, const Rule& rule) {
        if (m_account == kWholePhone)
            return;
        CFeatureKeySyncLogic::GetInstance()->SetCFG(m_account, part, rule);
        if (!std::exchange(m_synchronised, true))
            CFeatureKeySyncLogic::GetInstance()->SendPart(m_account, part);
    }

    CFeature& m_feature = *CFeature::GetInstance();
    const int m_account;
    const int m_dialAccount;
    bool m_synchronised = false;
};

bool HoldsFeatures(int section) {
    return IsSipAccount(section) || section == section::kForward || section == section::kFeatures ||
           section == section::kDoor;
}

}  // namespace

int CFeatureControl::FeatureConfigChanged(int section, int /*key*/) {
    return Report(section, nullptr);
}

int CFeatureControl::Report(int section, const DND_DATA* storedDnd) {
    if (!HoldsFeatures(section))
        return -1;
    CFeatureKeySyncLogic::GetInstance()->OnSubscribeSwitch();
    ChangeReport(section).Run(storedDnd);
    if (Feature().GetActionUrlEnable() || item::kLiftType.IsOn())
        CActionUrlCtrl::GetInstance()->Init();
    else
        CActionUrlCtrl::GetInstance()->UnInit();
    return 0;
}

int CFeatureControl::OnFeaturesStored(int account) {
    return FeatureConfigChanged(SectionOf(account), -1);
}

int CFeatureControl::OnDndStored(int account, const DND_DATA& stored) {
    return Report(SectionOf(account), &stored);
}

int CFeatureControl::SectionOf(int account) {
    return account == kWholePhone ? section::kForward : account;
}

int CFeatureControl::Applying(int account) {
    return FeatureKeyAccount() == kWholePhone ? kWholePhone : account;
}
