#pragma once

#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

    /// Stores one batch in one transaction and asks for the next; one that answers a request of an older meta file is
    /// passed over. Returns 0, or -1 when it was not stored.
    /// `defaultSource` is for a file that does not name its source.
    int OnHandleUserInfo(const std::optional<JsonData>& file, int defaultSource);

    /// When a request has timed out: gives up the users that were asked for and not delivered, expects no answer to
    /// any request sent so far, and asks for the next batch.
    void SendMsgToRequestUserInfo();

private:
    struct PendingUser {
        DOOR_USER_META_T meta;
        bool sent = false;
    };
    using Position = std::list<PendingUser>::iterator;

    void RequestNext();
    /// True for an answer to a request of an older meta file. The answers come in the order of the requests, and
    /// none tells which request it answers.
    bool CountAnswer();
    void AddMetaToList(const std::vector<DOOR_USER_META_T>& metas);
    /// Nothing when the user is not pending.
    std::optional<DOOR_USER_META_T> GetMetaAndRemoveFromList(const std::string& perId);
    Position Remove(Position user);
    UserList ReadUsers(const std::vector<JsonData>& elements, int sourceType);

    /// Returns the first user that was not taken.
    Position FillRequest(DCLIENT_REQUEST_USER_INFO_T& request);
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
    /// Requests that await their answers: those of older meta files come first.
    int m_staleAnswersDue = 0;
    int m_answersDue = 0;
};
