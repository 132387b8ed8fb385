#pragma once

#include <cstdint>

#include "platform/util/Singleton.h"

struct CONTACT_DATA_T;

/// The logic of the screen that lists the blacklist. For the loop thread.
class CBlacklist : public Singleton<CBlacklist> {
public:
    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
    /// `data` points to the id of the selected entry.
    int OnKeyDown(uint32_t key, void* data);
    int OnKeyUp(uint32_t, void*) { return 0; }
};

/// The logic of the screen that edits one blacklist entry. For the loop thread.
class CBlacklistSetting : public Singleton<CBlacklistSetting> {
public:
    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
    int OnKeyDown(uint32_t key, CONTACT_DATA_T* entry);
};
