#include "platform/config/CustomProvisioning.h"

#include "platform/config/Items.h"

namespace {

constexpr int kProvisioningSection = 16;
constexpr int kFirstBlock = 2048;
constexpr int kBlockSize = 16;
constexpr int kMaxEntries = 20;

/// Reads consecutive items into the fields.
template <size_t... N>
void LoadBlock(int key, char (&... fields)[N]) {
    (cfg_get_string(kProvisioningSection, key++, fields, N, ""), ...);
}

}  // namespace

void cfg_declare_autop_customed_params() {
    cfg_declare_texts(kProvisioningSection, kFirstBlock, kFirstBlock + kBlockSize * kMaxEntries - 1);
}

AUTOP_CUSTOMED_PARAMS_LIST_T* cfg_get_autop_customed_params_list() {
    AUTOP_CUSTOMED_PARAMS_LIST_T* head = nullptr;
    ChainBuilder chain(head);
    for (int i = 0; i < kMaxEntries; ++i) {
        AUTOP_CUSTOMED_PARAMS_LIST_T entry{};
        LoadBlock(kFirstBlock + kBlockSize * i, entry.szName, entry.szCode, entry.szServerUrl, entry.szUser,
                  entry.szPassword, entry.szKeys[0], entry.szKeys[1], entry.szOption);
        if (entry.szCode[0] != '\0')
            chain.Add(entry);
    }
    return head;
}

void cfg_destory_autop_params_list(AUTOP_CUSTOMED_PARAMS_LIST_T* entries) {
    DeleteChain(entries);
}
