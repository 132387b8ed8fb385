#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/util/Log.h"

struct BLF_LIST_STR_T;

// What the busy-lamp field and call completion have in common in their dealings with the SIP processes.

/// The wParam and lParam of a subscription request.
struct BlfRequest {
    uint32_t wParam;
    uint32_t lParam;
};
inline constexpr BlfRequest kSubscribeList{0, 0};
inline constexpr BlfRequest kUnsubscribeList{0, 1};
inline constexpr BlfRequest kSubscribeParty{1, 0};
inline constexpr BlfRequest kUnsubscribeParty{1, 1};
inline constexpr BlfRequest kSubscribeCalledParty{1, 2};

/// Of the URI in a request, and of the texts in a notification.
inline constexpr size_t kBlfTextSize = 64;

/// As much of the text as a request holds.
std::string CutForBlf(std::string_view text);

/// The data is the URI, padded with zeros to `size`. Returns what `PostMsgToSip` does.
int SendBlfRequest(int account, BlfRequest request, std::string_view uri, size_t size = kBlfTextSize);

/// Whether this is a SIP account that is enabled and registered.
bool CanSubscribe(int account);

// Both log what is wrong with a report from a SIP process.
bool CheckReportedAccount(int account, const char* operation = __builtin_FUNCTION());
inline bool CheckNotification(int account, const BLF_LIST_STR_T* list, const char* operation = __builtin_FUNCTION()) {
    if (!list)
        kt_log_err("%s failed, NULL == pBLFListData", operation);
    return list && CheckReportedAccount(account, operation);
}
