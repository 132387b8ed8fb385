#include "common/Message.h"
#include "common/messages/Control.h"
#include "core/Control.h"
#include "host/Commands.h"
#include "management/ClientRecords.h"
#include "management/ClientRequests.h"
#include "platform/device/SimulatedBoard.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

constexpr int kDefaultCardBits = 26;
constexpr int kKeypadFrameBits = 8;
constexpr int kKeypadEnter = 11;

int TakeReader(Words& words) {
    const std::string name = ToUpper(words.Text("READER"));
    if (name.size() != 1 || name[0] < 'A' || name[0] >= 'A' + rfid_data_t::kInputs)
        throw UsageError("READER must be a letter from A to H");
    return name[0] - 'A';
}

int TakeLastLevel(Words& words) {
    const int level = words.Int("LEVEL", 0, 1);
    words.ExpectEnd();
    return level;
}

void RequireTaken(bool taken) {
    if (!taken)
        throw HostError("the device is not reading its inputs");
}

/// A keypad sends a key in the low four bits and its complement in the high four.
void SendKeypadKey(int reader, int key) {
    const uint8_t frame[] = {static_cast<uint8_t>((key ^ 0xf) << 4 | key)};
    RequireTaken(board::SendCardFrame(reader, frame, kKeypadFrameBits));
}

void WriteField(std::vector<char>& data, const std::string& field) {
    const size_t mark = field.find_first_of("=:");
    if (mark == std::string::npos)
        throw UsageError("a field is OFFSET=INTEGER or OFFSET:TEXT, not \"" + field + '"');
    const size_t offset = Words::ToNumber(field.substr(0, mark), "OFFSET", 0, kIpcMaxData);
    std::string bytes = field.substr(mark + 1);
    if (field[mark] == '=') {
        const uint32_t word = Words::ToWord32(bytes, "INTEGER");
        bytes.assign(reinterpret_cast<const char*>(&word), sizeof word);
    }
    if (offset + bytes.size() > data.size())
        throw UsageError("the field \"" + field + "\" does not fit in SIZE");
    std::copy(bytes.begin(), bytes.end(), data.data() + offset);
}

/// A file that the management client names is taken as unreadable when it is not there, with nothing on the console
/// but for this note.
void NoteMissingFile(Console& console, uint32_t id, const std::vector<char>& data) {
    if (!ReadingOf(id).read || data.size() < sizeof(DCLIENT_FILE_NOTIFY_T))
        return;
    DCLIENT_FILE_NOTIFY_T notice{};
    std::copy_n(data.data(), sizeof notice, reinterpret_cast<char*>(&notice));
    const std::string path(notice.Path, strnlen(notice.Path, sizeof notice.Path));
    if (!FileExists(path))
        console.Note(
            Format("message %#x names %s, which is not in the root: the device takes it as a file it cannot read",
                   static_cast<unsigned>(id), path.c_str()));
}

}  // namespace

void PresentCard(Console&, Words& words) {
    const int reader = TakeReader(words);
    const std::string hex = words.Text("HEX");
    const auto bytes = ParseHex(hex.starts_with("0x") ? hex.substr(2) : hex);
    if (!bytes || bytes->empty() || bytes->size() > rfid_data_t::kFrameBytes)
        throw UsageError("HEX must be 1 to 16 bytes of two hexadecimal digits each");
    const int bits = words.AtEnd() ? kDefaultCardBits : words.Int("BITS", 1, rfid_data_t::kFrameBytes * 8);
    words.ExpectEnd();
    RequireTaken(board::SendCardFrame(reader, *bytes, bits));
}

void EnterPin(Console&, Words& words) {
    const int reader = TakeReader(words);
    const std::string digits = words.Text("DIGITS");
    if (!IsDigits(digits))
        throw UsageError("DIGITS must be digits from 0 to 9");
    words.ExpectEnd();
    for (const char digit : digits)
        SendKeypadKey(reader, digit - '0');
    SendKeypadKey(reader, kKeypadEnter);
}

void PressKey(Console&, Words& words) {
    const int code = words.Int("CODE", 0, UINT16_MAX);
    const bool bothEdges = words.AtEnd();
    const std::string edge = bothEdges ? "" : words.Text("EDGE");
    if (!bothEdges && edge != "down" && edge != "up")
        throw UsageError("the edge must be down or up");
    words.ExpectEnd();
    if (edge != "up")
        RequireTaken(board::SetKey(code, true));
    if (edge != "down")
        RequireTaken(board::SetKey(code, false));
}

void SetInput(Console&, Words& words) {
    const int input = words.Int("N", 1, board::kInputs);
    RequireTaken(board::SetInput(input, TakeLastLevel(words)));
}

void SetTamper(Console&, Words& words) {
    RequireTaken(board::SetTamper(TakeLastLevel(words)));
}

void ReceiveDtmf(Console&, Words& words) {
    constexpr std::string_view kKeys = "0123456789*#";
    const std::string keys = words.Text("KEYS");
    if (keys.empty() || keys.find_first_not_of(kKeys) != std::string::npos)
        throw UsageError("KEYS must be digits, * and #");
    words.ExpectEnd();
    for (const char key : keys)
        PostToLoop(MSG_CTRL_DTMF_RECEIVED, kKeys.find(key));
}

void SendMessage(Console& console, Words& words) {
    const uint32_t id = words.Word32("ID");
    const uint32_t wParam = words.Word32("WPARAM");
    const uint32_t lParam = words.Word32("LPARAM");
    std::vector<char> data(words.AtEnd() ? 0 : words.Int("SIZE", 0, kIpcMaxData));
    while (!words.AtEnd())
        WriteField(data, words.Text("FIELD"));
    NoteMissingFile(console, id, data);
    if (CControl::GetInstance()->AddExternalMsg(id, wParam, lParam, data.data(), static_cast<int>(data.size())) != 0)
        throw HostError(Format("message %#x is not taken from other processes", id));
}

void SetClock(Console&, Words& words) {
    const auto seconds = ParseDateTime(words.Text("the time"));
    if (!seconds || *seconds < 0 || *seconds > UINT32_MAX)
        throw UsageError("that is no date and time from 1970 to 2105");
    words.ExpectEnd();
    Clock::SetWallTime(std::chrono::seconds(*seconds));
}
