#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/items/Relays.h"

/// Where a door code's key came from. What an opening by it sets off, the hang-up after its delay and the caller named
/// in its record, belongs to that call.
struct KeyedCall {
    int id = 0;                      ///< 0 for a key that came in no call, which hangs nothing up.
    std::string caller = "Unknown";  ///< As the door history names them.
    std::string party;               ///< As the activity report does.
};

/// Matches the DTMF keys of a call against one door code. The owner supplies the lock.
class DtmfCode {
public:
    static constexpr int kStar = kDtmfStar;
    static constexpr int kPound = kDtmfPound;
    static constexpr int kMaxKeys = kMaxDtmfCodeKeys;

    static constexpr char KeyText(int key) {
        return key == kStar ? '*' : key == kPound ? '#' : static_cast<char>('0' + key);
    }
    static constexpr int KeyNumber(char text) { return text == '*' ? kStar : text == '#' ? kPound : text - '0'; }

    /// Option 0 selects the single key, option n the first n + 1 keys of the text.
    void Configure(int option, int singleKey, std::string_view text);
    /// The code, when this key completes it. A wrong key ends the attempt and does not begin the next.
    std::optional<std::string> Add(int key);
    void Reset() { m_matched = 0; }

private:
    std::string m_code;  ///< Empty when nothing can match.
    size_t m_matched = 0;
};
