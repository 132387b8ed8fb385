#pragma once

#include <cstdint>
#include <optional>

// Where the programmable keys and the dial menu lie among the items, and the lists that are made of them.
// Any thread may call these. The caller owns each list and frees it with `DeleteChain`.

/// What a key can be set to do.
enum KeyType : int32_t {
    kKeyTypeNone = 0,  ///< The key's default applies.
    kKeyTypeDnd = 1,
    kKeyTypeMenu = 2,
    kKeyTypeMessages = 3,
    kKeyTypeStatus = 4,
    kKeyTypeBook = 5,
    kKeyTypeForward = 6,
    kKeyTypePickup = 7,
    kKeyTypeGroupPickup = 8,
    kKeyTypeIntercom = 9,
    kKeyTypeSpeedDial = 10,
    kKeyTypeHistory = 11,
    kKeyTypeFavorites = 12,
    kKeyTypeRedial = 13,
    kKeyTypeAccount = 14,
    kKeyTypeAcd = 15,
    kKeyTypeBlf = 16,
    kKeyTypeBlfList = 17,
    kKeyTypeCallReturn = 18,
    kKeyTypeHotDesking = 19,
    kKeyTypeRecord = 20,
    kKeyTypeXmlBrowser = 21,
    kKeyTypeDtmf = 22,
    kKeyTypePaging = 24,
    kKeyTypeSimpleMenu = 25,
    kKeyTypeVoiceMail = 26,
    kKeyTypeTransfer = 27,
    kKeyTypeXmlHistory = 29,
    kKeyTypeXmlPhoneBook = 30,
};

enum class KeyFamily { Function, Soft, Line, Dss, Expansion };

inline constexpr int kFirstLineKey = 40;
inline constexpr int kLineKeyCount = 8;
inline constexpr int kFirstDssKey = 48;
inline constexpr int kDssKeyCount = 10;
/// An expansion-module key has its module in the second byte of its id, and at least this in the first.
inline constexpr int kFirstExpansionKey = 64;
inline constexpr int kFirstExpansionSection = 40;
inline constexpr int kExpansionModuleCount = 6;

/// The items of one key.
struct KeyPlace {
    KeyFamily family;
    int section;
    int type;
    int param1;
    int param2;
    int param3;
    std::optional<int> label;
    /// In the section of the defaults.
    std::optional<int> defaultType;
    std::optional<int> DefaultAccount() const { return defaultType ? std::optional(*defaultType + 2) : std::nullopt; }
};

/// Nothing for a key that cannot be programmed.
std::optional<KeyPlace> cfg_get_key_place(int keyId);
/// Makes every item of the keys' sections known as read: the keys' records, their defaults and the key pairs.
void cfg_declare_key_items();

/// One type that a family of keys allows.
struct SOFTKEY_LIST_T {
    int32_t nType;
    char szName[64];  ///< A language-text key.
    SOFTKEY_LIST_T* next;
};

SOFTKEY_LIST_T* cfg_get_softkey_list();
SOFTKEY_LIST_T* cfg_get_linekey_list();
SOFTKEY_LIST_T* cfg_get_funckey_list();
SOFTKEY_LIST_T* cfg_get_dsskey_list();

/// One key as it is configured.
struct KEY_INFO_LIST_T {
    char szType[12];
    char szValue[64];
    char szAccount[64];  ///< From 1.
    char szExtension[64];
    KEY_INFO_LIST_T* next;
};

/// Every key of the family, in the order of their codes.
KEY_INFO_LIST_T* cfg_get_linekeyinfo_list();
KEY_INFO_LIST_T* cfg_get_dsskeyinfo_list();

struct DIAL_MENU_ITEM_T {
    char szType[12];    ///< "0" to "7"; "-1" for an empty slot.
    char szName[64];    ///< A language-text key.
    char szValue[128];  ///< The URL of an XML page.
};
inline constexpr int kDialMenuItemCount = 8;

/// Fills as many items as fit in `size` bytes.
void cfg_get_whole_dial_menu_item(DIAL_MENU_ITEM_T* items, int size);

/// One choice for the key that sends a number.
struct KEY_SEND_LIST_T {
    int32_t nValue;
    char szName[64];
    KEY_SEND_LIST_T* next;
};

KEY_SEND_LIST_T* cfg_get_keysend_list();
