/*
 * Matches device events against the trigger rules held in memory and hands the resulting reports
 * to the handler. An event is compared on its caller's thread, and its matches wait in a bounded
 * queue, which one worker empties, so that taking pictures and sending does not delay the caller.
 * New rules are parsed first, then stored, and only then put in memory. Where both locks are
 * needed, `m_updateMutex` is taken before `m_mutex`. `Initialize` must come first: it opens the
 * store, loads the rules and starts the worker.
 */
#include <algorithm>
#include <atomic>

#include "platform/json/JsonData.h"
#include "platform/rules/EventTriggerRule.h"
#include "platform/rules/RuleStore.h"
#include "platform/util/Random.h"
#include "platform/util/Text.h"
#include "platform/util/WorkQueue.h"

namespace {

constexpr size_t kMaxWaitingReports = 1000;
// With the colon that `CredentialDigest` adds, this leaves 63 of the 127 characters that
// `GetStringMd5` takes for the credential.
constexpr size_t kMaxUuidLength = 63;
constexpr int kDeviceCameraPicture = 0;

// The codes have a gap: 6 is refused, as is anything below 2 or above 18. The test is made on the
// 64-bit number, before the cast to the enum could cut a large one down to a valid code.
bool IsTriggerCode(int64_t code) {
    const auto isBetween = [code](TriggerCode first, TriggerCode last) {
        return code >= static_cast<int>(first) && code <= static_cast<int>(last);
    };
    return isBetween(TriggerCode::DoorOpened, TriggerCode::HoldOpenEnded) ||
           isBetween(TriggerCode::BreakInAlarm, TriggerCode::LockdownEnded);
}

class RuleEngine final : public EventTriggerRuleManager {
public:
    explicit RuleEngine(IEventTriggerRuleHandler& handler) : m_handler(handler) {}

    bool Initialize(const EventTriggerRuleManagerConfig& config) override;
    void Stop() override { m_thread.Stop(); }
    bool UpdateRuleConfig(std::string_view text, const EventTriggerRuleConfigInfo& info) override;
    TriggerResult HandleEventLog(int type, int status, const EventTriggerEventContext& context) override;
    void AcknowledgeReport(const std::string& traceId, bool success) override {
        m_handler.OnEventTriggerAck(traceId, success);
    }
    bool Forget() override;

private:
    // Holds copies, so a match that waits in the queue is unaffected when `m_rules` is replaced.
    struct Match {
        TriggerRule rule;
        EventTriggerEvent event;
    };

    std::optional<TriggerRule> ParseRule(const JsonData& json, bool fromCloud) const;
    std::string CredentialDigest(std::string_view credential, const std::string& uuid) const;
    bool Matches(const TriggerRule& rule, const EventTriggerEvent& event) const;
    void Run();
    void ReportWaitingMatches();
    void Report(const Match& match);
    std::string TakePicture(const std::string& traceId);

