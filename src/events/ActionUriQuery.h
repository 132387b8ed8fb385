#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The pairs of a query text such as "action=OpenDoor&DoorNum=1". In a value, a grave accent and a letter from "A" to
/// "K" stand for a character that the text could not carry.
class ActionUriQuery {
public:
    explicit ActionUriQuery(std::string_view text);

    /// Whether the first key is "action", whose value is the command.
    bool HasCommand() const { return !m_pairs.empty() && m_pairs.front().first == "action"; }
    const std::string& Command() const { return m_pairs.front().second; }

    /// The last value that is given for the key; empty when there is none.
    std::string Text(std::string_view key) const;
    int Number(std::string_view key) const;

    /// Restores the escaped characters, up to the first escape that is none.
    static std::string ReplaceSelfTrans(std::string value);

private:
    void ParseRegularStr(std::string_view& rest);

    std::vector<std::pair<std::string, std::string>> m_pairs;
};
