#include "management/UserSynchronisation.h"

#include <algorithm>
#include <ranges>
#include <unordered_set>
#include <utility>

#include "access/UserDataControl.h"
#include "common/messages/Management.h"
#include "core/DoorControl.h"
#include "management/ClientRecords.h"
#include "management/DclientControl.h"
#include "management/PlatformUser.h"
#include "platform/config/Store.h"
#include "platform/util/Log.h"

namespace {

constexpr size_t kMaxMetas = 10001;
constexpr uint32_t kMaxUsersPerRequest = 100;
constexpr int kMaxRetries = 3;
constexpr int kRequestTimeoutTicks = 120 * kTicksPerSecond;
/// Twice the requests of the largest meta file.
constexpr size_t kMaxRequestsDue = 2 * kMaxMetas / kMaxUsersPerRequest;

bool IsParsed(const std::optional<JsonData>& file) {
    if (!file)
        kt_log_err("user JSON PARSE new failed");
    return file.has_value();
}

std::vector<JsonData> UserElements(const JsonData& file) {
    std::vector<JsonData> elements = file.GetArrayObject("User");
    if (elements.empty())
        kt_log_err("user get new array failed");
    return elements;
}

std::vector<JsonData> QuietUserElements(const std::optional<JsonData>& file) {
    return file ? file->GetArrayObject("User") : std::vector<JsonData>();
}

/// The text as a record's field would hold it, so that it compares equal once it is stored.
template <size_t kFieldSize>
std::string CutToField(std::string_view text) {
    return std::string(text.substr(0, kFieldSize - 1));
}

std::string PerIdOf(const JsonData& element) {
    return CutToField<sizeof USER_DATA_T::PerID>(element.GetText("PerID"));
}

DOOR_USER_META_T GetUserMetaFromJsonData(const JsonData& element) {
    return {.PerID = PerIdOf(element), .Meta = CutToField<sizeof USER_DATA_T::Meta>(element.GetText("Meta"))};
}

/// Bad input: a list in which a user cannot be read, since its users would be withdrawn.
bool PassedOverUsers(const JsonData& file) {
    if (file.PassedOverRecords())
        kt_log_err("user a list or a user of the file is no JSON object: the file is not taken");
    return file.PassedOverRecords();
}

/// The users of a meta file: those that the device takes, and those that it names after them, which stay as they are.
struct Listed {
    std::vector<DOOR_USER_META_T> taken;
    std::unordered_set<std::string> pastTaken;
    size_t count = 0;  ///< Of the users that the file names.
};

/// None when a user cannot be read.
std::optional<Listed> ReadMetas(const JsonData& file) {
    const std::vector<JsonData> elements = UserElements(file);
    Listed listed{.count = elements.size()};
    for (const JsonData& element : elements | std::views::take(kMaxMetas)) {
        DOOR_USER_META_T meta = GetUserMetaFromJsonData(element);
        if (meta.PerID.empty()) {
            kt_log_err("user a user of the list has no PerID: the list is not taken");
            return std::nullopt;
        }
        listed.taken.push_back(std::move(meta));
    }
    for (const JsonData& element : elements | std::views::drop(kMaxMetas))
        listed.pastTaken.insert(PerIdOf(element));
    if (PassedOverUsers(file))
        return std::nullopt;
    if (listed.count > kMaxMetas)
        kt_log_err("user the list names %zu users: the first %zu are taken, and the list is not acknowledged",
                   listed.count, kMaxMetas);
    return listed;
}

struct Differences {
    std::vector<DOOR_USER_META_T> added;
    std::vector<DOOR_USER_META_T> changed;
    std::vector<int> goneIds;
};

/// Where a list names a person twice, the first counts.
Differences Compare(const std::vector<DOOR_USER_META_T>& stored, const Listed& listed) {
    std::unordered_map<std::string_view, std::string_view> unmatched;
    for (const DOOR_USER_META_T& user : listed.taken)
        unmatched.emplace(user.PerID, user.Meta);

    Differences differences;
    for (const DOOR_USER_META_T& user : stored) {
        const auto match = unmatched.extract(user.PerID);
        if (!match && !listed.pastTaken.contains(user.PerID))
            differences.goneIds.push_back(user.ID);
        else if (match && match.mapped() != user.Meta)
            differences.changed.push_back({user.PerID, std::string(match.mapped()), user.ID});
    }
    for (const DOOR_USER_META_T& user : listed.taken)
        if (unmatched.erase(user.PerID) > 0)
            differences.added.push_back(user);
    return differences;
}

void LogDifferences(const Differences& differences) {
    const auto logSection = [](const char* title, const std::vector<DOOR_USER_META_T>& users) {
        kt_log_debug("%s", title);
        for (const DOOR_USER_META_T& user : users)
            kt_log_debug("user PerID:%s meta:%s", user.PerID.c_str(), user.Meta.c_str());
        kt_log_debug("user+++++++++++++++++++++++++++");
    };
    logSection("user+++++++ Add DATA ++++++++", differences.added);
    kt_log_debug("user+++++++ delete DATA +++++++");
    for (const int id : differences.goneIds)
        kt_log_debug("user remove id:%d", id);
    logSection("user+++++++ Modify DATA +++++++", differences.changed);
}

}  // namespace

