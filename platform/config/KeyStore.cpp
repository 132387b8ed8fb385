#include "platform/config/KeyStore.h"

#include <algorithm>

#include "platform/config/Items.h"
#include "platform/util/Linked.h"
#include "platform/util/Text.h"

namespace {

constexpr int kKeySection = 30;
/// Each key, and each entry of the dial menu, has a block of this many items.
constexpr int kBlockSize = 16;

constexpr int kFirstSoftKey = 32;
constexpr int kSoftKeyCount = 4;
constexpr int kExpansionKeyBlocks = 1040;
constexpr int kDialMenuBlocks = 2048;

struct FunctionKey {
    int id;
    int type, param1, param2, param3;
    std::optional<int> defaultType;
};

constexpr FunctionKey kFunctionKeys[] = {
    {17, 592, 593, 594, 595, 4608},          // OK
    {18, 608, 609, 610, 611, 4624},          // Cancel
    {19, 672, 673, 674, 675, 4688},          // Mute
    {22, 688, 690, 691, 692, std::nullopt},  // Message
    {24, 656, 657, 659, 660, 4672},          // Redial
    {27, 624, 625, 626, 627, 4640},          // Forward
    {30, 512, 513, 514, 515, std::nullopt},  // Home
    {31, 640, 641, 642, 643, 4656},          // Book
    {39, 704, 705, 706, 707, std::nullopt},  // Transfer
};

/// Keys whose blocks follow each other. A block begins with the type and the first two parameters.
struct KeyRow {
    KeyFamily family;
    int firstId, count;
    int firstBlock, firstDefault;
    int param3;  ///< Within the block, like the label.
    std::optional<int> label;
};

constexpr KeyRow kKeyRows[] = {
    {KeyFamily::Soft, kFirstSoftKey, kSoftKeyCount, 256, 4352, 4, 3},
    {KeyFamily::Line, kFirstLineKey, kLineKeyCount, 0, 4096, 3, 4},
    {KeyFamily::Dss, kFirstDssKey, kDssKeyCount, 768, 4864, 3, std::nullopt},
};

KeyPlace PlaceInRow(const KeyRow& row, int keyId) {
    const int offset = kBlockSize * (keyId - row.firstId);
    const int block = row.firstBlock + offset;
    const auto label = row.label ? std::optional(block + *row.label) : std::nullopt;
    return {row.family, kKeySection, block, block + 1, block + 2, block + row.param3, label, row.firstDefault + offset};
}

std::optional<KeyPlace> PlaceOnModule(int keyId) {
    const int module = keyId >> 8;
    const int key = (keyId & 0xff) - kFirstExpansionKey;
    if (module < 0 || module >= kExpansionModuleCount || key < 0)
        return std::nullopt;
    const int block = kExpansionKeyBlocks + kBlockSize * key;
    return KeyPlace{
        KeyFamily::Expansion, kFirstExpansionSection + module, block, block + 2, block + 3, block + 4, block + 1};
}

enum Families : unsigned { kLine = 1, kFunction = 2, kSoft = 4, kDss = 8, kAll = kLine | kFunction | kSoft | kDss };

struct AllowedType {
    KeyType type;
    const char* name;
    unsigned families;
};

constexpr AllowedType kAllowedTypes[] = {
    {kKeyTypeNone, "N/A", kAll},
    {kKeyTypeDnd, "DND", kAll},
    {kKeyTypeMenu, "Menu", kAll},
    {kKeyTypeMessages, "Messages", kAll},
    {kKeyTypeStatus, "Status", kAll},
    {kKeyTypeBook, "Book", kAll},
    {kKeyTypeForward, "Forward", kAll},
    {kKeyTypePickup, "Pickup", kAll},
    {kKeyTypeGroupPickup, "Group Pickup", kAll},
    {kKeyTypeIntercom, "Intercom", kAll},
    {kKeyTypeSpeedDial, "Speed Dial", kAll},
    {kKeyTypeHistory, "History", kAll},
    {kKeyTypeFavorites, "Favorites", kAll},
    {kKeyTypeRedial, "Redial", kAll},
    {kKeyTypeAccount, "Account", kLine | kFunction | kDss},
    {kKeyTypeAcd, "ACD", kLine | kSoft | kDss},
    {kKeyTypeBlf, "BLF", kLine | kDss},
    {kKeyTypeBlfList, "BLF List", kLine | kDss},
    {kKeyTypeCallReturn, "Call Return", kAll},
    {kKeyTypeHotDesking, "Hot Desking", kAll},
    {kKeyTypeRecord, "Record", kLine},
    {kKeyTypeXmlBrowser, "XML Browser", kAll},
    {kKeyTypeDtmf, "DTMF", kLine},
    {kKeyTypePaging, "Multicast Paging", kLine | kDss},
    {kKeyTypeSimpleMenu, "Simple Menu", kSoft},
    {kKeyTypeVoiceMail, "Voice Mail", kAll},
    {kKeyTypeTransfer, "Transfer", kLine},
    {kKeyTypeXmlHistory, "XML History", kAll},
    {kKeyTypeXmlPhoneBook, "XML Phone Book", kAll},
};

SOFTKEY_LIST_T* TypesOf(Families family) {
    SOFTKEY_LIST_T* head = nullptr;
    ChainBuilder chain(head);
    for (const AllowedType& allowed : kAllowedTypes) {
        if (allowed.families & family)
            CopyText(chain.Add({.nType = allowed.type}).szName, allowed.name);
    }
    return head;
}

template <size_t N>
void Load(char (&field)[N], int key) {
    cfg_get_string(kKeySection, key, field, N, "");
}

KEY_INFO_LIST_T* ConfiguredKeys(int firstId, int count) {
    KEY_INFO_LIST_T* head = nullptr;
    ChainBuilder chain(head);
    for (int id = firstId; id < firstId + count; ++id) {
        const KeyPlace place = cfg_get_key_place(id).value();
        KEY_INFO_LIST_T& key = chain.Add();
        Load(key.szType, place.type);
        Load(key.szValue, place.param1);
        Load(key.szAccount, place.param2);
        Load(key.szExtension, place.param3);
    }
    return head;
}

}  // namespace

