#include "management/PersonnelBackup.h"

#include <string>
#include <vector>

#include "core/Utilities.h"
#include "events/TFTPControl.h"
#include "platform/config/Archive.h"
#include "platform/config/Schedules.h"
#include "platform/util/Clock.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr const char* kExportFile = "/tmp/userdata.xml";
constexpr const char* kArchiveFile = "/tmp/PersonalData.tar.gz";

/// An attribute's value. Line ends are escaped too, because the file's readers take one element from each line.
std::string Escaped(std::string_view text) {
    constexpr std::string_view kSpecial = "&<>\"\r\n";
    constexpr const char* kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#13;", "&#10;"};
    std::string escaped;
    for (const char character : text) {
        if (const size_t index = kSpecial.find(character); index != std::string_view::npos)
            escaped += kEntities[index];
        else
            escaped += character;
    }
    return escaped;
}

struct CardsAndSchedules {
    std::string cards;
    std::vector<int> scheduleIds;
};

CardsAndSchedules ParseCardAndSchedule(const USER_DATA_T& user) {
    CardsAndSchedules parsed;
    for (const NEW_DOOR_KEY_T& card : Linked(user.pICKey))
        if (card.Code[0] != '\0')
            parsed.cards.append(parsed.cards.empty() ? "" : ";").append(card.Code);
    for (const std::string_view pair : Split(user.ScheduleRelay, ";"))
        parsed.scheduleIds.push_back(ToInt(pair));
    return parsed;
}

std::string UserElement(const USER_DATA_T& user) {
    const auto [cards, scheduleIds] = ParseCardAndSchedule(user);
    std::string xml = Format(
        "<UserData ID=\"%d\" UserID=\"%s\" Name=\"%s\" Card=\"%s\" DoorNum=\"12\" WebRelay=\"%d\" Times=\"0\" "
        "ValTerm=\"2\">\n",
        user.ID, Escaped(user.PerID).c_str(), Escaped(user.Name).c_str(), Escaped(cards).c_str(), user.WebRelay);

    const ScheduleList schedules(cfg_get_schedule_list_by_id(scheduleIds, user.SourceType));
    for (const NEW_DOOR_SCHEDULE_T& schedule : Linked(schedules))
        xml += Format("\t<Schedule Type=\"%d\" Date=\"%s\" Weekly=\"%s\" Daily=\"%s\"/>\n",
                      static_cast<int>(schedule.Type), Escaped(schedule.Date).c_str(), Escaped(schedule.Weekly).c_str(),
                      Escaped(schedule.Daily).c_str());
    return xml + "</UserData>\n";
}

struct UploadTarget {
    std::string server;
    std::string folder;
};

/// The folder is taken as it stands: a TFTP file name is not percent-encoded.
UploadTarget SplitUrl(std::string_view url) {
    const auto from = [](std::string_view text, size_t position) {
        return text.substr(std::min(position, text.size()));
    };
    const std::string_view afterScheme = from(url, url.find('/'));
    const std::string_view rest = from(afterScheme, afterScheme.find_first_not_of('/'));
    const std::string_view server = rest.substr(0, rest.find('/'));
    return {std::string(server), std::string(from(rest, server.size() + 1))};
}

}  // namespace

int ExportUserDataXml(std::string_view path) {
    const UserList users(cfg_get_user_list(source::kAny));
    if (!users)
        return -1;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FerdUser>\n";
    for (const USER_DATA_T& user : Linked(users))
        xml += UserElement(user);
    return WriteFile(path, xml + "</FerdUser>\n", kOwnerOnly) ? 0 : -1;
}

int OnHandleDataBackup(std::string_view url) {
    RemoveFile(kExportFile);
    ExportUserDataXml(kExportFile);

    kt_log_debug("file name %s", kArchiveFile);
    if (FileExists(kArchiveFile) && RemoveFile(kArchiveFile))
        kt_log_info("delete old tgz files %s", kArchiveFile);
    if (const int result = cfg_compress_file(kExportFile, kArchiveFile); result != 0) {
        kt_log_err("compress file res=%d", result);
        return result;
    }
    RemoveFile(kExportFile);

    char md5[kMd5TextSize] = "";
    ControlUtility_GetFileMD5(kArchiveFile, md5, sizeof md5);
    const UploadTarget target = SplitUrl(url);
    const std::string name = Format("%s/PersonelData_%s_%s.tar.gz", target.folder.c_str(), md5,
                                    std::to_string(Clock::WallSeconds()).c_str());
    TFTPControl::GetInstance()->AddPicData(kArchiveFile, name, target.server);
    return 0;
}
