#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/items/RemoteBooks.h"
#include "common/records/Contacts.h"
#include "common/records/RemoteBooks.h"
#include "platform/util/Singleton.h"

/// The screens' door to the phone book. It also fetches the BroadSoft directories, page by page. For the loop thread.
class CContactControl : public Singleton<CContactControl> {
public:
    int GetData(int dialog, int id, void* buffer);
    /// `lParam` is the id of the screen that sent the message.
    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
    int ProcessMsg(uint32_t, uint32_t, uint32_t, void*) { return 0; }
    int NotifyContactConfigChanged(int section, int key);

    int GetContactCount();
    int GetContactInfo(CONTACT_DATA_T* contact);
    int AddContactInfo(CONTACT_DATA_T* contact);
    int DelContactInfo(int id);
    int GetContactList(SEARCH_CONTACT_DATA_T* search);

    /// Forgets a directory's contacts, so that its update starts from the first page.
    int ResetUpdateBSFTContact(int directory);
    bool BSFTContactUpdateGoing(int directory) const;
    /// One step of the update: asks for the next page, or takes the one that has arrived.
    int UpdateBSFTContact(int directory);

private:
    struct Directory {
        BROADSOFT_CONTACT_PARSE_POSITION_T position{};
        bool pending = false;  ///< From the request of a page until it is appended.
        std::string url;       ///< Of the page that was requested last.
    };

    void TakePage(int directory);
    void RequestPage(int directory);

    std::array<Directory, kBroadsoftDirectoryCount> m_directories;
};
