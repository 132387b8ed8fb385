#include "core/Utilities.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "platform/util/Clock.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"
#include "platform/util/Time.h"

namespace {

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kBlockSize = 16384;

class Md5 {
public:
    Md5() { EVP_DigestInit_ex(m_context.get(), EVP_md5(), nullptr); }

    bool Add(std::string_view bytes) { return EVP_DigestUpdate(m_context.get(), bytes.data(), bytes.size()) == 1; }

    std::string Text() {
        uint8_t digest[EVP_MAX_MD_SIZE];
        unsigned length = 0;
        EVP_DigestFinal_ex(m_context.get(), digest, &length);
        return ToHex({digest, length});
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> m_context{EVP_MD_CTX_new(), EVP_MD_CTX_free};
};

/// False when reading fails or `take` refuses a block.
template <class Take>
bool ForEachBlock(FILE* file, Take take) {
    char block[kBlockSize];
    while (const size_t count = fread(block, 1, sizeof block, file)) {
        if (!take(std::string_view(block, count)))
            return false;
    }
    return !ferror(file);
}

int DigitFromRight(std::string_view decimal, size_t place) {
    return place < decimal.size() ? decimal[decimal.size() - 1 - place] - '0' : 0;
}

/// The decimal text whose places, counted from the right, hold `valueAt(place)` before carrying.
template <class ValueAt>
std::string WithCarries(size_t places, ValueAt valueAt) {
    std::string digits;
    int carry = 0;
    for (size_t place = 0; place < places || carry > 0; ++place) {
        carry += valueAt(place);
        digits += static_cast<char>('0' + carry % 10);
        carry /= 10;
    }
    std::ranges::reverse(digits);
    return digits;
}

}  // namespace

std::string base64_encode(const void* bytes, size_t length) {
    std::string text((length + 2) / 3 * 4, '\0');
    EVP_EncodeBlock(reinterpret_cast<uint8_t*>(text.data()), static_cast<const uint8_t*>(bytes),
                    static_cast<int>(length));
    return text;
}

std::string base64_decode(std::string_view text) {
    std::string groups(text.substr(0, text.find_first_not_of(kBase64Alphabet)));
    const size_t length = groups.size() * 3 / 4;
    groups.resize((groups.size() + 3) / 4 * 4, kBase64Alphabet[0]);
    std::string bytes(groups.size() / 4 * 3, '\0');
    EVP_DecodeBlock(reinterpret_cast<uint8_t*>(bytes.data()), reinterpret_cast<const uint8_t*>(groups.data()),
                    static_cast<int>(groups.size()));
    bytes.resize(length);
    return bytes;
}

std::string Md5Text(std::string_view bytes) {
    Md5 digest;
    digest.Add(bytes);
    return digest.Text();
}

void MD5Encrypt(const char* text, char* out, int size) {
    if (OrEmpty(text).empty() || !out || size <= 0)
        return;
    const std::string digest = Md5Text(text);
    std::fill_n(out, size, '\0');
    digest.copy(out, size);
}

int ControlUtility_GetFileMD5(const char* path, char* out, int size) {
    if (!path || !out) {
        kt_log_err("GetFileMD5 failed, the input pFilePath or pCurrentMd5 is NULL.");
        return -1;
    }
    Md5 digest;
    const File file = OpenRegularFile(path);
    if (!file || !ForEachBlock(file.get(), [&](std::string_view block) { return digest.Add(block); })) {
        kt_log_err("GetFileMD5 failed, open file <%s> failed.\n", path);
        return -1;
    }
    const int wholePairs = (std::clamp(size, 1, kMd5TextSize) - 1) / 2;
    if (wholePairs > 0)
        CopyText(out, 2 * wholePairs + 1, digest.Text());
    return 0;
}

int CompressedFile(std::string_view source, std::string_view destination) {
    const File input = OpenRegularFile(source);
    gzFile output = input ? gzopen(DevicePath(destination).c_str(), "wbe") : nullptr;
    if (!output) {
        kt_log_err("fopen: %s", std::strerror(errno));
        return -1;
    }
    const bool copied = ForEachBlock(input.get(), [&](std::string_view block) {
        return gzwrite(output, block.data(), static_cast<unsigned>(block.size())) > 0;
    });
    return gzclose(output) == Z_OK && copied ? 0 : -1;
}

// Local time is the machine zone's, so that zone alone says which real moment it is. The zone items may describe
// another zone, or a summer time that is not in force at that moment.
int ConvertToUTC(int64_t* time) {
    *time = std::chrono::floor<std::chrono::seconds>(Clock::UtcTimeAt(std::chrono::seconds(*time))).count();
    return 0;
}

int GetTimeStamp(uint32_t* time) {
    *time = static_cast<uint32_t>(std::chrono::floor<std::chrono::seconds>(Clock::UtcTime()).count());
    return 0;
}

std::string hexToDecimal(std::string_view hexadecimal) {
    std::string decimal = "0";
    for (const char digit : hexadecimal)
        decimal = addBigIntegers(multiplyBigIntegerByHexValue(decimal, 16), std::to_string(hexCharToValue(digit)));
    return decimal;
}

int hexCharToValue(char digit) {
    const auto value = ParseInteger(std::string("0x") + digit);
    if (!value)
        throw std::invalid_argument("Invalid hexadecimal character");
    return static_cast<int>(*value);
}

std::string multiplyBigIntegerByHexValue(std::string_view decimal, int factor) {
    return WithCarries(decimal.size(), [&](size_t place) { return DigitFromRight(decimal, place) * factor; });
}

std::string addBigIntegers(std::string_view a, std::string_view b) {
    return WithCarries(std::max(a.size(), b.size()),
                       [&](size_t place) { return DigitFromRight(a, place) + DigitFromRight(b, place); });
}