    IEventTriggerRuleHandler& m_handler;
    EventTriggerRuleManagerConfig m_config;
    RuleStore m_store;
    Mutex m_updateMutex;  ///< Keeps the stored rules and those in memory alike, without holding up an event.
    Mutex m_mutex;
    std::vector<TriggerRule> m_rules;
    WorkQueue<Match> m_matches{kMaxWaitingReports};
    // Set when the worker has left its loop; from then on `HandleEventLog` empties the queue
    // itself.
    std::atomic<bool> m_threadEnded = false;
    Worker m_thread;
};

bool RuleEngine::Initialize(const EventTriggerRuleManagerConfig& config) {
    m_config = config;
    if (const std::string problem = m_store.Open(config.databasePath); !problem.empty()) {
        m_handler.Log(LogLevel::Error, KT_HERE, problem);
        return false;
    }
    // The worker starts only after the rules are loaded; a failed load leaves it unstarted.
    return m_store.Load(m_rules) && m_thread.Start("TriggerRules", [this] { Run(); });
}

bool RuleEngine::UpdateRuleConfig(std::string_view text, const EventTriggerRuleConfigInfo& info) {
    const std::optional<JsonData> file = JsonData::Parse(text);
    if (!file) {
        m_handler.Log(LogLevel::Error, KT_HERE, "the rule file is missing or is no JSON object");
        return false;
    }
    // A file without the list passes, and goes on as one that holds no rules.
    if (!file->IsArrayOrAbsent("EventTriggerRule")) {
        m_handler.Log(LogLevel::Error, KT_HERE, "the rule file's EventTriggerRule is no list: it is not taken");
        return false;
    }
    std::vector<TriggerRule> rules;
    for (const JsonData& json : file->GetArrayObject("EventTriggerRule")) {
        if (std::optional<TriggerRule> rule = ParseRule(json, info.source == kCloudRuleSource))
            rules.push_back(std::move(*rule));
        else
            m_handler.Log(LogLevel::Error, KT_HERE, "invalid rule left out: " + std::string(json.GetText("EventUUID")));
    }

    // Held until the new rules are in memory, so that `Forget` cannot come between the store and
    // `m_rules`. Parsing is done by then and needs no lock.
    const std::lock_guard updateLock(m_updateMutex);
    if (info.mayReplace && !info.mayReplace()) {
        m_handler.Log(LogLevel::Error, KT_HERE, "the rules came before they were forgotten: they are not taken");
        return false;
    }
    // The other store is where the change is made: from then on the file is in force, and a start takes its rules up
    // again until they are in this store too.
    const bool keptElsewhere = info.alongWith != nullptr;
    if (keptElsewhere && !info.alongWith())
        return false;
    if (m_store.Replace(rules)) {
        if (info.whenStored)
            info.whenStored();
    } else if (!keptElsewhere) {
        return false;
    } else {
        m_handler.Log(LogLevel::Error, KT_HERE, "the trigger rules are in force, and are stored at the next start");
    }
    m_handler.Log(LogLevel::Info, KT_HERE, Format("%zu trigger rules, version %s", rules.size(), info.version.c_str()));
    // Events matched before this point went by the old rules, and their queued matches are still
    // reported.
    const std::lock_guard lock(m_mutex);
    m_rules = std::move(rules);
    return true;
}

// Memory is cleared even when the disk could not be, and the result tells only of the disk. Rules
// and queue are emptied under one lock, so no event can queue a match of a forgotten rule in
// between. A match that the worker has already taken is still reported.
bool RuleEngine::Forget() {
    const std::lock_guard updateLock(m_updateMutex);
    const bool erased = m_store.Erase();
    const std::lock_guard lock(m_mutex);
    m_rules.clear();
    m_matches.TakeAll();
    return erased;
}

std::optional<TriggerRule> RuleEngine::ParseRule(const JsonData& json, bool fromCloud) const {
    const std::string uuid(json.GetText("EventUUID"));
    // A missing or unreadable number becomes -1, which the checks below refuse.
    const int64_t code = ParseInteger(json.GetText("EventType")).value_or(-1);
    const int64_t index = ParseInteger(json.GetText("Index")).value_or(-1);
    // With 2 relays and 4 inputs, indexes 0 to 4 are accepted and 5 is refused; 0 stands for any
    // source.
    const int lastIndex = std::max(m_config.profile.relayCount, m_config.profile.inputCount);
    if (uuid.empty() || uuid.size() > kMaxUuidLength || !IsTriggerCode(code) || index < 0 || index > lastIndex)
        return std::nullopt;
    return TriggerRule{.uuid = uuid,
                       .code = static_cast<TriggerCode>(code),
                       .index = static_cast<int>(index),
                       .credentialDigest = CredentialDigest(json.GetText("Credential"), uuid),
                       .perId = std::string(json.GetText("PerID")),
                       .wantsPicture = json.GetText("Picture") == "1",
                       .fromCloud = fromCloud};
}

// The rule's id goes into the digest, so one credential gives different digests in two rules. No
// credential gives an empty digest, which `Matches` takes as no condition.
std::string RuleEngine::CredentialDigest(std::string_view credential, const std::string& uuid) const {
    return credential.empty() ? "" : m_handler.GetStringMd5(std::string(credential) + ":" + uuid);
}

// Only the digest is kept, so the event's credential is hashed anew with each rule's id. That
// comes last, and is reached only when the cheaper conditions hold.
bool RuleEngine::Matches(const TriggerRule& rule, const EventTriggerEvent& event) const {
    return rule.code == event.code && (rule.index == 0 || rule.index == event.sourceIndex) &&
           (rule.perId.empty() || rule.perId == event.perId) &&
           (rule.credentialDigest.empty() || rule.credentialDigest == CredentialDigest(event.credential, rule.uuid));
}

TriggerResult RuleEngine::HandleEventLog(int type, int status, const EventTriggerEventContext& context) {
    const std::optional<EventTriggerEvent> event = m_handler.ConvertEventLogToEventTriggerEvent(type, status, context);
    if (!event)
        return TriggerResult::NoMatch;
    TriggerResult result = TriggerResult::NoMatch;
    {
        const std::lock_guard lock(m_mutex);
        // After a refused push the result stays `Overloaded` and no further rule is tried. If the
        // second of three matches finds the queue full, the first is still reported and the third
        // is not queued.
        for (const TriggerRule& rule : m_rules) {
            if (Matches(rule, *event) && result != TriggerResult::Overloaded)
                result = m_matches.Push({rule, *event}) ? TriggerResult::Matched : TriggerResult::Overloaded;
        }
    }
    if (result == TriggerResult::Overloaded)
        m_handler.Log(LogLevel::Error, KT_HERE, "too many trigger reports are waiting; this event is not reported");
    // Done outside `m_mutex`, since reporting may take a picture and send it.
    if (m_threadEnded)
        ReportWaitingMatches();
    return result;
}

void RuleEngine::Run() {
    while (const std::optional<Match> match = m_matches.Pop())
        Report(*match);
    // The flag is set before the last emptying: a caller that pushes and still finds it unset has
    // pushed early enough for the worker to take the match here.
    m_threadEnded = true;
    ReportWaitingMatches();
}

void RuleEngine::ReportWaitingMatches() {
    for (const Match& match : m_matches.TakeAll())
        Report(match);
}

void RuleEngine::Report(const Match& match) {
    const auto& [rule, event] = match;
    // Random numbers are mixed in because one event can match several rules, and each report needs
    // its own id for its acknowledgement.
    const std::string traceId =
        m_handler.GetStringMd5(Format("%d:%d:%lld:%s", kt_rand(), kt_rand(), static_cast<long long>(event.time),
                                      m_handler.GetEventTriggerRuntimeConfig().deviceId.c_str()));
    // The picture is taken and uploaded while the argument is built, so before the report goes
    // out. The index is the event's, which names the real source even for a rule with index 0.
    m_handler.ReportEventTrigger({.code = event.code,
                                  .isCloudRule = rule.fromCloud,
                                  .eventUuid = rule.uuid,
                                  .index = event.sourceIndex,
                                  .perId = event.perId,
                                  .picName = rule.wantsPicture ? TakePicture(traceId) : "",
                                  .traceId = traceId,
                                  .doorLogTraceId = event.doorLogTraceId,
                                  .timeStamp = event.time});
}

/// The name of the uploaded picture; empty when the device made none.
std::string RuleEngine::TakePicture(const std::string& traceId) {
    const std::string name = traceId + ".jpg";
    // The folder is joined as it is, so it must end with a separator.
    const std::string path = m_config.pictureFolder + name;
    // The digest itself is not used; an empty one shows that no readable picture was written.
    const bool taken =
        m_handler.RequestEventPicture(kDeviceCameraPicture, path, name) && !m_handler.GetFileMd5(path).empty();
    return taken && m_handler.UploadEventPicture(path, name) ? name : "";
}

}  // namespace

std::unique_ptr<EventTriggerRuleManager> CreateEventTriggerRuleManager(IEventTriggerRuleHandler& handler) {
    return std::make_unique<RuleEngine>(handler);
}
