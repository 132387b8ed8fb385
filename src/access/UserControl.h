#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/config/Users.h"
#include "platform/util/JobThread.h"
#include "platform/util/Singleton.h"

/// Whether a user's own times allow a pass now.
enum class UserTime { OutsideValidity = -1, NotInSchedule = 0, Available = 1 };

/// Finds users and their credentials, tells when they may pass, and imports them from the web server's file.
/// Everything is read from the store on demand. Any thread may call it.
class UserControl : public Singleton<UserControl> {
public:
    void Init() {}

    KeyList GetDoorKeyByCode(std::string_view code, CredentialKind kind) const;
    UserList GetUserById(int id) const;

    /// Copies a whole chain of users with their credentials. The handles free what they hold.
    static UserList DeepCopyUserData(const USER_DATA_T* source);
    static KeyList DeepCopyPrivateICKeyList(const NEW_DOOR_KEY_T* source);
    static void FreeUserData(USER_DATA_T* users) { cfg_destroy_user_list(users); }

    /// Gives the digits of the relays that the user's schedules open now, in ascending order. `holidayExempt` is set
    /// when one of those schedules ignores holidays, and never cleared.
    UserTime CheckUserTimeAvailable(const USER_DATA_T* user, std::string& relays, bool& holidayExempt) const;

    /// With `useWorkingHours`, a holiday's working hours are no holiday. A null company stands for any.
    bool CheckInHoliday(const char* companyUuid, bool useWorkingHours) const;

    /// Keeps the relays whose doors run a one-time schedule now, which outranks a holiday. True when none is left.
    bool OnCheckRelayInOneTimeRuns(std::string& relays) const;

    /// Starts importing "/data/UserData/User.xml", after any import that is under way.
    void ImportUserData();
    /// At start: starts it again when a power cut left the file, unless its import was cut off twice; then the file is
    /// removed and the import reported as failed.
    void TakeUpImport();
    /// Waits until the user imports started so far are over. False on time-out and when asked to stop.
    bool WaitUntilImported(Duration timeout) { return m_imports.WaitUntilDone(timeout); }

private:
    struct ImportRequest {};
    static constexpr size_t kMaxWaitingImports = 4;

    static bool CheckDoorKeySchedule(const std::map<int, std::string>& relaysById, std::string& relays, int sourceType,
                                     bool& holidayExempt);
    static void OnBatchImportUser();

    JobThread<ImportRequest> m_imports{kMaxWaitingImports};
};

inline UserControl* GetUserControl() {
    return UserControl::GetInstance();
}
