#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// Every device path that the code names, with what a power cut and a factory reset do to it. A path that the code
// names and this list does not fails a test, so a new store cannot be missed by the reset.

/// What is kept under a path, and so what a power cut can leave of a change.
enum class Kept {
    Database,  ///< SQLite with a log and full sync: a change is one transaction.
    File,      ///< Replaced whole by `WriteFile`: a temporary file, synced, renamed over it, its folder synced.
    Files,     ///< A folder of files each written as `File`, or of pictures that are only sent.
    Mark,      ///< An empty file whose being there is the state; made again or not needed when a cut takes it.
    FromPeer,  ///< Written by another process, which leaves it whole; the device reads it and may remove it.
    Firmware,  ///< The firmware's own, never written.
    ThisRun,   ///< Locks, sockets, shared memory and the log: not settings or records.
    Reserve,   ///< Zeros that hold disk room for a database to open on a full disk; made again at its next open.
};

struct DeviceFile {
    std::string_view path;  ///< As the code names it; "%d" and a trailing name part stand for several.
    Kept kept;
};

/// Every file in these is a setting, a record or an upload of the device's: a factory reset empties them.
inline constexpr std::array<std::string_view, 5> kErasedFolders = {"/backup", "/config", "/data", "/sdcard", "/tmp"};

inline constexpr auto kDeviceFiles = std::to_array<DeviceFile>({
    {"/config/doorphone.db", Kept::Database},  // settings, users, cards, PINs, schedules, histories, rules, books
    {"/config/doorphone.db-room", Kept::Reserve},
    {"/config/doorphone.db.reset", Kept::Mark},
    {"/config/Door/Key/EventTriggerRule.db", Kept::Database},
    {"/config/Door/Key/EventTriggerRule.db-room", Kept::Reserve},
    // Named in the logs of the platform's key files, whose keys are in the configuration database.
    {"/config/Door/Key/ICKey.db", Kept::Database},
    {"/config/Door/Key/PrivateKey.db", Kept::Database},
    {"/config/Door/Key/OldDataTransSuccess", Kept::Mark},
    {"/config/Door/Key/doorschedule.trans.flag", Kept::Mark},
    {"/config/Door/Key/ThirdCameraPicture/", Kept::Files},
    {"/config/Door/Log/OfflineData.db", Kept::Database},  // reports waiting for upload
    {"/config/Door/Log/OfflineData.db-room", Kept::Reserve},
    {"/config/Door/OfflineRetransmission/", Kept::Files},
    {"/config/Door/ReTransLog/", Kept::Files},
    {"/config/Door/Media/openlocksuccess.wav", Kept::FromPeer},
    {"/config/Phone/Contact/DevInfo.xml", Kept::File},
    {"/config/Phone/Contact/ZolpAddr.xml", Kept::File},
    {"/config/Phone/General/DialRule/", Kept::Files},
    {"/config/Phone/General/DialRule/DialNow.xml", Kept::File},
    {"/config/Phone/General/DialRule/DialReplace.xml", Kept::File},
    {"/config/System/TimeZone.xml", Kept::File},
    {"/config/Certs/ca.pem", Kept::FromPeer},
    {"/config/Custom/Ringtones/", Kept::FromPeer},
    {"/config/Custom/Lang/LCD/ClientTestLang_LCD.txt", Kept::FromPeer},
    {"/backup/rom_versions", Kept::File},
    {"/data/OLD_CONFIG_COMPAT", Kept::Mark},
    {"/data/UserData/User.xml", Kept::FromPeer},
    {"/data/BatchICKey.xml", Kept::FromPeer},
    {"/data/jpeg/", Kept::Files},
    {"/data/keep_opens", Kept::File},
    {"/sdcard/capture/", Kept::Files},
    {"/tmp/BatchDoorLog.xml", Kept::FromPeer},
    {"/tmp/BatchICKey.xml", Kept::FromPeer},
    {"/tmp/tmpDoorLog.xml", Kept::FromPeer},
    {"/tmp/tmpICKey.xml", Kept::FromPeer},
    {"/tmp/userdata.xml", Kept::File},
    {"/tmp/PersonalData.tar.gz", Kept::File},
    {"/tmp/ReTransLog.tar", Kept::File},
    {"/tmp/ReTransLog.tar.gz", Kept::File},
    {"/tmp/broadsoft_contact.xml%d", Kept::FromPeer},
    {"/tmp/remote_contact.xml", Kept::FromPeer},
    {"/tmp/remote_xml_file.xml", Kept::FromPeer},
    {"/tmp/remot_rt_", Kept::FromPeer},
    {"/tmp/download/floorNames.json", Kept::File},
    {"/tmp/door.user", Kept::File},
    {"/tmp/check_boot_get_ntp_time", Kept::Mark},
    {"/tmp/cloud_emergency", Kept::Mark},
    {"/tmp/local_emergency", Kept::Mark},
    {"/tmp/extend_board", Kept::Mark},
    {"/tmp/no_video", Kept::Mark},
    {"/tmp/osdp_set_succ", Kept::Mark},
    {"/tmp/wait_osdp_scan", Kept::Mark},
    {"/tmp/osdpdebug", Kept::Mark},
    {"/tmp/osdpdebug%d", Kept::Mark},
    {"/tmp/ftp/", Kept::Files},
    {"/tmp/ftp/snapshot.jpg", Kept::File},
    {"/tmp/smtp/", Kept::Files},
    {"/tmp/smtp/snapshot.jpg", Kept::File},
    {"/tmp/tftp/", Kept::Files},
    {"/tmp/pic/", Kept::Files},
    {"/app/resources/Font/", Kept::Firmware},
    {"/app/resources/Language/", Kept::Firmware},
    {"/app/resources/Pictures/", Kept::Firmware},
    {"/app/resources/rings/", Kept::Firmware},
    {"/etc/localtime", Kept::Firmware},
    {"/run/doorphone.lock", Kept::ThisRun},
    {"/run/ipc/<peer>.sock", Kept::ThisRun},
    {"/run/sem/%d", Kept::ThisRun},
    {"/run/shm/%d", Kept::ThisRun},
    {"/var/log/doorphone.log", Kept::ThisRun},
});

/// Whether a factory reset empties the folder that holds a device path.
constexpr bool ErasedByReset(std::string_view path) {
    return std::ranges::any_of(kErasedFolders, [path](std::string_view folder) {
        return path == folder || (path.starts_with(folder) && path.substr(folder.size()).starts_with('/'));
    });
}