int UserSynchronisation::OnHandleUserMeta(const std::optional<JsonData>& file, std::string_view md5) {
    if (!IsParsed(file))
        return -1;
    const std::optional<Listed> listed = ReadMetas(*file);
    if (!listed)
        return -1;
    GetUserDataControl()->SetDistributedFlag();
    const auto stored = cfg_get_user_metas();
    if (!stored)
        return -1;

    const Differences differences = Compare(*stored, *listed);
    LogDifferences(differences);
    m_metaFileMd5 = md5;
    ++m_lists;
    m_incomplete = listed->count > kMaxMetas;

    // What the previous file still waited for is either among the differences again, or has been withdrawn.
    m_pending.clear();
    m_pendingByPerId.clear();
    m_resume.reset();
    AddMetaToList(differences.changed);
    AddMetaToList(differences.added);
    Store([gone = differences.goneIds](std::optional<uint64_t> erasures) {
        return gone.empty() ? 0 : cfg_del_doorusers(gone, erasures);
    });
    return 1;
}

int UserSynchronisation::OnHandleUserInfo(const std::optional<JsonData>& file, int defaultSource) {
    m_nUserDataRetryCount = 0;
    const Answered answered = TakeRequestAnswered(QuietUserElements(file));
    // An older version of a user than the meta file names: each user waits for the answer to its own request.
    if (answered == Answered::OlderList) {
        kt_log_err("user an answer to a request of an older meta file is passed over");
        return 0;
    }
    if (m_pending.empty()) {
        kt_log_err("user nothing to be updated!");
        return 0;
    }

    kt_log_err("user process FILE %d", __LINE__);
    const std::vector<JsonData> elements = IsParsed(file) ? UserElements(*file) : std::vector<JsonData>();
    if (elements.empty())
        return -1;

    const int namedSource = file->GetInt("UserType");
    auto users = std::make_shared<UserList>(ReadUsers(elements, namedSource < 0 ? defaultSource : namedSource));
    // Its users are given up, as unanswered ones are, so that the list is not acknowledged.
    if (PassedOverUsers(*file)) {
        OnStored(-1, answered == Answered::Newest);
        return -1;
    }
    Store(
        [users](std::optional<uint64_t> erasures) {
            const int result = cfg_update_doorusers(users->get(), erasures);
            kt_log_err("user process FILE finish");
            return result;
        },
        answered == Answered::Newest);
    return 0;
}

void UserSynchronisation::Store(const StoreCall& store, bool requestNext) {
    // Until the result is known, no time-out may bring a pass that would acknowledge the list.
    CDoorControl::GetInstance()->KillTimer(TIMER_ID_REQUEST_USER_INFO_TIMEOUT);
    const uint64_t erasures = ConfigStore().Erasures();
    CDclientControl::GetInstance()->ContinueOnFileWorker([this, store, erasures, requestNext]() -> ClientFileDone {
        const int result = store(erasures);
        return [this, result, requestNext] {
            // The newer request that is still due gets its time-out back.
            if (!requestNext)
                CDoorControl::GetInstance()->SetTimer(TIMER_ID_REQUEST_USER_INFO_TIMEOUT, kRequestTimeoutTicks);
            OnStored(result, requestNext);
        };
    });
}

void UserSynchronisation::OnStored(int result, bool requestNext) {
    m_incomplete |= result != 0;
    // The answer to the newer request brings the next one.
    if (requestNext)
        RequestNext();
}

UserSynchronisation::Answered UserSynchronisation::TakeRequestAnswered(const std::vector<JsonData>& elements) {
    const auto asksFor = [&elements](const Request& request) {
        return std::ranges::any_of(elements,
                                   [&request](const JsonData& user) { return request.perIds.contains(PerIdOf(user)); });
    };
    const auto answered = std::ranges::find_if(m_requestsDue, asksFor);
    if (answered == m_requestsDue.end())
        return Answered::Newest;
    const uint64_t list = answered->list;
    const bool newest = std::next(answered) == m_requestsDue.end();
    m_requestsDue.erase(m_requestsDue.begin(), std::next(answered));
    if (list != m_lists)
        return Answered::OlderList;
    return newest ? Answered::Newest : Answered::Older;
}

