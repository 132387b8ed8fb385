#pragma once

#include <cstdint>
#include <string_view>

// The dial-now and dial-replace rules, each kind in an XML file (see docs/formats.md). Any thread may call these.
// A change returns 0, or -1 when the list is full, the slot to set is unknown or the file is damaged; the file then
// stays as it is. Lists are in the order of their slots, and the caller frees them with `DeleteChain`.

inline constexpr const char* kDialRuleFolder = "/config/Phone/General/DialRule";
inline constexpr const char* kDialNowFile = "/config/Phone/General/DialRule/DialNow.xml";
inline constexpr const char* kDialReplaceFile = "/config/Phone/General/DialRule/DialReplace.xml";
inline constexpr int kMaxDialRules = 100;

/// A number that matches is dialled without the send key.
struct DIALNOW_DATA_T {
    int32_t nSlot;       ///< From 1. A new rule takes the slot after the last.
    int32_t nLine;       ///< 0 for any line, else the account plus 1.
    char szPattern[64];  ///< "x" stands for any character.
    DIALNOW_DATA_T* next;
};

struct DIALREPLACE_DATA_T {
    int32_t nSlot;
    int32_t nLine;
    char szPattern[64];
    char szReplacement[64];
    DIALREPLACE_DATA_T* next;
};

DIALNOW_DATA_T* cfg_get_dialnow_list(std::string_view file);
int cfg_add_dialnow_data(std::string_view file, const DIALNOW_DATA_T& rule);
int cfg_set_dialnow_data(std::string_view file, int slot, const DIALNOW_DATA_T& rule);
/// The later rules move up one slot in the same step. An unknown slot changes nothing, and is no failure.
int cfg_remove_dialnow_data(std::string_view file, int slot);

DIALREPLACE_DATA_T* cfg_get_dialreplace_list();
int cfg_add_dialreplace_data(const DIALREPLACE_DATA_T& rule);
int cfg_set_dialreplace_data(int slot, const DIALREPLACE_DATA_T& rule);
int cfg_remove_dialreplace_data(int slot);
