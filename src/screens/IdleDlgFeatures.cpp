/*
 * Runs the features configured for the line, DSS, function and soft keys. A line or DSS key passes
 * through HoldKey, which notes it in m_nLongPressKey and starts a timer, and then ReleaseKey,
 * which stops the timer and runs the feature. All four families meet in RunKeyFeature, which
 * checks the lock, finds the key's record and type, and lets RunFeature look up the action in
 * kFeatures.
 */
#include "platform/util/Log.h"
#include "screens/IdleDlg.h"
#include "screens/SoftKeySpeedDial.h"
#include "settings/SettingControl.h"
#include "ui/ProgrammableKeys.h"

namespace {

constexpr uint32_t kLineKeyHoldTicks = kTicksPerSecond;
constexpr uint32_t kDssKeyHoldTicks = 2 * kTicksPerSecond;

// Gives each family its own bit so that a table row can name several: a family with the value 2
// becomes 4.
constexpr unsigned Bit(KeyFamily family) {
    return 1U << static_cast<unsigned>(family);
}
constexpr unsigned kLineAndDss = Bit(KeyFamily::Line) | Bit(KeyFamily::Dss);
constexpr unsigned kNotSoft = kLineAndDss | Bit(KeyFamily::Function);
constexpr unsigned kNotFunction = kLineAndDss | Bit(KeyFamily::Soft);
constexpr unsigned kAnyKey = kNotSoft | kNotFunction;

using S = CSettingControl&;
using R = const SETTING_DATA_T*;

// A row applies when both type and family match, and the first match wins. Speed dial has two rows
// whose families do not overlap, so their order does not matter. A new type needs a row here, or
// its key does nothing.
constexpr struct KeyFeature {
    KeyType type;
    unsigned families;
    // The request points to a record local to RunKeyFeature, so the pointer is valid only during
    // the call.
    void (*run)(S, R);
} kFeatures[] = {
    {kKeyTypeDnd, kAnyKey, [](S s, R) { s.FeatureDnd(); }},
    {kKeyTypeMenu, kAnyKey, [](S s, R) { s.FeatureOpenMenu(); }},
    {kKeyTypeMessages, kAnyKey, [](S s, R) { s.FeatureOpenSMS(); }},
    {kKeyTypeStatus, kAnyKey, [](S s, R) { s.FeatureOpenStatus(); }},
    {kKeyTypeBook, kAnyKey, [](S s, R r) { s.FeatureOpenBook(ToInt(TextOf(r->Key()->param1))); }},
    {kKeyTypeForward, kAnyKey, [](S s, R) { s.FeatureOpenForward(); }},
    {kKeyTypePickup, kAnyKey, [](S s, R r) { s.FeatureDiaout(r); }},
    {kKeyTypeGroupPickup, kAnyKey, [](S s, R r) { s.FeatureDiaout(r); }},
    {kKeyTypeIntercom, kAnyKey, [](S s, R r) { s.FeatureIntercom(r); }},
    {kKeyTypeSpeedDial, kNotSoft, [](S s, R r) { s.FeatureSpeedDial(r); }},
    {kKeyTypeSpeedDial, Bit(KeyFamily::Soft), [](S, R r) { SoftKeySpeedDial(*r); }},
    {kKeyTypeHistory, kAnyKey, [](S s, R) { s.FeatureOpenHistory(); }},
    {kKeyTypeFavorites, kAnyKey, [](S s, R) { s.FeatureOpenFavarite(); }},
    {kKeyTypeRedial, kAnyKey, [](S s, R) { s.FeatureRedial(); }},
    {kKeyTypeAccount, kNotSoft, [](S s, R r) { s.FeatureAccount(r->nKeyID, r); }},
    {kKeyTypeAcd, kNotFunction, [](S s, R r) { s.FeatureACD(r); }},
    {kKeyTypeBlf, kLineAndDss, [](S s, R r) { s.FeatureBLF(r); }},
    {kKeyTypeBlfList, kLineAndDss, [](S s, R r) { s.FeatureBLF(r); }},
    {kKeyTypeCallReturn, kAnyKey, [](S s, R) { s.FeatureCallReturn(); }},
    {kKeyTypeHotDesking, kAnyKey, [](S s, R r) { s.FeatureHotDesking(r); }},
    {kKeyTypeXmlBrowser, kAnyKey, [](S s, R r) { s.FeatureXmlBrowser(r); }},
    {kKeyTypePaging, kLineAndDss, [](S s, R r) { s.FeatureMulticastPaging(r); }},
    {kKeyTypeSimpleMenu, Bit(KeyFamily::Soft), [](S s, R) { s.FeatureOpenSimpleMenu(); }},
    {kKeyTypeVoiceMail, kAnyKey, [](S s, R) { s.FeatureOpenMsgDetail(); }},
    {kKeyTypeXmlHistory, kAnyKey, [](S s, R) { s.FeatureXMLHistory(); }},
    {kKeyTypeXmlPhoneBook, kAnyKey, [](S s, R) { s.FeatureXMLPhoneBook(); }},
};

void RunFeature(int type, KeyFamily family, const SETTING_DATA_T& request) {
    for (const KeyFeature& feature : kFeatures) {
        // A paging key in the function family, for example, matches no row and is silently
        // ignored.
        if (feature.type == type && (feature.families & Bit(family)))
            return feature.run(*CSettingControl::GetInstance(), &request);
    }
}

}  // namespace

void CIdleDlg::HoldKey(int keyId) {
    // A refused press starts no timer and leaves m_nLongPressKey as it was.
    if (CheckKeypadLock())
        return;
    m_nLongPressKey = keyId;
    SetTimer(kHeldKeyTimer, IsLineKey(keyId) ? kLineKeyHoldTicks : kDssKeyHoldTicks);
}

void CIdleDlg::ReleaseKey(int keyId) {
    // Only the key pressed last counts. If key A is held and B is pressed, releasing A does
    // nothing and leaves B's timer running; releasing B runs its feature.
    if (keyId != m_nLongPressKey)
        return;
    KillTimer(kHeldKeyTimer);
    if (!IsLineKey(keyId))
        return OnDssKeyFeature(keyId);
    OnLineKeyFeature(keyId);
    SetReDraw(true);
}

void CIdleDlg::OnExtKeydown(uint32_t keyCode) {
    kt_log_debug("CIdleDlg::OnExtKeydown: nKeyCode = %X", keyCode);
    // These keys act on the press, without the hold timer, but still pass the lock check in
    // RunKeyFeature.
    OnDssKeyFeature(static_cast<int>(keyCode));
}

void CIdleDlg::RunKeyFeature(KeyFamily family, int keyId) {
    if (CheckKeypadLock())
        return;
    const ProgrammableKeys keys{family};
    GENERAL_PROGRAMABLE_KEY_STR_T record = keys.Record(keyId);
    const int type = keys.TypeInForce(keyId, record);
    // While the agent is logged out, a DSS key for ACD acts as the second soft key, whose handler
    // offers the guest login when hoteling is enabled. It does nothing if that soft key has no
    // label.
    if (type == kKeyTypeAcd && family == KeyFamily::Dss && m_bACDEnable && !m_bACDLogin)
        return OnButtonFunc2();
    RunFeature(type, family, {keyId, &record});
    if (type == kKeyTypeHistory && family == KeyFamily::Soft)
        m_missedCalls.seen = 0;
}
