/*
 * Runs one fuzz input through the XML parsers, first by direct calls on files and on the raw text,
 * then through four file messages to a device in cloud mode. Feed checks no results.
 */
#include "common/items/Management.h"
#include "common/messages/Management.h"
#include "fuzz/FuzzTarget.h"
#include "platform/config/DialRules.h"
#include "platform/config/DoorHistory.h"
#include "platform/config/DoorKeys.h"
#include "platform/config/UserImport.h"
#include "platform/config/XmlPages.h"
#include "platform/util/Files.h"
#include "platform/util/Linked.h"

void Prepare() {
    item::kConnectMode.Set(kConnectCloud);
}

/// The input is offered as every kind of XML file.
void Feed(FuzzedDevice& device, FuzzInput input) {
    for (const char* path : {kFuzzedFile, kDialReplaceFile, kRemoteXmlFile})
        WriteFile(path, input.Rest());
    cfg_import_user_xml(kFuzzedFile);
    cfg_import_ic_doorkey_xml(kFuzzedFile, KeyImportMode{});
    cfg_import_doorlog_xml(kFuzzedFile);
    cfg_parse_remote_xml();
    cfg_parse_event_xml(input.Rest());
    DeleteChain(cfg_get_dialreplace_list());

    for (const uint32_t id :
         {MSG_D2P_RF_KEY_FILE, MSG_D2P_PRIVATE_KEY_FILE, MSG_D2P_ZOLP_ADDRESS_FILE, MSG_D2P_DEVICE_INFO_FILE}) {
        // Written again for each message, so that no delivery depends on what an earlier one left
        // of the file.
        WriteFile(kFuzzedFile, input.Rest());
        device.Deliver(id);
    }
}