UserList UserSynchronisation::ReadUsers(const std::vector<JsonData>& elements, int sourceType) {
    USER_DATA_T* users = nullptr;
    ChainBuilder chain(users);
    for (const JsonData& element : elements) {
        const std::string perId = PerIdOf(element);
        const std::optional<DOOR_USER_META_T> meta = GetMetaAndRemoveFromList(perId);
        // An answer that comes late may hold a user whom the platform has withdrawn since. One that the store holds
        // can only have changed.
        if (!meta && !cfg_has_platform_user(perId)) {
            kt_log_err("user PerID:%s was not asked for", perId.c_str());
            continue;
        }
        USER_DATA_T& user = chain.Add();
        user.ID = meta ? meta->ID : -1;
        user.SourceType = sourceType;
        CopyText(user.Meta, meta ? meta->Meta : "");
        GetUserInfoFromJsonData(element, user);
    }
    return UserList(users);
}

void UserSynchronisation::AddMetaToList(const std::vector<DOOR_USER_META_T>& metas) {
    for (const DOOR_USER_META_T& meta : metas)
        m_pendingByPerId.emplace(meta.PerID, m_pending.insert(m_pending.end(), {meta}));
}

std::optional<DOOR_USER_META_T> UserSynchronisation::GetMetaAndRemoveFromList(const std::string& perId) {
    const auto found = m_pendingByPerId.find(perId);
    if (found == m_pendingByPerId.end())
        return std::nullopt;
    DOOR_USER_META_T meta = found->second->meta;
    Remove(found->second);
    return meta;
}

UserSynchronisation::Position UserSynchronisation::Remove(Position user) {
    if (m_resume == user)
        m_resume.reset();
    m_pendingByPerId.erase(user->meta.PerID);
    return m_pending.erase(user);
}

void UserSynchronisation::SendMsgToRequestUserInfo() {
    RequestNext();
}

void UserSynchronisation::RequestNext() {
    CDoorControl::GetInstance()->KillTimer(TIMER_ID_REQUEST_USER_INFO_TIMEOUT);
    if (m_pending.empty()) {
        Finish();
        return;
    }

    DCLIENT_REQUEST_USER_INFO_T request{};
    Request due{.list = m_lists};
    const auto next = FillRequest(request, due.perIds);
    if (request.Count > 0) {
        kt_log_err("user send msg to dclient count:%d IDs:%s", static_cast<int>(request.Count), request.PerIDs);
        PostMsgToDclient(MSG_P2D_REQUEST_USER_INFO, request);
        m_requestsDue.push_back(std::move(due));
        if (m_requestsDue.size() > kMaxRequestsDue)
            m_requestsDue.pop_front();
        CDoorControl::GetInstance()->SetTimer(TIMER_ID_REQUEST_USER_INFO_TIMEOUT, kRequestTimeoutTicks);
        CountRequest(next);
    }
    if (m_pending.empty())
        kt_log_err("user send over");
}

UserSynchronisation::Position UserSynchronisation::FillRequest(DCLIENT_REQUEST_USER_INFO_T& request,
                                                               std::unordered_set<std::string>& asked) {
    std::string perIds;
    auto user = std::exchange(m_resume, std::nullopt).value_or(m_pending.begin());
    while (user != m_pending.end() && request.Count < kMaxUsersPerRequest) {
        if (user->sent) {
            m_incomplete = true;
            user = Remove(user);
            continue;
        }
        const std::string entry = user->meta.PerID + ';';
        if (perIds.size() + entry.size() >= sizeof request.PerIDs)
            break;
        perIds += entry;
        asked.insert(user->meta.PerID);
        ++request.Count;
        user->sent = true;
        ++user;
    }
    CopyText(request.PerIDs, perIds);
    return user;
}

void UserSynchronisation::CountRequest(Position next) {
    kt_log_err("user m_nUserDataRetryCount:%d", m_nUserDataRetryCount);
    if (m_nUserDataRetryCount < kMaxRetries) {
        ++m_nUserDataRetryCount;
        return;
    }
    kt_log_err("user m_nUserDataRetryCount:%d reach max, info file download failed.", m_nUserDataRetryCount);
    m_nUserDataRetryCount = 0;
    if (next != m_pending.end())
        m_resume = next;
}

void UserSynchronisation::Finish() {
    kt_log_err("user no msg to send");
    if (m_incomplete) {
        kt_log_err("user handler meta incomplete, md5:%s is not acknowledged", m_metaFileMd5.c_str());
    } else if (m_metaFileMd5.empty()) {
        kt_log_err("user handler meta finish, md5 empty");
    } else {
        AcknowledgeFile(MSG_P2D_USER_DATA_MD5, m_metaFileMd5);
        kt_log_err("user handler meta finish, notify dclient update md5:%s", m_metaFileMd5.c_str());
    }
}
