#include <algorithm>
#include <optional>

#include "callfeatures/Contact.h"
#include "common/Limits.h"
#include "platform/util/Text.h"

namespace {

bool AppliesTo(const CONTACT_DATA_T& entry, int account) {
    return entry.nLine == CONTACT_DATA_T::kAnyLine || entry.nLine == int64_t{account} + 1;
}

/// For who may call and open doors, the direct-IP line takes the entries of every account.
bool Covers(const CONTACT_DATA_T& entry, int account) {
    return account == kDirectIpAccount || AppliesTo(entry, account);
}

std::optional<CONTACT_DATA_T> FindIn(const ContactList& book, int account, std::string_view number) {
    const auto entry = std::ranges::find_if(
        book, [&](const CONTACT_DATA_T& entry) { return entry.HasNumber(number) && AppliesTo(entry, account); });
    return entry != book.end() ? std::optional(*entry) : std::nullopt;
}

std::optional<CONTACT_DATA_T> FindCaller(int account, std::string_view number) {
    std::optional<CONTACT_DATA_T> entry = FindIn(cfg_get_contact_summary(kAllContacts), account, number);
    if (!entry)
        entry = FindIn(cfg_get_black_summary(), account, number);
    for (int book = 0; !entry && CContact::IsRemoteSearchEnable() && book < kRemoteBookCount; ++book)
        entry = FindIn(CfgTrieSearchOfCount(book, number), account, number);
    return entry;
}

std::string RingOf(const CONTACT_DATA_T& entry) {
    const std::string_view own = TextOf(entry.szRing);
    GROUP_DATA_T group{.nID = GROUP_DATA_T::kByName};
    CopyText(group.szName, TextOf(entry.szGroup));
    const bool followsGroup = own.empty() || EqualsIgnoringCase(own, "AUTO");
    return std::string(followsGroup && cfg_get_group_data(group) == 0 ? TextOf(group.szRing) : own);
}

}  // namespace

int CContact::GetContactInfo(int account, std::string_view number, std::span<char> name, std::span<char> ring) {
    const std::optional<CONTACT_DATA_T> entry = FindCaller(account, number);
    if (!entry)
        return -1;
    if (!name.empty())
        CopyText(name.data(), name.size(), TextOf(entry->szName));
    if (!ring.empty())
        CopyText(ring.data(), ring.size(), RingOf(*entry));
    return 0;
}

bool CContact::IsBlackCall(int account, std::string_view number) {
    return std::ranges::any_of(cfg_get_black_summary(), [&](const CONTACT_DATA_T& entry) {
        return entry.HasNumber(number) && Covers(entry, account);
    });
}

int CContact::IsLocalContact(int account, std::string_view number) {
    const auto isCaller = [&](const CONTACT_DATA_T& entry) {
        return entry.HasNumber(number, CONTACT_DATA_T::kMobile) && Covers(entry, account);
    };
    return std::ranges::any_of(cfg_get_contact_summary(kAllContacts), isCaller) ? 0 : -1;
}

int CContact::StartTrieVagueSearch(const SearchCallback& callback, std::string_view text) {
    if (callback)
        callback(0, CfgTrieSearchVague(text));
    return 0;
}

int CContact::NotifyContactConfigChanged() {
    return CfgTrieReloadLocalBookInfo();
}
