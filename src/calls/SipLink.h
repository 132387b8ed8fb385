#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/Limits.h"
#include "common/Message.h"

// The senders to the telephony processes. They never wait for an answer: that comes later, as an event.

/// Each line has a telephony process of its own: the SIP accounts' and the direct-IP line's.
inline constexpr std::array<int, kAccountCount + 1> kSipLines{0, 1, 2, kDirectIpAccount};
static_assert(kAccountCount == 3, "kSipLines names every account");

/// In place of a line: the three accounts' processes and then the direct-IP line's.
inline constexpr int kAllLines = 65535;

/// Whether the account is a SIP account. When it is not, logs that the operation failed.
bool CheckSipAccount(int account, const char* operation = __builtin_FUNCTION());

/// `line` is a SIP account, `kDirectIpAccount` or `kAllLines`. Returns 0 whether or not the process listens, and -1 for
/// any other line.
int PostMsgToSip(int line, uint32_t id, uint32_t wParam = 0, uint32_t lParam = 0, const void* data = nullptr,
                 size_t length = 0);

template <PlainRecord Record>
int PostMsgToSip(int line, uint32_t id, uint32_t wParam, uint32_t lParam, const Record& record) {
    return PostMsgToSip(line, id, wParam, lParam, &record, sizeof record);
}

/// The data is the text with its terminator.
int PostTextToSip(int line, uint32_t id, uint32_t wParam, uint32_t lParam, std::string_view text);

/// Returns what `ipc_send` does.
int PostMsgToNetcast(uint32_t id, uint32_t wParam, uint32_t lParam = 0, const void* data = nullptr, size_t length = 0);

/// The SIP processes take a hold, a resume or an answer at any time.
constexpr bool SipIsTransReady(int /*callId*/) {
    return true;
}
