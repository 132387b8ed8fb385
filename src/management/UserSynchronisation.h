#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/config/PlatformUsers.h"
#include "platform/json/JsonData.h"

struct DCLIENT_REQUEST_USER_INFO_T;

/// Keeps the store's platform users equal to the platform's. A meta file lists every user with a version text; the
/// users that are missing from it are deleted, and the new and changed ones are asked for in batches. The meta file
/// is acknowledged once all of them are stored. Loop thread only.
class UserSynchronisation {
public:
    /// Takes a meta file as read: none when it was no JSON object. Returns 1, or -1 when the file cannot be used:
    /// nothing has changed then.
    int OnHandleUserMeta(const std::optional<JsonData>& file, std::string_view md5);

    /// Stores one batch in one transaction, on the file worker while the loop acts on a file, and then asks for the
    /// next; one that answers a request of an older meta file is passed over. Returns 0, or -1 when it cannot be
    /// stored.
    /// `defaultSource` is for a file that does not name its source.
    int OnHandleUserInfo(const std::optional<JsonData>& file, int defaultSource);

    /// When a request has timed out: gives up the users that were asked for and not delivered, and asks for the next
    /// batch. The answers to the requests sent so far may still come.
    void SendMsgToRequestUserInfo();

private:
    struct PendingUser {
        DOOR_USER_META_T meta;
        bool sent = false;
    };
    using Position = std::list<PendingUser>::iterator;

    /// A request whose answer may still come.
    struct Request {
        uint64_t list = 0;  ///< The meta file that it served.
        std::unordered_set<std::string> perIds;
    };
    enum class Answered {
        Newest,     ///< The latest request; or none that the device knows.
        Older,      ///< One of the present meta file that a newer request follows.
        OlderList,  ///< One of an older meta file.
    };

    void RequestNext();
    /// A store call, given the store's count of erasures when it is made off the loop. Returns 0 once stored.
    using StoreCall = std::function<int(std::optional<uint64_t> erasures)>;
    /// Makes a store call on the file worker, however few users it holds, so that the loop never waits for its forced
    /// write and a card shown meanwhile is decided on the users stored before. Then takes its result on the loop, and
    /// asks for more unless told not to.
    void Store(const StoreCall& store, bool requestNext = true);
    void OnStored(int result, bool requestNext);
    /// Takes the request that an answer holding these users answers off those due. The answers come in the order of
    /// the requests, and each holds users that its own request asked for, so it answers the oldest one due that
    /// asked for one of them. Those before that one are answered no more.
    Answered TakeRequestAnswered(const std::vector<JsonData>& elements);
    void AddMetaToList(const std::vector<DOOR_USER_META_T>& metas);
    /// Nothing when the user is not pending.
    std::optional<DOOR_USER_META_T> GetMetaAndRemoveFromList(const std::string& perId);
    Position Remove(Position user);
    UserList ReadUsers(const std::vector<JsonData>& elements, int sourceType);

    /// Returns the first user that was not taken.
    Position FillRequest(DCLIENT_REQUEST_USER_INFO_T& request, std::unordered_set<std::string>& perIds);
    void CountRequest(Position next);
    void Finish();

    std::list<PendingUser> m_pending;
    std::unordered_map<std::string, Position> m_pendingByPerId;
    /// Where the next request starts, when that is not the first pending user.
    std::optional<Position> m_resume;
    int m_nUserDataRetryCount = 0;

    std::string m_metaFileMd5;
    /// Something of the present meta file was not applied, so it must not be acknowledged.
    bool m_incomplete = false;
    uint64_t m_lists = 0;  ///< The meta files taken.
    /// Oldest first. After many time-outs without answers, the oldest are dropped.
    std::deque<Request> m_requestsDue;
};
