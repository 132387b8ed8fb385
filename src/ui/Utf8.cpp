#include "ui/Utf8.h"

#include <cstdint>

#include "platform/util/Text.h"

namespace {

constexpr int kBitsPerTrailByte = 6;
constexpr uint8_t kTrailMask = 0x3f;
constexpr char16_t kFirstOfTwoBytes = 0x80;
constexpr char16_t kFirstOfThreeBytes = 0x800;

/// 0 for a byte that begins no character of the 16-bit range.
size_t SequenceLength(uint8_t lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc0 && lead < 0xe0)
        return 2;
    return lead >= 0xe0 && lead < 0xf0 ? 3 : 0;
}

char16_t DecodeSequence(std::string_view bytes) {
    constexpr uint8_t kLeadMasks[] = {0, 0x7f, 0x1f, 0x0f};
    int unit = bytes.front() & kLeadMasks[bytes.size()];
    for (const char trail : bytes.substr(1))
        unit = unit << kBitsPerTrailByte | (trail & kTrailMask);
    return static_cast<char16_t>(unit);
}

std::string EncodeUnit(char16_t unit) {
    const auto trail = [unit](int place) {
        return static_cast<char>(0x80 | (unit >> place * kBitsPerTrailByte & kTrailMask));
    };
    if (unit < kFirstOfTwoBytes)
        return {static_cast<char>(unit)};
    if (unit < kFirstOfThreeBytes)
        return {static_cast<char>(0xc0 | unit >> kBitsPerTrailByte), trail(0)};
    return {static_cast<char>(0xe0 | unit >> 2 * kBitsPerTrailByte), trail(1), trail(0)};
}

int Splice(const char* source, char* target, int targetBytes, int index, int removed, std::u16string_view added) {
    if (!source || !target)
        return -1;
    std::u16string units = DecodeUtf8(source);
    if (index < 0 || index > std::ssize(units) - removed)
        return -1;
    UnicodeToUFT8(units.replace(index, removed, added).c_str(), target, targetBytes);
    return 0;
}

}  // namespace

std::u16string DecodeUtf8(std::string_view text) {
    std::u16string units;
    while (!text.empty()) {
        const size_t length = SequenceLength(text.front());
        if (length > text.size())
            break;
        if (length > 0)
            units += DecodeSequence(text.substr(0, length));
        text.remove_prefix(std::max<size_t>(length, 1));
    }
    return units.substr(0, units.find(u'\0'));
}

std::string EncodeUtf8(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text)
        bytes += EncodeUnit(unit);
    return bytes;
}

char16_t* UTF8ToUnicode(const char* source, char16_t* target, int targetUnits) {
    if (!source || !target || targetUnits < 1)
        return nullptr;
    target[DecodeUtf8(source).copy(target, targetUnits - 1)] = 0;
    return target;
}

char* UnicodeToUFT8(const char16_t* source, char* target, int targetBytes) {
    if (!source || !target || targetBytes < 1)
        return nullptr;
    std::string bytes;
    for (; *source && std::ssize(bytes) + std::ssize(EncodeUnit(*source)) < targetBytes; ++source)
        bytes += EncodeUnit(*source);
    CopyText(target, bytes.size() + 1, bytes);
    return target;
}

int UniStrLen(const char16_t* text) {
    return text ? static_cast<int>(std::u16string_view(text).size()) : 0;
}

int UTF8StrLen(const char* text) {
    return text ? static_cast<int>(DecodeUtf8(text).size()) : -1;
}

int UTF8DelChar(const char* source, char* target, int targetBytes, int position) {
    return position < 1 ? -1 : Splice(source, target, targetBytes, position - 1, 1, u"");
}

int UTF8AddUnicode(const char* source, char* target, int targetBytes, int position, char16_t unit) {
    return Splice(source, target, targetBytes, position, 0, {&unit, 1});
}

int UTF8AddChar(const char* source, char* target, int targetBytes, int position, char ascii) {
    const char16_t unit = static_cast<uint8_t>(ascii);
    return unit < kFirstOfTwoBytes ? UTF8AddUnicode(source, target, targetBytes, position, unit) : -1;
}
