#pragma once

#include "platform/util/Linked.h"

/// A provisioning server that is chosen by dialling its code.
struct AUTOP_CUSTOMED_PARAMS_LIST_T {
    char szName[64];
    char szCode[64];
    char szServerUrl[256];
    char szUser[64];
    char szPassword[64];
    char szKeys[2][64];
    char szOption[64];
    AUTOP_CUSTOMED_PARAMS_LIST_T* next;
};

/// The entries that have a code (see docs/formats.md). Any thread may call it.
AUTOP_CUSTOMED_PARAMS_LIST_T* cfg_get_autop_customed_params_list();
void cfg_destory_autop_params_list(AUTOP_CUSTOMED_PARAMS_LIST_T* entries);
/// Makes the entries' items known as read.
void cfg_declare_autop_customed_params();

using CustomProvisioningList = ListHandle<AUTOP_CUSTOMED_PARAMS_LIST_T, cfg_destory_autop_params_list>;