void cfg_declare_key_items() {
    cfg_declare_texts(kKeySection, std::numeric_limits<int>::min());
    for (int module = 0; module < kExpansionModuleCount; ++module)
        cfg_declare_texts(kFirstExpansionSection + module, std::numeric_limits<int>::min());
}

std::optional<KeyPlace> cfg_get_key_place(int keyId) {
    for (const auto& [id, type, param1, param2, param3, defaultType] : kFunctionKeys) {
        if (id == keyId)
            return KeyPlace{KeyFamily::Function, kKeySection, type, param1, param2, param3, std::nullopt, defaultType};
    }
    for (const KeyRow& row : kKeyRows) {
        if (keyId >= row.firstId && keyId < row.firstId + row.count)
            return PlaceInRow(row, keyId);
    }
    return PlaceOnModule(keyId);
}

SOFTKEY_LIST_T* cfg_get_softkey_list() {
    return TypesOf(kSoft);
}

SOFTKEY_LIST_T* cfg_get_linekey_list() {
    return TypesOf(kLine);
}

SOFTKEY_LIST_T* cfg_get_funckey_list() {
    return TypesOf(kFunction);
}

SOFTKEY_LIST_T* cfg_get_dsskey_list() {
    return TypesOf(kDss);
}

KEY_INFO_LIST_T* cfg_get_linekeyinfo_list() {
    return ConfiguredKeys(kFirstLineKey, kLineKeyCount);
}

KEY_INFO_LIST_T* cfg_get_dsskeyinfo_list() {
    return ConfiguredKeys(kFirstDssKey, kDssKeyCount);
}

void cfg_get_whole_dial_menu_item(DIAL_MENU_ITEM_T* items, int size) {
    const int count = std::min(kDialMenuItemCount, size / static_cast<int>(sizeof *items));
    for (int i = 0; i < count; ++i) {
        const int block = kDialMenuBlocks + kBlockSize * i;
        Load(items[i].szType, block);
        Load(items[i].szName, block + 1);
        Load(items[i].szValue, block + 2);
    }
}

KEY_SEND_LIST_T* cfg_get_keysend_list() {
    KEY_SEND_LIST_T* head = nullptr;
    ChainBuilder chain(head);
    chain.Add({0, "Disabled"});
    chain.Add({1, "#"});
    chain.Add({2, "*"});
    return head;
}
